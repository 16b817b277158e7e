#pragma once
// The real program as a child on the demo station laid out under the test's root, on the X11 screen
// that openbox manages in this test program's child under xvfb-run (sous_x11.h), worked with xdotool's
// keys as an operator works it. A test of this fixture skips itself unless it runs in that child; a
// program still running at the end is killed.

#include "main_window/station_chargement.h"
#include "support/sous_x11.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ProgrammeX11Test : public ChargementStationTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the program; a failure ends the test.
    void Lance();
    // Every daily log file of the site, in name order, as one text.
    QString Log() const;
    bool AttendLog(const QString& texte);
    // xdotool's answer, trimmed; nothing when it failed.
    static std::optional<QString> Xdotool(const QStringList& arguments);
    // The program's windows on the screen titled with its caption (the main window and its boxes; not
    // the please-wait box of the start).
    QStringList Fenetres() const;
    // Waits for the program's box over the window it came from (the main window, or the one the start
    // has made so far), the newest of the two, brings it to the front and presses the key.
    bool RepondBoite(const QString& touche);
    // The main window, once the start is over, in front with the keyboard's focus.
    QString Principale();
    // The code of the program's end, -1 when it crashed or did not end.
    int Fin();

    bool enfant = false;
    std::unique_ptr<GestionnaireFenetresX11> gestionnaire;
    QProcess programme;
};
