// Internet streams through a web server on the loopback address, tags, and the VU meter.

#include "fixtures/sons_test.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// python3's web server on 127.0.0.1, serving a folder; stopped with the test.
class ServeurWeb {
public:
    // Listening on port 0 makes the system choose a free port. The number is noted and the port
    // closed again before python3 starts, since the server could not bind it otherwise.
    explicit ServeurWeb(const QString& dossier) {
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        port_ = libre.serverPort();
        libre.close();
        process_.start("python3", {"-m", "http.server", QString::number(port_), "--bind", "127.0.0.1",
                                   "--directory", dossier});
        process_.waitForStarted();
        // Ready when it accepts a connection.
        QDeadlineTimer limite(20000);
        // A started process is not yet a listening one, so a new socket tries every 50 ms or so,
        // for up to 20 seconds. If the time runs out the constructor still returns, and the
        // failure shows in the test's own checks.
        while (!limite.hasExpired()) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port_);
            if (s.waitForConnected(200)) break;
            QThread::msleep(50);
        }
    }
    ~ServeurWeb() {
        // The wait after the kill lets the process end before the QProcess is destroyed and the
        // served folder is removed.
        process_.kill();
        process_.waitForFinished(5000);
    }
    QString Adresse(const QString& fichier) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(fichier);
    }

private:
    QProcess process_;
    quint16 port_ = 0;
};

// Waits for a signal by running the event loop itself, as nothing else does so in these tests. The
// list must be the very one the connected lambdas append to; a copy would never change. After 30
// seconds it gives up and returns false.
bool AttendEvenement(const QStringList& evenements, const QString& attendu) {
    QDeadlineTimer limite(30000);
    while (!evenements.contains(attendu) && !limite.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return evenements.contains(attendu);
}

} // namespace

// Like a normal engine but with no real device. No manual clock is set, because the downloads and
// the web server run in real time. Just the three download signals are recorded, so a test can
// compare the whole list.
class FluxWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        Amp3dj::SetReportedVersion(7.0f);
        audioengine::EngineOptions o;
        o.realDevices = false;
        engine = std::make_unique<audioengine::Engine>(o);
        device = std::make_shared<audioengine::OfflineDevice>(*engine, 128);
        device->setRecording(true);
        player = std::make_unique<Amp3dj>(int16_t(0), *engine);
        ASSERT_EQ(player->InitDJSystemOn(4, device), 4);
        auto add = [this](const QString& e) { evenements.append(e); };
        QObject::connect(player.get(), &Amp3dj::DownloadBuffering, [add](int16_t, int16_t s, int32_t v) {
            add(QStringLiteral("DownloadBuffering(%1,%2)").arg(s).arg(v));
        });
        QObject::connect(player.get(), &Amp3dj::StreamLoaded, [add](int16_t, int16_t s, int32_t v) {
            add(QStringLiteral("StreamLoaded(%1,%2)").arg(s).arg(v));
        });
        QObject::connect(player.get(), &Amp3dj::DownloadComplete,
                         [add](int16_t, int16_t s) { add(QStringLiteral("DownloadComplete(%1)").arg(s)); });
    }
    void TearDown() override {
        player.reset();
        device.reset();
        engine.reset();
    }
    QTemporaryDir dossier;
    std::unique_ptr<audioengine::Engine> engine;
    std::shared_ptr<audioengine::OfflineDevice> device;
    std::unique_ptr<Amp3dj> player;
    QStringList evenements;
};

TEST_F(FluxWebTest, UnFluxSeChargeSeJoueEtDonneSesEtiquettesNettoyees) {
    const QString wav = dossier.filePath("a.wav");
    ASSERT_TRUE(sons_test::EcritWav16(wav, sons_test::Sinus(1000, 8, 0.5, 44100)));
    ASSERT_TRUE(sons_test::ConvertitFfmpeg(
        wav, dossier.filePath("radio.mp3"),
        {"-c:a", "libmp3lame", "-b:a", "128k", "-metadata", "title=Radio\tTest\x01"}));
    ServeurWeb serveur(dossier.path());
    player->SetBufferSize(500);
    ASSERT_EQ(player->LoadInternetStream(1, serveur.Adresse("radio.mp3")), 0);
    EXPECT_TRUE(evenements.isEmpty()) << "the outcome comes later";
    // DownloadComplete comes last, so waiting for it makes sure the other signals are already in
    // the list, which is then compared whole and in order.
    ASSERT_TRUE(AttendEvenement(evenements, "DownloadComplete(1)"));
    EXPECT_EQ(evenements, QStringList({"DownloadBuffering(1,0)", "DownloadBuffering(1,1)",
                                       "StreamLoaded(1,1)", "DownloadComplete(1)"}));
    ASSERT_EQ(player->PlaySound(1), 0);
    device->renderMs(1000);
    EXPECT_NEAR(sons_test::Frequence(device->recorded(player->Output()), 2, 48000, 12000, 24000), 1000.0,
                3.0);
    ASSERT_EQ(player->ReadSoundInfo(1), 0);
    ASSERT_EQ(player->GetTagCount(1, 0), 1);
    EXPECT_EQ(player->GetTagText(1, 0), "Radio Test");
    EXPECT_GE(player->GetTagCount(1, 2), 1);
    // Tags are numbered from 0, so the count itself is the first number without a tag, and it
    // gives an empty text, not an error.
    EXPECT_EQ(player->GetTagText(1, 2, int16_t(player->GetTagCount(1, 2))), "") << "one past the last tag";
    EXPECT_EQ(player->StopSound(1, 0), 0);
    EXPECT_EQ(player->CloseSound(1), 0);
}

TEST_F(FluxWebTest, UneAdresseMorteDonneUnChargementEchoue) {
    QTcpServer ferme;
    ferme.listen(QHostAddress::LocalHost, 0);
    const quint16 port = ferme.serverPort();
    // The port was free a moment ago and is closed again, so nothing answers there. The load still
    // returns 0, and the failure comes later as StreamLoaded with the value 0; only a blank
    // address is refused in the call.
    ferme.close();
    ASSERT_EQ(player->LoadInternetStream(0, QStringLiteral("http://127.0.0.1:%1/rien.mp3").arg(port)), 0);
    ASSERT_TRUE(AttendEvenement(evenements, "StreamLoaded(0,0)"));
    EXPECT_EQ(player->GetStreamStatus(0), 0);
    EXPECT_EQ(player->LoadInternetStream(0, "  "), CodesPlayer::ParametreHorsLimites);
}

TEST_F(FluxWebTest, LeVuMetreSeDessineDansSonHote) {
    QWidget hote;
    hote.resize(20, 97);
    auto& vu = player->VUMeter();
    EXPECT_EQ(vu.Create(0, nullptr), CodesPlayer::ParametreHorsLimites);
    EXPECT_EQ(vu.Create(9, &hote), CodesPlayer::JoueurInvalide);
    // -30 is the answer when no meter has been created for the stream, -29 when there is one
    // already.
    EXPECT_EQ(vu.Show(0, 1), -30);
    ASSERT_EQ(vu.Create(0, &hote), 0);
    EXPECT_EQ(vu.Create(0, &hote), -29);
    EXPECT_EQ(vu.SetBackColor(0, 28), 0); // RGB(28, 0, 0)
    EXPECT_EQ(vu.SetBarColor(0, 245 + 213 * 256), 0);
    // Red is in the lowest byte, then green, then blue: this number is the colour (205, 92, 92)
    // found below in colors[2].
    EXPECT_EQ(vu.SetPeakColor(0, 205 + 92 * 256 + 92 * 65536), 0);
    ASSERT_EQ(vu.Show(0, 1), 0);
    VuMeterWidget* w = vu.Widget(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->parentWidget(), &hote);
    // The host is never shown, so isVisible() would be false; isVisibleTo asks whether the meter
    // would appear along with its host.
    EXPECT_TRUE(w->isVisibleTo(&hote));
    EXPECT_EQ(w->colors[0], QColor(28, 0, 0));
    EXPECT_EQ(w->colors[2], QColor(205, 92, 92));
    EXPECT_EQ(w->size(), hote.size());
    const QImage image = w->grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(28, 0, 0)) << "silence: background only";
}

TEST_F(FluxWebTest, SeulesLesAdressesDuWebSontOuvertes) {
    for (const char* adresse :
         {"file:///etc/passwd", "pipe:0", "FILE:/tmp/x.mp3", "/tmp/x.mp3", "ftp://127.0.0.1/a"}) {
        // The list covers capitals, a bare path and a scheme other than the web's on the loopback
        // address. Events are processed after each address so that a late signal would still reach
        // the list.
        EXPECT_NE(player->LoadInternetStream(1, QString::fromLatin1(adresse)), 0) << adresse;
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(evenements.isEmpty()) << "refused before anything is opened";
}
