// The pitch window in the program's own start on the demo station: it is loaded before the settings,
// and its sliders still follow the pipes' column counts the settings then give.

#include "accessories/frm_pitch.h"
#include "foundation/vb.h"
#include "main_window/programme.h"
#include "main_window/station_chargement.h"
#include "settings/setup.h"

#include <QLabel>
#include <QSlider>

namespace {

void AttendColonnes(const FrmPitch& pitch) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool colonnes = Val(::Setup().ComboPipeNbTranches[size_t(i)].Texte()) > 0;
        EXPECT_EQ(pitch.Slider(i)->isEnabled(), colonnes);
        EXPECT_EQ(pitch.Label(i)->isEnabled(), colonnes);
    }
}

TEST_F(ChargementStationTest, ThePitchSlidersOfThePipesWithColumnsAreEnabledAfterTheStart) {
    // As the program's main: the accessory windows answer the main window before it loads.
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    FrmPitch* pitch = FrmPitch::Chargee();
    ASSERT_TRUE(pitch);
    // The demo station's wall: its columns on the first pipe.
    ASSERT_GT(Val(::Setup().ComboPipeNbTranches[0].Texte()), 0);
    EXPECT_TRUE(pitch->Slider(0)->isEnabled());
    AttendColonnes(*pitch);
    FrmPitch::BasculeVisibilite();
    ASSERT_TRUE(pitch->isVisible());
    EXPECT_TRUE(pitch->Slider(0)->isEnabled());
    AttendColonnes(*pitch);

    // The wall's columns shared with a second pipe: its slider follows, the window shown or not.
    ::Setup().ComboPipeNbTranches[1].DefinitTexte(QStringLiteral("1"));
    EXPECT_TRUE(pitch->Slider(1)->isEnabled());
    AttendColonnes(*pitch);
    FrmPitch::BasculeVisibilite();
    ::Setup().ComboPipeNbTranches[1].DefinitTexte(QStringLiteral("0"));
    FrmPitch::BasculeVisibilite();
    EXPECT_FALSE(pitch->Slider(1)->isEnabled());
    AttendColonnes(*pitch);
}

} // namespace
