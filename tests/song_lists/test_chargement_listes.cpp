// The lookup lists loaded from a small catalogue: each list's items, the category and station rules, the
// artist names found through the code list, the reload's log lines, and the reload's date moved by a
// complete load only.

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue_listes.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/listes_cachees.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/selecteur_nature.h"
#include "station/donnees_station.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

using namespace Listes;

namespace {

class ChargementListes : public CatalogueListes {
protected:
    void SetUp() override {
        CatalogueListes::SetUp();
        RemplitCatalogue();
        LogActif = true;
    }
};

struct CasListe {
    const char* nom;
    const ListeCachee* liste;
    QStringList attendus;
};

class ListesChargees : public ChargementListes, public ::testing::WithParamInterface<CasListe> {};

TEST_P(ListesChargees, EachListHoldsItsItemsInItsOrder) {
    ReInitData("FrmMain:InitGeneral");
    EXPECT_EQ(GetParam().liste->Items(), GetParam().attendus);
}

QString Cat(const QString& libelle, const QString& code) {
    return Cadrer(libelle, " ", 30) + "CATEG" + code;
}
QString Art(const QString& nom, const QString& code) {
    return Cadrer(nom, " ", 30) + code;
}

INSTANTIATE_TEST_SUITE_P(
    Listes, ListesChargees,
    ::testing::Values(
        // Sorted without regard to case; the two artists of one name both there; the name that begins
        // with an accented capital loaded too, after "z".
        CasListe{"Artists",
                 &ListeArtiste,
                 {Art("Anna Belle", "AR004"), Art("Anna Belle", "AR005"), Art("Clara Nuit", "AR007"),
                  Art("Hector Blues", "AR006"), Art("Les Rois Mages", "AR001"), Art("Marc Dufour", "AR009"),
                  Art("Orchestre 21", "AR010"), Art("Trio Sirocco", "AR008"), Art("Zoé Lune", "AR002"),
                  Art("Émile Roux", "AR003")}},
        // The names and the codes in the order of the name key, item for item.
        CasListe{"ArtistNames",
                 &ListeArtisteCodeEtLibelle[0],
                 {"Anna Belle", "Anna Belle", "Clara Nuit", "Hector Blues", "Les Rois Mages", "Marc Dufour",
                  "Orchestre 21", "Trio Sirocco", "Zoé Lune", "Émile Roux"}},
        CasListe{"ArtistCodes",
                 &ListeArtisteCodeEtLibelle[1],
                 {"AR004", "AR005", "AR007", "AR006", "AR001", "AR009", "AR010", "AR008", "AR002", "AR003"}},
        // Active ("O", "y", "Y", "o"), shown, used on the station.
        CasListe{"Categories",
                 &ListeCategorie,
                 {Cat("Autre station", "00006"), Cat("Jingles", "JIN01"), Cat("pop", "00002"),
                  Cat("Publicités", "PUB01"), Cat("Rock", "00001")}},
        // Inactive whatever their display flag; the hidden active one and the one off the station are
        // in neither list.
        CasListe{"InactiveCategories", &ListeCategorieInactive, {"00003", "00007"}},
        CasListe{"SearchLists",
                 &ListeListe,
                 {Cadrer("Années 80", " ", 30) + "LST02", Cadrer("calmes", " ", 30) + "LST03",
                  Cadrer("Nouveautés", " ", 30) + "LST01"}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(ChargementListes, ArtistNamesAreFoundByCodeAlsoAfterZ) {
    ReInitData("FrmMain:InitGeneral");
    EXPECT_EQ(NomArtiste("AR003", ""), "Émile Roux");
    EXPECT_EQ(NomArtiste("ar002", "AR003"), "Zoé Lune + Émile Roux");
    EXPECT_EQ(NomArtiste("AR005", "XXXXX"), "Anna Belle");
    EXPECT_EQ(NomArtiste("XXXXX", "AR001"), "");
}

TEST_F(ChargementListes, TheReloadLogsItsStepsAndTheCategoryTheStationDoesNotUse) {
    ReInitData("FrmMain:TimerReinitListe_Timer");
    EXPECT_EQ(TextesLog(),
              (QStringList{"Re-InitData: Start |Sub: FrmMain:TimerReinitListe_Timer",
                           "Re-InitData: InitGeneralCategories", "Station: 1: Category not active: 00005",
                           "Re-InitData: InitGeneralArtistes", "Re-InitData: InitGeneralListes",
                           "Re-InitData: End |Sub: FrmMain:TimerReinitListe_Timer"}));
    EXPECT_TRUE(TextesIncidents().isEmpty()) << "the log alone";
}

TEST_F(ChargementListes, OnAnotherStationTheStationRecordsGiveTheOtherAnswer) {
    NoStationBase[0] = 2;
    // Station 2 reads its own copy of the tables file: the same categories, its station records.
    for (int32_t f : {20, 21}) {
        QString cle;
        BTRieve(0, OperationBTr::LecturePremier, cle, 0, static_cast<int16_t>(f), 1, {});
        while (AppelBTr.Statut == 0) {
            QString copie(10, u' ');
            BTRieve(0, OperationBTr::Insertion, copie, 0, static_cast<int16_t>(f), 2, {});
            BTRieve(0, OperationBTr::LectureSuivante, cle, 0, static_cast<int16_t>(f), 1, {});
        }
    }
    ReInitData("FrmMain:InitGeneral");
    QStringList codes;
    for (const QString& item : ListeCategorie.Items())
        codes << item.mid(35, 5);
    EXPECT_EQ(codes, (QStringList{"00005", "JIN01", "00002", "PUB01", "00001"}));
    EXPECT_TRUE(TextesLog().contains("Station: 2: Category not active: 00006"));
}

TEST_F(ChargementListes, WithTheDatabaseClosedNothingIsReloaded) {
    ReInitData("FrmMain:InitGeneral");
    const QStringList artistes = ListeArtiste.Items();
    ListeLog().Vide();
    BaseOuverte = false;
    const QDateTime avant = DateRechargementListes;
    Horloge_().Avance(7200000);
    ReInitData("FrmMain:TimerReinitListe_Timer");
    EXPECT_EQ(TextesLog(), (QStringList{"Err: Re-InitData: To do, but Pervasive files not open |Sub: "
                                        "FrmMain:TimerReinitListe_Timer"}));
    EXPECT_EQ(ListeArtiste.Items(), artistes);
    EXPECT_EQ(DateRechargementListes, avant);
}

TEST_F(ChargementListes, OnlyAReloadThatReadTheArtistsToTheEndDatesTheLists) {
    EXPECT_FALSE(DateRechargementListes.isValid());
    ReInitData("FrmMain:InitGeneral");
    EXPECT_EQ(DateRechargementListes, Horloge_().maintenant) << "after the artist load";
    const QDateTime premier = DateRechargementListes;
    Horloge_().Avance(4000000);
    // The artists' file fails under the load: the lists keep what was read, the date stays, and the
    // list timer will try again.
    InstalleRecordManagerBTr([](int16_t operation, char* bloc, char* donnees, int32_t& longueur, char* cle,
                                int longueurCle, int16_t noCle) -> int16_t {
        if (operation == OperationBTr::LectureSuivante && noCle == 2) return StatutBTr::ErreurEntreeSortie;
        return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
    });
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer, ReponseMsg::Ignorer, ReponseMsg::Ignorer};
    InitGeneralArtistes();
    InstalleRecordManagerBTr(nullptr);
    EXPECT_EQ(DateRechargementListes, premier);
    EXPECT_EQ(ListeArtiste.NbItems(), 1) << "the scan ended at the failed read";
    InitGeneralArtistes();
    EXPECT_EQ(DateRechargementListes, Horloge_().maintenant);
    EXPECT_EQ(ListeArtiste.NbItems(), 10);
}

TEST_F(ChargementListes, TheManualReloadLogsItsStartAndEndOnly) {
    ReInitData("FrmMain:InitGeneral");
    ListeLog().Vide();
    RefreshDonnees();
    EXPECT_EQ(TextesLog(), (QStringList{"Re-InitData: Manual start", "Station: 1: Category not active: 00005",
                                        "Re-InitData: Manual end"}));
}

struct CasPosition {
    int position;
    QStringList ecrits; // "Nature" / "Idx" as each run of the selector writes it
};

class RafraichissementSelecteur : public ChargementListes,
                                  public ::testing::WithParamInterface<CasPosition> {};

// The selector runs twice and ends where it was; the song list is cleared.
TEST_P(RafraichissementSelecteur, TheSelectorGoesAwayAndBack) {
    ReInitData("FrmMain:InitGeneral");
    AjouteMorceau({.code = "00000001", .titre = "Un"});
    Selectionne(1);
    ChoisitSource("Rock");
    ListViewNature_DblClick(0);
    ASSERT_EQ(Titres(), QStringList{"Un"});
    PanneauDesListes()->ComboNature.DefinitListIndex(GetParam().position);
    QStringList ecrits;
    PanneauDesListes()->ComboNature.SurClick = [&] {
        ecrits << QString::number(PanneauDesListes()->ComboNature.ListIndex());
        Listes::ComboNature_Click();
    };
    RefreshDonnees();
    EXPECT_EQ(ecrits, GetParam().ecrits);
    EXPECT_EQ(PanneauDesListes()->ComboNature.ListIndex(), GetParam().position);
    EXPECT_EQ(Titres(), QStringList{});
    EXPECT_EQ(Entete(), "Titre");
}

INSTANTIATE_TEST_SUITE_P(Positions, RafraichissementSelecteur,
                         ::testing::Values(CasPosition{0, {"1", "0"}}, CasPosition{5, {"0", "5"}}));

TEST_F(ChargementListes, TheSearchListsShownFollowTheirReload) {
    ReInitData("FrmMain:InitGeneral");
    Selectionne(7);
    EXPECT_EQ(Sources(), (QStringList{"Années 80", "calmes", "Nouveautés"}));
    AjouteListe("LST04", "Matin");
    InitGeneralListes();
    EXPECT_EQ(Sources(), (QStringList{"Années 80", "calmes", "Matin", "Nouveautés"}));
    // Another entry shown: the source list is left as it is.
    Selectionne(6);
    AjouteListe("LST05", "Soir");
    const QStringList artistes = Sources();
    InitGeneralListes();
    EXPECT_EQ(Sources(), artistes);
}

} // namespace
