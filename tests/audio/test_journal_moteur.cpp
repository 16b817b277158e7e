// The engine the program makes writes its messages to the station's log: a period the null device
// rendered late reaches the day's log file, and so does a message given on another thread, once the main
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
#include "support/horloge_rendu_lent.h"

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
    HorlogeRenduLent horloge;
    audioengine::EngineOptions base;
    base.clock = &horloge;
    const audioengine::EngineOptions o = OptionsMoteurAudio(base);
    ASSERT_NE(o.log, nullptr);
    audioengine::Engine engine(o);
    auto device = engine.openOutputDevice(engine.nullDeviceIndex(), nullptr);
    ASSERT_TRUE(device);
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= o.framesPerBuffer; }));
    // Every render now lasts two periods: each counts as the card's underrun.
    const int64_t periodeNs = int64_t(std::ceil(o.framesPerBuffer * 1e9 / o.sampleRate));
    horloge.Pas(2 * periodeNs);
    ASSERT_TRUE(AttendFil([&] { return device->underruns() > 0; }));
    horloge.Pas(0);
    // The render under way when the step went ends before what the clock now owes is rendered.
    const int64_t rendues = device->framesRendered();
    ASSERT_TRUE(AttendFil([&] { return device->framesRendered() >= rendues + 2 * o.framesPerBuffer; }));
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
