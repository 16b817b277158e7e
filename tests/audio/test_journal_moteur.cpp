// The engine the program makes writes its messages to the station's log: a late period of the null
// device reaches the day's log file, and so does a message given on another thread, once the main
// thread's event loop turns.

#include "audio/installation_audio.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_fichier.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "support/attente_fil.h"
#include "support/dossier_log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cmath>
#include <thread>

namespace {

class JournalMoteurTest : public TestAvecDossierLog {};

TEST_F(JournalMoteurTest, LesMessagesDuMoteurArriventDansLeLogDeLaStation) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), SectionPeripheriquesAudio,
                            QStringLiteral("PeripheriquesReels"), QStringLiteral("0")));
    audioengine::ManualClock horloge;
    audioengine::EngineOptions base;
    base.clock = &horloge;
    const audioengine::EngineOptions o = OptionsMoteurAudio(base);
    ASSERT_NE(o.log, nullptr);
    audioengine::Engine engine(o);
    auto device = engine.openOutputDevice(engine.nullDeviceIndex(), nullptr);
    ASSERT_TRUE(device);
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= o.framesPerBuffer; }));
    // The clock jumps four periods at once: the periods rendered late count as the card's underruns.
    horloge.advanceNs(int64_t(std::ceil(4 * o.framesPerBuffer * 1e9 / o.sampleRate)));
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= 5 * o.framesPerBuffer; }));
    ASSERT_GT(device->underruns(), 0u);
    engine.reportUnderruns();
    std::thread autre(
        [&] { engine.log(audioengine::LogLevel::Warning, QStringLiteral("from a decoder thread")); });
    autre.join();
    QCoreApplication::processEvents();

    QString jour;
    TraceLogForce(jour);
    const QString log = QString::fromLatin1(racine.LitFichier(QStringLiteral("C:\\Logs\\%1.Log").arg(jour)));
    EXPECT_TRUE(log.contains(QStringLiteral("Audio underrun on device \"%1\": %2 so far")
                                 .arg(device->name())
                                 .arg(device->underruns())))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("from a decoder thread"))) << log.toStdString();
}

} // namespace
