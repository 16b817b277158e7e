// Carts tied to running-order lines, played by the state machine over both real back-ends on the
// offline device with the running order's answers installed: the line is marked "P" when its cart
// goes on air and "X" when it leaves, and a cart with the Eject option played to its end has its
// broadcast recorded once in the demo station's file 28.

#include "base_conducteur.h"
#include "carts/effacement_cartouche.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_ptx.h"
#include "compte_syncs.h"
#include "foundation/cession.h"
#include "main_window/timer_cartouches.h"
#include "running_order/frm_conducteur.h"
#include "running_order/installation_conducteur.h"
#include "running_order/reconciliation.h"
#include "running_order/tableur_conducteur.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/fixture_antenne.h"
#include "station_demo.h"
#include "support/attente_fil.h"
#include "support/lignes_log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>
#include <ctime>

namespace G = ColGrilleConducteur;

namespace {

const QString Code = StationDemo::CodeMorceau(0, 1);

struct Back {
    const char* nom;
    int pipe; // 0 the card, 1 a player
};

class ConducteurAntenne : public AntenneTest, public ::testing::WithParamInterface<Back> {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        OptionsStationDemo options;
        options.morceauxParNature = 1;
        options.fichiersSons = false;
        options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
        QStringList journal, erreurs;
        ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
        horloge.maintenant = QDateTime(QDate(2024, 12, 15), QTime(12, 0, 0));
        horloge.pasParCession = 10;
        DureeMinimum = 180;
        conducteur = InstalleConducteur();
        Conducteur::InitGeneralTableurConducteur();
        LigneConducteur l;
        l.timing = horloge.maintenant.addSecs(60);
        l.cle4 = Code;
        AjouteLigneConducteur(l);
        Conducteur::ConducteurAfficher(false);
        ASSERT_TRUE(Conducteur::ConducteurAffiche());
        cle = Grille_().item(1, G::Cle)->text();
        ASSERT_EQ(cle.size(), 19);
        cartouche = 8 * GetParam().pipe;
        Prepare(cartouche, 2, Code);
        Ecrit(cartouche, ColCart::CleConducteur, cle);
    }
    void TearDown() override {
        RetireBattement();
        Conducteur::DechargeFrmConducteur();
        conducteur.reset();
        AntenneTest::TearDown();
    }
    static QTableWidget& Grille_() { return *Conducteur::FenetreConducteur()->MSFlexGrid1; }
    static QString Marque() { return Grille_().item(1, G::Marque)->text(); }
    static QColor Fond() { return Grille_().item(1, G::Marque)->background().color(); }
    // The folder of the base's database files.
    QString DossierBase() const {
        QDirIterator it(racine.Natif(QStringLiteral("C:\\")), {QStringLiteral("FRADA28.bt6")}, QDir::Files,
                        QDirIterator::Subdirectories);
        return it.hasNext() ? QFileInfo(it.next()).absolutePath() : QString();
    }

    std::unique_ptr<InstallationConducteur> conducteur;
    QString cle;
    int cartouche = 0;
};

TEST_P(ConducteurAntenne, TheLineIsMarkedWhenItsCartGoesOnAirAndWhenItLeaves) {
    ASSERT_TRUE(Machine::CartoucheONAIR_On(int16_t(cartouche), -1, -1, false, "Test"));
    EXPECT_EQ(Marque(), "P");
    EXPECT_EQ(Fond(), QColor(184, 134, 11));
    horloge.Avance(1000);
    Machine::CartoucheONAIR_Off(int16_t(cartouche), -1, -1, 0, false, "Test");
    EXPECT_EQ(Marque(), "X");
    EXPECT_EQ(Fond(), QColor(0x40, 0x40, 0x40));
    // Another line's key, or none, marks nothing.
    EXPECT_EQ(Grille_().item(2, G::Marque)->text(), "");
}

TEST_P(ConducteurAntenne, AnEjectCartPlayedToItsEndIsRecordedOnce) {
    Ecrit(cartouche, ColCart::Eject, QStringLiteral("1"));
    // The wall's eject empties the cart's row, on-air times included, as the cart's unload does.
    voisins.surGestionBtn = [](int16_t c, int16_t code) {
        if (code == 8) TableurRAZ(c, false);
    };
    EnregistreBattement([] { TimerMainCartouches(); }, IntervalleTimerMain);
    int16_t zero = 0, flux = -1, ctrl = -1, forcer = 0;
    Machine::ClickBtnPlayGris(int16_t(cartouche), zero, flux, ctrl, forcer);
    ASSERT_EQ(Cellule(cartouche, ColCart::Etat), "3");
    for (int t = 0; t < 4500; t += 10)
        Cede();
    // Ejected at its end, the line marked as played, the broadcast kept.
    EXPECT_EQ(Appels("GestionBtn").filter(",8)").size(), 1);
    EXPECT_EQ(Cellule(cartouche, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(cartouche, ColCart::TimingOnAir), "");
    EXPECT_EQ(Marque(), "X");
    const QList<QByteArray> evenements = EvenementsDiffuses();
    ASSERT_EQ(evenements.size(), 1);
    EXPECT_EQ(evenements.first().mid(96, 8), Code.toLatin1());
    EXPECT_EQ(evenements.first().mid(122, 4), "0003");
    const QString dossier = DossierBase();
    ASSERT_FALSE(dossier.isEmpty());
    for (const char* numero : {"A20", "A22", "A28"})
        EXPECT_EQ(Sqlite(dossier, QString::fromLatin1(numero), QStringLiteral("PRAGMA integrity_check")),
                  "ok")
            << numero;
}

// A cart stopped while the disk holds every sync of the catalogue's logs: its broadcast is written and
// its syncs wait behind the main thread, and the next cart starts at once; the broadcast is on the disk
// once the disk lets go.
TEST_P(ConducteurAntenne, APlayRightAfterAStopIsNotHeldByTheBroadcastsSync) {
    const std::string journal = "/FRADA28.bt6-wal";
    // A first play: the files' logs begin (SQLite syncs a log's head at a file's first write of a run).
    ASSERT_TRUE(Machine::CartoucheONAIR_On(int16_t(cartouche), -1, -1, false, "Test"));
    horloge.Avance(3000);
    Machine::CartoucheONAIR_Off(int16_t(cartouche), -1, -1, 0, false, "Test");
    ASSERT_TRUE(AttendFil([&] { return NombreSyncsDe(journal) > 0; }));
    ASSERT_EQ(EvenementsDiffuses().size(), 1);
    const int suivante = cartouche + 1;
    Prepare(suivante, 2, Code);
    Prepare(cartouche, 2, Code);
    ASSERT_TRUE(Machine::CartoucheONAIR_On(int16_t(cartouche), -1, -1, false, "Test"));
    horloge.Avance(3000);

    const int64_t avant = NombreSyncsDe(journal, true);
    RetientSyncs(".bt6-wal");
    Machine::CartoucheONAIR_Off(int16_t(cartouche), -1, -1, 0, false, "Test");
    horloge.Avance(300);
    EXPECT_TRUE(Machine::CartoucheONAIR_On(int16_t(suivante), -1, -1, false, "Test"));
    EXPECT_EQ(Cellule(suivante, ColCart::Etat), "3");
    // The broadcast's sync waits for the disk, on the record manager's thread: neither the Stop nor the
    // Play waited for it.
    EXPECT_TRUE(AttendFil([] { return SyncsRetenues() >= 1; }));
    EXPECT_EQ(NombreSyncsDe(journal, true), avant);
    RelacheSyncs();
    EXPECT_TRUE(AttendFil([] { return SyncsRetenues() == 0; }));
    EXPECT_EQ(EvenementsDiffuses().size(), 2);
}

// A bank's cart (armed) whose sound file was cut short (3 s left of a song of 200 s): its play ends with the
// file, and is weighed against the song's duration, not the file's: no broadcast, no count, and the log says
// why.
TEST_P(ConducteurAntenne, APlayOfASoundCutShortIsNoBroadcast) {
    const QString son = SonConstant();
    const auto ligne = static_cast<int16_t>(TableurCartouches::Ligne(cartouche));
    TableurUpdatePtx(ligne, Code, son, 200000, true, 0);
    ASSERT_EQ(Cellule(cartouche, ColCart::Duree), "3000");
    ASSERT_TRUE(Machine::CartoucheONAIR_On(int16_t(cartouche), -1, -1, false, "Test"));
    horloge.Avance(3000);
    Machine::CartoucheONAIR_Off(int16_t(cartouche), -1, -1, 0, false, "Test");
    EXPECT_TRUE(EvenementsDiffuses().isEmpty());
    const QStringList lignes = TextesLogAvec(QStringLiteral("was cut short"));
    ASSERT_EQ(lignes.size(), 1) << TextesLog().join('\n').toStdString();
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("3 s played")) &&
                lignes[0].contains(QStringLiteral("200 s")) &&
                lignes[0].contains(QStringLiteral("not recorded as a broadcast")))
        << lignes[0].toStdString();

    // The same file measured whole against a song of its own length plays as a broadcast again.
    TableurUpdatePtx(ligne, Code, son, 3000, true, 0);
    ASSERT_EQ(Machine::CartoucheArmer(ligne, int16_t(cartouche), -1, true), -1);
    horloge.Avance(300);
    ASSERT_TRUE(Machine::CartoucheONAIR_On(int16_t(cartouche), -1, -1, false, "Test"));
    horloge.Avance(3000);
    Machine::CartoucheONAIR_Off(int16_t(cartouche), -1, -1, 0, false, "Test");
    EXPECT_EQ(EvenementsDiffuses().size(), 1);
}

// Local time as a station in France keeps it, for the length of a test.
class FuseauParis {
public:
    FuseauParis() : avait_(qEnvironmentVariableIsSet("TZ")), ancien_(qgetenv("TZ")) {
        qputenv("TZ", "Europe/Paris");
        tzset();
    }
    ~FuseauParis() {
        if (avait_)
            qputenv("TZ", ancien_);
        else
            qunsetenv("TZ");
        tzset();
    }
    FuseauParis(const FuseauParis&) = delete;
    FuseauParis& operator=(const FuseauParis&) = delete;

private:
    bool avait_;
    QByteArray ancien_;
};

struct CasHorloge {
    const char* nom;
    QDateTime debutUtc; // the on-air start
    int64_t saut;       // seconds the system clock is set by during the play (the tick count goes on)
    const char* date;   // the record's local date and time of the start
};

// A minute's play of a song planned for a minute, across a clock change or while the clock is set: one
// broadcast of 60 s at the local time the start was, whatever the local times read at the end.
TEST_P(ConducteurAntenne, APlayIsTimedByTheTickCountAcrossAClockChangeOrAStep) {
    const FuseauParis paris;
    const CasHorloge cas[] = {
        {"autumn change", QDateTime(QDate(2024, 10, 27), QTime(0, 59, 22), QTimeZone::utc()), 0,
         "20241027025922"},
        {"second hour of the autumn night", QDateTime(QDate(2024, 10, 27), QTime(1, 10, 0), QTimeZone::utc()),
         0, "20241027021000"},
        {"spring change", QDateTime(QDate(2024, 3, 31), QTime(0, 59, 30), QTimeZone::utc()), 0,
         "20240331015930"},
        {"clock set back an hour", QDateTime(QDate(2024, 12, 15), QTime(13, 0, 0), QTimeZone::utc()), -3600,
         "20241215140000"},
        {"clock set forward an hour", QDateTime(QDate(2024, 12, 15), QTime(15, 0, 0), QTimeZone::utc()), 3600,
         "20241215160000"},
    };
    int attendus = 0;
    for (const CasHorloge& c : cas) {
        Prepare(cartouche, 2, Code);
        horloge.maintenant = c.debutUtc.toLocalTime();
        Ecrit(cartouche, ColCart::EndPos, QStringLiteral("60000"));
        ASSERT_TRUE(Machine::CartoucheONAIR_On(int16_t(cartouche), -1, -1, false, "Test")) << c.nom;
        horloge.Avance(60000);
        horloge.maintenant = horloge.maintenant.addSecs(c.saut);
        Machine::CartoucheONAIR_Off(int16_t(cartouche), -1, -1, 0, false, "Test");
        const QList<QByteArray> evenements = EvenementsDiffuses();
        ASSERT_EQ(evenements.size(), ++attendus) << c.nom;
        const auto e = std::find_if(evenements.begin(), evenements.end(),
                                    [&](const QByteArray& b) { return b.startsWith(c.date); });
        ASSERT_NE(e, evenements.end()) << c.nom;
        EXPECT_EQ(e->mid(122, 4), "0060") << c.nom;
    }
}

INSTANTIATE_TEST_SUITE_P(DeuxBacks, ConducteurAntenne, ::testing::Values(Back{"card", 0}, Back{"player", 1}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
