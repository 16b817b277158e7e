// Tags written by ffmpeg, a writer nobody here wrote, read back and compared with what ffprobe and
// mutagen read from the same files.

#include "conversion/tags_son.h"
#include "conversion/tags_wma.h"
#include "fixtures/sons_test.h"
#include "support/racine_temporaire.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The format tags ffprobe reads, by name.
QJsonObject TagsFfprobe(const QString& natif) {
    // ffprobe nests the tags under "format". A level that is absent gives an empty object, and a
    // missing tag then reads as an empty string, so the comparison fails without a crash.
    return QJsonDocument::fromJson(sons_test::Ffprobe(natif))
        .object()["format"]
        .toObject()["tags"]
        .toObject();
}

// What mutagen reads, as JSON; run by the Debian interpreter it is installed into.
QJsonObject TagsMutagen(const QString& natif, const QString& script) {
    // With -c, Python puts the first argument after the script in sys.argv[1], which is where both
    // scripts look for the file.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, natif});
    // -1 waits without a time limit, so the output and exit code below belong to a finished
    // process.
    p.waitForFinished(-1);
    // Standard output holds just the JSON; errors stay on their own channel and are shown when the
    // exit code is not 0. The function then still returns, with an empty object if nothing was
    // printed.
    const QByteArray sortie = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(sortie).object();
}

// version is a tuple such as (2, 3, 0), so index 1 gives the 3 of ID3v2.3.
const QString ScriptId3 = QStringLiteral(
    "import json, sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
    "print(json.dumps({'title': str(t['TIT2']), 'artist': str(t['TPE1']), 'version': t.version[1]}))\n");
// An ASF attribute can hold several values, so mutagen returns lists and the script takes the
// first of each.
const QString ScriptAsf = QStringLiteral(
    "import json, sys\nfrom mutagen.asf import ASF\nt = ASF(sys.argv[1]).tags\n"
    "print(json.dumps({k: str(t[k][0]) for k in ('Title', 'Author', 'WM/AlbumTitle', 'WM/Year')}))\n");

// Makes one source sound per test, from which Fait derives the tagged files. The readers under
// test leave their result in the global TagSon, so each test calls its reader before comparing.
class TagsFfmpeg : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        racine.CreeDossier(QStringLiteral("C:\\Sons"));
        ASSERT_TRUE(sons_test::EcritWavFlottant(racine.Natif(wav), sons_test::Sinus(440, 0.5, 0.5, 44100)));
    }
    // Encodes the source under the given name and returns the Windows-style path that the readers
    // take; ffmpeg, ffprobe and mutagen need the native form from racine.Natif. The check is
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QString Fait(const QString& nom, const QStringList& options) {
        const QString chemin = QStringLiteral("C:\\Sons\\") + nom;
        EXPECT_TRUE(sons_test::ConvertitFfmpeg(racine.Natif(wav), racine.Natif(chemin), options));
        return chemin;
    }
    const QString wav = QStringLiteral("C:\\Sons\\source.wav");
};

TEST_F(TagsFfmpeg, AnId3v23TagReadsAsFfprobeAndMutagenReadIt) {
    // ID3v2.3 has no UTF-8 text encoding, so the accented title has to be decoded from another
    // one. The version is checked through mutagen, since ffmpeg would write 2.4 without the
    // option.
    const QString mp3 =
        Fait("v23.mp3", {"-metadata", "title=Été indien", "-metadata", "artist=Joe Dassin", "-metadata",
                         "album=Album", "-metadata", "date=1975", "-id3v2_version", "3"});
    GetID3v1(mp3);
    const QJsonObject probe = TagsFfprobe(racine.Natif(mp3));
    const QJsonObject mutagen = TagsMutagen(racine.Natif(mp3), ScriptId3);
    EXPECT_EQ(mutagen["version"].toInt(), 3);
    // Compared with the literal as well as with both readers, so that several empty results cannot
    // agree and pass.
    EXPECT_EQ(TagSon.Titre, "Été indien");
    EXPECT_EQ(TagSon.Titre, probe["title"].toString());
    EXPECT_EQ(TagSon.Titre, mutagen["title"].toString());
    EXPECT_EQ(TagSon.Artiste, "Joe Dassin");
    EXPECT_EQ(TagSon.Artiste, probe["artist"].toString());
    EXPECT_EQ(TagSon.Artiste, mutagen["artist"].toString());
    EXPECT_EQ(TagSon.Album, probe["album"].toString());
    EXPECT_EQ(TagSon.Annee, 1975);
}

TEST_F(TagsFfmpeg, AnId3v1BlockOfUtf8BytesIsMendedToWhatTheOthersRead) {
    // -write_id3v1 adds the old 128-byte block at the end of the file. Read as Latin-1, its UTF-8
    // bytes would turn each accented letter into two characters.
    const QString mp3 = Fait(
        "v1.mp3", {"-metadata", "title=Café crème", "-metadata", "artist=François", "-write_id3v1", "1"});
    GetID3v1(mp3);
    const QJsonObject probe = TagsFfprobe(racine.Natif(mp3));
    const QJsonObject mutagen = TagsMutagen(racine.Natif(mp3), ScriptId3);
    EXPECT_EQ(TagSon.Titre, "Café crème");
    EXPECT_EQ(TagSon.Titre, probe["title"].toString());
    EXPECT_EQ(TagSon.Titre, mutagen["title"].toString());
    EXPECT_EQ(TagSon.Artiste, "François");
    EXPECT_EQ(TagSon.Artiste, probe["artist"].toString());
    EXPECT_EQ(TagSon.Artiste, mutagen["artist"].toString());
}

TEST_F(TagsFfmpeg, AnId3v1BlockOfUtf8IsReadAsUtf8AndAFieldItCutsIsTakenWholeFromId3v2) {
    const QString mp3 =
        Fait("v1v2.mp3", {"-metadata", "title=Émile Audit", "-metadata",
                          "artist=Les Compagnons de la chanson à Paris", "-write_id3v1", "1"});
    QFile f(racine.Natif(mp3));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenu = f.readAll();
    // The block is the last 128 bytes and opens with TAG; the last 125 therefore start at the
    // title. These checks stop the test if the file does not hold the case it is about.
    ASSERT_TRUE(contenu.right(128).startsWith("TAG")) << "ffmpeg wrote its ID3v1 block";
    ASSERT_TRUE(contenu.right(125).startsWith("\xC3\x89mile")) << "in UTF-8";
    GetID3v1(mp3);
    const QJsonObject probe = TagsFfprobe(racine.Natif(mp3));
    EXPECT_EQ(TagSon.Titre, "Émile Audit");
    EXPECT_EQ(TagSon.Titre, probe["title"].toString());
    EXPECT_EQ(TagSon.Artiste, "Les Compagnons de la chanson à Paris");
    EXPECT_EQ(TagSon.Artiste, probe["artist"].toString());
}

TEST_F(TagsFfmpeg, AWmaFileReadsAsFfprobeAndMutagenReadIt) {
    const QString wma =
        Fait("essai.wma", {"-c:a", "wmav2", "-metadata", "title=Été", "-metadata", "author=Moi", "-metadata",
                           "album=Le disque", "-metadata", "WM/Year=1998"});
    GetWMATags(wma);
    const QJsonObject probe = TagsFfprobe(racine.Natif(wma));
    const QJsonObject mutagen = TagsMutagen(racine.Natif(wma), ScriptAsf);
    EXPECT_EQ(TagSon.Titre, "Été");
    EXPECT_EQ(TagSon.Titre, probe["title"].toString());
    EXPECT_EQ(TagSon.Titre, mutagen["Title"].toString());
    EXPECT_EQ(TagSon.Artiste, "Moi");
    // The artist comes from the ASF Author attribute, which mutagen lists under that name.
    EXPECT_EQ(TagSon.Artiste, mutagen["Author"].toString());
    EXPECT_EQ(TagSon.Album, "Le disque");
    EXPECT_EQ(TagSon.Album, probe["album"].toString());
    EXPECT_EQ(TagSon.Album, mutagen["WM/AlbumTitle"].toString());
    EXPECT_EQ(TagSon.Annee, 1998);
    // mutagen gives the year as text, so the number is turned back into a string for the
    // comparison.
    EXPECT_EQ(QString::number(TagSon.Annee), mutagen["WM/Year"].toString());
}

} // namespace
