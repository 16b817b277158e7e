/*
 * Checks how the settings files are named and found, and how window positions are saved, restored
 * and moved out of the main file into one of their own. Tests put files under program paths that
 * racine maps to a temporary folder, set the globals such as NumeroInstance, then call the code
 * and compare bytes, log lines and incidents. Order counts: the settings folder is set at the
 * first request and then stays, and that step also clears what stopped writers left. The first
 * PositionFeuille of a run makes its one try at the move, so the files must be in place before it.
 * A move cut short is finished either when the folder is set or at that first placement, depending
 * on which files it left.
 */
#include "foundation/ecriture_differee.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "platform/profile/whole_file.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/processus_enfant.h"
#include "support/racine_temporaire.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace {

// Ends with its backslash, as file names are simply added to it. The constants below are built
// from it, so it must stay defined before them.
const QString kDossier = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Rotalier\\");
const QString kPrincipal = kDossier + "ZQ3_Rotalier.Ini";
const QString kPositions = kDossier + "ZQ3_Rotalier_Positions.Ini";
const QString kTemporaire = kDossier + "ZQ3_Rotalier_Tmp.Ini";

class SettingsTest : public TestAvecRacine {
protected:
    // A window of 200 x 100 pixels named as the program names its windows.
    std::unique_ptr<QWidget> Fenetre(const char* nom = "Frm_Test") {
        // The object name becomes the start of the keys: Frm_Test is saved under Frm_Test_Left and
        // Frm_Test_Top.
        auto f = std::make_unique<QWidget>();
        f->setObjectName(nom);
        // The height matters to the placing tests: 100 pixels are 1500 twips at 15 twips a pixel.
        f->resize(200, 100);
        return f;
    }
    static int HauteurEcranPixels() { return QGuiApplication::primaryScreen()->geometry().height(); }
};

// attendu is the file name alone; the test puts the folder before it. Instance 0 leaves no number
// in the name, while another comes before the suffix, as in "_10_Mail".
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
    // Given without its last backslash, which the code has to add.
    DossierApplication = "C:\\Programmes\\Velmora";
    EXPECT_EQ(NomFichierSettings(), "C:\\Programmes\\Velmora\\Settings\\ZQ3_Rotalier\\ZQ3_Rotalier.Ini");
    // Too late to count: the folder was set by the call above, and later names keep to it.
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
    // Slot 4 was given no folder here: the name comes back bare, without even the subfolder asked
    // for.
    EXPECT_EQ(NomFichierSettingsBis(4, "Sauvegarde\\", ""), "ZQ3_Rotalier_2.Ini");
}

// Window positions.

TEST_F(SettingsTest, APositionSavedInTwipsComesBack) {
    auto f = Fenetre();
    f->move(100, 50);
    PositionFeuilleSauvegarde(f.get());
    // A prefix gives the same window a second pair of keys, "Liste_Frm_Test_Left" beside
    // "Frm_Test_Left", so one place does not overwrite the other.
    PositionFeuilleSauvegarde(f.get(), "Liste");
    // 100 pixels at 15 twips each give 1500, and 50 give 750.
    EXPECT_EQ(LectureIni(kPositions, "FrmPos", "Frm_Test_Left", ""), "1500");
    EXPECT_EQ(LectureIni(kPositions, "FrmPos", "Frm_Test_Top", ""), "750");
    EXPECT_EQ(LectureIni(kPositions, "FrmPos", "Liste_Frm_Test_Left", ""), "1500");

    // A new window of the same name: the place can only come from the file.
    auto g = Fenetre();
    PositionFeuille(g.get());
    EXPECT_EQ(g->pos(), QPoint(100, 50));
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(SettingsTest, AWindowWithoutSavedPlaceOpensTopLeft) {
    auto f = Fenetre();
    // Moved away first, so that ending at 0, 0 shows that the window was placed and not just left
    // where it was.
    f->move(300, 300);
    PositionFeuille(f.get());
    EXPECT_EQ(f->pos(), QPoint(0, 0));
}

// gauche and haut are the texts put in the file, in twips. ECRAN in haut stands for the height of
// the screen, which is known only when the test runs.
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
    // "ECRAN+1" goes first, as it contains "ECRAN": the other way round would leave a text such as
    // "16200+1", which is not a number. On a screen 1080 pixels high the two give 16201 and 16200.
    haut.replace("ECRAN+1", QString::number(h * 15 + 1)).replace("ECRAN", QString::number(h * 15));
    racine.EcritFichier(kPositions, "[FrmPos]\r\nFrm_Test_Left=" + c.gauche.toLatin1() +
                                        "\r\nFrm_Test_Top=" + haut.toLatin1() + "\r\n");
    auto f = Fenetre();
    PositionFeuille(f.get());
    // Only -1 and -2 are markers; another negative y, such as -93, is a real place above the top
    // of the screen.
    const QPoint attendu(c.attendu.x(), c.attendu.y() == -1   ? h / 2
                                        : c.attendu.y() == -2 ? h
                                                              : c.attendu.y());
    EXPECT_EQ(f->pos(), attendu);
}

// Each limit is tried on both sides. A top equal to the screen's height is kept, and one twip more
// puts the window at half the height. A left of -20000 is kept, and -20001 gives 0. Twips become
// pixels by division without rounding up: -20000 / 15 is -1333.3, kept as -1333, and -1395 / 15 is
// exactly -93.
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

// One placement does it all: the section goes to its own file, the rest of the main file keeps its
// bytes, the temporary file is gone, and the window already takes its place from the new file.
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

// The main file read whole before the move (its copy then holds the positions): the move takes them out
// as the program's own change, which the next read takes as it is, not as a cut to mend.
TEST_F(SettingsTest, ThePositionsMovedOutAfterAReadAreNotTakenBackFromTheCopy) {
    // The last check expects no log line, which would prove little with the log turned off.
    LogActif = true;
    ASSERT_EQ(NomFichierSettings(), kPrincipal);
    racine.EcritFichier(kPrincipal, kAncienPrincipal);
    EXPECT_EQ(LectureIni(kPrincipal, QStringLiteral("General"), QStringLiteral("NoStation"), {}), u"1");
    // Makes sure the copy does hold the positions; without that, the read after the move would
    // have nothing to take back and the test would pass for nothing.
    ASSERT_EQ(racine.LitFichier(kDossier + "Copies\\ZQ3_Rotalier.Ini"), kAncienPrincipal);
    auto f = Fenetre();
    PositionFeuille(f.get());
    const QByteArray sansPositions = "; tete\r\n[General]\r\nNoStation=1\r\n[Divers]\r\nB=2\r\n";
    ASSERT_EQ(racine.LitFichier(kPrincipal), sansPositions);
    // This is the read that compares the file with its copy and could take the missing section for
    // a cut.
    EXPECT_EQ(LectureIni(kPrincipal, QStringLiteral("Divers"), QStringLiteral("B"), {}), u"2");
    EXPECT_EQ(racine.LitFichier(kPrincipal), sansPositions);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("LectureIni")), QStringList{});
}

// No section to move: the main file keeps its bytes (its own line ends included) and its date, as it
// was never rewritten; only the empty positions file is made, so that later starts look no further.
TEST_F(SettingsTest, AMainFileWithoutPositionsIsLeftAlone) {
    // LF and CR LF mixed, and no end on the last line: details that a rewrite line by line would
    // probably not give back.
    const QByteArray principal = "; tete\n[General]\nNoStation=1\r\n[Divers]\nB=2";
    racine.EcritFichier(kPrincipal, principal);
    // A date long past, so that any rewrite would show, even one that gave back the same bytes.
    const QDateTime ancienne(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        // In a block of its own, so that the file is closed before the program's code opens it.
        QFile f(racine.Natif(kPrincipal));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(ancienne, QFileDevice::FileModificationTime));
    }
    auto f = Fenetre();
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), principal);
    EXPECT_EQ(QFileInfo(racine.Natif(kPrincipal)).lastModified(), ancienne);
    // Checked apart from the contents, as empty bytes alone would not tell an empty file from an
    // absent one.
    EXPECT_TRUE(racine.Existe(kPositions));
    EXPECT_EQ(racine.LitFichier(kPositions), QByteArray());
    EXPECT_FALSE(racine.Existe(kTemporaire));
    EXPECT_EQ(f->pos(), QPoint(0, 0));
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(SettingsTest, WithAPositionsFileTheMainFileIsNeverRewritten) {
    racine.EcritFichier(kPrincipal, kAncienPrincipal);
    racine.EcritFichier(kPositions, "[FrmPos]\r\nFrm_Test_Left=300\r\n");
    auto f = Fenetre();
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), kAncienPrincipal);
    // 300 twips are 20 pixels. The top is missing from the positions file and becomes 0: the 750
    // still in the main file is not looked up.
    EXPECT_EQ(f->pos(), QPoint(20, 0));
}

TEST_F(SettingsTest, TheMoveIsTriedOncePerRun) {
    auto f = Fenetre();
    // Finding no main file uses up the one try, so the file that appears next keeps its positions.
    PositionFeuille(f.get()); // no main file yet
    racine.EcritFichier(kPrincipal, kAncienPrincipal);
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), kAncienPrincipal);
    EXPECT_FALSE(racine.Existe(kPositions));
}

// A temporary file with no positions file beside it is not a move to finish: its [Vieux] section
// must not reach the main file.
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
    // The fault strikes the temporary file, which is written before the main file is touched; that
    // order is what keeps the main file whole.
    Fautes_().Ajoute(racine.Natif(kTemporaire), OperationFichier::Ecriture, 70);
    auto f = Fenetre();
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), kAncienPrincipal);
    // Stops here if there is no incident, as the next line reads the first one.
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Source:Lib_Public:PositionFeuille:30"));
}

// A move cut short, by this version at any of its steps or by an older one's copy in place: the next
// start (the settings folder set, then the first window placed) ends it and loses nothing.

const QByteArray kReste = "; tete\r\n[General]\r\nNoStation=1\r\n[Divers]\r\nB=2\r\n";
const QByteArray kPositionsDeplacees = "[FrmPos]\r\nFrm_Test_Left=1500\r\nFrm_Test_Top=750\r\n";

// nullopt means that the file is absent, while an empty QByteArray is a file that exists with
// nothing in it: the cases tell the two apart.
struct CasCoupure {
    const char* nom;
    std::optional<QByteArray> principal, positions, temporaire;
    QByteArray principalAttendu, positionsAttendues;
};

void PrintTo(const CasCoupure& c, std::ostream* os) {
    *os << c.nom;
}

class DeplacementCoupe : public SettingsTest, public ::testing::WithParamInterface<CasCoupure> {
protected:
    // The program's start: the settings folder is set (and cleared), then a window is placed.
    void Demarre() {
        DossierSettings();
        auto f = Fenetre();
        PositionFeuille(f.get());
    }
};

TEST_P(DeplacementCoupe, TheNextStartEndsItWithNothingLost) {
    const CasCoupure& c = GetParam();
    LogActif = true;
    // Holds references, so nothing is copied; the constants and the parameter both outlive the
    // loop.
    const std::pair<const QString&, const std::optional<QByteArray>&> fichiers[] = {
        {kPrincipal, c.principal}, {kPositions, c.positions}, {kTemporaire, c.temporaire}};
    for (const auto& [chemin, contenu] : fichiers)
        if (contenu) racine.EcritFichier(chemin, *contenu);
    // Positions and temporary file both present: the move had got far enough to be finished as
    // soon as the folder is set. With the temporary file alone, it is done again from the main
    // file when the window is placed.
    const bool repris = c.positions && c.temporaire;

    DossierSettings();
    if (repris) {
        // Ended before any setting is read.
        EXPECT_EQ(racine.LitFichier(kPrincipal), c.principalAttendu);
        EXPECT_FALSE(racine.Existe(kTemporaire));
        EXPECT_EQ(TextesLogAvec("Move of the positions cut short, ended").size(), 1);
    }
    auto f = Fenetre();
    PositionFeuille(f.get());
    EXPECT_EQ(racine.LitFichier(kPrincipal), c.principalAttendu);
    EXPECT_EQ(racine.LitFichier(kPositions), c.positionsAttendues);
    EXPECT_FALSE(racine.Existe(kTemporaire));
    // Just the main file and the positions file: no lock or temporary file is left, hidden ones
    // included. Folders are not counted.
    EXPECT_EQ(QDir(racine.Natif(kDossier)).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << ListeIncidents().Items().join("\n").toStdString();
}

// A main file that is empty, cut or gone is given back from the temporary file; one with a [Neuf]
// section written since is kept. kReste.left(20) stops after the "N" of NoStation: 8 bytes for the
// comment line, 11 for [General], then one. In the positions file, keys already there win, such as
// Left=3000, and a missing Top is filled in from the old main file.
INSTANTIATE_TEST_SUITE_P(
    Etats, DeplacementCoupe,
    ::testing::Values(
        CasCoupure{"temporary_written_only", kAncienPrincipal, std::nullopt, kReste, kReste,
                   kPositionsDeplacees},
        CasCoupure{"positions_written_main_old", kAncienPrincipal, kPositionsDeplacees, kReste, kReste,
                   kPositionsDeplacees},
        CasCoupure{"main_replaced_temporary_left", kReste, kPositionsDeplacees, kReste, kReste,
                   kPositionsDeplacees},
        CasCoupure{"older_copy_left_the_main_file_empty", QByteArray(), kPositionsDeplacees, kReste, kReste,
                   kPositionsDeplacees},
        CasCoupure{"older_copy_cut_the_main_file", kReste.left(20), kPositionsDeplacees, kReste, kReste,
                   kPositionsDeplacees},
        CasCoupure{"main_file_gone", std::nullopt, kPositionsDeplacees, kReste, kReste, kPositionsDeplacees},
        CasCoupure{"older_version_cut_the_positions", kAncienPrincipal, "[FrmPos]\r\nFrm_Test_Left=1500\r\n",
                   kReste, kReste, kPositionsDeplacees},
        CasCoupure{"newer_positions_kept", kAncienPrincipal, "[FrmPos]\r\nFrm_Test_Left=3000\r\n", kReste,
                   kReste, "[FrmPos]\r\nFrm_Test_Left=3000\r\nFrm_Test_Top=750\r\n"},
        CasCoupure{"main_file_written_since", kReste + "[Neuf]\r\nC=3\r\n", kPositionsDeplacees, kReste,
                   kReste + "[Neuf]\r\nC=3\r\n", kPositionsDeplacees}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(SettingsTest, AStartRemovesWhatKilledWritersLeftBesideTheSettingsAndTheRegistry) {
    LogActif = true;
    const qint64 mort = ProcessusTermine();
    const QString tempMort = kDossier + profile::TemporaryNameOf("ZQ3_Rotalier.Ini", mort);
    // Bears the number of this very process, so its writer is alive and the file must stay.
    const QString tempVivant =
        kDossier + profile::TemporaryNameOf("ZQ3_Rotalier.Ini", QCoreApplication::applicationPid());
    const QString tempRegistre = profile::TemporaryNameOf("Registre.ini", mort);
    racine.EcritFichier(kPrincipal, "[General]\r\nA=1\r\n");
    racine.EcritFichier(tempMort, "[General]\r\nA=");
    racine.EcritFichier(tempVivant, "[General]\r\nA=2\r\n");
    racine.EcritFichier(kPrincipal + ".lock", "");
    racine.EcritFichier(tempRegistre, "x");
    DossierSettings();
    EXPECT_FALSE(racine.Existe(tempMort));
    EXPECT_FALSE(racine.Existe(kPrincipal + ".lock"));
    EXPECT_FALSE(QFile::exists(racine.Racine() + u'/' + tempRegistre));
    EXPECT_TRUE(racine.Existe(tempVivant)); // a live writer's, about to be renamed
    // The main file keeps its own value: the "A=2" of the living writer is neither removed nor put
    // in its place.
    EXPECT_EQ(racine.LitFichier(kPrincipal), "[General]\r\nA=1\r\n");
    // One beside the settings and one beside the registry file.
    EXPECT_EQ(TextesLogAvec("Temporary file of a stopped writer removed").size(), 2);
    EXPECT_EQ(TextesLogAvec("abandoned lock taken over (empty)").size(), 1);
}

TEST_F(SettingsTest, AWriteTakesOverAnAbandonedLockAndSaysSo) {
    LogActif = true;
    racine.EcritFichier(kPrincipal, "[General]\r\nA=1\r\n");
    // Sets the folder before the lock exists. Setting it clears abandoned locks, so a lock made
    // earlier would be gone before the write had to deal with it.
    NomFichierSettings();
    // The first line holds the number of a process that has ended, which makes the lock an
    // abandoned one; the log then names the process, where an empty lock is called "empty".
    racine.EcritFichier(kPrincipal + ".lock", QByteArray::number(ProcessusTermine()) + "\nzq3\n\n");
    EXPECT_TRUE(EcritureIni(kPrincipal, "General", "A", "2"));
    EXPECT_EQ(LectureIni(kPrincipal, "General", "A", ""), "2");
    // Written behind: said once its write is over.
    AttendEcrituresIni();
    EXPECT_FALSE(racine.Existe(kPrincipal + ".lock"));
    EXPECT_EQ(TextesLogAvec("abandoned lock taken over (process").size(), 1);
}

} // namespace
