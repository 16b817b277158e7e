// A card pair kept by its position in the device list takes the name of the device standing there, once,
// and keeps it in the settings, so that it finds that device wherever the list has it next. The null
// device stands at a position only until a real device does: a pair whose position holds it stays
// unnamed.

#include "audio/installation_audio.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "support/racine_temporaire.h"

namespace {

class PairesCarteNommeesTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        audioengine::EngineOptions o;
        o.clock = &horloge;
        o.decoderThreads = 1;
        o.offlineChannels = 8;
        engine = std::make_unique<audioengine::Engine>(o);
    }
    void TearDown() override {
        engine.reset();
        TestAvecRacine::TearDown();
    }
    static QString NomEnregistre(int paire) {
        return LectureIni(NomFichierSettings(), SectionPeripheriquesAudio,
                          CleNomCartePaire + QString::number(paire), QStringLiteral("(absent)"));
    }
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
};

TEST_F(PairesCarteNommeesTest, APairOnTheNullDeviceStaysUnnamedAndAPairOnARealDeviceTakesItsName) {
    const auto liste = engine->outputDevices();
    ASSERT_EQ(liste.size(), 2);
    ASSERT_EQ(liste[0].kind, audioengine::DeviceInfo::Null);
    ASSERT_EQ(liste[1].kind, audioengine::DeviceInfo::Offline);

    soundcard::CardProfile profil = soundcard::defaultCardProfile();
    profil.pairDevices = {0, 1, 2, -1};
    NommePairesCarte(profil, *engine);

    EXPECT_EQ(profil.pairDeviceNames[0], QString()) << "named after the null device";
    EXPECT_EQ(NomEnregistre(0), QStringLiteral("(absent)"));
    EXPECT_EQ(profil.pairDeviceNames[1], QStringLiteral("Offline device"));
    EXPECT_EQ(NomEnregistre(1), QStringLiteral("Offline device"));
    EXPECT_EQ(profil.pairDeviceNames[2], QString()) << "a position past the list";
    EXPECT_EQ(NomEnregistre(2), QStringLiteral("(absent)"));
    EXPECT_EQ(profil.pairDeviceNames[3], QString());
}

} // namespace
