#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/chargement_site.h"
#include "foundation/choix_base.h"
#include "foundation/controles.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/instance_unique.h"
#include "foundation/placement_fenetre.h"
#include "foundation/vb.h"
#include "main_window/demarrage.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/initialisation_generale.h"
#include "main_window/lignes_demarrage.h"
#include "main_window/plateau_factice.h"
#include "main_window/station_chargement.h"
#include "network/installation_reseau.h"
#include "running_order/reconciliation.h"
#include "settings/setup.h"
#include "song_lists/panneau_listes.h"
#include "station/donnees_station.h"
#include "station/dossiers_station.h"
#include "station/etat_fenetre_principale.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/outil_sqlite.h"
#include "wall/etat_mur.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

namespace {

// The step names of the timing lines, in order.
QStringList EtapesTracees() {
    QStringList etapes;
    for (const QString& t : LignesJournal())
        if (t.startsWith(QStringLiteral("InitGeneral: "))) etapes << t.mid(13, t.indexOf(u':', 13) - 13);
    return etapes;
}

TEST_F(ChargementStationTest, TheLoadRunsEveryStepInOrderAndStartsTheTimer) {
    // The network window's load traces itself: it runs after the lists' reload, before the carts.
    struct Reseau {
        Reseau() { InstalleReseau(); }
        ~Reseau() { DesinstalleReseau(); }
    } reseau;
    // The procedures' entry traces, as the settings file turns them on for the operator: the wall's and
    // the window's procedures write theirs, so that one journal gives the order of everything.
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "General_Out", "DebugLog", "True"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "Onglets", "Idx_2", "ON"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "Onglets", "Idx_1", "on"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "Nature", "Idx", "3"));
    ASSERT_TRUE(Charge());

    EXPECT_EQ(EtapesTracees(), QStringList({"InitGeneralSysteme",
                                            "InitGeneralUpdate",
                                            "FrmDetailDonnees",
                                            "FrmPitch",
                                            "FrmSetup",
                                            "FrmSetupModeFonctionnement",
                                            "FrmListeRecherche",
                                            "InitGeneralComposants",
                                            "InitGeneralRecorder",
                                            "TriColonneListView",
                                            "InitGeneralTableurCartouches",
                                            "InitGeneralTableurGPIO",
                                            "InitGeneralTableurConducteur",
                                            "InitGeneralTableurHisto",
                                            "InitGeneralDossiers",
                                            "InitGeneralDonnees",
                                            "ReInitData",
                                            "Lock",
                                            "End",
                                            "InitGeneralSite",
                                            "CreationDesObjets",
                                            "InitCartouches"}));
    QStringList lues = LignesJournal();
    // The entry traces the test asked for left out.
    lues.removeIf([](const QString& l) { return l.contains(QStringLiteral(" :Debug:")); });
    const qsizetype debut = lues.indexOf(QStringLiteral("---------- Form_Load: Start"));
    ASSERT_GE(debut, 0);
    EXPECT_TRUE(lues.value(debut + 1).startsWith(QStringLiteral("InitGeneral: InitGeneralSysteme:")))
        << lues.value(debut + 1).toStdString();
    const int fin =
        static_cast<int>(lues.indexOf(QRegularExpression("^Form_Load: End: Duration: +\\d+ ms$")));
    ASSERT_GT(fin, 0);
    EXPECT_TRUE(lues[fin - 1].startsWith(u'=') && lues[fin + 1].startsWith(u'='));
    EXPECT_EQ(lues[fin].indexOf(QRegularExpression("\\d")), 37);

    QStringList ordre;
    for (const QString& nom : ProceduresJournal())
        if (nom == u"FrmMain:ReInitData" || nom == u"Frm_MainBis:Form_Load" ||
            nom == u"FrmMain:InitCartouches" || nom == u"FrmMain:ComboBanque_Click" ||
            nom == u"FrmMain:ComboNature_Click" || nom == u"FrmMain:GestionOngletData")
            ordre << nom;
    EXPECT_EQ(ordre, QStringList({"FrmMain:ReInitData", "Frm_MainBis:Form_Load", "FrmMain:InitCartouches",
                                  "FrmMain:ComboBanque_Click", "FrmMain:ComboNature_Click",
                                  "FrmMain:GestionOngletData"}));
    // The saved tab opened, the one saved in another case left closed.
    EXPECT_EQ(FenetreMur().TagOngletData[2], QStringLiteral("ON"));
    EXPECT_TRUE(FenetreMur().TagOngletData[1].isEmpty());
    // The bank change loaded the saved bank, the selector's first, and kept the choice.
    EXPECT_EQ(fenetre->ComboBanque().ListIndex(), 0);
    EXPECT_EQ(BanqueCourante, 0);
    AttendEcrituresIni();
    EXPECT_EQ(LectureIni(NomFichierSettings(), "Bank", "Idx", "absent"), "0");
    EXPECT_EQ(LignesJournal().filter(QStringLiteral("Re-InitData: Start |Sub: ")),
              QStringList{QStringLiteral("Re-InitData: Start |Sub: FrmMain:InitGeneral")});
    EXPECT_EQ(PanneauDesListes()->ComboNature.ListIndex(), 3);
    EXPECT_TRUE(DemarrageTermine);
    EXPECT_TRUE(fenetre->TimerMain->isActive());
    EXPECT_EQ(fenetre->TimerMain->interval(), 100);
    EXPECT_FALSE(::Setup().SetupModifie);
    EXPECT_FALSE(FrmMsgAffichee);
    EXPECT_EQ(fenetre->Msg, nullptr);
    EXPECT_EQ(fenetre->windowTitle(), CaptionApplication());
    EXPECT_TRUE(fenetre->windowTitle().startsWith(QStringLiteral("Velmora: Rotalier - ")));
    EXPECT_EQ(fenetre->objectName(), QStringLiteral("Frm_Main"));
    EXPECT_TRUE(BaseOuverte);
    EXPECT_EQ(DossiersSonsStation[0][1][0], StationDemo::DossierNature(1));
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(9), ColCart::ColonneMur), QStringLiteral("2"));
    EXPECT_EQ(PvLLargeurMenu, 4000);
    EXPECT_FALSE(fenetre->DemandeVeille);

    // A picture of the window as it opens (ZQ3_CAPTURE names where to keep it).
    fenetre->resize(1024, 700);
    fenetre->show();
    const QImage image = fenetre->grab().toImage();
    const QString chemin = qEnvironmentVariableIsSet("ZQ3_CAPTURE")
                               ? qEnvironmentVariable("ZQ3_CAPTURE")
                               : racine.Racine() + QStringLiteral("/Frm_Main.png");
    ASSERT_TRUE(image.save(chemin, "PNG"));
    EXPECT_EQ(QImage(chemin).size(), fenetre->size());
}

TEST_F(ChargementStationTest, SavedValuesAreReadAndASmallLeftColumnWidened) {
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    ASSERT_TRUE(EcritureIni(positions, "FrmPos", "Frm_Main_PvLLargeurMenu", "50"));
    ASSERT_TRUE(EcritureIni(positions, "FrmPos", "Frm_Main_Width", "9000"));
    ASSERT_TRUE(EcritureIni(positions, "FrmPos", "Frm_Main_Height", "6000"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "General_Out", "SendInfoONAIR", "True"));
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "General_Out", "AfficherNiveaux", "oui"));
    ASSERT_TRUE(Charge());
    EXPECT_EQ(PvLLargeurMenu, 100);
    EXPECT_EQ(fenetre->width(), 600);
    EXPECT_EQ(fenetre->height(), 400);
    EXPECT_TRUE(PbBSendInfoOnAirPulsaires);
    EXPECT_FALSE(NiveauxVisibles) << "a text that is no boolean is reported and leaves the flag clear";
    bool signale = false;
    for (const QString& l : ListeIncidents().Items())
        signale |= l.contains(QStringLiteral("FrmMain:Form_Load"));
    EXPECT_TRUE(signale);
}

// A stored size of the main window that a damaged file holds: the window opens on the screen, at least
// at a size the wall can be worked in, laid out at no size beyond the screen (what the wall's tiles and
// the left column take), the fault is logged, and the end writes back a size no worse than it read.
struct CasTailleStockee {
    const char* nom;
    const char* cle;    // the key of "FrmPos" written
    const char* valeur; // its damaged value
    int ecrite;         // twips the end writes for the key, 0 for a value on this screen
    bool signale;       // a line in the log names the key
};

class TailleStockeeAbimee : public ChargementStationTest,
                            public ::testing::WithParamInterface<CasTailleStockee> {};

TEST_P(TailleStockeeAbimee, OpensOnTheScreenLaidOutWithinItAndIsNotWrittenBackWorse) {
    const CasTailleStockee& c = GetParam();
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    ASSERT_TRUE(EcritureIni(positions, "FrmPos", c.cle, c.valeur));
    ASSERT_TRUE(Charge());
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize taille = fenetre->size();
    EXPECT_LE(taille.width(), zone.width());
    EXPECT_LE(taille.height(), zone.height());
    EXPECT_GE(taille.width(), 400);
    EXPECT_GE(taille.height(), 300);
    // Nothing of the window is laid out larger than the screen: its widgets, the wall's tiles.
    for (const QWidget* w : fenetre->findChildren<QWidget*>())
        EXPECT_TRUE(w->width() <= zone.width() && w->height() <= zone.height())
            << w->objectName().toStdString() << " " << w->width() << "x" << w->height();
    for (int i = 0; i < 32; ++i) {
        const ControleTuile& t = Tuile(i).PictureCartouche;
        EXPECT_TRUE(t.Width > 0 && t.Width <= PixelsVersTwips(zone.width()) && t.Height > 0 &&
                    t.Height <= PixelsVersTwips(zone.height()))
            << "tile " << i << " " << t.Width << "x" << t.Height;
    }
    EXPECT_GE(PvLLargeurMenu, 100);
    EXPECT_LT(PvLLargeurMenu, PixelsVersTwips(taille.width())) << "room left for the wall";
    EXPECT_TRUE(TextesIncidents().isEmpty()) << TextesIncidents().join('\n').toStdString();
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Err: [FrmPos] %1: no ").arg(c.cle)).size(), c.signale ? 1 : 0)
        << TextesLog().join('\n').toStdString();
    fenetre->show();
    QApplication::processEvents();
    EXPECT_EQ(fenetre->grab().size(), fenetre->size());

    FinProgramme = [](int32_t) {};
    const auto fin = qScopeGuard([] { FinProgramme = nullptr; });
    QuitterDemande = true;
    TimerMain_Timer();
    ASSERT_TRUE(ApplicationEnFermeture);
    AttendEcrituresIni();
    // Each key: the value held where the damaged one was beyond any screen, else one on this screen.
    const struct {
        const char* cle;
        int minimum, maximum;
    } cles[] = {{"Frm_Main_Width", PixelsVersTwips(400), PixelsVersTwips(zone.width())},
                {"Frm_Main_Height", PixelsVersTwips(300), PixelsVersTwips(zone.height())},
                {"Frm_Main_PvLLargeurMenu", 100, PixelsVersTwips(taille.width())}};
    for (const auto& k : cles) {
        const double ecrite = Val(LectureIni(positions, "FrmPos", k.cle, {}));
        if (QLatin1String(k.cle) == QLatin1String(c.cle) && c.ecrite != 0)
            EXPECT_EQ(ecrite, c.ecrite) << k.cle;
        else
            EXPECT_TRUE(ecrite >= k.minimum && ecrite <= k.maximum) << k.cle << " " << ecrite;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Valeurs, TailleStockeeAbimee,
    ::testing::Values(
        // Beyond any screen: held at the largest side a window is given, kept for a larger screen.
        CasTailleStockee{"HugeWidth", "Frm_Main_Width", "99999999", PixelsVersTwips(CoteMaximalFenetre),
                         true},
        CasTailleStockee{"ZeroWidth", "Frm_Main_Width", "0", 0, true},
        CasTailleStockee{"NegativeWidth", "Frm_Main_Width", "-1", 0, true},
        CasTailleStockee{"WidthThatIsNoNumber", "Frm_Main_Width", "abc", 0, true},
        CasTailleStockee{"OnePixelWidth", "Frm_Main_Width", "15", PixelsVersTwips(400), false},
        CasTailleStockee{"HugeHeight", "Frm_Main_Height", "99999999", PixelsVersTwips(CoteMaximalFenetre),
                         true},
        // Leaving the wall no room: the default column.
        CasTailleStockee{"HugeLeftColumn", "Frm_Main_PvLLargeurMenu", "99999999", 4000, true}),
    [](const auto& info) { return std::string(info.param.nom); });

// The broadcasts' minimum duration of the station's "QB_SON.ini": rounded to whole seconds, half to even;
// beyond the range the start holds it in, held at the end nearest it with a line naming the key.
struct CasDureeMinimum {
    const char* nom;
    const char* texte; // nullptr: no key
    int16_t attendue;
    bool signalee;
};

class DureeMinimumLue : public ChargementStationTest,
                        public ::testing::WithParamInterface<CasDureeMinimum> {};

TEST_P(DureeMinimumLue, IsRoundedAndHeldInItsRange) {
    const CasDureeMinimum& c = GetParam();
    const QString fichier = QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\QB_SON.ini");
    if (c.texte) {
        ASSERT_TRUE(EcritureIni(fichier, "Diffusion_Reconciliation", "DUREE_MINIMUM", c.texte));
    }
    ASSERT_TRUE(Charge());
    ASSERT_EQ(DossiersConfigStation[size_t(NoStationCourante)] + QStringLiteral("QB_SON.ini"), fichier);
    EXPECT_EQ(DureeMinimum, c.attendue);
    EXPECT_EQ(
        TextesLogAvec(QStringLiteral("[Diffusion_Reconciliation] DUREE_MINIMUM: out of range: ")).size(),
        c.signalee ? 1 : 0)
        << TextesLog().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Valeurs, DureeMinimumLue,
                         ::testing::Values(CasDureeMinimum{"Missing", nullptr, 180, false},
                                           CasDureeMinimum{"RoundedUp", "180.6", 181, false},
                                           CasDureeMinimum{"HalfToEven", "180.5", 180, false},
                                           CasDureeMinimum{"Largest", "32767", 32767, false},
                                           CasDureeMinimum{"BeyondTheRange", "32768", 32767, true},
                                           CasDureeMinimum{"FarBeyond", "1E12", 32767, true},
                                           CasDureeMinimum{"BelowTheRange", "-40000", -32768, true},
                                           CasDureeMinimum{"NoNumber", "abc", 0, false}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(ChargementStationTest, StandByComesAfterTheTimerAndBeforeTheTabs) {
    // At stand-by: the main timer running, the saved tab (the incidents) not open yet.
    PlateauFactice plateau;
    plateau.pendantAjout = [&] {
        return QStringLiteral("timer %1 tab %2")
            .arg(fenetre->TimerMain->isActive())
            .arg(FenetreMur().TagOngletData[2].isEmpty() ? QStringLiteral("closed") : QStringLiteral("open"));
    };
    NumeroInstance = 2; // the instance's own settings file
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "Onglets", "Idx_2", "ON"));
    NumeroInstance = 0;
    ASSERT_TRUE(Charge(QStringLiteral("/Veille=1 /Instance=2")));
    EXPECT_EQ(plateau.icones, QStringList{"Velmora: Rotalier timer 1 tab closed"});
    EXPECT_TRUE(EnVeille());
    EXPECT_EQ(FenetreMur().TagOngletData[2], QStringLiteral("ON"));
    EXPECT_TRUE(fenetre->DemandeVeille);
    EXPECT_EQ(NumeroInstance, 2);
    EXPECT_TRUE(DossiersSonLocal[0].endsWith(QStringLiteral("\\00_Instance_2\\")))
        << DossiersSonLocal[0].toStdString();
}

// A second copy waits the whole 15 s, is told, and ends without touching anything of the running one.
TEST_F(ChargementStationTest, ASecondCopyWaitsThenGivesUpLeavingTheRunningCopyAlone) {
    QLockFile premiere(FichierVerrouInstance());
    ASSERT_TRUE(premiere.tryLock(0));
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    const QByteArray avant = racine.LitFichier(positions);
    const uint32_t debut = Horloge_().tick;
    EXPECT_FALSE(Charge());
    EXPECT_GE(Horloge_().tick - debut, 15000u);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(
        Dialogues_().questions[0].texte,
        QStringLiteral("Application encore chargée en mémoire.\r\n\r\n"
                       "Veuillez la quitter avant de relancer une autre instance de cette application."));
    EXPECT_EQ(Dialogues_().questions[0].titre, CaptionApplication());
    EXPECT_FALSE(TextesLogDemarrage().contains(QStringLiteral("---------- Form_Load: Start")));
    EXPECT_FALSE(services) << "no audio engine made for a copy that does not run";
    EXPECT_FALSE(DemarrageTermine);
    EXPECT_FALSE(fenetre->TimerMain->isActive());
    fenetre.reset();
    EXPECT_EQ(racine.LitFichier(positions), avant);
}

TEST_F(ChargementStationTest, MissingComponentsEndTheLoadAtOnce) {
    ComposantsManquants = true;
    EXPECT_FALSE(Charge());
    EXPECT_TRUE(ListeLog().Items().isEmpty());
    EXPECT_FALSE(QFile::exists(FichierVerrouInstance())) << "no lock is taken";
}

// A clean start on the demo station, whose pipes play on players, reports nothing: no error line in
// the log and nothing in the incident list.
TEST_F(ChargementStationTest, ACleanStartLogsNoErrorAndNoIncident) {
    ASSERT_TRUE(Charge());
    QStringList erreurs;
    for (const QString& t : LignesJournal())
        if (t.contains(QStringLiteral("Err:"))) erreurs << t;
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join(u'\n').toStdString();
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << ListeIncidents().Items().join(u'\n').toStdString();
}

// A site still in its older layout ("Win.ini", the base's "QB_SYS.ini" alone): the start moves it into
// the site file and the base's system file, and the site loading reads each nature's sound folder from
// what the move wrote.
TEST_F(ChargementStationTest, AnOlderLayoutMovedAtTheStartGivesTheBasesSoundFolders) {
    ASSERT_TRUE(
        QFile::remove(racine.Natif(QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini"))));
    ASSERT_TRUE(QFile::remove(racine.Natif(StationDemo::DossierConfig + QStringLiteral("ZQ3_Systeme.ini"))));
    racine.EcritFichier(QStringLiteral("C:\\Windows\\Win.ini"), "[Fenetres]\r\nA=1\r\n");
    ASSERT_TRUE(Charge());
    const QString systeme = StationDemo::DossierConfig + QStringLiteral("ZQ3_Systeme.ini");
    EXPECT_EQ(
        LectureIni(systeme, QStringLiteral("Base_01_Sounds_Folders"), QStringLiteral("Jin_01"), QString()),
        QStringLiteral("0:") + StationDemo::DossierNature(1));
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(InfosBases[0].DossiersSons[0][static_cast<size_t>(n)].Dossier,
                  StationDemo::DossierNature(n))
            << "nature " << n;
    EXPECT_FALSE(InfosBases[0].DossiersSons[0][0].UNC);
}

// A base whose song file is damaged or missing: the operator is told (the database error box, answered
// Ignore) and the window opens all the same; a damaged file is named in the log by the record manager.
struct CasBaseAbimee {
    const char* nom;
    std::function<void(const QString& natif)> abime;
    bool ligneRefus; // the record manager's line naming the file
};

class BaseAbimeeTest : public ChargementStationTest, public ::testing::WithParamInterface<CasBaseAbimee> {};

TEST_P(BaseAbimeeTest, TheWindowOpensAndTheLogNamesTheFile) {
    const QString natif = racine.Natif(QStringLiteral("C:\\Velmora\\Data\\FRAD000.bt6"));
    ASSERT_TRUE(QFile::exists(natif));
    GetParam().abime(natif);
    Dialogues_().reponsesMsg.assign(50, ReponseMsg::Ignorer);
    ASSERT_TRUE(Charge());
    EXPECT_TRUE(DemarrageTermine);
    EXPECT_TRUE(fenetre->TimerMain->isActive());
    QStringList refus;
    for (const QString& t : LignesJournal())
        if (t.contains(QStringLiteral("FRAD000.bt6 refused"))) refus << t;
    if (GetParam().ligneRefus) {
        ASSERT_FALSE(refus.isEmpty()) << LignesJournal().join(u'\n').toStdString();
        EXPECT_TRUE(refus[0].contains(QStringLiteral("Err: Record manager: file ")));
    } else {
        EXPECT_TRUE(refus.isEmpty());
    }
    fenetre->show();
    EXPECT_TRUE(fenetre->isVisible());
}

QByteArray ContenuDe(const QString& natif) {
    QFile f(natif);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void RemplaceContenu(const QString& natif, const QByteArray& contenu) {
    QFile f(natif);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu);
}

// The file's last page written over (its first key's index), after a run killed with the file open.
void AbimeApresFinBrutale(const QString& natif) {
    ASSERT_TRUE(LaisseCommeUnProgrammeTue(natif));
    QByteArray o = ContenuDe(natif);
    ASSERT_GT(o.size(), 100);
    const int page = (static_cast<uint8_t>(o[16]) << 8) | static_cast<uint8_t>(o[17]);
    ASSERT_GE(o.size(), 3 * page);
    o.replace(o.size() - page, page, QByteArray(page, 'Z'));
    RemplaceContenu(natif, o);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, BaseAbimeeTest,
    ::testing::Values(
        CasBaseAbimee{"Missing", [](const QString& n) { ASSERT_TRUE(QFile::remove(n)); }, false},
        CasBaseAbimee{"CutByOneByte", [](const QString& n) { RemplaceContenu(n, ContenuDe(n).chopped(1)); },
                      true},
        CasBaseAbimee{"ZeroLength", [](const QString& n) { RemplaceContenu(n, {}); }, true},
        CasBaseAbimee{"NotSQLite", [](const QString& n) { RemplaceContenu(n, QByteArray(8192, 'r')); }, true},
        CasBaseAbimee{"APageOverwrittenAfterAnUncleanEnd", AbimeApresFinBrutale, true},
        CasBaseAbimee{"WithoutItsRecordsTable",
                      [](const QString& n) {
                          QProcess sqlite;
                          sqlite.start(QStringLiteral("sqlite3"), {n, QStringLiteral("DROP TABLE rec")});
                          ASSERT_TRUE(sqlite.waitForFinished(30000));
                          ASSERT_EQ(sqlite.exitCode(), 0);
                      },
                      true}),
    [](const auto& info) { return std::string(info.param.nom); });

// One catalogue file missing at the start: its open is reported with its path, the opening stops
// there, and the calls on every file it left unopened (the bank's, the lists') are reported once per
// file, each report naming its file and the cause.
class FichierCatalogueAbsentTest : public ChargementStationTest {
protected:
    FichierCatalogueAbsentTest() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--sans-sons")};
    }
};

TEST_F(FichierCatalogueAbsentTest, EachFileLeftUnopenedIsReportedOnceByItsNameAndCause) {
    ASSERT_TRUE(QFile::remove(racine.Natif(QStringLiteral("C:\\Velmora\\Data\\FRADA22.bt6"))));
    Dialogues_().reponsesMsg.assign(100, ReponseMsg::Ignorer);
    ASSERT_TRUE(Charge());
    QStringList rapports = LignesJournal().filter(QStringLiteral("Fichier :"));
    for (const auto& q : Dialogues_().questions)
        if (q.texte.startsWith(QStringLiteral("Fichier :"))) rapports << q.texte;
    ASSERT_FALSE(
        rapports.filter(QStringLiteral("Err:12: The MicroKernel cannot find the specified file")).isEmpty())
        << rapports.join(u'\n').toStdString();
    const QStringList nonOuverts = rapports.filter(QStringLiteral("Err:9003"));
    ASSERT_FALSE(nonOuverts.isEmpty()) << "the bank's file is read at the start";
    QStringList noms;
    const QRegularExpression nom(QStringLiteral("Fichier :(\\S*) "));
    for (const QString& r : nonOuverts) {
        EXPECT_TRUE(r.contains(QStringLiteral("Err:9003: The file is not open"))) << r.toStdString();
        noms << nom.match(r).captured(1);
    }
    EXPECT_FALSE(noms.contains(QString())) << "each names its file";
    EXPECT_TRUE(noms.contains(QStringLiteral("FRAD029"))) << noms.join(u' ').toStdString();
    QStringList uniques = noms;
    uniques.removeDuplicates();
    EXPECT_EQ(noms, uniques) << "once per file";
}

// A site of two bases: the first without a bank on its wall, the second (its own configuration and
// data folders) with the demo's first bank. The operator chooses the second.
class DeuxBasesTest : public ChargementStationTest {
protected:
    DeuxBasesTest() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("1"), QStringLiteral("--sans-banque")};
    }
    // Base 2 is a copy of a station laid out with its bank, moved into folders of its own.
    void AjouteDeuxiemeBase() {
        QTemporaryDir autre;
        QProcess outil;
        outil.start(QStringLiteral(ZQ3_STATION_DEMO), {autre.path(), QStringLiteral("--morceaux"),
                                                       QStringLiteral("2"), QStringLiteral("--sans-sons")});
        ASSERT_TRUE(outil.waitForFinished(300000));
        ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();
        Copie(autre.path() + "/C/Quenbrel/Velmora/Config", racine.Racine() + "/C/Quenbrel/Velmora/Config2");
        Copie(autre.path() + "/C/Velmora/Data", racine.Racine() + "/C/Velmora/Data2");
        const QString config2 = QStringLiteral("C:\\Quenbrel\\Velmora\\Config2\\");
        const QString donnees2 = QStringLiteral("C:\\Velmora\\Data2\\");
        ASSERT_TRUE(EcritureIni(config2 + "QB_SYS.ini", "Repertoires", "REPBTR", donnees2));
        ASSERT_TRUE(EcritureIni(config2 + "ZQ3_Systeme.ini", "Base_01", "Dossier_Data", donnees2));
        ASSERT_TRUE(EcritureIni(config2 + "ZQ3_Systeme.ini", "Base_02", "Lib", "Radio Deux"));
        const QString site = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini");
        ASSERT_TRUE(EcritureIni(site, "Site", "NbBase", "2"));
        ASSERT_TRUE(EcritureIni(site, "Base_02", "Dossier_Config_Global", config2));
    }
    static void Copie(const QString& de, const QString& vers) {
        QDir().mkpath(vers);
        for (const QFileInfo& f : QDir(de).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), vers + "/" + f.fileName()))
                << f.fileName().toStdString();
    }
};

class ChoixDeuxiemeBase : public FenetreChoixBase {
public:
    ControleCombo& ComboBase() override { return liste; }
    void AfficheModal() override { ChoixBase = static_cast<int16_t>(liste.ItemData(1)); }
    ControleCombo liste;
};

// The base chosen is the one whose database is open when the wall loads: its carts are on the wall,
// and the choice is kept in the site file for the next start.
TEST_F(DeuxBasesTest, TheChosenBasesDatabaseLoadsTheWall) {
    AjouteDeuxiemeBase();
    InstalleFenetreChoixBase([] { return std::make_unique<ChoixDeuxiemeBase>(); });
    ASSERT_TRUE(Charge());
    const QString site = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini");
    EXPECT_EQ(LectureIni(site, "Site", "NoBase", ""), "2");
    EXPECT_EQ(LectureIni(site, "Site", "Dossier_Config_Global", ""), "C:\\Quenbrel\\Velmora\\Config2\\");
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed(), "00010001")
        << "the second base's bank";
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(8), ColCart::Morceau).trimmed(), "JIN00001");
}

} // namespace
