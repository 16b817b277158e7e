// The real program, a child on the demo station, with every pipe on a JACK server of the test's own
// (dummy back-end), found by the device's name saved in the settings. A cart plays there; the server
// stopped under it, the cart ends with its status and a line naming the device, and the program still
// answers a probe; the server started again, the next play sounds on JACK again (recorded there by a
// JACK client of the test); a stop signal then ends the program as it always does, with the 32 "Empty"
// statuses. Each wait is for a condition, under a bound that only ends a failing test.

#include "fixtures/sons_test.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/programme_enfant.h"
#include "network/messages_udp.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/serveur_jack.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <signal.h>

namespace {

const QString kJack = QStringLiteral("JACK Audio Connection Kit: system");

class ProgrammeJackTest : public ProgrammeEnfantTest {
protected:
    void SetUp() override {
        // Sounds long enough to be still playing when the server goes.
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("30"), QStringLiteral("--sans-banque")};
        ProgrammeEnfantTest::SetUp();
        // After the station's set-up, which gives this process (and so the server) its runtime folder.
        serveur = std::make_unique<ServeurJack>();
        ASSERT_TRUE(serveur->Demarre()) << serveur->Sortie().toStdString();
        Ecrit("PeripheriquesAudio", "PeripheriquesReels", "1");
        for (int p = 0; p < 4; ++p) {
            const QString section = QStringLiteral("DirectX_Player_0%1").arg(p);
            Ecrit("General_Out", QStringLiteral("Pipe_%1_Nature").arg(p), "1");
            Ecrit(section, "Device", "0");
            Ecrit(section, "DeviceName", kJack);
        }
        Ecrit("PreEcoute", "Device", "0");
        Ecrit("PreEcoute", "DeviceName", kJack);
        Ecrit("UDP_IN", "IP_0", "127.0.0.1");
        Ecrit("UDP_IN", "Port_0", QString::number(port));
        Ecrit("UDP_IN", "Actif_0", "1");
        Ecrit("UDP_IN", "PostesAutorises_0", "127.0.0.2");
        // ALSA lists only a device of nothing: the machine's own configuration plays no part.
        alsa = racine.Racine() + QStringLiteral("/asound.conf");
        QFile conf(alsa);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("pcm.default { type null }\n");
    }
    void TearDown() override {
        ProgrammeEnfantTest::TearDown();
        serveur.reset();
    }
    static void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
    }
    void LanceSurJack() {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"), alsa);
        Lance(env);
    }
    // Waits for a status text sent since `depuis` texts.
    bool AttendStatut(const QString& texte, qsizetype depuis = 0) {
        return Jusqua([&] { return statut.Textes().mid(depuis).contains(texte); }, 60000);
    }
    bool AttendLog(const QString& texte) {
        return Jusqua([&] { return Log().contains(texte); }, 60000);
    }
    // The program answers a probe on its receive link.
    bool RepondSonde() {
        const auto avant = station.octets.size();
        station.Envoie(BalisesUDP::Test, port);
        return Jusqua([&] { return station.octets.size() > avant; }, 60000) &&
               station.Textes().constLast() == QStringLiteral("<Info:Ok>");
    }
    // The program's JACK output ports, as the server lists them.
    QStringList PortsDuProgramme() const {
        return serveur->Ports().filter(QRegularExpression(QStringLiteral("^ZQ3_Rotalier[^:]*:out_")));
    }
    // One second of the program's first two ports, recorded by a JACK client of the test.
    std::vector<float> EnregistreSurJack() {
        const QStringList ports = PortsDuProgramme().mid(0, 2);
        EXPECT_EQ(ports.size(), 2);
        const QString fichier = racine.Racine() + QStringLiteral("/jack.wav");
        QProcess rec;
        rec.start(QStringLiteral("jack_rec"),
                  QStringList{QStringLiteral("-f"), fichier, QStringLiteral("-d"), QStringLiteral("1")} +
                      ports);
        EXPECT_TRUE(rec.waitForFinished(60000));
        return sons_test::DecodeFfmpeg(fichier).samples;
    }

    int port = PortLibre();
    PairUdp station{QStringLiteral("127.0.0.2")};
    std::unique_ptr<ServeurJack> serveur;
    QString alsa;
};

TEST_F(ProgrammeJackTest, AServerStoppedUnderACartEndsItAndTheProgramGoesOnAndBackOntoJack) {
    LanceSurJack();
    ASSERT_TRUE(AttendFinDuDemarrage()) << Log().right(3000).toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Device opened: \"%1\"").arg(kJack))) << Log().toStdString();
    ASSERT_TRUE(Jusqua([&] { return PortsDuProgramme().contains(QStringLiteral("ZQ3_Rotalier:out_0")); }))
        << serveur->Ports().join(' ').toStdString();

    const QString code = StationDemo::CodeMorceau(0, 1);
    station.Envoie(QStringLiteral("<Do:Load><Cart:A1><Song:%1>").arg(code), port);
    ASSERT_TRUE(AttendStatut(QStringLiteral("<Cart:A1><Status:Loaded>")))
        << statut.Textes().join('\n').toStdString();
    station.Envoie(QStringLiteral("<Do:Play><Cart:A1>"), port);
    ASSERT_TRUE(AttendStatut(QStringLiteral("<Cart:A1><Status:Playing>")))
        << statut.Textes().join('\n').toStdString() << Log().right(3000).toStdString();

    // The server goes while A1 plays: A1 ends with its status, and the log names the device.
    const qsizetype avantArret = statut.Textes().size();
    serveur->Arrete();
    ASSERT_TRUE(AttendStatut(QStringLiteral("<Cart:A1><Status:Loaded>"), avantArret))
        << statut.Textes().join('\n').toStdString() << Log().right(3000).toStdString();
    EXPECT_TRUE(AttendLog(QStringLiteral("Audio device \"%1\" lost").arg(kJack)))
        << Log().right(3000).toStdString();
    EXPECT_TRUE(AttendLog(QStringLiteral("Err: audio device \"%1\" lost").arg(kJack)));
    EXPECT_TRUE(AttendLog(QStringLiteral("Err: cart A1 ended: its audio device \"%1\" was lost").arg(kJack)));
    EXPECT_TRUE(AttendLog(QStringLiteral("Cart: A1 |Status: Loaded")));
    EXPECT_TRUE(RepondSonde());

    // The server back: the pipes go back onto it, and the next play sounds there.
    ASSERT_TRUE(serveur->Demarre()) << serveur->Sortie().toStdString();
    ASSERT_TRUE(AttendLog(QStringLiteral("Audio device \"%1\" is back").arg(kJack)))
        << Log().right(3000).toStdString();
    const qsizetype avantReprise = statut.Textes().size();
    station.Envoie(QStringLiteral("<Do:Play><Cart:A1>"), port);
    ASSERT_TRUE(AttendStatut(QStringLiteral("<Cart:A1><Status:Playing>"), avantReprise))
        << statut.Textes().join('\n').toStdString() << Log().right(3000).toStdString();
    const std::vector<float> joue = EnregistreSurJack();
    ASSERT_GT(joue.size(), 2u);
    EXPECT_GT(sons_test::Crete(joue, 2, 0, int64_t(joue.size() / 2)), 0.01f) << "silence on JACK";
    EXPECT_TRUE(RepondSonde());

    // A stop signal ends it as always, with every cart announced empty.
    const qsizetype avantFin = statut.Textes().size();
    ASSERT_EQ(::kill(static_cast<pid_t>(programme.processId()), SIGTERM), 0);
    ASSERT_TRUE(Fini()) << Log().right(3000).toStdString();
    EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programme.exitCode(), 0);
    ASSERT_TRUE(statut.Attend(int(avantFin) + 32));
    Vide();
    QStringList autres;
    const QStringList vides = CartesVides(statut.Textes().mid(avantFin), &autres);
    EXPECT_EQ(QSet<QString>(vides.begin(), vides.end()).size(), 32) << autres.join('\n').toStdString();
}

} // namespace
