#pragma once
// The real program as a child on the demo station, on the X11 screen of a test program that
// LanceSousX11 started again, with openbox managing the screen: its windows found and its boxes
// answered with xdotool's keys, as an operator works them. A test of this fixture skips itself outside
// that child. Its network links stay closed.

#include "main_window/station_chargement.h"
#include "support/sous_x11.h"

#include <QProcess>
#include <QStringList>
#include <memory>
#include <optional>

class ProgrammeSousX11 : public ChargementStationTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts a copy of the program on the screen, its output nowhere, its errors the test's own or,
    // with erreursLues, kept for the test to read.
    static void Lance(QProcess& copie, bool erreursLues = false);
    void Lance() { Lance(programme); }
    QString Log() const;
    // The site's log holds the text; the bound only ends a failing test.
    bool AttendLog(const QString& texte);
    // xdotool's answer, trimmed; nothing when it failed.
    static std::optional<QString> Xdotool(const QStringList& arguments);
    // The copy's windows on the screen titled with its caption (the main window and its boxes; not the
    // please-wait box of the start).
    static QStringList Fenetres(const QProcess& copie);
    QStringList Fenetres() const { return Fenetres(programme); }
    // The newest of the copy's windows once it shows at least `nombre`: the box over the window it came
    // from, or the copy's only window. Empty when none came within the bound.
    static QString AttendBoite(const QProcess& copie, int nombre);
    // Waits for the program's box over the window it came from (the main window, or the one the start
    // has made so far), brings it to the front and presses the key.
    bool RepondBoite(const QString& touche);
    // Alt+F4 and the quit question answered "Oui", its default being "Non": Shift+Tab to "Oui", then
    // Enter. A key the box meets before the window manager has given it the focus is lost and "Non"
    // answered: the operator asks again. False when the end never began.
    bool QuitteParOui();
    // The main window, once the start is over, in front with the keyboard's focus.
    QString Principale();
    // The code of the program's end, -1 when it crashed or did not end.
    int Fin();

    bool enfant = false;
    std::unique_ptr<GestionnaireFenetresX11> gestionnaire;
    QProcess programme;
};
