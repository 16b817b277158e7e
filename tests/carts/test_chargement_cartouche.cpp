// Loading carts through their mailboxes on the demo station's database: rows filled and cleared, the
// bank stored, the validity question, re-entry through a yield, outside sounds and note marks.

#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/crochets_cartouches.h"
#include "carts/mise_a_jour_cartouches.h"
#include "carts/rafraichissement_cartouches.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "settings/setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/outil_sqlite.h"
#include "support/racine_temporaire.h"

#include <QFile>
#include <QLocale>

namespace {

// Drives carts as the running program does, by writing a song code into a cart's mailbox, on a
// small demo station built afresh for each test. The write fills the cart's row in the table,
// stores the position in the bank file and calls the hooks, which the fixture turns into lists of
// short texts to compare. Later tests write to the update mailbox or run the refreshes, which
// unload and load the carts concerned. The Btrieve record buffers are shared, so a record just
// read stays there until another read or a clearing.
class ChargementDemo : public TestAvecRacine {
protected:
    // The station has to exist before the folders, the artist lists and the table that refer to
    // it. A fatal failure here makes the test framework skip the test's body.
    void SetUp() override {
        TestAvecRacine::SetUp();
        OptionsStationDemo options;
        options.morceauxParNature = 3;
        options.secondesSon = 2;
        options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
        QStringList journal, erreurs;
        ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
        // Questions asked while the station was built are dropped, so a test counts just its own.
        Dialogues_().questions.clear();
        for (int n = 0; n < 5; ++n)
            DossiersSonsStation[0][static_cast<size_t>(n)][0] = StationDemo::DossierNature(n);
        QString cle;
        // Walks the artists in key order until the status is no longer 0. Name and code are added
        // in the same pass, so that both lists run in step.
        BTRieve(0, OperationBTr::LecturePremier, cle, 0, 20, 1, {});
        while (AppelBTr.Statut == 0) {
            ListeArtisteCodeEtLibelle[0].Ajoute(ArtisteBTr().Lit(EnregArtiste::NomArtisteEnreg).trimmed());
            ListeArtisteCodeEtLibelle[1].Ajoute(ArtisteBTr().Lit(EnregArtiste::CodeArtiste));
            BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 20, 1, {});
        }
        InitGeneralTableurCartouches();
        TableurCartouches& t = Tableur();
        for (int i = 0; i < 32; ++i) {
            t.DefinitTextMatrix(i + 1, ColCart::Id, QString::number(i));
            t.DefinitTextMatrix(i + 1, ColCart::ColonneMur, QString::number(i / 8 + 1));
            t.DefinitTextMatrix(i + 1, ColCart::LigneMur, QString::number(i % 8 + 1));
            t.DefinitTextMatrix(i + 1, ColCart::Pipe, QString::number(i / 8));
        }
        // The note test selects option 3, so the list needs entries before it can run.
        for (int i = 0; i < 14; ++i)
            ::Setup().ListeComportement.AjouteItem(QStringLiteral("option %1").arg(i));
        // Loads and unloads go into one list, so their order can be checked as well as their
        // number.
        CrochetsCartouches().GestionMaitreEsclave = [this](int i, const QString& action, int16_t) {
            esclaves << QStringLiteral("%1 %2").arg(action).arg(i);
        };
        CrochetsCartouches().AnalyseMorceauInRecorder = [this](int) { ++analyses; };
        CrochetsCartouches().AfficheFaceCartouche = [this](int i, const TextesFace& f) {
            faces << QStringLiteral("%1|%2|%3|%4").arg(i).arg(f.titre, f.artiste, f.chrono);
        };
        CrochetsCartouches().AfficheMarquesCartouche = [this](int i, bool loop, bool hook) {
            marques << QStringLiteral("%1 %2 %3").arg(i).arg(loop).arg(hook);
        };
        CrochetsCartouches().AfficheNiveauCartouche = [this](int i, float, const QString& texte) {
            niveaux << QStringLiteral("%1 %2").arg(i).arg(texte);
        };
    }

    QString Cellule(int index, int colonne) const { return Tableur().TextMatrix(index + 1, colonne); }
    // Song codes of station 1's bank entries, by key.
    QStringList Banque() {
        // Entries of other stations in the same file are passed over, and the position's key is
        // joined to its song code, as in "CTAAA" followed by the code.
        QStringList sortie;
        QString cle;
        BTRieve(0, OperationBTr::LecturePremier, cle, 0, 29, 1, {});
        while (AppelBTr.Statut == 0) {
            const EnregCleMorceau& e = CleMorceauBTr();
            if (e.Lit(EnregCleMorceau::TypeCle) == "MURAB")
                sortie << e.Lit(EnregCleMorceau::SousCle) + e.Lit(EnregCleMorceau::CodeMorceau);
            BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 29, 1, {});
        }
        return sortie;
    }
    // Makes a song expired by one day: its validity ends on 25 December 2016 and the tests' clock
    // stands at the 26th. It is made non-permanent and checked by dates alone, so that the dates
    // decide.
    void MorceauHorsValidite(const QString& code, const QString& version) {
        QString cle = code;
        // The record is read first because the update rewrites the whole buffer; the fields not
        // set here must hold the song's own values.
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, {});
        ASSERT_EQ(AppelBTr.Statut, 0);
        EnregMorceau& m = MorceauBTr();
        m.Ecrit(EnregMorceau::Permanent, "N");
        m.Ecrit(EnregMorceau::ValiditeParDates, "O");
        m.Ecrit(EnregMorceau::ValiditeParSemaines, "N");
        m.Ecrit(EnregMorceau::DateDebutValidite, "20160101");
        m.Ecrit(EnregMorceau::DateFinValidite, "20161225");
        m.Ecrit(EnregMorceau::VersionTitre, version);
        BTRieve(0, OperationBTr::MiseAJour, cle, 0, 22, 1, {});
        ASSERT_EQ(AppelBTr.Statut, 0);
        // The buffer is shared with the code under test; emptied, it cannot pass this record off
        // as one that the load has read.
        m.Vide();
    }

    QStringList esclaves, faces, marques, niveaux;
    int analyses = 0;
};

TEST_F(ChargementDemo, ACodeFillsTheRowAndStoresTheBankAndTheEmptyTextClearsThem) {
    const QString code = StationDemo::CodeMorceau(0, 2);
    EcritLabelCartoucheCode(0, code);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(0, ColCart::Morceau), code);
    EXPECT_EQ(Cellule(0, ColCart::Fichier), StationDemo::DossierNature(0) + code + ".s48");
    EXPECT_FALSE(Cellule(0, ColCart::DateFichier).isEmpty());
    // Two seconds of sound, as asked for in the fixture, in milliseconds.
    EXPECT_EQ(Cellule(0, ColCart::Duree), "2000");
    EXPECT_FALSE(Cellule(0, ColCart::Titre).isEmpty());
    // One face for one load; the text is title, artist and time, and the artist is shown by name
    // although the song holds a code.
    ASSERT_EQ(faces.size(), 1);
    EXPECT_TRUE(faces[0].startsWith("0|" + Cellule(0, ColCart::Titre) + "|ZOÉ LUNE|"))
        << faces[0].toStdString();
    EXPECT_EQ(Banque(), QStringList({"CTAAA" + code}));
    EXPECT_EQ(esclaves, QStringList({"Load 0"}));
    EXPECT_EQ(analyses, 1);
    EXPECT_TRUE(Dialogues_().questions.empty());

    // The same text again runs nothing.
    EcritLabelCartoucheCode(0, code);
    EXPECT_EQ(analyses, 1);

    // Blanks alone count as the empty text and unload the cart. The columns up to Pipe describe
    // the place on the wall, so clearing starts after it.
    EcritLabelCartoucheCode(0, "   ");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "");
    for (int c = ColCart::Pipe + 1; c < TableurCartouches::NombreColonnes; ++c)
        EXPECT_EQ(Cellule(0, c), "") << c;
    EXPECT_EQ(Cellule(0, ColCart::Pipe), "0") << "the wall position and pipe stay";
    EXPECT_EQ(Cellule(0, ColCart::LigneMur), "1");
    EXPECT_TRUE(Banque().isEmpty());
    EXPECT_EQ(esclaves, QStringList({"Load 0", "Unload 0"}));
    // The unload looks at the recording marker too, hence a second call.
    EXPECT_EQ(analyses, 2);

    EcritLabelCartoucheCode(0, "*");
    EXPECT_EQ(analyses, 3) << "the neutral value only looks at the recording marker";
    EXPECT_EQ(esclaves.size(), 2);
}

// The cue-point file damaged under the running station (another program dropped its records): a cart
// dropped there still loads, and each cue-point read that fails is reported once, in one box.
TEST_F(ChargementDemo, EachFailedCuePointReadIsReportedInOneBox) {
    // The path of the base behind file 31 for station 1, built from the same tables the program
    // uses, so the damage lands on the file it reads.
    const QString fichier =
        DossierData[0] + NomFichierStation(TableFichiersBase[31], 1) + QStringLiteral(".bt6");
    // A second connection drops the table while the program has its own one open, as another
    // program would.
    OutilSqlite autre(racine.Natif(fichier));
    ASSERT_TRUE(autre.Execute("DROP TABLE rec;"));
    int lectures = 0;
    const auto compte = [&] {
        QStringList textes;
        for (const auto& q : Dialogues_().questions)
            textes << q.texte;
        return textes;
    };
    // Runs as each box is shown and counts those that name file 31. The test does not fix how many
    // reads a load makes.
    Dialogues_().pendantQuestion = [&](const DialoguesFactices::Question& q) {
        if (q.texte.contains(QStringLiteral("File:31"))) ++lectures;
    };
    EcritLabelCartoucheCode(0, StationDemo::CodeMorceau(0, 2));
    Dialogues_().pendantQuestion = nullptr;
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1") << "loaded all the same";
    const QStringList boites = compte();
    ASSERT_GE(lectures, 1) << boites.join(u'\n').toStdString();
    // As many boxes in all as boxes naming file 31 means that no other failure was reported.
    EXPECT_EQ(boites.size(), lectures) << "only the cue-point reads were reported";
    // Comparing each box with the one before catches a read that is reported twice in a row.
    for (qsizetype i = 1; i < boites.size(); ++i)
        EXPECT_NE(boites[i], boites[i - 1]) << "one read reported twice:\n" << boites[i].toStdString();
}

// The mailbox keeps the text that was written even when no song is loaded from it, so mailbox and
// row can differ. The row and the bank still hold the earlier song.
TEST_F(ChargementDemo, AnUnknownOrRefusedCodeLeavesTheCartAsItWas) {
    const QString code = StationDemo::CodeMorceau(0, 1);
    EcritLabelCartoucheCode(3, code);
    EcritLabelCartoucheCode(3, "1234");
    EXPECT_EQ(LabelCartoucheCode(3), "1234");
    EXPECT_EQ(Cellule(3, ColCart::Morceau), code);
    EcritLabelCartoucheCode(3, "12/..\\x");
    EXPECT_EQ(Cellule(3, ColCart::Morceau), code) << "a code that could name a path is refused";
    EXPECT_EQ(Banque(), QStringList({"CTADA" + code}));
}

TEST_F(ChargementDemo, ASongOutsideItsValidityIsLoadedOnlyWhenTheOperatorForcesIt) {
    const QString code = StationDemo::CodeMorceau(0, 3);
    MorceauHorsValidite(code, "V2");
    // The answers are used up in order: No for the first load, Yes for the second.
    Dialogues_().reponsesMsg = {ReponseMsg::Non, ReponseMsg::Oui};
    EcritLabelCartoucheCode(1, code);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    const auto& q = Dialogues_().questions[0];
    EXPECT_TRUE(q.texte.startsWith("Morceau en dehors de sa période de validité (")) << q.texte.toStdString();
    EXPECT_TRUE(q.texte.endsWith(" [V2])\r\n\r\nVoulez-vous forcer ?")) << q.texte.toStdString();
    // The low byte holds the buttons and the icon: 4 for Yes/No plus 32 for the question mark.
    EXPECT_EQ(q.style & 0xFF, 36) << "Yes, No and the question icon";
    EXPECT_EQ(Cellule(1, ColCart::Etat), "");
    EXPECT_TRUE(Banque().isEmpty());
    // The refused code is still in the mailbox, and writing the same text again runs nothing. The
    // mailbox has to be emptied before the second attempt can ask its question.
    EcritLabelCartoucheCode(1, "");
    EcritLabelCartoucheCode(1, code);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    EXPECT_EQ(Banque(), QStringList({"CTABA" + code}));
}

// The second write runs to its end inside the first one's question, and then the first goes on
// with the answer Yes. Both report a load, but row, mailbox and bank must all hold the second
// song, not a mixture of the two.
TEST_F(ChargementDemo, ASecondWriteDuringTheQuestionLeavesOneConsistentCart) {
    const QString premier = StationDemo::CodeMorceau(0, 3), second = StationDemo::CodeMorceau(1, 1);
    MorceauHorsValidite(premier, "");
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    // While the question waits, a remote command loads another song into the same cart.
    Dialogues_().pendantQuestion = [&](const auto&) { EcritLabelCartoucheCode(2, second); };
    EcritLabelCartoucheCode(2, premier);
    EXPECT_EQ(LabelCartoucheCode(2), second);
    EXPECT_EQ(Cellule(2, ColCart::Morceau), second);
    EXPECT_EQ(Cellule(2, ColCart::Fichier), StationDemo::DossierNature(1) + second + ".s48");
    EXPECT_EQ(Cellule(2, ColCart::Etat), "1");
    EXPECT_EQ(Banque(), QStringList({"CTACA" + second}));
    EXPECT_EQ(esclaves, QStringList({"Load 2", "Load 2"}));
}

// The eight x's are the code of a sound from outside the catalogue. Loading it puts the marks and
// the level back to nothing, and neither a bank entry nor a message to the slaves comes of it.
TEST_F(ChargementDemo, AnOutsideSoundIsLoadedAtZeroDecibelsWithoutBankOrSlaves) {
    EcritLabelCartoucheCode(5, "xxxxxxxx");
    EXPECT_EQ(Cellule(5, ColCart::Etat), "1");
    EXPECT_EQ(marques, QStringList({"5 0 0"}));
    EXPECT_EQ(niveaux, QStringList({"5 0"}));
    EXPECT_TRUE(Banque().isEmpty());
    EXPECT_TRUE(esclaves.isEmpty());
}

// Both songs get an artist note and a title note, so the missing marks on the jingle come from its
// nature and not from missing files.
TEST_F(ChargementDemo, NoteFilesMarkTheArtistAndTheTitleByNature) {
    ::Setup().ListeComportement.DefinitSelectionne(3, true);
    ::DossierNotes[0] = StationDemo::DossierNotes;
    QStringList marquesNotes;
    CrochetsCartouches().MarqueNoteCartouche = [&](int i, const MarqueNote& m) {
        marquesNotes << QStringLiteral("%1 %2 %3").arg(i).arg(m.titre ? "title" : "artist", m.infobulle);
    };
    const QString musique = StationDemo::CodeMorceau(0, 1), jingle = StationDemo::CodeMorceau(1, 1);
    for (const QString& code : {musique, jingle}) {
        QString cle = code;
        // The read puts the song in the shared buffer, from which its first artist code is taken
        // to name the artist's note file.
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, {});
        racine.EcritFichier(StationDemo::DossierNotes + "Disque\\" + code + ".Rtf", "{\\rtf1}");
        racine.EcritFichier(StationDemo::DossierNotes + "Artiste\\" +
                                MorceauBTr().Lit(EnregMorceau::CodesArtistes, 0) + ".Rtf",
                            "{\\rtf1}");
    }
    EcritLabelCartoucheCode(0, musique);
    EcritLabelCartoucheCode(1, jingle);
    EXPECT_EQ(marquesNotes, QStringList({"0 artist Click droit pour visualiser la note sur l'artiste...",
                                         "0 title Click droit pour visualiser la note sur le titre..."}));
    EXPECT_EQ(Cellule(0, ColCart::NoteArtiste) + Cellule(0, ColCart::NoteTitre), "11");
    EXPECT_EQ(Cellule(1, ColCart::NoteArtiste) + Cellule(1, ColCart::NoteTitre), "");
}

// Four carts hold the same song in four states: 1 loaded, 2 armed, 3 on air and 4 played. Carts 0
// and 3 are reloaded, while the armed and on-air ones keep their row and get a line in the log.
TEST_F(ChargementDemo, AChangedSongReloadsItsCartsExceptArmedAndOnAirOnesAndStampsItsVersion) {
    const QString code = StationDemo::CodeMorceau(0, 1);
    for (int i : {0, 1, 2, 3})
        EcritLabelCartoucheCode(i, code);
    // These are table rows, one above the cart index: rows 2, 3 and 4 are carts 1, 2 and 3.
    Tableur().DefinitTextMatrix(2, ColCart::Etat, "2");
    Tableur().DefinitTextMatrix(3, ColCart::Etat, "3");
    Tableur().DefinitTextMatrix(4, ColCart::Etat, "4");
    ::Setup().CheckMAJVersion[2].DefinitValeur(1);
    ::Setup().ComboFormatVersion.DefinitEditable(true);
    ::Setup().ComboFormatVersion.DefinitTexte("yyyymmdd");
    esclaves.clear();
    LogActif = true;
    EcritLabelCodeMorceauAMettreAJour(code.left(6) + "  x"); // a code that is no song: nothing
    EcritLabelCodeMorceauAMettreAJour(code);
    // The mailbox empties itself once the update is done, so the same code can be written again
    // later.
    EXPECT_EQ(LabelCodeMorceauAMettreAJour(), "");
    const QStringList log = TextesLog();
    EXPECT_TRUE(log.contains(code + ": New duration: 2000 ms (D)")) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter("Update Title Version").size(), 2) << "both stations";
    EXPECT_TRUE(log.contains("Card A1 updated"));
    EXPECT_TRUE(log.contains("Card A2 locked: unable to update the card"));
    EXPECT_TRUE(log.contains("Card A3 ON AIR: unable to update the card"));
    EXPECT_TRUE(log.contains("Card A4 updated"));
    EXPECT_EQ(esclaves, QStringList({"Unload 0", "Load 0", "Unload 3", "Load 3"}));
    // The new version reaches the title through the reload; the stamp is the tests' date in the
    // chosen format.
    EXPECT_TRUE(Cellule(0, ColCart::Titre).endsWith(" [20161226]"))
        << Cellule(0, ColCart::Titre).toStdString();
    // A played cart comes back as loaded.
    EXPECT_EQ(Cellule(3, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(1, ColCart::Etat), "2");
}

// The format the settings offer last, "ddd hh:mm": the weekday's short name and the time.
TEST_F(ChargementDemo, TheVersionStampNamesTheWeekday) {
    const QString code = StationDemo::CodeMorceau(0, 1);
    EcritLabelCartoucheCode(0, code);
    // Weekday names depend on the default locale. The destructor puts the system's back even when
    // the ASSERT below leaves the test early.
    struct EnFrancais {
        EnFrancais() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
        ~EnFrancais() { QLocale::setDefault(QLocale::system()); }
    } francais;
    ::Setup().CheckMAJVersion[2].DefinitValeur(1);
    ::Setup().ComboFormatVersion.DefinitListIndex(4);
    ASSERT_EQ(::Setup().ComboFormatVersion.Texte(), "ddd hh:mm");
    EcritLabelCodeMorceauAMettreAJour(code);
    // 26 December 2016 was a Monday, "lun." in French.
    EXPECT_TRUE(Cellule(0, ColCart::Titre).endsWith(" [lun. 14:05]"))
        << Cellule(0, ColCart::Titre).toStdString();
}

// The probe answers 2001 ms where the demo sounds last 2000, so the logged figure can only be the
// probe's. For a path with no file behind it the duration is 0, under another letter.
TEST_F(ChargementDemo, ANewSoundFileIsMeasuredByTheProbe) {
    const QString code = StationDemo::CodeMorceau(0, 1);
    const QString fichier = StationDemo::DossierNature(0) + code + ".s48";
    CrochetsCartouches().VerificationDureeSon = [](const QString&, int32_t& frequence) {
        frequence = 48000;
        return 2001;
    };
    LogActif = true;
    MAJDataMorceau(code, fichier, "T", "A", false);
    EXPECT_TRUE(TextesLog().contains(code + ": New duration: 2001 ms (A)"));
    MAJDataMorceau(code, "C:\\Nowhere\\x.wav", "T", "A", false);
    EXPECT_TRUE(TextesLog().contains(code + ": New duration: 0 ms (B)"));
}

// Each cart tests one condition. The rubric 6 s newer is reloaded; the news 5 s newer is not, so
// the gap must exceed 5 s; the second rubric is 60 s newer but armed; the music is 60 s newer but
// of a nature that is left out.
TEST_F(ChargementDemo, TheAutomaticRefreshReloadsOnlyNewsAndRubricCartsWhoseFileChanged) {
    ::Setup().CheckRefreshAuto[0].DefinitValeur(1);
    ::Setup().CheckRefreshAuto[1].DefinitValeur(1);
    const QString rub = StationDemo::CodeMorceau(3, 1), inf = StationDemo::CodeMorceau(4, 1),
                  rub2 = StationDemo::CodeMorceau(3, 2), musique = StationDemo::CodeMorceau(0, 1);
    const QStringList codes = {rub, inf, rub2, musique};
    for (int i = 0; i < codes.size(); ++i)
        EcritLabelCartoucheCode(i, codes[i]);
    Tableur().DefinitTextMatrix(3, ColCart::Etat, "2"); // rub2 armed
    // The server files replaced after the carts were loaded: 6 s, 5 s, 60 s and 60 s later.
    const QList<int> ecarts = {6, 5, 60, 60};
    for (int i = 0; i < codes.size(); ++i) {
        // The gap is counted from the date in the cart's own row, which is the one the refresh
        // compares with the file's.
        const QDateTime chargee = *LitDateCartouche(Cellule(i, ColCart::DateFichier));
        QFile f(racine.Natif(Cellule(i, ColCart::Fichier)));
        // Qt sets a file's time through an open file, so it is opened although nothing is written
        // to it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(chargee.addSecs(ecarts[i]), QFileDevice::FileModificationTime));
    }
    esclaves.clear();
    LogActif = true;
    RefreshCartouchesAuto();
    EXPECT_EQ(esclaves, QStringList({"Unload 0", "Load 0"}));
    EXPECT_EQ(TextesLog().filter("Refresh cart: " + rub + " (Prev: ").size(), 1);
    // Reloaded, the cart now holds the new date: a second run leaves it.
    RefreshCartouchesAuto();
    EXPECT_EQ(esclaves.size(), 2);
    // Once disarmed, the rubric that was armed is reloaded.
    Tableur().DefinitTextMatrix(3, ColCart::Etat, "4");
    RefreshCartouchesAuto();
    EXPECT_EQ(esclaves, QStringList({"Unload 0", "Load 0", "Unload 2", "Load 2"}));
}

// Unlike the automatic refresh, this one looks neither at the file's date nor at the nature: music
// and jingle are reloaded with unchanged files. Armed, on-air and outside carts are left as they
// are.
TEST_F(ChargementDemo, TheRefreshOnRequestReloadsLoadedAndPlayedCatalogueCartsInRowOrder) {
    const QString a = StationDemo::CodeMorceau(0, 1), b = StationDemo::CodeMorceau(1, 1);
    EcritLabelCartoucheCode(0, a);
    EcritLabelCartoucheCode(1, b);
    EcritLabelCartoucheCode(2, a);
    EcritLabelCartoucheCode(3, a);
    EcritLabelCartoucheCode(4, "xxxxxxxx");
    Tableur().DefinitTextMatrix(5, ColCart::Morceau, "xxxxxxxx"); // as the import leaves it
    // Cart 1 becomes played, cart 2 armed and cart 3 on air, so carts 0 and 1 are the ones left to
    // reload.
    Tableur().DefinitTextMatrix(2, ColCart::Etat, "4");
    Tableur().DefinitTextMatrix(3, ColCart::Etat, "2");
    Tableur().DefinitTextMatrix(4, ColCart::Etat, "3");
    esclaves.clear();
    RefreshCartouches();
    EXPECT_EQ(esclaves, QStringList({"Unload 0", "Load 0", "Unload 1", "Load 1"}));
}

} // namespace
