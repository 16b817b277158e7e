// The real program, a child on the demo station, with every output on a JACK server of the test's own
// (dummy back-end, 48 kHz, 128 frames), found by the device's name saved in the settings: the card pair
// of pipe 0 and the players of pipes 1 to 3 and pre-listen, each on ports of its own named after what
// it carries, connected by name (the settings' destinations, else the server's physical ports). A cart
// on the card pair and one on a player pipe are heard there (recorded by a JACK client of the test);
// the server stopped and started again under the running program, twenty times, leaves its descriptors,
// mappings and threads as they were, and each time its ports are made and connected again; a server
// started after the program is joined, by a card pair kept by its position alone too; a server that
// stops answering ends the cart on it, the program ends as always on a stop signal, and a server that
// answers again meets one client of the program's.
// Each wait is for a condition, under a bound that only ends a failing test. Each phase where the program
// opens its client runs under the machine's lock of its name (OuvertureDuProgramme), the rest beside the
// tests of other processes.

#include "fixtures/sons_test.h"
#include "main_window/programme_audio.h"
#include "support/serveur_jack.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <signal.h>

namespace {

const QString kJack = QStringLiteral("JACK Audio Connection Kit: system");

// The lines of `a` left once each line of `b` has taken one of them away.
QStringList SansLesAutres(QStringList a, const QStringList& b) {
    for (const QString& l : b)
        a.removeOne(l);
    return a;
}

class ProgrammeJackTest : public ProgrammeAudioTest {
protected:
    void SetUp() override {
        Prepare(secondes);
        // After the station's set-up, which gives this process (and so the server) its runtime folder.
        serveur = std::make_unique<ServeurJack>();
        if (serveurAuDebut) {
            ASSERT_TRUE(serveur->Demarre()) << serveur->Sortie().toStdString();
        }
        SortiesSur(kJack);
        // Pipe 1 patched by name, its sides crossed: the settings' destinations, not the default ones.
        Ecrit("PeripheriquesAudio", "ConnexionJack_pipe1_L", "system:playback_2");
        Ecrit("PeripheriquesAudio", "ConnexionJack_pipe1_R", "system:playback_1");
        // ALSA lists only a device of nothing: the machine's own configuration plays no part.
        alsa = racine.Racine() + QStringLiteral("/asound.conf");
        QFile conf(alsa);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("pcm.default { type null }\n");
    }
    void TearDown() override {
        ProgrammeEnfantTest::TearDown();
        // Once the program is gone: a test that failed in an open lets go of the lock only now.
        ouverture.reset();
        serveur.reset();
    }
    // From here the program may open its client, until the test sees its ports (Ouvert).
    void Ouvre() {
        ouverture = std::make_unique<OuvertureDuProgramme>(*serveur);
        ASSERT_TRUE(ouverture->Prise()) << ouverture->Erreur().toStdString();
    }
    void Ouvert() { ouverture.reset(); }
    void LanceSurJack() {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"), alsa);
        Lance(env);
    }
    // Started, its ports made and connected.
    void DemarreSurJack() {
        ASSERT_NO_FATAL_FAILURE(Ouvre());
        LanceSurJack();
        ASSERT_TRUE(AttendFinDuDemarrage()) << Log().right(3000).toStdString();
        ASSERT_TRUE(Jusqua([&] { return PortsConnectes(); }, 60000)) << DitPorts();
        Ouvert();
    }
    // `cart` playing when the server goes (stopped, or `suspendu`: alive but not answering), and ended
    // once it went.
    void CoupeSousLeJeu(const QString& cart, bool suspendu) {
        ASSERT_TRUE(Charge(cart, 1));
        ASSERT_TRUE(Joue(cart));
        const qsizetype avant = statut.Textes().size();
        if (suspendu)
            serveur->Suspend();
        else
            serveur->Arrete();
        ASSERT_TRUE(FinDuJeu(cart, avant)) << statut.Textes().join('\n').toStdString();
    }
    // The program's ports and what each is connected to.
    QMap<QString, QStringList> PortsDuProgramme() const {
        QMap<QString, QStringList> ports;
        const auto connexions = serveur->Connexions();
        for (auto it = connexions.begin(); it != connexions.end(); ++it)
            if (it.key().startsWith(QStringLiteral("ZQ3_Rotalier"))) ports[it.key()] = it.value();
        return ports;
    }
    // Every port of the program made and connected as the settings say.
    bool PortsConnectes() const {
        const auto p = PortsDuProgramme();
        return p.value(QStringLiteral("ZQ3_Rotalier:pair0_L")) == QStringList{"system:playback_1"} &&
               p.value(QStringLiteral("ZQ3_Rotalier:pair0_R")) == QStringList{"system:playback_2"} &&
               p.value(QStringLiteral("ZQ3_Rotalier:pipe1_L")) == QStringList{"system:playback_2"} &&
               p.value(QStringLiteral("ZQ3_Rotalier:pipe1_R")) == QStringList{"system:playback_1"} &&
               p.value(QStringLiteral("ZQ3_Rotalier:pipe2_L")) == QStringList{"system:playback_1"} &&
               p.contains(QStringLiteral("ZQ3_Rotalier:pipe3_L")) &&
               p.contains(QStringLiteral("ZQ3_Rotalier:prelisten_L"));
    }
    // Where each of the program's threads stands (gdb), for a wait that failed.
    std::string PilesDuProgramme() const {
        QProcess gdb;
        gdb.start(QStringLiteral("gdb"),
                  {QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(programme.processId()),
                   QStringLiteral("-ex"), QStringLiteral("thread apply all bt 25")});
        if (!gdb.waitForFinished(120000)) gdb.kill();
        return QString::fromLocal8Bit(gdb.readAllStandardOutput()).toStdString();
    }
    std::string DitPorts() const {
        QString t;
        const auto p = PortsDuProgramme();
        for (auto it = p.begin(); it != p.end(); ++it)
            t += it.key() + " -> " + it.value().join(',') + '\n';
        return t.toStdString();
    }
    // What two of the program's ports carry while `cart` plays, from before its start to half a second
    // of the server's frames past its end, recorded by a JACK client of the test. The end is the cart's
    // own status: a loaded server's frames run late, then catch up faster than the clock.
    std::vector<float> EnregistreLeJeu(const QString& cart, const QString& gauche, const QString& droite) {
        EnregistreurJack rec({gauche, droite}, secondes + 5);
        EXPECT_TRUE(rec.Pret());
        const qsizetype avant = statut.Textes().size();
        EXPECT_TRUE(Joue(cart)) << statut.Textes().join('\n').toStdString();
        EXPECT_TRUE(FinDuJeu(cart, avant)) << statut.Textes().join('\n').toStdString();
        const int64_t jusqua = rec.Trames() + 24000;
        EXPECT_TRUE(Jusqua([&] { return rec.Trames() >= jusqua; }, 120000));
        return rec.Arrete();
    }
    // The card pipe's cart A1 heard on the pair's ports.
    void EntendSurLaPaire() {
        ASSERT_TRUE(Charge(QStringLiteral("A1"), 1));
        EstLeSon(EnregistreLeJeu(QStringLiteral("A1"), QStringLiteral("ZQ3_Rotalier:pair0_L"),
                                 QStringLiteral("ZQ3_Rotalier:pair0_R")),
                 SecondesSon());
    }
    bool FinDuJeu(const QString& cart, qsizetype depuis) {
        return AttendStatut(QStringLiteral("<Cart:%1><Status:Loaded>").arg(cart), depuis);
    }

    int secondes = 2;
    bool serveurAuDebut = true;
    std::unique_ptr<ServeurJack> serveur;
    std::unique_ptr<OuvertureDuProgramme> ouverture;
    QString alsa;
};

TEST_F(ProgrammeJackTest, ACartOnTheCardPairAndOneOnAPlayerPipeAreHeardOnTheirPortsConnectedByName) {
    ASSERT_NO_FATAL_FAILURE(Ouvre());
    LanceSurJack();
    ASSERT_TRUE(AttendFinDuDemarrage()) << Log().right(3000).toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Device opened: \"%1\"").arg(kJack))) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Card pair 0 plays on \"%1\"").arg(kJack)))
        << Log().toStdString();
    ASSERT_TRUE(Jusqua([&] { return PortsConnectes(); }, 60000)) << DitPorts();
    Ouvert();
    EXPECT_EQ(serveur->Clients().filter(QStringLiteral("ZQ3_Rotalier")), QStringList{"ZQ3_Rotalier"});

    EntendSurLaPaire();
    ASSERT_TRUE(Charge(QStringLiteral("B1"), 2));
    EstLeSon(EnregistreLeJeu(QStringLiteral("B1"), QStringLiteral("ZQ3_Rotalier:pipe1_L"),
                             QStringLiteral("ZQ3_Rotalier:pipe1_R")),
             SecondesSon());
}

// Twenty stops and starts of the server under the running program: each time the outputs are found
// lost and go back onto JACK, their ports made and connected again; the program then holds the
// descriptors, mappings and threads it held before.
TEST_F(ProgrammeJackTest, TwentyStopsAndStartsOfTheServerLeaveTheProgramAsItWas) {
    ASSERT_NO_FATAL_FAILURE(DemarreSurJack());
    // Once the threads Qt's pool lent the start have gone back (they stay idle half a minute).
    const auto auRepos = [&] {
        return !RessourcesDuProgramme().noms.contains(QStringLiteral("Thread (pooled)"));
    };
    ASSERT_TRUE(Jusqua(auRepos, 120000));
    const Ressources avant = RessourcesDuProgramme();
    const QString perdu = QStringLiteral("Audio device \"%1\" lost").arg(kJack);
    const QString retour = QStringLiteral("Audio device \"%1\" is back").arg(kJack);
    // The lock taken once for the twenty opens: taken again for each, it would wait behind every test
    // of the machine that waits for it once.
    ASSERT_NO_FATAL_FAILURE(Ouvre());
    for (int fois = 1; fois <= 20; ++fois) {
        serveur->Arrete();
        ASSERT_TRUE(Jusqua([&] { return NombreDansLeLog(perdu) >= fois; }, 60000))
            << fois << Log().right(3000).toStdString();
        ASSERT_TRUE(serveur->Demarre()) << serveur->Sortie().toStdString();
        ASSERT_TRUE(Jusqua([&] { return NombreDansLeLog(retour) >= fois && PortsConnectes(); }, 60000))
            << fois << DitPorts() << Log().right(3000).toStdString() << PilesDuProgramme();
    }
    Ouvert();
    // A pooled thread still busy says where it stands.
    ASSERT_TRUE(Jusqua(auRepos, 120000)) << PilesDuProgramme();
    const Ressources apres = RessourcesDuProgramme();
    EXPECT_EQ(apres.descripteurs, avant.descripteurs);
    EXPECT_EQ(apres.projections, avant.projections)
        << "mapped before only:\n"
        << SansLesAutres(avant.projections, apres.projections).join('\n').toStdString()
        << "\nmapped after only:\n"
        << SansLesAutres(apres.projections, avant.projections).join('\n').toStdString();
    // A region kept per loss would be twenty more.
    EXPECT_LT(apres.anonymes - avant.anonymes, 20) << avant.anonymes << " anonymous mappings before";
    EXPECT_EQ(apres.fils, avant.fils);
    EXPECT_EQ(apres.noms, avant.noms);

    EXPECT_EQ(serveur->Clients().filter(QStringLiteral("ZQ3_Rotalier")), QStringList{"ZQ3_Rotalier"});
    ASSERT_TRUE(Charge(QStringLiteral("B1"), 1));
    EstLeSon(EnregistreLeJeu(QStringLiteral("B1"), QStringLiteral("ZQ3_Rotalier:pipe1_L"),
                             QStringLiteral("ZQ3_Rotalier:pipe1_R")),
             SecondesSon());
}

// Sounds long enough to be still playing when the server goes.
class ProgrammeJackLongTest : public ProgrammeJackTest {
protected:
    ProgrammeJackLongTest() { secondes = 30; }
};

// The server stopped under a player pipe's cart: the cart ends with its status and a line naming it
// and the device; the program goes on and plays on JACK again once the server is back.
TEST_F(ProgrammeJackLongTest, AServerStoppedUnderACartEndsItAndTheProgramGoesBackOntoJack) {
    ASSERT_NO_FATAL_FAILURE(DemarreSurJack());
    ASSERT_NO_FATAL_FAILURE(CoupeSousLeJeu(QStringLiteral("B1"), false));
    EXPECT_TRUE(AttendLog(QStringLiteral("Err: cart B1 ended: its audio device \"%1\" was lost").arg(kJack)))
        << Log().right(3000).toStdString();
    EXPECT_TRUE(RepondSonde());
    ASSERT_NO_FATAL_FAILURE(Ouvre());
    ASSERT_TRUE(serveur->Demarre()) << serveur->Sortie().toStdString();
    ASSERT_TRUE(AttendLog(QStringLiteral("Audio device \"%1\" is back").arg(kJack)))
        << Log().right(3000).toStdString();
    ASSERT_TRUE(Jusqua([&] { return PortsConnectes(); }, 60000)) << DitPorts();
    Ouvert();
    const std::vector<float> entendu = EnregistreLeJeu(
        QStringLiteral("B1"), QStringLiteral("ZQ3_Rotalier:pipe1_L"), QStringLiteral("ZQ3_Rotalier:pipe1_R"));
    ASSERT_GT(entendu.size(), 2u);
    EXPECT_NEAR(sons_test::Crete(entendu, 2, int64_t(entendu.size() / 4), int64_t(entendu.size() / 4)), 0.5f,
                0.03f);
}

// A studio machine that starts the program before its sound server: every output plays on the null
// device meanwhile, with a line naming both, and all go onto JACK as soon as it is there.
class ProgrammeAvantJackTest : public ProgrammeJackTest {
protected:
    ProgrammeAvantJackTest() { serveurAuDebut = false; }
};

TEST_F(ProgrammeAvantJackTest, AServerStartedAfterTheProgramIsJoinedByEveryOutput) {
    LanceSurJack();
    ASSERT_TRUE(AttendFinDuDemarrage()) << Log().right(3000).toStdString();
    EXPECT_TRUE(Log().contains(
        QStringLiteral("Err: device \"%1\" (saved at position 0) is missing from the device "
                       "list: the player plays on \"Null device (no sound card)\" until it is there")
            .arg(kJack)))
        << Log().right(3000).toStdString();
    EXPECT_TRUE(Log().contains(
        QStringLiteral("Err: card pair 0: its device \"%1\" is missing from the device list: it "
                       "plays on \"Null device (no sound card)\" until it is there")
            .arg(kJack)))
        << Log().right(3000).toStdString();
    ASSERT_NO_FATAL_FAILURE(Ouvre());
    ASSERT_TRUE(serveur->Demarre()) << serveur->Sortie().toStdString();
    ASSERT_TRUE(AttendLog(QStringLiteral("Audio device \"%1\" is there").arg(kJack)))
        << Log().right(3000).toStdString();
    ASSERT_TRUE(Jusqua([&] { return PortsConnectes(); }, 60000)) << DitPorts();
    Ouvert();
    EntendSurLaPaire();
}

// The card pair kept by its position alone (no name saved), the server's place in the list, on a
// program started before its server: the null device stands at that position meanwhile, with a line;
// once the server is there, the pair goes onto it beside the players, its ports made and connected, a
// cart of the card pipe is heard there, and the pair keeps the server's name from then on.
TEST_F(ProgrammeAvantJackTest, ACardPairKeptByPositionGoesOntoTheServerWhenItComes) {
    // The list: ALSA's device of nothing, JACK while it runs, the null device.
    Ecrit("PeripheriquesAudio", "CartePaireNom_0", "");
    Ecrit("PeripheriquesAudio", "CartePaire_0", "1");
    LanceSurJack();
    ASSERT_TRUE(AttendFinDuDemarrage()) << Log().right(3000).toStdString();
    EXPECT_TRUE(
        Log().contains(QStringLiteral("Err: card pair 0: no device stands at position 1 of the device "
                                      "list: it plays on \"Null device (no sound card)\" until one is "
                                      "there")))
        << Log().right(3000).toStdString();
    ASSERT_NO_FATAL_FAILURE(Ouvre());
    ASSERT_TRUE(serveur->Demarre()) << serveur->Sortie().toStdString();
    ASSERT_TRUE(
        AttendLog(QStringLiteral("Audio device \"%1\" is there: Card pair 0 play on it now").arg(kJack)))
        << Log().right(3000).toStdString();
    ASSERT_TRUE(Jusqua([&] { return PortsConnectes(); }, 60000)) << DitPorts();
    Ouvert();
    EntendSurLaPaire();
    EXPECT_TRUE(PaireGardeLeNom(kJack));
}

// A server that stops answering (SIGSTOP) under the card pair's cart: the cart ends, named with the
// device; the server answering again meets one client of the program's, on which a cart sounds.
TEST_F(ProgrammeJackLongTest, AServerThatStopsAnsweringEndsTheCardsCartAndIsNeverDoubled) {
    ASSERT_NO_FATAL_FAILURE(DemarreSurJack());
    ASSERT_NO_FATAL_FAILURE(CoupeSousLeJeu(QStringLiteral("A1"), true));
    EXPECT_TRUE(AttendLog(QStringLiteral("Err: cart A1 ended: its audio device \"%1\" was lost").arg(kJack)))
        << Log().right(3000).toStdString();
    EXPECT_TRUE(RepondSonde());
    // Its stuck client closed once the server answers, the program opens another.
    ASSERT_NO_FATAL_FAILURE(Ouvre());
    serveur->Reprend();
    ASSERT_TRUE(AttendLog(QStringLiteral("Audio device \"%1\" is back").arg(kJack)))
        << Log().right(3000).toStdString();
    ASSERT_TRUE(Jusqua([&] { return PortsConnectes(); }, 60000)) << DitPorts();
    Ouvert();
    EXPECT_EQ(serveur->Clients().filter(QStringLiteral("ZQ3_Rotalier")), QStringList{"ZQ3_Rotalier"});
}

// A server that stops answering, and a stop signal meanwhile: the program ends as it always does, with
// the 32 "Empty" statuses, leaving the hung server behind.
TEST_F(ProgrammeJackLongTest, AStopSignalWhileTheServerHangsEndsTheProgramAsAlways) {
    ASSERT_NO_FATAL_FAILURE(DemarreSurJack());
    ASSERT_NO_FATAL_FAILURE(CoupeSousLeJeu(QStringLiteral("A1"), true));
    const qsizetype avantFin = statut.Textes().size();
    ASSERT_EQ(::kill(static_cast<pid_t>(programme.processId()), SIGTERM), 0);
    ASSERT_TRUE(Fini()) << Log().right(3000).toStdString();
    EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programme.exitCode(), 0);
    ASSERT_TRUE(statut.Attend(int(avantFin) + 32));
    QStringList autres;
    const QStringList vides = CartesVides(statut.Textes().mid(avantFin), &autres);
    EXPECT_EQ(QSet<QString>(vides.begin(), vides.end()).size(), 32) << autres.join('\n').toStdString();
    // The program gone, nothing opens.
    serveur->Reprend();
}

} // namespace
