// The running-order window on the demo station, opened from its menu entry as the operator opens it.

#include "foundation/clavier.h"
#include "main_window/menus_barre.h"
#include "main_window/station_chargement.h"
#include "running_order/frm_conducteur.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace {

class ConducteurStation : public ChargementStationTest {
protected:
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
    }
    void TearDown() override {
        Conducteur::DechargeFrmConducteur();
        ToucheCtrl = ToucheAlt = ToucheShift = false;
        ChargementStationTest::TearDown();
    }
    FrmConducteur* Ouvre() {
        if (!Charge()) return nullptr;
        fenetre->show();
        QApplication::processEvents();
        QAction* entree = FrmMain::Menus().Entree(QStringLiteral("Mnu01_Conducteur"));
        if (!entree) return nullptr;
        entree->trigger();
        QApplication::processEvents();
        return Conducteur::FenetreConducteur();
    }
};

struct Relache {
    const char* nom;
    Qt::Key touche;
    // As the window system sends them: a released modifier key is still among them.
    Qt::KeyboardModifiers modificateurs;
    bool ctrl, alt, shift;
};

// A key released on the window's grid or on its buttons leaves the held-modifier flags as the release
// leaves the keyboard, whatever they said before.
TEST_F(ConducteurStation, AKeyReleasedInTheWindowSetsTheHeldModifiers) {
    FrmConducteur* f = Ouvre();
    ASSERT_NE(f, nullptr);
    const Relache cas[] = {
        {"Ctrl released, Alt and Shift still held", Qt::Key_Control,
         Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, false, true, true},
        {"A released under Ctrl", Qt::Key_A, Qt::ControlModifier, true, false, false},
        {"Shift released alone", Qt::Key_Shift, Qt::ShiftModifier, false, false, false},
        {"Space released under Ctrl+Shift", Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, true,
         false, true},
    };
    for (QWidget* cible : {static_cast<QWidget*>(f->MSFlexGrid1), static_cast<QWidget*>(f->CommandFermer),
                           static_cast<QWidget*>(f->CommandTranfert), static_cast<QWidget*>(f)}) {
        for (const Relache& c : cas) {
            SCOPED_TRACE(
                (cible->objectName() + QStringLiteral(": ") + QString::fromLatin1(c.nom)).toStdString());
            // The opposite of what the release must leave.
            ToucheCtrl = !c.ctrl;
            ToucheAlt = !c.alt;
            ToucheShift = !c.shift;
            QKeyEvent relache(QEvent::KeyRelease, c.touche, c.modificateurs);
            QApplication::sendEvent(cible, &relache);
            EXPECT_EQ(ToucheCtrl, c.ctrl);
            EXPECT_EQ(ToucheAlt, c.alt);
            EXPECT_EQ(ToucheShift, c.shift);
        }
    }
}

} // namespace
