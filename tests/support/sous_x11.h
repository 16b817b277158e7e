#pragma once
// Tests of what a station's X11 desktop shows, which the off-screen platform cannot tell: this test
// program started again for one test under xvfb-run, on a virtual X11 screen that openbox manages, as a
// station's desktop has a window manager. The child test skips itself unless it is that child.

#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct ResultatX11 {
    int code = -1;
    QString sortie;
    // The child ran its test to the end and it passed (not skipped, not failed).
    bool Reussi() const;
};

// In the test: runs the test named (its full gtest name) in a child under xvfb-run with the xcb
// platform; std::nullopt when xvfb-run is not installed.
std::optional<ResultatX11> LanceSousX11(const QString& test);

// True in the child started by LanceSousX11, on its X11 screen.
bool EnfantSousX11();

// In the child: openbox started on the screen, ended with this object.
class GestionnaireFenetresX11 {
public:
    GestionnaireFenetresX11();
    ~GestionnaireFenetresX11();
    GestionnaireFenetresX11(const GestionnaireFenetresX11&) = delete;
    GestionnaireFenetresX11& operator=(const GestionnaireFenetresX11&) = delete;
    // True once openbox has announced on the root window that it manages the screen and frames a new
    // window (a bounded wait).
    bool Pret();

private:
    QProcess openbox_;
};

// In the child: the windows the window manager manages, from the bottom of its stacking to its top
// (_NET_CLIENT_LIST_STACKING of the root window).
QList<quint32> PileX11();
// The window's X11 window as it stands: a window whose flags changed while shown (kept on top, then
// not) has a new one, which its widget's winId() does not follow.
quint32 IdentifiantX11(const QWidget& fenetre);
// In the child: both windows are in the window manager's stacking, the first above the second.
bool AuDessusX11(const QWidget& haut, const QWidget& bas);
// In the child: the rectangle on the screen of the window manager's frame around the window (the
// window's own when it has none), as the X server has it.
QRect CadreX11(const QWidget& fenetre);

// In the child: another program's window that the window manager manages, by the beginning of its title
// (_NET_WM_NAME): its frame on the screen and the size of its inside, as the X server has them; nothing
// while no such window is managed.
struct FenetreX11Autre {
    QRect cadre;
    QSize dedans;
};
std::optional<FenetreX11Autre> FenetreX11Titree(const QString& debutDuTitre);

// In the child: lets the events run until the condition holds, at most about ten seconds; the result is
// the condition's last value.
bool AttendX11(const std::function<bool()>& condition);
