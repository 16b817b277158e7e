// A search list evaluated into the song list, over about thirty songs of every nature (the test clock
// stands on Monday 26 December 2016, 14:05): rules of each kind, codes shorter than five characters,
// blank values, both answer modes; songs out of their period, excluded now or refused on the station
// left out without a question; "Stopper" at each yield; a search list run from the source list during
// an evaluation waits for it to stop.

#include "accessories/frm_msg.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "foundation/textes.h"
#include "liste_recherche_essai.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/remplissage.h"
#include "song_lists/voisins_listes.h"
#include "support/doublures.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Listes;

namespace {

// Both ends are included: Plage(8, 20) gives thirteen codes, "00000008" to "00000020".
QStringList Plage(int premier, int dernier) {
    QStringList codes;
    for (int i = premier; i <= dernier; ++i)
        codes << QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
    return codes;
}

// The defaults keep the filler songs out of the year and tempo cases: 2000 is outside 1980 to
// 1989, and a tempo of exactly 100 is neither below 90 nor above 100.
struct Champs {
    QString annee = QStringLiteral("2000");
    QString bpm = QStringLiteral("100");
    QString album{};
};

// Holds the songs the rules are tried on. Titles, years and durations are chosen around the limits
// used in the cases, so changing one here can change several expected lists.
class EvaluationListe : public ListeRechercheEssai {
protected:
    void SetUp() override {
        ListeRechercheEssai::SetUp();
        RemplitCatalogue();
        AjouteTable("ALBUM", "AL1", "Greatest hits");
        AjouteTable("ALBUM", "AL22", "Rare tracks");
        // The first 168 data characters are "O", so that song 00000007, which carries this code,
        // is excluded at the test clock's time.
        AjouteTable("EXCLU", "EX1", "Toujours", QString(168, u'O') + QString(940 - 168, u' '));
        Ajoute({.code = "00000001", .titre = "Love me tender", .duree = 200}, {"1985", "090", "AL1"});
        Ajoute({.code = "00000002", .titre = "Lovely day", .artiste1 = "AR002", .artiste2 = "AR001"},
               {"1979", "120"});
        // The first artist is AR001 by default, so both places hold the same one and an artist
        // rule must still list the song once. Its 181 seconds stand just above the limit of 180.
        Ajoute({.code = "00000003", .titre = "Glove", .artiste2 = "AR001", .duree = 181}, {"1989", "060"});
        Ajoute({.code = "00000004", .titre = "Rain", .artiste1 = "AR003", .duree = 3600},
               {"1990", "095", "AL22"});
        // This song and the next two have "Love" in the title and the year 1985, so they match the
        // rules on both. Their absence from the results comes from the period, the zones or the
        // exclusion, not from the rule.
        Ajoute({.code = "00000005", .titre = "Love out of period", .horsPeriode = true}, {"1985"});
        Ajoute({.code = "00000006", .titre = "Love refused", .zones = "N2222"}, {"1985"});
        Ajoute({.code = "00000007", .titre = "Love excluded", .exclusion = "EX1"}, {"1985"});
        // The blank tempo must not be read as 0: the case "below 90" expects 00000003 alone.
        Ajoute({.code = "00000008", .titre = "Blank year", .artiste1 = "AR004"}, {"    ", "   "});
        // The case "above 180" expects the song of 3600 seconds but not this one of 4000.
        Ajoute({.code = "00000009", .titre = "Very long", .artiste1 = "AR004", .duree = 4000}, {"1980"});
        for (int i = 10; i <= 20; ++i)
            Ajoute({.code = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                    .titre = QStringLiteral("Filler %1").arg(i),
                    .artiste1 = "AR005",
                    .duree = 240},
                   {});
        Ajoute({.code = "JIN00001", .titre = "Love jingle", .categorie = "JIN01", .duree = 10}, {"1985"});
        Ajoute({.code = "LIN00001", .titre = "Liner love", .artiste1 = "AR006", .duree = 30}, {"1986"});
        Ajoute({.code = "RUB00001", .titre = "Rubrique", .artiste1 = "AR007", .duree = 30}, {"1987"});
        Ajoute({.code = "INF00001", .titre = "Info love", .artiste1 = "AR008", .duree = 30}, {"1988", "090"});
        // Matches "love" and 1985, yet it is expected in no result, even with the nature boxes all
        // ticked.
        Ajoute({.code = "PUB00001", .titre = "Pub love", .categorie = "PUB01"}, {"1985"});
        // Comes after the records are written, because it copies artists and categories into the
        // lists in memory.
        ReInitData("FrmMain:InitGeneral");
        for (QCheckBox* c : f->CheckNature)
            c->setChecked(true);
    }
    // The fields are captured by value and written by the hook AjouteMorceau runs just before the
    // insertion. A hook already set in the song is replaced.
    void Ajoute(Morceau m, Champs c) {
        m.autres = [c](EnregMorceau& e) {
            e.Ecrit(EnregMorceau::Annee, c.annee);
            e.Ecrit(EnregMorceau::Bpm, c.bpm);
            e.Ecrit(EnregMorceau::CodeAlbum, c.album);
        };
        AjouteMorceau(m);
    }
    // The song list's codes after the evaluation of the window's list.
    QStringList Evalue() {
        // Transferer returns once the evaluation is over, so the rows can be read at once.
        f->Transferer();
        return Colonne(ColMorceau::Id);
    }
};

struct CasRegle {
    const char* nom;
    const char* critere;
    const char* operation;
    const char* valeur;
    const char* valeurSup;
    QStringList attendus;
};

class Regles : public EvaluationListe, public ::testing::WithParamInterface<CasRegle> {};

// The header must count the rows listed, and a song that cannot be used must be dropped without a
// question to the operator.
TEST_P(Regles, ListTheMatchingUsableSongsInNatureAndCodeOrder) {
    const CasRegle& c = GetParam();
    Regle(0, c.critere, c.operation, c.valeur, c.valeurSup);
    EXPECT_EQ(Evalue(), c.attendus);
    EXPECT_EQ(Entete(), QStringLiteral("Titre (%1)").arg(c.attendus.size()));
    EXPECT_TRUE(Dialogues_().questions.isEmpty()) << "nothing is asked";
}

// "Year between" includes both limits: 1980 (00000009) and 1989 (00000003) are in, 1979 and 1990
// out. Numbers are compared by value, so "90" finds the stored "090" and "100 bpm" counts as 100.
// Text ignores case: "LOVE" finds "Glove". Album rules work on the album's name although its code
// has fewer than five characters: "r" is in both "Greatest hits" and "Rare tracks". A blank value
// matches nothing, whatever the operation.
INSTANTIATE_TEST_SUITE_P(
    Cas, Regles,
    ::testing::Values(
        CasRegle{"TitleContains",
                 "Titre",
                 "contient",
                 "love",
                 "",
                 {"00000001", "00000002", "00000003", "JIN00001", "LIN00001", "INF00001"}},
        CasRegle{
            "TitleEndsWith", "Titre", "se termine par", "LOVE", "", {"00000003", "LIN00001", "INF00001"}},
        CasRegle{"ArtistInAnotherCase",
                 "Artiste",
                 "est",
                 "les rois mages",
                 "",
                 {"00000001", "00000002", "00000003", "JIN00001"}},
        CasRegle{"ArtistBeginsWith", "Artiste", "commence par", "anna", "", Plage(8, 20)},
        CasRegle{"YearBetween",
                 "Année",
                 "est entre",
                 "1980",
                 "1989",
                 {"00000001", "00000003", "00000009", "JIN00001", "LIN00001", "RUB00001", "INF00001"}},
        CasRegle{"YearIs", "Année", "est", "1979", "", {"00000002"}},
        CasRegle{"BpmIs90", "BPM", "est", "90", "", {"00000001", "INF00001"}},
        CasRegle{"BpmBelow90", "BPM", "est inférieur à", "90", "", {"00000003"}},
        CasRegle{"BpmAbove100", "BPM", "est supérieur à", "100 bpm", "", {"00000002"}},
        CasRegle{"DurationAbove180", "Durée (en secondes)", "est supérieur à", "180", "",
                 QStringList{"00000001", "00000003", "00000004"} + Plage(10, 20)},
        CasRegle{"DurationIs180", "Durée (en secondes)", "est", "180", "", {"00000002", "00000008"}},
        CasRegle{"ShortAlbumCode", "Album", "est", "greatest hits", "", {"00000001"}},
        CasRegle{"ShortAlbumCodeContains", "Album", "contient", "r", "", {"00000001", "00000004"}},
        CasRegle{"BlankTitle", "Titre", "contient", "   ", "", {}},
        CasRegle{"BlankYear", "Année", "est supérieur à", "", "", {}},
        CasRegle{"BlankDuration", "Durée (en secondes)", "est inférieur à", " ", "", {}}),
    [](const auto& info) { return std::string(info.param.nom); });

// Rule one finds eight songs here, among them 00000009 and RUB00001; the artist rule keeps four of
// them, in rule one's order.
TEST_F(EvaluationListe, AllRulesKeepRuleOnesOrderAndAnyRuleAddsWithoutDuplicates) {
    f->ImagePlus_Click(0);
    Regle(0, "Année", "est entre", "1979", "1989");
    Regle(1, "Artiste", "est", "LES ROIS MAGES");
    f->ComboReponses->setCurrentIndex(0);
    EXPECT_EQ(Evalue(), (QStringList{"00000001", "00000002", "00000003", "JIN00001"}));

    // The second row keeps its artist rule. Rule one gives 00000002, then rule two adds its other
    // three songs without repeating that one.
    Regle(0, "Année", "est", "1979");
    f->ComboReponses->setCurrentIndex(1);
    EXPECT_EQ(Evalue(), (QStringList{"00000002", "00000001", "00000003", "JIN00001"}));

    // With every rule to be met, a rule that matches nothing empties the list.
    Regle(1, "Titre", "contient", "nowhere");
    f->ComboReponses->setCurrentIndex(0);
    EXPECT_EQ(Evalue(), QStringList());
    EXPECT_EQ(Entete(), "Titre (0)");
}

// Box 1 is the one left ticked, and it stands for the jingles. With no box ticked the result is
// empty, not the whole catalogue.
TEST_F(EvaluationListe, UnTickedNaturesAreNotScanned) {
    for (size_t j : {0u, 2u, 3u, 4u})
        f->CheckNature[j]->setChecked(false);
    Regle(0, "Titre", "contient", "love");
    EXPECT_EQ(Evalue(), QStringList{"JIN00001"});
    f->CheckNature[1]->setChecked(false);
    EXPECT_EQ(Evalue(), QStringList());
}

TEST_F(EvaluationListe, ASongGoneBeforeItsTransferIsLeftOutSilently) {
    Regle(0, "Titre", "contient", "love");
    // A first run with no action attached counts the yields, which bounds the search below.
    Horloge_().DeclencheA(0, {});
    f->Transferer();
    const int64_t cessions = Horloge_().cessions;
    bool supprime = false;
    for (int64_t n = 1; n <= cessions + 5 && !supprime; ++n) {
        // The right moment is not known beforehand, so each yield is tried in turn until the
        // deletion succeeds.
        Horloge_().DeclencheA(n, [&] {
            ::ListeMorceaux* liste = ListViewMorceaux(0);
            // With 00000001 as the single row, 00000002 has already been matched but not yet
            // transferred.
            if (liste->Modele().NbLignes() != 1 || liste->Modele().Texte(0, ColMorceau::Id) != "00000001")
                return;
            // The read makes the song the current record, which is the one a Btrieve deletion
            // removes.
            QString cle = QStringLiteral("00000002");
            BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, "Essai:Supprime");
            BTRieve(0, OperationBTr::Suppression, cle, 0, 22, 1, "Essai:Supprime");
            supprime = AppelBTr.Statut == 0;
        });
        f->Transferer();
    }
    ASSERT_TRUE(supprime);
    EXPECT_EQ(Colonne(ColMorceau::Id),
              (QStringList{"00000001", "00000003", "JIN00001", "LIN00001", "INF00001"}));
    // Six songs matched; the header counts the five that were transferred.
    EXPECT_EQ(Entete(), "Titre (5)");
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

// Stops the evaluation once at each yield of a full run. The artist rule adds no song to the six
// found by title, but it gives the evaluation a second rule to be stopped in.
TEST_F(EvaluationListe, StopperAtEachYield) {
    f->ImagePlus_Click(0);
    Regle(0, "Titre", "contient", "love");
    Regle(1, "Artiste", "est", "les rois mages");
    f->ComboReponses->setCurrentIndex(1);
    Horloge_().DeclencheA(0, {});
    const QStringList complet = Evalue();
    ASSERT_EQ(complet.size(), 6);
    const int64_t cessions = Horloge_().cessions;
    ASSERT_GT(cessions, 3);
    int avant = 0, pendant = 0;
    for (int64_t n = 1; n <= cessions; ++n) {
        ::ListeMorceaux* liste = ListViewMorceaux(0);
        // A witness row and header show whether the run had begun to replace the list when it was
        // stopped.
        liste->Modele().Vide();
        liste->Modele().DefinitEntete(0, "Avant");
        liste->Modele().Ajoute(QStringList{"Témoin", " ", "", "", "", "TEMOIN00"}, QStringList(6));
        Horloge_().DeclencheA(n, [&] { f->CommandStopper_Click(); });
        f->Transferer();
        const QStringList codes = Colonne(ColMorceau::Id);
        // Stopped while still searching: the former list and its header must be untouched.
        if (codes == QStringList{"TEMOIN00"}) {
            ++avant;
            EXPECT_EQ(Entete(), "Avant") << n;
        } else {
            // Stopped during the transfer: the rows are the beginning of the full result, and the
            // header counts just those.
            ++pendant;
            EXPECT_EQ(codes, complet.mid(0, codes.size())) << n;
            EXPECT_EQ(Entete(), QStringLiteral("Titre (%1)").arg(codes.size())) << n;
        }
    }
    // Both phases must have been met, or one of the branches above would have checked nothing.
    EXPECT_GT(avant, 0);
    EXPECT_GT(pendant, 0);

    // The next evaluation starts with the flag lowered.
    Horloge_().DeclencheA(0, {});
    EXPECT_EQ(Evalue(), complet);
}

TEST_F(EvaluationListe, EvaluerShowsThePleaseWaitBoxAndEnablesStopper) {
    Regle(0, "Titre", "contient", "love");
    // Without this flag the test would pass even if the action, and the checks inside it, never
    // ran.
    bool vu = false;
    Horloge_().DeclencheA(2, [&] {
        vu = true;
        EXPECT_FALSE(f->CommandTester->isVisibleTo(f));
        EXPECT_TRUE(f->CommandStopper->isEnabled());
        EXPECT_TRUE(RemplissageEnCours());
    });
    f->CommandTester_Click();
    EXPECT_TRUE(vu);
    EXPECT_TRUE(f->CommandTester->isVisibleTo(f));
    EXPECT_FALSE(f->CommandStopper->isEnabled());
    EXPECT_EQ(Colonne(ColMorceau::Id).size(), 6);
    EXPECT_TRUE(f->findChildren<FrmMsg*>().isEmpty()) << "the please-wait box is gone";
}

// The list is chosen before the evaluation starts and double-clicked in the middle of it. The
// double-click must return without touching the window, and the list must then run before
// CommandTester_Click returns.
TEST_F(EvaluationListe, ASearchListRunFromTheSourceListWaitsForTheRunningOne) {
    AjouteTable("LISTE", "00003", "Septante-neuf",
                Cadrer("00"
                       "11111"
                       "01"
                       "0102" +
                           Cadrer("1979", " ", 30),
                       " ", 940));
    // SetUp loaded the lists before this record was written, so they are loaded again for the
    // source list to show it.
    InitGeneralListes();
    Selectionne(7);
    ASSERT_TRUE(ChoisitSource("Septante-neuf"));
    Regle(0, "Titre", "contient", "love");
    int appels = 0;
    Horloge_().DeclencheA(2, [&] {
        ++appels;
        ListViewNature_DblClick(0);
        EXPECT_EQ(f->LabelCodeListe(), QString()) << "the running evaluation keeps its lists meanwhile";
    });
    f->CommandTester_Click();
    // The action fired once, and the second evaluation replaced the "love" rule and its rows: 1979
    // is the year of 00000002 alone.
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(f->LabelCodeListe(), "00003");
    EXPECT_EQ(f->TexteValeur[0]->text(), "1979");
    EXPECT_EQ(Colonne(ColMorceau::Id), QStringList{"00000002"});
    EXPECT_EQ(Entete(), "Titre (1)");
    EXPECT_FALSE(RemplissageEnCours());
    EXPECT_TRUE(f->CommandTester->isVisibleTo(f));
}

} // namespace
