// ASF headers built byte by byte: where the header may start, the two description objects, the
// descriptor types, the failed reads, and damaged sizes and counts that must not keep the walk going.

#include "conversion/tags_son.h"
#include "conversion/tags_wma.h"
#include "support/racine_temporaire.h"

#include <QTimer>
#include <QtEndian>

namespace {

// The first three groups of the text are numbers stored lowest byte first, so their bytes are
// turned round; the last two groups stay in order. 75B22630-668E-11CF becomes 30 26 B2 75, 8E 66,
// CF 11.
QByteArray Guid(const char* texte) {
    const QByteArray h = QByteArray(texte).replace("-", "");
    QByteArray o = QByteArray::fromHex(h);
    std::reverse(o.begin(), o.begin() + 4);
    std::reverse(o.begin() + 4, o.begin() + 6);
    std::reverse(o.begin() + 6, o.begin() + 8);
    return o;
}
const QByteArray GuidEntete = Guid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
const QByteArray GuidDescription = Guid("75B22633-668E-11CF-A6D9-00AA0062CE6C");
const QByteArray GuidEtendue = Guid("D2D0A440-E307-11D2-97F0-00A0C95EA850");
const QByteArray GuidAutre = Guid("8CABDCA1-A947-11CF-8EE4-00C00C205365");

// T sets the width of the field written, so callers name it: with quint32 the value 7 gives four
// bytes, 07 00 00 00.
template <class T> QByteArray Le(T v) {
    QByteArray o(sizeof(T), '\0');
    qToLittleEndian<T>(v, o.data());
    return o;
}
QByteArray Mot(int v) {
    return Le<qint16>(static_cast<qint16>(v));
}
// UTF-16LE text with its closing NUL.
QByteArray Utf16(const QString& texte) {
    // The characters are copied as they lie in memory, which gives the wanted order on a
    // little-endian machine. The NUL counts in the size: Titre takes 12 bytes and an empty text 2.
    return QByteArray(reinterpret_cast<const char*>(texte.utf16()), texte.size() * 2) + QByteArray(2, '\0');
}

// The size covers the object's own header, 16 bytes of id and 8 of size, hence the 24. Only a
// negative taille means the real size, so a case can write 0 or 23.
QByteArray Objet(const QByteArray& guid, const QByteArray& corps, qint64 taille = -1) {
    return guid + Le<quint64>(taille < 0 ? 24 + corps.size() : taille) + corps;
}
// A content description with these title and author fields (raw bytes) and their lengths.
constexpr int Reelle = -100000; // the field's real length
// Five lengths come first, then the texts in the same order; the last three fields are left empty.
// The default is no small negative number, because a case passes -4 as a length to be written.
QByteArray Description(const QByteArray& titre, const QByteArray& auteur, int lTitre = Reelle,
                       int lAuteur = Reelle) {
    return Objet(GuidDescription, Mot(lTitre == Reelle ? titre.size() : lTitre) +
                                      Mot(lAuteur == Reelle ? auteur.size() : lAuteur) + Mot(0) + Mot(0) +
                                      Mot(0) + titre + auteur);
}
// lValeur changes only the length written, not the bytes that follow, so 3000 makes a value that
// claims to run past the end of the file. The name's length counts its closing NUL.
QByteArray Descripteur(const QString& nom, int type, const QByteArray& valeur, int lValeur = -1) {
    const QByteArray n = Utf16(nom);
    return Mot(n.size()) + n + Mot(type) + Mot(lValeur < 0 ? valeur.size() : lValeur) + valeur;
}
QByteArray Etendue(const QList<QByteArray>& descripteurs, int nombre = -1) {
    QByteArray corps = Mot(nombre < 0 ? descripteurs.size() : nombre);
    for (const QByteArray& d : descripteurs)
        corps += d;
    return Objet(GuidEtendue, corps);
}
// A header holding the objects; nombre and taille overrule the real count and size when given.
QByteArray Entete(const QList<QByteArray>& objets, qint64 nombre = -1, qint64 taille = -1) {
    QByteArray corps;
    for (const QByteArray& o : objets)
        corps += o;
    // The 30 bytes are the id (16), the size (8), the object count (4) and two closing bytes.
    // nombre is 64 bits wide, so 4000000000 passes through and -1 is still free to mean the real
    // count.
    return GuidEntete + Le<quint64>(taille < 0 ? 30 + corps.size() : taille) +
           Le<quint32>(static_cast<quint32>(nombre < 0 ? objets.size() : nombre)) + QByteArray("\x01\x02") +
           corps;
}

// Two ways into the reader: Lit uses a Cls_WMATag directly and shows its list of entries, while
// Tags calls GetWMATags and shows what reached the shared TagSon.
class TagsWma : public TestAvecRacine {
protected:
    // The read's result, then its entries as name=value separated by ";".
    QString Lit(const QByteArray& contenu) {
        racine.EcritFichier(fichier, contenu);
        Cls_WMATag t;
        t.SetFileName(fichier);
        // The entries are listed after a failed read too, so a row expecting "failed" with nothing
        // behind it also checks that the list is empty.
        const bool lu = t.ReadWMATags();
        QStringList e;
        for (const QString& nom : t.TagDescriptors())
            e << nom + u'=' + t.TagByDescriptor(nom);
        EXPECT_EQ(t.TagCount(), e.size());
        return (lu ? QStringLiteral("ok ") : QStringLiteral("failed ")) + e.join(u';');
    }
    QString Tags(const QByteArray& contenu) {
        racine.EcritFichier(fichier, contenu);
        GetWMATags(fichier);
        return QStringList{TagSon.Titre,
                           TagSon.Artiste,
                           TagSon.Album,
                           QString::number(TagSon.Annee),
                           TagSon.Commentaire,
                           QString::number(TagSon.Piste),
                           QString::number(TagSon.Genre)}
            .join(u'|');
    }
    const QString fichier = QStringLiteral("C:\\Sons\\essai.wma");
    const QByteArray fin = QByteArray(500, '\x33'); // data after the header
};

TEST_F(TagsWma, HeadersBuiltByteByByte) {
    const QByteArray simple = Entete({Description(Utf16("Titre"), Utf16("Marie"))});
    // One descriptor of each type from 0 to 5. Only the texts, type 0, are expected as entries;
    // WM/Year stands last, so the values of the other types have to be stepped over by their
    // lengths to reach it.
    const QByteArray types =
        Entete({Etendue({Descripteur("WM/Genre", 0, Utf16("Jazz")), Descripteur("Octets", 1, "\x01\x02\x03"),
                         Descripteur("Bool", 2, Le<quint32>(1)), Descripteur("WM/Track", 3, Le<quint32>(7)),
                         Descripteur("Long", 4, Le<quint64>(9)), Descripteur("Court", 5, Le<quint16>(5)),
                         Descripteur("WM/Year", 0, Utf16("1998"))})});
    struct Cas {
        const char* nom;
        QByteArray contenu;
        const char* attendu;
    };
    // A header is found at offset 1999 but not at 2000. In a description, a length of 0 gives no
    // entry, while a field of 2 bytes, the NUL alone, gives an empty one. An object size under 24
    // does not even cover the object's own header, and 0 would keep the walk in place, so both
    // fail. Too large a count or header size is accepted when the objects present are whole: what
    // was read is kept.
    const Cas cas[] = {
        {"header at 0", simple + fin, "ok WM/Title=Titre;WM/Artist=Marie"},
        {"header at 1999", QByteArray(1999, '\x11') + simple + fin, "ok WM/Title=Titre;WM/Artist=Marie"},
        {"header at 2000", QByteArray(2000, '\x11') + simple + fin, "failed "},
        {"no header", fin, "failed "},
        {"title alone", Entete({Description(Utf16("Titre"), {})}) + fin, "ok WM/Title=Titre"},
        {"author alone, 12 bytes", Entete({Description({}, Utf16("Marie"))}) + fin, "ok WM/Artist=Marie"},
        {"field of 2 bytes", Entete({Description(Utf16(""), {})}) + fin, "ok WM/Title="},
        {"odd length drops a character", Entete({Description(Utf16("Titre") + "x", {})}) + fin,
         "ok WM/Title=Titre"},
        {"title length 1", Entete({Description("x", {})}) + fin, "failed "},
        {"negative author length", Entete({Description({}, Utf16("Marie"), 0, -4)}) + fin, "failed "},
        {"descriptors of each type", types + fin, "ok WM/Genre=Jazz;WM/Year=1998"},
        {"value length 0",
         Entete({Etendue({Descripteur("WM/Title", 0, {}), Descripteur("B", 0, Utf16("b"))})}) + fin,
         "failed "},
        {"name length 1", Entete({Etendue({Mot(1) + "x" + Mot(0) + Mot(4) + Utf16("a")})}) + fin, "failed "},
        {"other objects skipped",
         Entete({Objet(GuidAutre, QByteArray(40, '\x44')), Description(Utf16("T"), {})}) + fin,
         "ok WM/Title=T"},
        {"object of size 0",
         Entete({Objet(GuidAutre, QByteArray(40, '\x44'), 0), Description(Utf16("T"), {})}) + fin, "failed "},
        {"object of size 23", Entete({Objet(GuidAutre, QByteArray(40, '\x44'), 23)}) + fin, "failed "},
        {"count far beyond the objects", Entete({Description(Utf16("T"), {})}, 4000000000LL) + fin,
         "ok WM/Title=T"},
        {"header size beyond the file", Entete({Description(Utf16("T"), {})}, 50, 1LL << 40),
         "ok WM/Title=T"},
        {"a field past the end of the file", Entete({Description(Utf16("Titre"), {}, 400)}), "failed "},
        {"a descriptor past the end of the file", Entete({Etendue({Descripteur("A", 0, Utf16("a"), 3000)})}),
         "failed "},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Lit(c.contenu), QString::fromUtf8(c.attendu)) << c.nom;
}

TEST_F(TagsWma, LookupIgnoresCaseAndTheLastOfTwoEqualNamesWins) {
    // The names differ only in case. Both stay in the list, spelled and ordered as in the file,
    // while the lookup gives the value of the later one.
    racine.EcritFichier(fichier, Entete({Etendue({Descripteur("WM/Composer", 0, Utf16("Un")),
                                                  Descripteur("wm/composer", 0, Utf16("Deux"))})}) +
                                     fin);
    Cls_WMATag t;
    // Without a file name the read returns false, and the same object can still be used
    // afterwards.
    EXPECT_FALSE(t.ReadWMATags()) << "no file named";
    t.SetFileName(fichier);
    ASSERT_TRUE(t.ReadWMATags());
    EXPECT_EQ(t.TagCount(), 2);
    EXPECT_EQ(t.TagDescriptors(), QStringList({"WM/Composer", "wm/composer"}));
    EXPECT_EQ(t.TagByDescriptor("WM/COMPOSER"), "Deux");
    EXPECT_EQ(t.TagByDescriptor("WM/Absent"), "");
    // A new read starts a new list.
    racine.EcritFichier(fichier, Entete({Description(Utf16("T"), {})}) + fin);
    ASSERT_TRUE(t.ReadWMATags());
    EXPECT_EQ(t.TagDescriptors(), QStringList({"WM/Title"}));
}

TEST_F(TagsWma, TheRecordIsFilledByContainsInItsOrderAndTheLaterObjectWins) {
    // The extended object comes second, so wm/title and WM/Artists replace Titre and Auteur from
    // the description; WM/Artists fills the artist in spite of its final s. WM/Genre holds a text
    // here, and the numeric genre stays 255.
    EXPECT_EQ(Tags(Entete({Description(Utf16("Titre"), Utf16("Auteur")),
                           Etendue({Descripteur("WM/AlbumTitle", 0, Utf16("Album")),
                                    Descripteur("WM/Year", 0, Utf16("1998")),
                                    Descripteur("wm/title", 0, Utf16("Titre étendu")),
                                    Descripteur("WM/Artists", 0, Utf16("Autre")),
                                    Descripteur("WM/Genre", 0, Utf16("Jazz"))})}) +
                   fin),
              "Titre étendu|Autre|Album|1998||0|255");
    // Values kept as they are; a year that is no number or empty leaves 0.
    EXPECT_EQ(Tags(Entete({Description(Utf16("C\u00C3\u00A9 &amp;"), {}),
                           Etendue({Descripteur("WM/Year", 0, Utf16("deux mille"))})}) +
                   fin),
              QString::fromUtf8("C\u00C3\u00A9 &amp;|||0||0|255"));
    EXPECT_EQ(Tags(Entete({Etendue({Descripteur("WM/Year", 0, Utf16(""))})}) + fin), "|||0||0|255");
    // A failed read leaves the record cleared, whatever it stored before failing.
    EXPECT_EQ(Tags(Entete({Description(Utf16("Titre"), {}), Etendue({Descripteur("X", 0, {})})}) + fin),
              "|||0||0|255");
    GetWMATags(QStringLiteral("C:\\Sons\\absent.wma"));
    EXPECT_EQ(TagSon.Genre, 255);
}

TEST_F(TagsWma, AReadStartedDuringAnothersYieldUsesItsOwnReaderAndTheFieldsNeverMix) {
    const QString autre = QStringLiteral("C:\\Sons\\autre.wma");
    racine.EcritFichier(autre, Entete({Description(Utf16("Autre"), Utf16("B"))}) + fin);
    QString titreInterne, artisteInterne;
    // A timer of 0 ms runs only when events are processed, so the second read happens inside the
    // call to Tags below, when the first one yields. Without a yield titreInterne would stay empty
    // and the checks at the end would fail. The results are copied at once because both reads fill
    // the same TagSon.
    QTimer::singleShot(0, [&] {
        GetWMATags(autre);
        titreInterne = TagSon.Titre;
        artisteInterne = TagSon.Artiste;
    });
    // This file has no author, so the B of the inner read would show in the empty artist field if
    // the two mixed.
    EXPECT_EQ(Tags(Entete({Objet(GuidAutre, QByteArray(8, '\0')), Description(Utf16("Premier"), {}),
                           Etendue({Descripteur("WM/AlbumTitle", 0, Utf16("Album"))})}) +
                   fin),
              "Premier||Album|0||0|255");
    EXPECT_EQ(titreInterne, "Autre");
    EXPECT_EQ(artisteInterne, "B");
}

} // namespace
