// The pitch window in the program's own start on the demo station: it is loaded before the settings,
// and its sliders still follow the pipes' column counts the settings then give; a release of the mouse
// applies a slider's speed to its pipe, but not a disabled slider's.

#include "accessories/frm_pitch.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/vb.h"
#include "main_window/programme.h"
#include "main_window/station_chargement.h"
#include "settings/setup.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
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

// The operator's press and release on the middle of the slider.
void Clique(QSlider* slider) {
    const QPointF ici(slider->width() / 2.0, slider->height() / 2.0);
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, ici, slider->mapToGlobal(ici), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    }
}

TEST_F(ChargementStationTest, AReleaseOnADisabledPitchSliderAppliesNoSpeed) {
    // The procedures' entry traces, as the operator turns them on: each call of GestionPitch is seen.
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), "General_Out", "DebugLog", "True"));
    InstalleLeProgramme();
    ASSERT_TRUE(Charge());
    FrmPitch* pitch = FrmPitch::Chargee();
    ASSERT_TRUE(pitch);
    FrmPitch::BasculeVisibilite();
    ASSERT_TRUE(pitch->Slider(0)->isEnabled());
    ASSERT_EQ(Val(::Setup().ComboPipeNbTranches[2].Texte()), 0) << "the demo station's wall has no pipe 2";
    ASSERT_FALSE(pitch->Slider(2)->isEnabled());
    LignesSuivies lignes;
    Clique(pitch->Slider(2));
    EXPECT_TRUE(lignes.Prend().filter(QStringLiteral("FrmMain:GestionPitch")).isEmpty())
        << "the disabled slider applied its speed";
    Clique(pitch->Slider(0));
    EXPECT_EQ(lignes.Prend().filter(QStringLiteral("FrmMain:GestionPitch")).size(), 1)
        << "the enabled slider applies its speed on the release";
    FrmPitch::BasculeVisibilite();
}

} // namespace
