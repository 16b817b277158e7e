// MPEG tags built byte by byte: the ID3v1 block preferred, the ID3v2 frames by version, the text
// mended; damaged sizes never make the reader leave what the file holds.

#include "conversion/tags_son.h"
#include "foundation/cp1252.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

namespace {

// Gives the 128 bytes of an ID3v1 block: 3 + 30 + 30 + 30 + 4 + 30 + 1. leftJustified with true
// also cuts, so a longer field loses its end. For a track number the caller passes 28 bytes of
// comment, a NUL and the number, which fill the comment field exactly.
QByteArray Bloc(const QByteArray& titre, const QByteArray& artiste, const QByteArray& album = {},
                const QByteArray& annee = "    ", const QByteArray& commentaire = {}, char genre = '\xFF') {
    QByteArray b = "TAG" + titre.leftJustified(30, '\0', true) + artiste.leftJustified(30, '\0', true) +
                   album.leftJustified(30, '\0', true) + annee.leftJustified(4, ' ', true) +
                   commentaire.leftJustified(30, ' ', true);
    return b + genre;
}

// A frame with its encoding byte 0; its size is the text's length plus that byte.
QByteArray Trame(int version, const QByteArray& id, const QByteArray& texte, char drapeau2 = 0) {
    // A v2.2 header has three size bytes and no flags, 6 bytes in all with its three-letter id;
    // the other versions have 10. The size is written as a plain number even for version 4, which
    // matches the seven-bit form only below 128, so the longer v2.4 frame is built by hand in the
    // table.
    const int taille = static_cast<int>(texte.size()) + 1;
    QByteArray t = id;
    if (version != 2) t.append(char(taille >> 24));
    t.append(char(taille >> 16)).append(char(taille >> 8)).append(char(taille));
    if (version != 2) t.append('\0').append(drapeau2);
    return t.append('\0').append(texte);
}

// Seven bits go into each byte, highest first, so no byte of the size reaches 80 hex. 257 is 2 x
// 128 + 1 and becomes 00 00 02 01. Four bytes hold 28 bits; anything above is lost.
QByteArray Taille(qint64 n) {
    QByteArray t;
    for (int decalage : {21, 14, 7, 0})
        t.append(char((n >> decalage) & 0x7F));
    return t;
}

// An ID3v2 tag of the version around the frames, then some audio bytes.
QByteArray Tag2(int version, const QByteArray& trames, qint64 audio = 200) {
    // The size counts the frames without the 10 bytes of the header. The audio bytes bring the
    // file above the 128 bytes under which the reader finds no tag, as the rows of 127 and 128
    // bytes show.
    return QByteArray("ID3").append(char(version)).append(QByteArray(2, '\0')) + Taille(trames.size()) +
           trames + QByteArray(audio, '\x55');
}

class TagsMpeg : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
    // title|artist|album|year|comment|track|genre of a file holding these bytes.
    QString Lit(const QByteArray& contenu) {
        // Every case goes through the same file and the shared TagSon, with no reset here between
        // two reads, so a field left over from the previous case shows up in the string. A file
        // without a readable tag gives |||0||0|255: empty texts, year and track 0, genre 255.
        racine.EcritFichier(fichier, contenu);
        GetID3v1(fichier);
        return QStringList{TagSon.Titre,
                           TagSon.Artiste,
                           TagSon.Album,
                           QString::number(TagSon.Annee),
                           TagSon.Commentaire,
                           QString::number(TagSon.Piste),
                           QString::number(TagSon.Genre)}
            .join(u'|');
    }
    const QString fichier = QStringLiteral("C:\\Sons\\essai.mp3");
};

TEST_F(TagsMpeg, TagFilesBuiltByteByByte) {
    const QByteArray audio(1000, '\x55');
    // 0000012C is 300: the encoding byte and 299 letters. The size needs two of its bytes, so a
    // reader using the last one alone would take 44.
    const QByteArray frame300 = "TIT2" + QByteArray::fromHex("0000012C000000") + QByteArray(299, 'x');
    // The frame takes 10 + 1 + 10 = 21 bytes, so the padding brings the frames to 2097152, which
    // is 2 to the power 21. The size is then set by hand to 01 00 00 00, where only the highest of
    // the four bytes is not zero.
    const QByteArray gros = Tag2(3, Trame(3, "TIT2", "Deux megas") + QByteArray(2097152 - 21, '\0'));
    QByteArray deuxMegas = gros;
    deuxMegas.replace(6, 4, QByteArray::fromHex("01000000"));
    // Here the frame takes 16 bytes and the padding brings the total to 257. The size is again a
    // literal, so the row does not depend on Taille.
    QByteArray deux57 = Tag2(3, Trame(3, "TIT2", "Petit") + QByteArray(257 - 16, '\0'));
    deux57.replace(6, 4, QByteArray::fromHex("00000201"));
    const QByteArray v2court = Tag2(3, Trame(3, "TIT2", "Court"), 0);
    struct Cas {
        const char* nom;
        QByteArray contenu;
        QString attendu;
    };
    // Some sizes and cuts, worked out. The v2.4 size 00 00 01 49 is 128 + 73 = 201, the encoding
    // byte and 200 letters; as a plain number it would be 329. In the row of the cut UTF-8 letter,
    // 2 + 27 bytes leave room for one byte of the last é, and that half is dropped; 29 letters and
    // C9 hold no UTF-8 letter, so É stays. The block wins over the frames except for a field it
    // cuts: its 30 bytes of a 33-byte title give way to the frame.
    const Cas cas[] = {
        {"ID3v1", audio + Bloc("Sous la pluie  ", "  Zo\xE9", "Album", "1998", "Un commentaire de trente car..", 17),
         "Sous la pluie|Zoé|Album|1998|Un commentaire de trente car..|0|17"},
        {"ID3v1.1", audio + Bloc("T", "A", "", "98  ", QByteArray("Court").leftJustified(28, ' ') + '\0' + '\x07'),
         "T|A||98|Court|7|255"},
        {"year of spaces", audio + Bloc("T", "A", "", "    "), "T|A||0||0|255"},
        {"year not a number", audio + Bloc("T", "A", "", "19x8"), "T|A||0||0|255"},
        {"both versions: the block only", Tag2(3, Trame(3, "TIT2", "V2") + Trame(3, "TALB", "V2")) + Bloc("V1", "A"),
         "V1|A||0||0|255"},
        {"a block of UTF-8 fields", audio + Bloc("\xC3\x89mile Audit", "Fran\xC3\xA7ois", "\xE2\x82\xAC et \xC5\x92"),
         "Émile Audit|François|€ et Œ|0||0|255"},
        {"a UTF-8 letter cut by the field's end", audio + Bloc("\xC3\xA9" + QByteArray(27, 'x') + "\xC3\xA9", "A"),
         "é" + QString(27, u'x') + "|A||0||0|255"},
        {"Windows-1252 that only looks cut", audio + Bloc(QByteArray(29, 'x') + "\xC9", "A"),
         QString(29, u'x') + "É|A||0||0|255"},
        {"both versions: a field the block cuts taken whole",
         Tag2(3, Trame(3, "TIT2", "Un titre de plus de trente octets") + Trame(3, "TPE1", "Autre artiste")) +
             Bloc("Un titre de plus de trente octets", "Artiste"),
         "Un titre de plus de trente octets|Artiste||0||0|255"},
        {"both versions: a letter cut after the block's 29th byte",
         Tag2(3, Trame(3, "TPE1", "Les Compagnons de la chanson \xC3\xA0 Paris", '\0')) +
             Bloc("T", "Les Compagnons de la chanson \xC3\xA0 Paris"),
         "T|Les Compagnons de la chanson à Paris||0||0|255"},
        {"blank block: no title, v2 not read", Tag2(3, Trame(3, "TIT2", "V2")) + Bloc(QByteArray(30, ' '), ""),
         "|||0||0|255"},
        {"block case-exact", audio + "tag" + Bloc("T", "A").mid(3), "|||0||0|255"},
        {"v2.2", Tag2(2, Trame(2, "TT2", "Titre") + Trame(2, "TP1", "Artiste") + Trame(2, "TAL", "Album") +
                             Trame(2, "TYE", "2004")),
         "Titre|Artiste|Album|2004||0|255"},
        {"v2.3", Tag2(3, Trame(3, "TIT2", "Titre") + Trame(3, "TPE1", "Artiste") + Trame(3, "TYER", " 1987-05")),
         "Titre|Artiste||1987||0|255"},
        {"v2.4", Tag2(4, Trame(4, "TIT2", "Titre") + Trame(4, "TPE1", "Artiste")), "Titre|Artiste||0||0|255"},
        {"TOPE before TPE1", Tag2(3, Trame(3, "TPE1", "Lead") + Trame(3, "TOPE", "Original")),
         "|Original||0||0|255"},
        {"v2.3 compressed", Tag2(3, Trame(3, "TIT2", "Titre", '\x80') + Trame(3, "TPE1", "A")), "|A||0||0|255"},
        {"v2.3 encrypted", Tag2(3, Trame(3, "TIT2", "Titre", '\x40')), "|||0||0|255"},
        {"v2.4 flags not tested", Tag2(4, Trame(4, "TIT2", "Titre", '\x40')), "Titre|||0||0|255"},
        {"300-byte frame", Tag2(3, frame300), QString(299, u'x') + "|||0||0|255"},
        {"v2.2 frame of 304 bytes", Tag2(2, "TT2" + QByteArray::fromHex("00013000") + QByteArray(303, 'y')),
         QString(303, u'y') + "|||0||0|255"},
        {"v2.4 synchsafe size", Tag2(4, "TIT2" + QByteArray::fromHex("000001490000") + '\3' + QByteArray(200, 'z')),
         QString(200, u'z') + "|||0||0|255"},
        {"TOPE inside the title", Tag2(3, Trame(3, "TIT2", "Le TOPE du mois") + Trame(3, "TPE1", "Lead")),
         "Le TOPE du mois|Lead||0||0|255"},
        {"size 257", deux57 + audio, "Petit|||0||0|255"},
        {"size 2097152", deuxMegas + audio, "Deux megas|||0||0|255"},
        {"size beyond the file", [&] {
             // The file has 226 bytes, while the size set below claims 2097152. The whole tag is
             // refused, although its frame lies within the file.
             QByteArray t = Tag2(3, Trame(3, "TIT2", "Titre"));
             t.replace(6, 4, QByteArray::fromHex("01000000"));
             return t;
         }(),
         "|||0||0|255"},
        {"127 bytes", v2court.leftJustified(127, '\x55'), "|||0||0|255"},
        {"128 bytes", v2court.leftJustified(128, '\x55'), "Court|||0||0|255"},
        {"ID3v1 in 128 bytes", Bloc("T", "A"), "T|A||0||0|255"},
        {"byte 0 not checked", "X" + Tag2(3, Trame(3, "TIT2", "Titre")).mid(1), "Titre|||0||0|255"},
        {"version 5", Tag2(5, Trame(3, "TIT2", "Titre")), "|||0||0|255"},
        {"UTF-16 with its mark",
         Tag2(3, "TIT2" + QByteArray::fromHex("00000007000001FFFE41004200")), "AB|||0||0|255"},
        {"UTF-8 e acute", Tag2(3, Trame(3, "TIT2", "\x45\x74\xC3\xA9")), "Eté|||0||0|255"},
        {"ISO-8859-1 keeps a big-endian mark", Tag2(3, Trame(3, "TIT2", QByteArray::fromHex("FEFF0041"))),
         "\u00FE\u00FFA|||0||0|255"},
        {"UTF-16 with a big-endian mark",
         Tag2(3, "TIT2" + QByteArray::fromHex("00000007000001FEFF00C90074")), "Ét|||0||0|255"},
        {"UTF-16 without a mark is little-endian",
         Tag2(3, "TIT2" + QByteArray::fromHex("0000000500000141004200")), "AB|||0||0|255"},
        {"two UTF-16 values, each with its mark",
         Tag2(4, "TIT2" + QByteArray::fromHex("0000000D000001FFFE41000000FEFF00420000")), "A B|||0||0|255"},
        {"UTF-8 beyond the code page", Tag2(4, "TIT2" + QByteArray::fromHex("0000000800000341E282AC42C582")),
         "A€Bł|||0||0|255"},
        {"a NUL in a UTF-8 text", Tag2(4, "TIT2" + QByteArray::fromHex("000000040000036100620000")),
         "a b|||0||0|255"},
        {"year too large for 16 bits", Tag2(3, Trame(3, "TYER", "99999") + Trame(3, "TIT2", "T")),
         "T|||0||0|255"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Lit(c.contenu), c.attendu) << c.nom;
}

TEST_F(TagsMpeg, AMissingFileOrAnEarlierReadLeavesNothingBehind) {
    // The title, year and genre checked below first get values other than their blank ones.
    EXPECT_EQ(Lit(QByteArray(1000, 'a') + Bloc("T", "A", "Al", "1998", "C", 3)), "T|A|Al|1998|C|0|3");
    GetID3v1(QStringLiteral("C:\\Sons\\absent.mp3"));
    EXPECT_EQ(TagSon.Titre, "");
    EXPECT_EQ(TagSon.Genre, 255);
    EXPECT_EQ(TagSon.Annee, 0);
}

TEST_F(TagsMpeg, AFrameOrHeaderCutByTheTagsEndIsReportedAndGivesOnlyWhatTheTagHolds) {
    // The title's text runs past the tag: reported, and the characters present, never the bytes after.
    QByteArray t = Tag2(3, Trame(3, "TPE1", "A") + "TIT2" + QByteArray::fromHex("00000010000000") + "Abc", 0);
    // The size 10 hex promises 16 bytes, the encoding byte and 15 letters, but the tag ends after
    // Abc. "Audio" follows directly, so a reader bounded by the file instead of the tag would add
    // it to the title.
    EXPECT_EQ(Lit(t + QByteArray("Audio").leftJustified(200, 'u')), "Abc|A||0||0|255");
    // The counts run on through the test, one more for each damaged tag, so a step added here
    // shifts those after it.
    EXPECT_EQ(TextesLogAvec("Lib_Tag:GetID3v2").size(), 1);
    // A frame header cut by the tag's end: reported, the frames before it still read.
    EXPECT_EQ(Lit(Tag2(3, Trame(3, "TPE1", "A") + QByteArray("TIT2\0\0", 6), 300)), "|A||0||0|255");
    EXPECT_EQ(TextesLogAvec("Lib_Tag:GetID3v2").size(), 2);
    // Nine of the ten header bytes: the size field is complete and says 5, yet the header still
    // counts as cut.
    EXPECT_EQ(Lit(Tag2(3, Trame(3, "TPE1", "A") + QByteArray("TIT2\0\0\0\x05\0", 9), 300)), "|A||0||0|255");
    EXPECT_EQ(TextesLogAvec("Lib_Tag:GetID3v2").size(), 3);
    // A frame whose data the tag does not hold at all gives empty text.
    const QList<TrameId3v2> vide = TramesId3v2(QByteArray("TIT2\0\0\0\x05\0\0", 10), 3, 0);
    // The frame stays in the list although it has no data, and looking it up gives empty text; the
    // two calls together add one line to the log.
    ASSERT_EQ(vide.size(), 1);
    EXPECT_EQ(GetID3v2(vide, "TIT2", 3).Octets, "");
    EXPECT_EQ(TextesLogAvec("Lib_Tag:GetID3v2").size(), 4);
    // An extended header larger than the tag: reported, no frame read.
    QByteArray etendu = Tag2(4, QByteArray::fromHex("00007F7F0100") + Trame(4, "TIT2", "Titre"));
    // Byte 5 holds the tag's flags, and 40 hex announces an extended header. Its size bytes 00 00
    // 7F 7F stand for 127 x 128 + 127 = 16383, far beyond the 22 bytes the tag holds, so the frame
    // behind it is not read.
    etendu[5] = '\x40';
    EXPECT_EQ(Lit(etendu), "|||0||0|255");
    EXPECT_EQ(TextesLogAvec("Lib_Tag:GetID3v2").size(), 5);
    // An unknown encoding byte: reported, the frame empty, the others read.
    EXPECT_EQ(Lit(Tag2(4, "TIT2" + QByteArray::fromHex("000000030000074142") + Trame(4, "TPE1", "A"))),
              "|A||0||0|255");
    EXPECT_EQ(TextesLogAvec("Lib_Tag:GetID3v2").size(), 6);
}

TEST(CorrigeTag, RepairsEntitiesBlanksAndRejectsWhatIsMostlyUnreadable) {
    struct Cas {
        QByteArray texte, attendu;
    };
    // Blanks at both ends are cut before unreadable bytes turn into blanks, which is why the last
    // byte after abcdef leaves one behind. A text of blanks alone comes back as it is. ò is
    // expected as a plain o and Î as a small î. More than 15 % of unreadable characters empties
    // the text: in the last row 2 of 10 are over 1.5. Some literals are split because a
    // hexadecimal escape would take a following a, b or e as one more digit.
    const Cas cas[] = {
        {"   ", "   "},
        {"", ""},
        {"25\xC2\xB0 a l'ombre", "25  a l'ombre"},
        {"L\xC2\xB4"
         "ami",
         "L'ami"},
        {"\xC3\xA0 \xC3\xA2 \xC3\xA7 \xC3\xA8 \xC3\xA9 \xC3\xAA \xC3\xAB \xC3\xAE \xC3\xAF"
         " plus de texte ici",
         "\xE0 \xE2 \xE7 \xE8 \xE9 \xEA \xEB \xEE \xEF plus de texte ici"},
        {"\xC3\xB2 \xC3\xB4 \xC3\xB6 \xC3\xB9 \xC3\x8E", "o \xF4 \xF6 \xF9 \xEE"},
        {"L\xE2\x80\x99"
         "eau",
         "L'eau"},
        {"Rock &amp; Roll", "Rock & Roll"},
        {"L&apos;eau", "L'eau"},
        {QByteArray("Titre\0\0\0", 8), "Titre"},
        {QByteArray("Ti\0tre", 6), "Ti tre"},
        {"  Espaces  ", "Espaces"},
        {"abcde\xA9", ""},                  // 1 > 0.9
        {"abcdef\xA9", "abcdef "},          // 1 > 1.05 is false; the blank stays at the end
        {"\x93Quote\x94", "\x93Quote\x94"}, // curved quotes kept
        {"a\x80"
         "bcdefgh",
         "a\x80"
         "bcdefgh"}, // 128 kept
        {"a\x91\x92\x95"
         "bcdefghijklmnopqrst",
         "a\x91\x92 bcdefghijklmnopqrst"},
        {"a\x81"
         "bcdefgh\x90",
         ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CorrigeTag(c.texte), c.attendu) << c.texte.toHex().toStdString();
}

// A text decoded from Unicode holds real characters, those the code page lacks included: only control
// characters are blanked and counted, an emoji counting as one character.
TEST(CorrigeTag, ADecodedTextKeepsItsCharactersAndLosesOnlyControls) {
    struct Cas {
        QString texte, attendu;
    };
    // The second row turns the UTF-8 bytes of é into the two characters Ã and ©, which are
    // expected back as é together with the mended entity. The share is counted as for bytes: one
    // tab in 6 characters is more than 0.9 and empties the text, one in 7 is less than 1.05 and
    // becomes a blank. fromUtf16 is given its length because of the NUL inside.
    const Cas cas[] = {
        {QStringLiteral("Sœur « Noël » 20°"), QStringLiteral("Sœur « Noël » 20°")},
        {DepuisCp1252(QByteArray("Caf\xC3\xA9 &amp; th\xC3\xA9")), QStringLiteral("Café & thé")},
        {QString::fromUtf16(u"Un\0Deux", 7), QStringLiteral("Un Deux")},
        {QStringLiteral("abcdef\t"), QStringLiteral("abcdef ")},
        {QStringLiteral("abcde\t"), QString()},
        {QStringLiteral("ab\u0081cdefgh"), QStringLiteral("ab cdefgh")},
        {QStringLiteral("  Καλημέρα 東京  "), QStringLiteral("Καλημέρα 東京")},
        // Seven characters, the emoji one of them: one control is not more than 15 % of them.
        {QStringLiteral("🎵 Live\t"), QStringLiteral("🎵 Live ")},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CorrigeTag(c.texte), c.attendu) << c.texte.toStdString();
}

// A Greek title in a UTF-16 frame, an emoji in a UTF-8 one and a Greek artist in the ID3v1 block's UTF-8
// field are read as their writers meant them: nothing becomes "?".
TEST_F(TagsMpeg, TextsBeyondTheCodePageAreReadWhole) {
    // Encoding byte 1 and the little-endian mark. The loop copies the two bytes of each character
    // as they lie in memory, so they agree with the mark on a little-endian machine.
    QByteArray titre = QByteArray::fromHex("01FFFE");
    for (const QChar c : QStringLiteral("Καλημέρα"))
        titre += QByteArray(reinterpret_cast<const char*>(&c), 2);
    const QByteArray artiste = "\x03" + QStringLiteral("🎵 Ορχήστρα").toUtf8();
    // Unlike Trame it adds no encoding byte; the data starts with its own. The size is a plain
    // number, 19 for the title: 1 + 2 + 8 x 2.
    auto trame = [](const char* id, const QByteArray& donnees) {
        QByteArray t(id);
        const auto n = static_cast<uint32_t>(donnees.size());
        t += QByteArray(1, char(n >> 24)) + char(n >> 16 & 0xFF) + char(n >> 8 & 0xFF) + char(n & 0xFF);
        return t + QByteArray(2, '\0') + donnees;
    };
    EXPECT_EQ(Lit(Tag2(3, trame("TIT2", titre) + trame("TPE1", artiste))), "Καλημέρα|🎵 Ορχήστρα||0||0|255");
    EXPECT_EQ(Lit(QByteArray(1000, 'a') + Bloc("Titre", QStringLiteral("Ορχήστρα").toUtf8())),
              "Titre|Ορχήστρα||0||0|255");
}

} // namespace
