#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString kDossier = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Rotalier\\");
const QString kPrincipal = kDossier + "ZQ3_Rotalier.Ini";
const QString kPositions = kDossier + "ZQ3_Rotalier_Positions.Ini";
const QString kTemporaire = kDossier + "ZQ3_Rotalier_Tmp.Ini";

class SettingsTest : public TestAvecRacine {
protected:
    // A window of 200 x 100 pixels named as the program names its windows.
    std::unique_ptr<QWidget> Fenetre(const char* nom = "Frm_Test") {
        auto f = std::make_unique<QWidget>();
        f->setObjectName(nom);
        f->resize(200, 100);
        return f;
    }
    static int HauteurEcranPixels() { return QGuiApplication::primaryScreen()->geometry().height(); }
};

struct CasNom {
    int instance;
    const char* suffixe;
    const char* attendu;
};

class NomsSettings : public SettingsTest, public ::testing::WithParamInterface<CasNom> {};

TEST_P(NomsSettings, NameTheFamilyPerInstance) {
    NumeroInstance = GetParam().instance;
    EXPECT_EQ(NomFichierSettings(GetParam().suffixe), kDossier + GetParam().attendu);
    EXPECT_TRUE(racine.Existe(kDossier)); // made on first need
}

INSTANTIATE_TEST_SUITE_P(Familles, NomsSettings,
                         ::testing::Values(CasNom{0, "", "ZQ3_Rotalier.Ini"},
                                           CasNom{10, "_Mail", "ZQ3_Rotalier_10_Mail.Ini"},
                                           CasNom{3, "_Positions", "ZQ3_Rotalier_3_Positions.Ini"},
                                           CasNom{0, "_FluxWeb", "ZQ3_Rotalier_FluxWeb.Ini"}));

TEST_F(SettingsTest, TheFolderIsSetOnceFromTheProgramsFolder) {
    DossierApplication = "C:\\Programmes\\Velmora";
    EXPECT_EQ(NomFichierSettings(), "C:\\Programmes\\Velmora\\Settings\\ZQ3_Rotalier\\ZQ3_Rotalier.Ini");
    DossierApplication = "C:\\Ailleurs\\";
    EXPECT_EQ(NomFichierSettings(), "C:\\Programmes\\Velmora\\Settings\\ZQ3_Rotalier\\ZQ3_Rotalier.Ini");
    EXPECT_EQ(DossierDesSettings, "C:\\Programmes\\Velmora\\Settings\\ZQ3_Rotalier\\");
}

TEST_F(SettingsTest, StationSlotNamesAreMadeInTheSlotsFolder) {
    DossiersConfigStation[1] = "C:\\Config\\Station1\\";
    NumeroInstance = 2;
    EXPECT_EQ(NomFichierSettingsBis(1, "Sauvegarde\\", "_Mail"),
              "C:\\Config\\Station1\\Sauvegarde\\ZQ3_Rotalier_2_Mail.Ini");
    EXPECT_TRUE(racine.Existe("C:\\Config\\Station1\\Sauvegarde\\"));
    EXPECT_EQ(NomFichierSettingsBis(4, "Sauvegarde\\", ""), "ZQ3_Rotalier_2.Ini");
}

// Window positions.

TEST_F(SettingsTest, APositionSavedInTwipsComesBack) {
    auto f = Fenetre();
    f->move(100, 50);
    PositionFeuilleSauvegarde(f.get());
    PositionFeuilleSauvegarde(f.get(), "Liste");
    EXPECT_EQ(LectureIni(kPositions, "FrmPos", "Frm_Test_Left", ""), "1500");
    EXPECT_EQ(LectureIni(kPositions, "FrmPos", "Frm_Test_Top", ""), "750");
    EXPECT_EQ(LectureIni(kPositions, "FrmPos", "Liste_Frm_Test_Left", ""), "1500");

    auto g = Fenetre();
    PositionFeuille(g.get());
    EXPECT_EQ(g->pos(), QPoint(100, 50));
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(SettingsTest, AWindowWithoutSavedPlaceOpensTopLeft) {
    auto f = Fenetre();
    f->move(300, 300);
    PositionFeuille(f.get());
    EXPECT_EQ(f->pos(), QPoint(0, 0));
}

struct CasPlace {
    const char* nom;
    QString gauche;
    QString haut;
    QPoint attendu; // y of -1: half the screen's height, -2: the screen's height
};

void PrintTo(const CasPlace& c, std::ostream* os) {
    *os << c.nom;
}

class PlacesGardees : public SettingsTest, public ::testing::WithParamInterface<CasPlace> {};

TEST_P(PlacesGardees, KeepTheWindowWithinReach) {
    const CasPlace& c = GetParam();
    const int h = HauteurEcranPixels();
    QString haut = c.haut;
    haut.replace("ECRAN+1", QString::number(h * 15 + 1)).replace("ECRAN", QString::number(h * 15));
    racine.EcritFichier(kPositions, "[FrmPos]\r\nFrm_Test_Left=" + c.gauche.toLatin1() +
                                        "\r\nFrm_Test_Top=" + haut.toLatin1() + "\r\n");
    auto f = Fenetre();
    PositionFeuille(f.get());
    const QPoint attendu(c.attendu.x(), c.attendu.y() == -1   ? h / 2
                                        : c.attendu.y() == -2 ? h
                                                              : c.attendu.y());
    EXPECT_EQ(f->pos(), attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Bornes, PlacesGardees,
    ::testing::Values(CasPlace{"plain", "1500", "750", {100, 50}},
                      CasPlace{"saved_minimised", "-48000", "-48000", {0, 0}},
                      CasPlace{"below_the_screen", "1500", "ECRAN+1", {100, -1}},
                      CasPlace{"at_the_screens_bottom", "0", "ECRAN", {0, -2}},
                      CasPlace{"bottom_edge_above_the_screen", "0", "-1450", {0, 0}}, // -1450 + 1500 < 100
                      CasPlace{"bottom_edge_just_visible", "0", "-1395", {0, -93}},   // -1395 + 1500 >= 100
                      CasPlace{"far_left", "-20001", "0", {0, 0}},
                      CasPlace{"left_limit_kept", "-20000", "0", {-1333, 0}},
                      CasPlace{"not_a_number", "abc", "x1", {0, 0}}),
    [](const auto& info) { return std::string(info.param.nom); });

// The positions leave the main file of older versions.

const QByteArray kAncienPrincipal = "; tete\r\n[General]\r\nNoStation=1\r\n[FrmPos]\r\nFrm_Test_Left=1500\r\n"
                                    "Frm_Test_Top=750\r\n[Divers]\r\nB=2\r\n";

TEST_F(SettingsTest, TheFirstPlacementMovesThePositionsOutOfTheMainFile) {
    racine.EcritFichier(kPrincipal, kAncienPrincipal);
    auto f = Fenetre();
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPositions), "[FrmPos]\r\nFrm_Test_Left=1500\r\nFrm_Test_Top=750\r\n");
    EXPECT_EQ(racine.LitFichier(kPrincipal), "; tete\r\n[General]\r\nNoStation=1\r\n[Divers]\r\nB=2\r\n");
    EXPECT_FALSE(racine.Existe(kTemporaire));
    EXPECT_EQ(f->pos(), QPoint(100, 50));
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(SettingsTest, WithAPositionsFileTheMainFileIsNeverRewritten) {
    racine.EcritFichier(kPrincipal, kAncienPrincipal);
    racine.EcritFichier(kPositions, "[FrmPos]\r\nFrm_Test_Left=300\r\n");
    auto f = Fenetre();
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), kAncienPrincipal);
    EXPECT_EQ(f->pos(), QPoint(20, 0));
}

TEST_F(SettingsTest, TheMoveIsTriedOncePerRun) {
    auto f = Fenetre();
    PositionFeuille(f.get()); // no main file yet
    racine.EcritFichier(kPrincipal, kAncienPrincipal);
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), kAncienPrincipal);
    EXPECT_FALSE(racine.Existe(kPositions));
}

TEST_F(SettingsTest, ALeftOverTemporaryFileIsDeletedFirst) {
    racine.EcritFichier(kPrincipal, kAncienPrincipal);
    racine.EcritFichier(kTemporaire, "[Vieux]\r\nx=1\r\n");
    auto f = Fenetre();
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), "; tete\r\n[General]\r\nNoStation=1\r\n[Divers]\r\nB=2\r\n");
    EXPECT_FALSE(racine.Existe(kTemporaire));
}

TEST_F(SettingsTest, AMoveThatFailsHalfWayLeavesTheMainFileWhole) {
    racine.EcritFichier(kPrincipal, kAncienPrincipal);
    Fautes_().Ajoute(racine.Natif(kTemporaire), OperationFichier::Ecriture, 70);
    auto f = Fenetre();
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), kAncienPrincipal);
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Source:Lib_Public:PositionFeuille:30"));
}

} // namespace
