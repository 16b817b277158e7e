#include "platform/richtext/rtf.h"
#include "support/impression_qt.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace richtext;

namespace {

// Small notes as an editor writes them: a font and a colour table, accents in the code page, runs.
const QByteArray NoteSimple =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman "
    "Times New Roman;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
    "\\pard\\qc\\f1\\fs28 Caf\\'e9 \\b gras\\b0  et \\i italique\\i0\\par"
    "\\pard\\cf1 rouge\\cf0  \\cf2 bleu\\cf0\\tab suite\\line fin\\par}";
const QByteArray NoteImage =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\info{\\author Quelqu'un}{\\title T}}"
    "Avant {\\pict\\wmetafile8\\picw100 0102abcdef}{\\object\\objemb{\\*\\objdata 0a0b}}"
    "{\\*\\generator Editeur 1.0;}apr\\'e8s\\par}";
const QByteArray NoteUnicode =
    "{\\rtf1\\ansi\\uc1 d\\u233?j\\u224? \\uc2\\u8364\\'80\\'80 et \\u-3913?\\par}";

QString Profonde(int niveaux) {
    return QStringLiteral("{\\rtf1 debut ") + QString(niveaux, QLatin1Char('{')) + QStringLiteral("milieu") +
           QString(niveaux, QLatin1Char('}')) + QStringLiteral(" fin\\par}");
}

// The words of a text, in order, without the lines that a converter adds of its own ("###").
QStringList Mots(QString texte) {
    texte.remove(QRegularExpression(QStringLiteral("###[^\n]*")));
    return texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// What unrtf, a reader of another origin, finds in the same bytes.
QStringList MotsUnrtf(const QByteArray& rtf) {
    QTemporaryDir dossier;
    QFile f(dossier.filePath(QStringLiteral("note.rtf")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtf);
    f.close();
    QProcess unrtf;
    unrtf.setWorkingDirectory(dossier.path());
    unrtf.start(QStringLiteral("unrtf"),
                {QStringLiteral("--text"), QStringLiteral("--nopict"), f.fileName()});
    EXPECT_TRUE(unrtf.waitForFinished(30000)) << "unrtf (package unrtf) must be installed";
    QString sortie = QString::fromLatin1(unrtf.readAllStandardOutput());
    // Its header ends at a line of dashes.
    sortie = sortie.mid(sortie.indexOf(QStringLiteral("-----------------\n")) + 18);
    return Mots(sortie);
}

TEST(RichText, TexteEtFormatsDUneNote) {
    const Document d = Read(NoteSimple);
    ASSERT_TRUE(d.rtf);
    EXPECT_EQ(d.text(), QStringLiteral("Café gras et italique\nrouge bleu\tsuite\nfin"));
    ASSERT_EQ(d.paragraphs.size(), 2u);
    const Paragraph& p0 = d.paragraphs[0];
    EXPECT_EQ(p0.alignment, Alignment::Centre);
    ASSERT_EQ(p0.runs.size(), 4u);
    EXPECT_EQ(p0.runs[0].text, QStringLiteral("Café "));
    EXPECT_EQ(p0.runs[0].format.font, QStringLiteral("Times New Roman"));
    EXPECT_EQ(p0.runs[0].format.halfPoints, 28);
    EXPECT_FALSE(p0.runs[0].format.bold);
    EXPECT_EQ(p0.runs[1].text, QStringLiteral("gras"));
    EXPECT_TRUE(p0.runs[1].format.bold);
    EXPECT_EQ(p0.runs[2].text, QStringLiteral(" et "));
    EXPECT_EQ(p0.runs[3].text, QStringLiteral("italique"));
    EXPECT_TRUE(p0.runs[3].format.italic);
    EXPECT_FALSE(p0.runs[3].format.bold);
    // \pard keeps the characters' format and sets the paragraph back to the left.
    const Paragraph& p1 = d.paragraphs[1];
    EXPECT_EQ(p1.alignment, Alignment::Left);
    EXPECT_EQ(p1.runs[0].text, QStringLiteral("rouge"));
    EXPECT_EQ(p1.runs[0].format.colour, QColor(255, 0, 0));
    EXPECT_FALSE(p1.runs[1].format.colour.isValid());
    EXPECT_EQ(p1.runs[2].text, QStringLiteral("bleu"));
    EXPECT_EQ(p1.runs[2].format.colour, QColor(0, 0, 128));
}

TEST(RichText, TablesInformationsImagesEtObjetsLaissesDeCote) {
    const Document d = Read(NoteImage);
    EXPECT_EQ(d.text(), QStringLiteral("Avant après"));
}

TEST(RichText, CaracteresUnicodeEtLeursRemplacants) {
    // \uc1 skips "?", \uc2 the two bytes standing for the euro sign; a negative value is above 32767.
    EXPECT_EQ(Read(NoteUnicode).text(), QStringLiteral("déjà € et ") + QChar(char16_t(61623)));
}

TEST(RichText, PageDeCodeDuDocument) {
    // 0xE6 is "ć" in Windows-1250 and "æ" in Windows-1252, the page taken when none is named.
    EXPECT_EQ(Read("{\\rtf1\\ansi\\ansicpg1250 \\'e6\\par}").text(), QStringLiteral("ć"));
    EXPECT_EQ(Read("{\\rtf1\\ansi \\'e6\\'80\\par}").text(), QStringLiteral("æ€"));
    EXPECT_EQ(Read("{\\rtf1 a\\\\b\\{c\\}\\par}").text(), QStringLiteral("a\\b{c}"));
}

TEST(RichText, ImbricationBornee) {
    EXPECT_EQ(Read(Profonde(10).toLatin1()).text(), QStringLiteral("debut milieu fin"));
    // Far deeper than a note ever goes: the inner text is left out, the rest read, nothing overflows.
    EXPECT_EQ(Read(Profonde(100000).toLatin1()).text(), QStringLiteral("debut  fin"));
}

TEST(RichText, FichierTronque) {
    for (int longueur = 0; longueur <= NoteSimple.size(); ++longueur)
        Read(NoteSimple.left(longueur)); // never reads past the end
    EXPECT_EQ(Read(NoteSimple.left(NoteSimple.indexOf("\\b gras"))).text(), QStringLiteral("Café "));
    EXPECT_EQ(Read("{\\rtf1 x\\'e").text(), QStringLiteral("x"));
}

TEST(RichText, TexteQuiNEstPasDuRtf) {
    const Document d = Read("Premi\xc3\xa8re ligne\r\n{pas du rtf}\r\n");
    EXPECT_FALSE(d.rtf);
    EXPECT_EQ(d.text(), QStringLiteral("Première ligne\n{pas du rtf}"));
    // Not valid UTF-8: the station's code page.
    EXPECT_EQ(Read("caf\xe9").text(), QStringLiteral("café"));
}

TEST(RichText, MemesMotsQuUnAutreLecteur) {
    for (const QByteArray& rtf : {NoteSimple, NoteImage, Profonde(10).toLatin1(),
                                  QByteArray("{\\rtf1{\\b gras {\\i et italique}} normal\\par autre\\par}")})
        EXPECT_EQ(Mots(Read(rtf).text()), MotsUnrtf(rtf)) << rtf.constData();
}

TEST(RichText, DocumentQtRempli) {
    QTextDocument doc;
    Fill(doc, Read(NoteSimple));
    EXPECT_EQ(doc.blockCount(), 2);
    const QTextBlock premier = doc.firstBlock();
    EXPECT_EQ(premier.text(), QStringLiteral("Café gras et italique"));
    EXPECT_EQ(premier.blockFormat().alignment(), Qt::AlignHCenter);
    auto it = premier.begin();
    ++it;
    EXPECT_EQ(it.fragment().text(), QStringLiteral("gras"));
    EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Bold);
    const QTextBlock second = premier.next();
    EXPECT_EQ(second.text(),
              QStringLiteral("rouge bleu\tsuite") + QChar::LineSeparator + QStringLiteral("fin"));
    EXPECT_EQ(second.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
}

} // namespace
