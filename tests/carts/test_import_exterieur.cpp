// Outside sound files loaded into carts: titles and artists from tags or names, the conversion's
// command line, the bank and outside-sound entries, refusals.

#include "base_durees.h"
#include "carts/boite_code_cartouche.h"
#include "carts/crochets_cartouches.h"
#include "carts/import_exterieur.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/verrous.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QWidget>

namespace {

// Loads outside sound files into carts through ImportFichierExterieur and checks what each load
// leaves in the cart's row, the settings file, the remembered folders and the log. SetUp spreads
// the carts over pipes and installs a hook that reports a duration of 3000 at 44100 Hz for a
// sound; a test that needs another answer replaces the hooks before it imports. Importe creates
// the file, loads it and joins the title and artist that the call filled in, and Cellule reads the
// row back. Cart i lives in row i + 1 of the table, so carts are counted from 0 here and rows from
// 1.
class ImportExterieur : public BaseDurees {
protected:
    void SetUp() override {
        BaseDurees::SetUp();
        InitGeneralTableurCartouches();
        // Eight carts share a pipe: carts 0 to 7 are on pipe 0, 8 to 15 on pipe 1, and cart 31 is
        // on pipe 3. The tests that compare rates count on this split.
        for (int i = 0; i < 32; ++i)
            Tableur().DefinitTextMatrix(i + 1, ColCart::Pipe, QString::number(i / 8));
        // The rate goes back through the reference and the duration through the return value. The
        // duration has to be above zero here, since a sound of zero length is refused.
        CrochetsCartouches().VerificationDureeSon = [](const QString&, int32_t& frequence) {
            frequence = 44100;
            return 3000;
        };
    }
    // title|artist as the cart shows them, after loading the file into cart i.
    QString Importe(int i, const QString& fichier, const QByteArray& contenu = QByteArray(4000, 'a')) {
        // The file is written before the load, under the temporary root of the test, so that the
        // import finds it.
        racine.EcritFichier(fichier, contenu);
        QString titre, artiste;
        ImportFichierExterieur(static_cast<int16_t>(i), fichier, true, titre, artiste, "Essai", true);
        return titre + u'|' + artiste;
    }
    QString Cellule(int i, int colonne) const { return Tableur().TextMatrix(i + 1, colonne); }
};

TEST_F(ImportExterieur, TitleAndArtistFromTheTagsOrTheName) {
    // The readers' text comes back without control characters.
    QStringList lus;
    // Fills the texts for Song.mp3 alone. For other files it still answers true but leaves both
    // texts as they were, which makes the import fall back on the file's name.
    CrochetsCartouches().GetID3v1 = [&](const QString& fichier, QString& titre, QString& artiste) {
        lus << fichier;
        if (!fichier.endsWith(u"Song.mp3")) return true;
        titre = QStringLiteral("Tag & Title\x01");
        artiste = QStringLiteral("Jean-Pierre");
        return true;
    };
    CrochetsCartouches().GetWMATags = [&](const QString& fichier, QString& titre, QString& artiste) {
        lus << fichier;
        titre = QStringLiteral("Un\tTitre");
        artiste = QStringLiteral("Auteur");
        return true;
    };
    // The \x01 is dropped from the title, and the hyphen of the tag's artist comes back as a
    // space.
    EXPECT_EQ(Importe(0, "C:\\Imports\\Song.mp3"), "Tag & Title|Jean Pierre");
    // The row holds the ampersand doubled, while the title handed back to the caller keeps a
    // single one.
    EXPECT_EQ(Cellule(0, ColCart::Titre), "Tag && Title");
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "xxxxxxxx");
    EXPECT_EQ(Cellule(0, ColCart::Fichier), "C:\\Imports\\Song.mp3");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(0, ColCart::Duree), "3000");
    // With no usable tag the name is cut at " - ": the left part is the artist, the right part the
    // title.
    EXPECT_EQ(Importe(1, "C:\\Imports\\Zoé Lune - Sous la pluie.mp3"), "Sous la pluie|Zoé Lune");
    // Only the first separator divides artist from title. The later one is removed, so "B - C"
    // becomes "BC".
    EXPECT_EQ(Importe(2, "C:\\Imports\\A - B - C.mp3"), "BC|A");
    // A name without a separator is the title as a whole, and "_" stands for the missing artist.
    EXPECT_EQ(Importe(3, "C:\\Imports\\Jingle.wav"), "Jingle|_");
    // The extension is recognised in capitals too, and the tab inside the tag's title becomes a
    // space.
    EXPECT_EQ(Importe(4, "C:\\Imports\\Other.WMA"), "Un Titre|Auteur");
    // The order proves that one tag reader is asked once per file, and that the .wav file goes to
    // neither of them.
    EXPECT_EQ(lus, QStringList({"C:\\Imports\\Song.mp3", "C:\\Imports\\Zoé Lune - Sous la pluie.mp3",
                                "C:\\Imports\\A - B - C.mp3", "C:\\Imports\\Other.WMA"}));
    const QString ini = NomFichierSettings("_Sons_Exterieurs");
    // The key carries the cart: CTAAA is cart 0 and CTABA is cart 1. The bare key holds the path,
    // and the suffixes _Titre and _Artiste hold the texts.
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTAAA", ""), "C:\\Imports\\Song.mp3");
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTAAA_Artiste", ""), "Jean Pierre");
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABA_Titre", ""), "Sous la pluie");
    int entrees = 0;
    // Outside sounds share the code xxxxxxxx, so the five imports must leave five entries under
    // the same code.
    for (const EnregCleMorceau& c : Cles(1))
        entrees += c.Lit(EnregCleMorceau::CodeMorceau) == "xxxxxxxx";
    EXPECT_EQ(entrees, 5);
    // Five imports from one folder fill a single place in the list of folders.
    EXPECT_EQ(DossiersImport[0], "C:\\Imports");
    EXPECT_EQ(DossiersImport[1], "");
}

// A title, an artist or a file name in another script, from a tag or from the file's name: the cart shows
// it whole; the settings file, in the code page, cannot hold it: its key is emptied rather than given
// "?", so that the bank comes back with no other sound's title, and the log names the characters.
TEST_F(ImportExterieur, TextsBeyondTheCodePageShowOnTheCartAndAreNeverKeptAsQuestionMarks) {
    LogActif = true;
    const QString ini = NomFichierSettings("_Sons_Exterieurs");
    CrochetsCartouches().GetID3v1 = [&](const QString& fichier, QString& titre, QString& artiste) {
        if (fichier.endsWith(u"Grec.mp3")) {
            titre = QStringLiteral("Καλημέρα");
            artiste = QStringLiteral("Ορχήστρα 🎻");
        } else {
            titre = QStringLiteral("Ancien titre");
            artiste = QStringLiteral("Ancien artiste");
        }
        return true;
    };
    // Gives the cart a title and an artist that the settings file can hold, so that the next
    // import on the same cart has older texts to replace.
    EXPECT_EQ(Importe(0, "C:\\Imports\\Avant.mp3"), "Ancien titre|Ancien artiste");
    ASSERT_EQ(LectureIni(ini, "MURAB", "CTAAA_Titre", ""), "Ancien titre");
    EXPECT_EQ(Importe(0, "C:\\Imports\\Grec.mp3"), "Καλημέρα|Ορχήστρα 🎻");
    EXPECT_EQ(Cellule(0, ColCart::Titre), "Καλημέρα");
    // The path of this file is plain ASCII, so it is kept even though its title and artist are
    // not.
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTAAA", ""), "C:\\Imports\\Grec.mp3");
    // The default "absent" tells an emptied key from a missing one: an empty answer means that the
    // key is there without a value.
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTAAA_Titre", "absent"), "") << "the older sound's title is not kept";
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTAAA_Artiste", "absent"), "");
    const QStringList titre = TextesLogAvec("Err: Bank: cart A1: the outside sound's title");
    ASSERT_EQ(titre.size(), 1);
    EXPECT_TRUE(titre[0].contains("« Κ » U+039A")) << titre[0].toStdString();
    const QStringList artiste = TextesLogAvec("Err: Bank: cart A1: the outside sound's artist");
    ASSERT_EQ(artiste.size(), 1);
    // The violin takes two UTF-16 units in a QString, yet the log must give it as one character
    // with its full code point. It is not the first character of the artist, so the log has to
    // look beyond the first one it meets.
    EXPECT_TRUE(artiste[0].contains("« 🎻 » U+1F3BB")) << artiste[0].toStdString();

    // Named after its file, the file's own name beyond the page: the path is not kept either.
    EXPECT_EQ(Importe(1, "C:\\Imports\\Ωδή.wav"), "Ωδή|_");
    // The row still holds the true path, so the cart can play the sound even though the settings
    // file cannot name it.
    EXPECT_EQ(Cellule(1, ColCart::Fichier), "C:\\Imports\\Ωδή.wav");
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABA", "absent"), "");
    EXPECT_EQ(TextesLogAvec("Err: Bank: cart A2: the outside sound's file").size(), 1);
    EXPECT_EQ(TextesLogAvec("Err: Bank: cart A2: the outside sound's title").size(), 1);
    const QString fichier =
        LectureIni(ini, "MURAB", "CTAAA_Titre", "") + LectureIni(ini, "MURAB", "CTABA", "");
    EXPECT_FALSE(fichier.contains(u'?'));
}

TEST_F(ImportExterieur, TheMainWindowTakesTheFocusFirstAndTheFaceIsRedrawnOnceTheRowIsFilled) {
    QStringList appels;
    // Each hook notes the cart's file cell at the moment it is called, which dates the call: an
    // empty cell means that the row is not filled yet.
    CrochetsCartouches().ActiveFenetrePrincipale = [&] { appels << "focus:" + Cellule(4, ColCart::Fichier); };
    CrochetsCartouches().AfficherSpectreSpecifique = [&](int i, bool avecSpectre) {
        appels << QString("face %1 %2:").arg(i).arg(avecSpectre ? 1 : 0) + Cellule(i, ColCart::Fichier);
    };
    Importe(4, "C:\\Imports\\Jingle.wav");
    // The whole list is compared, so a second redraw or a focus taken after the filling would
    // fail.
    EXPECT_EQ(appels, QStringList({"focus:", "face 4 1:C:\\Imports\\Jingle.wav"}));
}

TEST_F(ImportExterieur, AnOutputThatNeedsTheCardsFormatAsksTheConversionHookForTheFileToPlay) {
    CrochetsCartouches().TypeSortiePipeAudio = [](int) { return 1; };
    CheckToujoursConvertir = true;
    QStringList demandes;
    CrochetsCartouches().ConvertSonInit = [&](int i, int pipe, QString& source) {
        demandes << QStringLiteral("%1 %2 ").arg(i).arg(pipe) + source;
        // The hook answers by replacing the source it was given, and the row must take that path
        // instead of the imported one.
        source = QStringLiteral("C:\\Local\\BNK_00_CRT_02_Song.mp2");
    };
    Importe(2, "C:\\Imports\\Song.wav");
    EXPECT_EQ(demandes, QStringList({"2 0 C:\\Imports\\Song.wav"}));
    EXPECT_EQ(Cellule(2, ColCart::Fichier), "C:\\Local\\BNK_00_CRT_02_Song.mp2");
}

TEST_F(ImportExterieur, ACardPipesDigitalOutputConvertsAFileWhoseRateDiffersFromThePipes) {
    CrochetsCartouches().TypeSortiePipeAudio = [](int) { return 2; };
    // Only pipe 1 runs at the 44100 Hz of the sound; the others run at 48000 Hz.
    CrochetsCartouches().FrequencePipe = [](int pipe) { return pipe == 1 ? 44100 : 48000; };
    QStringList demandes;
    CrochetsCartouches().ConvertSonInit = [&](int i, int, QString& source) {
        demandes << QStringLiteral("%1 ").arg(i) + source;
    };
    // The sound is at 44100 Hz: only the digital output of a pipe at another rate converts it.
    const struct {
        int cartouche;
        bool numerique;
        bool convertit;
    } cas[] = {{0, false, false}, {1, true, true}, {9, true, false}, {17, true, true}};
    // Cart 0 has its digital output off, so nothing is converted. Carts 1 and 17 are on pipes 0
    // and 2 at 48000 Hz and are converted. Cart 9 is on pipe 1, whose rate already matches, and is
    // left alone.
    for (const auto& c : cas) {
        // Emptied for each case, so that the size below counts the requests of one import.
        demandes.clear();
        ::Setup().CheckSortieNumerique[size_t(c.cartouche / 8)].DefinitValeur(c.numerique ? 1 : 0);
        Importe(c.cartouche, "C:\\Imports\\Song.wav");
        EXPECT_EQ(demandes.size(), c.convertit ? 1 : 0) << "cart " << c.cartouche;
    }
    // The page's box converts every import, whatever the rates.
    CheckToujoursConvertir = true;
    demandes.clear();
    ::Setup().CheckSortieNumerique[1].DefinitValeur(0);
    // Cart 9 has neither the digital output nor a differing rate here, so the box alone explains
    // the request.
    Importe(9, "C:\\Imports\\Song.wav");
    EXPECT_EQ(demandes, QStringList({"9 C:\\Imports\\Song.wav"}));
}

TEST_F(ImportExterieur, AFileWithoutDurationIsRefusedAndTheCartEjected) {
    CrochetsCartouches().VerificationDureeSon = [](const QString&, int32_t&) { return 0; };
    // The message shows in front of a window kept on top, which steps back meanwhile.
    QWidget dessus;
    dessus.show();
    FeuillePremierPlan(&dessus, -1);
    QString marquePendant;
    // Runs while the question is open. Read after the import, the mark would show just its final
    // value.
    Dialogues_().pendantQuestion = [&](const auto&) { marquePendant = MarquePremierPlan(&dessus); };
    Importe(4, "C:\\Imports\\Empty.wav");
    EXPECT_EQ(marquePendant, "-1");
    EXPECT_EQ(MarquePremierPlan(&dessus), "1");
    // An assertion that stops the test, because the next line reads the first question.
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Fichier de durée nulle (C:\\Imports\\Empty.wav)");
    // An empty state and an empty code are what a refused import leaves on the cart.
    EXPECT_EQ(Cellule(4, ColCart::Etat), "");
    EXPECT_EQ(LabelCartoucheCode(4), "");
}

TEST_F(ImportExterieur, ALockedBankRefusesAndCardFilesNamedByACodeLoadFromTheCatalogue) {
    VerrousBanques[0] = true;
    Importe(0, "C:\\Imports\\Song.wav");
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Banque verrouillée");
    QString titre, artiste;
    // The same refusal with the last argument false: the count of questions stays at 1, so no
    // second message is shown.
    ImportFichierExterieur(0, "C:\\Imports\\Song.wav", true, titre, artiste, "bank change", false);
    EXPECT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(LabelCartoucheCode(0), "");
    VerrousBanques[0] = false;

    Importe(1, "C:\\Sons\\12345678.s48");
    // The eight digits of the name become the cart's code. PUB00001 has eight characters too, but
    // they are not all digits, so that cart gets no code.
    EXPECT_EQ(LabelCartoucheCode(1), "12345678");
    Importe(2, "C:\\Sons\\PUB00001.s48");
    EXPECT_EQ(LabelCartoucheCode(2), "");
}

TEST_F(ImportExterieur, ANewFolderGoesFirstAmongTheTenAndAKnownOneStaysWhereItIs) {
    // Fills the ten places, so that a new folder has to push one out.
    for (int i = 0; i < 10; ++i)
        DossiersImport[static_cast<size_t>(i)] = QStringLiteral("C:\\D%1").arg(i);
    // The folder is matched whatever its case: d3 finds D3, which keeps both its place and its
    // spelling.
    Importe(0, "C:\\d3\\a.wav");
    EXPECT_EQ(DossiersImport[0], "C:\\D0");
    EXPECT_EQ(DossiersImport[3], "C:\\D3");
    // The new folder takes place 0 and the others move down by one: D0 goes to place 1, D8 to
    // place 9, and D9 drops out.
    Importe(0, "C:\\New\\b.wav");
    EXPECT_EQ(DossiersImport[0], "C:\\New");
    EXPECT_EQ(DossiersImport[1], "C:\\D0");
    EXPECT_EQ(DossiersImport[9], "C:\\D8");
}

} // namespace
