// A player's device found by the name saved beside its position: where the list has moved it, the
// pipe opens it at its new place and the log says so; a name the list lacks leaves the saved position
// to the usual rule, with a line in the log and the incidents; every player logs the device it opened
// with its period and its output latency. The engine's list here: the null device (0), the offline
// device (1).

#include "audio/fixture_mise_en_place.h"
#include "audio/init_lecteurs.h"
#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/tables_players.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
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

TEST_F(PeripheriquesNommesTest, ANamedDeviceTheListLacksLeavesTheSavedPositionWithAClearLine) {
    Natures({"1", "0", "0", "0"});
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("Device"), QString::number(kHorsLigne));
    Ecrit(QStringLiteral("DirectX_Player_00"), QStringLiteral("DeviceName"),
          QStringLiteral("JACK Audio Connection Kit: system"));
    Charge();
    ASSERT_TRUE(DirectXPlayer[0].Initialise);
    EXPECT_EQ(DirectXPlayer[0].NoPeripherique, kHorsLigne);
    const QString ligne =
        QStringLiteral("Err: device \"JACK Audio Connection Kit: system\" (saved at position 1) "
                       "is missing from the device list: position 1 is used");
    EXPECT_EQ(TextesLogAvec(ligne).size(), 1) << TextesLog().join('\n').toStdString();
    EXPECT_EQ(TextesIncidents().filter(ligne).size(), 1) << TextesIncidents().join('\n').toStdString();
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
