// A player's device found by the name saved beside its position: where the list has moved it, the
// pipe opens it at its new place and the log says so; a name the list lacks puts the player on the
// null device (never on whatever stands at the saved position), with a line in the log and the
// incidents naming both, and the settings' save keeps the name it waits for; every player logs the
// device it opened with its period and its output latency. The engine's list here: the null device
// (0), the offline device (1).

#include "audio/fixture_mise_en_place.h"
#include "audio/init_lecteurs.h"
#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/tables_players.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "support/lignes_log.h"

#include <gtest/gtest.h>

namespace {

class PeripheriquesNommesTest : public MiseEnPlaceTest {};

TEST_F(PeripheriquesNommesTest, ANamedDeviceThatMovedIsOpenedAtItsNewPositionAndTheLogSaysSo) {
    Natures({"1", "0", "0", "0"});
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device"), QString::number(kNul));
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("DeviceName"),
          QStringLiteral("Offline device"));
    Charge();
    ASSERT_TRUE(DirectXPlayer[0].Initialise);
    EXPECT_EQ(DirectXPlayer[0].NoPeripherique, kHorsLigne);
    EXPECT_EQ(::Setup().ComboPeripherique[0].ListIndex(), kHorsLigne);
    EXPECT_EQ(Amp3dj1(0)->BoundDeviceName(), QStringLiteral("Offline device"));
    EXPECT_EQ(TextesLogAvec(
                  QStringLiteral("Device \"Offline device\" found at position 1 of the list (saved at 0)"))
                  .size(),
              1)
        << TextesLog().join('\n').toStdString();
    EXPECT_EQ(
        TextesLogAvec(QStringLiteral("Device opened: \"Offline device\": period 128 frames, output latency 0 "
                                     "frames (0.0 ms)"))
            .size(),
        1)
        << TextesLog().join('\n').toStdString();
}

TEST_F(PeripheriquesNommesTest, ANamedDeviceTheListLacksPutsThePlayerOnTheNullDeviceAndTheSaveKeepsIt) {
    Natures({"1", "0", "0", "0"});
    const QString jack = QStringLiteral("JACK Audio Connection Kit: system");
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device"), QString::number(kHorsLigne));
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("DeviceName"), jack);
    Ecrit(QStringLiteral("PreEcoute"), QStringLiteral("Device"), QString::number(kHorsLigne));
    Ecrit(QStringLiteral("PreEcoute"), QStringLiteral("DeviceName"), jack);
    Charge();
    ASSERT_TRUE(DirectXPlayer[0].Initialise);
    // Not the offline device that stands at the saved position.
    EXPECT_EQ(Amp3dj1(0)->BoundDeviceName(), QStringLiteral("Null device (no sound card)"));
    EXPECT_EQ(Amp3dj1(4)->BoundDeviceName(), QStringLiteral("Null device (no sound card)"));
    EXPECT_EQ(DirectXPlayer[0].NoPeripherique, kNul);
    EXPECT_EQ(DirectXPlayer[0].PeripheriqueAttendu, jack);
    const QString ligne = QStringLiteral(
        "Err: device \"JACK Audio Connection Kit: system\" (saved at position 1) is missing from "
        "the device list: the player plays on \"Null device (no sound card)\" until it is there");
    EXPECT_EQ(TextesLogAvec(ligne).size(), 2) << TextesLog().join('\n').toStdString();
    EXPECT_EQ(TextesIncidents().filter(ligne).size(), 2) << TextesIncidents().join('\n').toStdString();
    EXPECT_EQ(engine->waitingDevices(), QStringList{jack});

    // The save leaves the keys of what the players wait for as they are.
    ::Setup().SaveSettings();
    auto lu = [](const QString& section, const QString& cle) {
        return LectureIni(NomFichierSettings(), section, cle, QStringLiteral("<absent>"));
    };
    EXPECT_EQ(lu(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device")), QString::number(kHorsLigne));
    EXPECT_EQ(lu(QStringLiteral("DirectX_Player_00"), QStringLiteral("DeviceName")), jack);
    EXPECT_EQ(lu(QStringLiteral("PreEcoute"), QStringLiteral("Device")), QString::number(kHorsLigne));
    EXPECT_EQ(lu(QStringLiteral("PreEcoute"), QStringLiteral("DeviceName")), jack);

    // Another device chosen on the page ends the wait: the save then writes it.
    ::Setup().ComboPeripherique[0].DefinitListIndex(kHorsLigne);
    EXPECT_TRUE(DirectXPlayer[0].PeripheriqueAttendu.isEmpty());
    ::Setup().SaveSettings();
    EXPECT_EQ(lu(QStringLiteral("DirectX_Player_00"), QStringLiteral("DeviceName")),
              QStringLiteral("Offline device"));
}

TEST_F(PeripheriquesNommesTest, WithoutANameThePositionIsTakenAsSaved) {
    Natures({"1", "0", "0", "0"});
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device"), QString::number(kNul));
    Charge();
    EXPECT_EQ(DirectXPlayer[0].NoPeripherique, kNul);
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("found at position")).isEmpty());
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("missing from the device list")).isEmpty());
}

// The settings window's save writes the name of each player's device beside its position, and the
// next start opens the device by that name.
TEST_F(PeripheriquesNommesTest, TheSaveWritesTheDevicesNameBesideItsPositionAndTheNextStartFindsIt) {
    Natures({"1", "0", "0", "0"});
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device"), QString::number(kNul));
    Ecrit(QStringLiteral("PreEcoute"), QStringLiteral("Device"), QString::number(kNul));
    Charge();
    ASSERT_TRUE(DirectXPlayer[0].Initialise);
    FrmSetup& s = ::Setup();
    s.ComboPeripherique[0].DefinitListIndex(kHorsLigne);
    s.ComboPipePreEcoute[1].DefinitListIndex(kHorsLigne);
    s.SaveSettings();
    auto lu = [](const QString& section, const QString& cle) {
        return LectureIni(NomFichierSettings(), section, cle, QStringLiteral("<absent>"));
    };
    EXPECT_EQ(lu(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device")), QString::number(kHorsLigne));
    EXPECT_EQ(lu(QStringLiteral("DirectX_Player_00"), QStringLiteral("DeviceName")),
              QStringLiteral("Offline device"));
    EXPECT_EQ(lu(QStringLiteral("PreEcoute"), QStringLiteral("Device")), QString::number(kHorsLigne));
    EXPECT_EQ(lu(QStringLiteral("PreEcoute"), QStringLiteral("DeviceName")),
              QStringLiteral("Offline device"));
    // A pipe the player does not serve keeps no name of a player's device.
    EXPECT_EQ(lu(QStringLiteral("DirectX_Player_01"), QStringLiteral("DeviceName")),
              QStringLiteral("<absent>"));

    // The next start, with the position moved under the name.
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device"), QString::number(kNul));
    RetireAudio();
    LibereLecteurs();
    RemiseAZeroSetup();
    RAZTablesPlayers();
    CreeLecteurs(*engine);
    InstalleAudio();
    Charge();
    ASSERT_TRUE(DirectXPlayer[0].Initialise);
    EXPECT_EQ(Amp3dj1(0)->BoundDeviceName(), QStringLiteral("Offline device"));
    EXPECT_EQ(TextesLogAvec(
                  QStringLiteral("Device \"Offline device\" found at position 1 of the list (saved at 0)"))
                  .size(),
              1)
        << TextesLog().join('\n').toStdString();
}

} // namespace

namespace {

// The audio page shown reads the lists again: each keeps the device chosen, by its name, without
// marking the settings as changed; a player still waiting for its device keeps waiting.
TEST_F(PeripheriquesNommesTest, TheListsReadAgainKeepEachDeviceChosenAndEachWait) {
    Natures({"1", "1", "0", "0"});
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device"), QString::number(kHorsLigne));
    Ecrit(QStringLiteral("DirectX_Player_01"), QStringLiteral("Device"), QString::number(kNul));
    Ecrit(QStringLiteral("DirectX_Player_01"), QStringLiteral("DeviceName"),
          QStringLiteral("JACK Audio Connection Kit: system"));
    Charge();
    FrmSetup& s = ::Setup();
    s.SetupModifie = false;
    Voisin<AudioSetup>().ActualisePeripheriques();
    EXPECT_FALSE(s.SetupModifie);
    EXPECT_EQ(s.ComboPeripherique[0].Texte(), QStringLiteral("Offline device"));
    EXPECT_EQ(DirectXPlayer[0].NoPeripherique, kHorsLigne);
    EXPECT_TRUE(DirectXPlayer[0].PeripheriqueAttendu.isEmpty());
    EXPECT_EQ(s.ComboPeripherique[1].Texte(), QStringLiteral("Null device (no sound card)"));
    EXPECT_EQ(DirectXPlayer[1].PeripheriqueAttendu, QStringLiteral("JACK Audio Connection Kit: system"));
}

} // namespace
