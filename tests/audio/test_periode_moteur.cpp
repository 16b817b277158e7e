// The engine's period comes from the main settings file: every device opens with it, the null device
// included, and a number that is not one of the accepted sizes counts as the nearest of them.

#include "audio/installation_audio.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "settings/periode_moteur.h"
#include "support/racine_temporaire.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

struct CasPeriode {
    const char* nom;
    const char* ecrit; // nullptr: no key in the file
    int trames;
};

void PrintTo(const CasPeriode& c, std::ostream* os) {
    *os << c.nom;
}

class PeriodeMoteur : public TestAvecRacine, public ::testing::WithParamInterface<CasPeriode> {};

TEST_P(PeriodeMoteur, TheNullDeviceRendersInPeriodsOfTheSetting) {
    const CasPeriode& c = GetParam();
    if (c.ecrit) {
        ASSERT_TRUE(
            EcritureIni(NomFichierSettings(), SectionPeripheriquesAudio, CleTramesParPeriode, c.ecrit));
    }
    audioengine::ManualClock horloge;
    audioengine::EngineOptions base;
    base.clock = &horloge;
    base.realDevices = false;
    const audioengine::EngineOptions o = OptionsMoteurAudio(base);
    EXPECT_EQ(o.framesPerBuffer, c.trames);

    audioengine::Engine engine(o);
    QString pourquoi;
    const auto nul = engine.openOutputDevice(0, &pourquoi);
    ASSERT_TRUE(nul) << pourquoi.toStdString();
    EXPECT_EQ(nul->framesPerBuffer(), c.trames);
    // The device renders its first period when it starts; the clock stands still after it.
    const QDeadlineTimer limite(60000);
    while (nul->framesRendered() < c.trames && !limite.hasExpired())
        QThread::usleep(200);
    EXPECT_EQ(nul->framesRendered(), c.trames);
}

INSTANTIATE_TEST_SUITE_P(Valeurs, PeriodeMoteur,
                         ::testing::Values(CasPeriode{"absent", nullptr, 128}, CasPeriode{"f64", "64", 64},
                                           CasPeriode{"f256", "256", 256}, CasPeriode{"f1024", "1024", 1024},
                                           CasPeriode{"nearest_below", "100", 128},
                                           CasPeriode{"nearest_above", "700", 512},
                                           CasPeriode{"too_large", "4096", 1024},
                                           CasPeriode{"zero", "0", 128}, CasPeriode{"no_number", "x", 128}),
                         [](const ::testing::TestParamInfo<CasPeriode>& i) {
                             return std::string(i.param.nom);
                         });

} // namespace
