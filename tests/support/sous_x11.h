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

// The child's X11 screen: its size in the X server's pixels and the scale Qt draws it at
// (QT_SCALE_FACTOR), which divides the size into the windows' logical pixels.
struct EcranX11 {
    QSize taille{1024, 768};
    double echelle = 1;
};

// In the test: runs the test named (its full gtest name) in a child under xvfb-run with the xcb
// platform, on that screen; std::nullopt when xvfb-run is not installed.
std::optional<ResultatX11> LanceSousX11(const QString& test, const EcranX11& ecran = {});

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
// window's own when it has none), as the X server has it, in Qt's logical pixels as Qt reckons a
// window's frame (its inside and its frame's margins scaled apart): at any scale, the frame Qt's window
// has once Qt knows the X server's.
QRect CadreX11(const QWidget& fenetre);
// In the child: the same frame in the X server's own pixels, and the screen's work area in them
// (_NET_WORKAREA, the whole screen without it): whether a window lies wholly on the screen, told with
// no rounding of a scale.
QRect CadreX11Natif(const QWidget& fenetre);
QRect ZoneX11Natif();

// In the child: another program's window that the window manager manages, by the beginning of its title
// (_NET_WM_NAME): its frame on the screen and the size of its inside, as the X server has them, in
// Qt's logical pixels at this program's scale; nothing while no such window is managed.
struct FenetreX11Autre {
    QRect cadre;
    QSize dedans;
};
std::optional<FenetreX11Autre> FenetreX11Titree(const QString& debutDuTitre);

// In the child: lets the events run until the condition holds, at most about ten seconds; the result is
// the condition's last value.
bool AttendX11(const std::function<bool()>& condition);
