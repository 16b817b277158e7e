#include "support/sous_x11.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

const char* const kVariableEnfant = "ZQ3_SOUS_X11";

// xvfb-run -a takes the first display number free; two children starting together may both take it,
// and the later one's server then fails to start: it is tried again.
constexpr int kEssaisXvfb = 3;

xcb_connection_t* Connexion() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atome(xcb_connection_t* c, const char* nom) {
    xcb_intern_atom_reply_t* atome =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(qstrlen(nom)), nom), nullptr);
    const xcb_atom_t valeur = atome ? atome->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atome);
    return valeur;
}

xcb_window_t Racine(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The root's property of that name, when it holds at least one value of that type.
bool ProprieteRacine(xcb_connection_t* c, const char* nom, xcb_atom_t type) {
    const xcb_atom_t propriete = Atome(c, nom);
    if (propriete == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* valeur =
        xcb_get_property_reply(c, xcb_get_property(c, 0, Racine(c), propriete, type, 0, 1), nullptr);
    const bool presente = valeur && valeur->type == type;
    std::free(valeur);
    return presente;
}

// openbox announces its check window (_NET_SUPPORTING_WM_CHECK) early in its start, and the list of
// the windows it manages (_NET_CLIENT_LIST) once it is ready to take new ones: a window mapped between
// the two may be left alone, unmapped.
bool GestionnaireAnnonce() {
    xcb_connection_t* c = Connexion();
    return c && ProprieteRacine(c, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) &&
           ProprieteRacine(c, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
}

// The window's X11 parent is no longer the root: a window manager has put it in a frame of its own.
bool Encadree(xcb_connection_t* c, xcb_window_t fenetre) {
    xcb_query_tree_reply_t* arbre = xcb_query_tree_reply(c, xcb_query_tree(c, fenetre), nullptr);
    const bool encadree = arbre && arbre->parent != arbre->root;
    std::free(arbre);
    return encadree;
}

} // namespace

bool ResultatX11::Reussi() const {
    return code == 0 && sortie.contains(QStringLiteral("[       OK ]")) &&
           !sortie.contains(QStringLiteral("[  SKIPPED ]"));
}

std::optional<ResultatX11> LanceSousX11(const QString& test, const EcranX11& ecran) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty()) return std::nullopt;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QString::fromLatin1(kVariableEnfant), QStringLiteral("1"));
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environnement.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The scale asked for and no other: none from the screen's resolution or a list of screens.
    for (const char* variable : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                 "QT_ENABLE_HIGHDPI_SCALING", "QT_USE_PHYSICAL_DPI"})
        environnement.remove(QLatin1String(variable));
    if (ecran.echelle != 1)
        environnement.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ecran.echelle));
    const QString serveur = QStringLiteral("-screen 0 %1x%2x24 -nolisten tcp")
                                .arg(ecran.taille.width())
                                .arg(ecran.taille.height());
    ResultatX11 resultat;
    for (int essai = 0; essai < kEssaisXvfb; ++essai) {
        QProcess enfant;
        enfant.setProcessEnvironment(environnement);
        enfant.setProcessChannelMode(QProcess::MergedChannels);
        enfant.start(xvfb,
                     {QStringLiteral("-a"), QStringLiteral("-s"), serveur,
                      QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + test});
        if (!enfant.waitForFinished(300000)) {
            enfant.kill();
            enfant.waitForFinished(30000);
        }
        resultat.code = enfant.exitStatus() == QProcess::NormalExit ? enfant.exitCode() : -1;
        resultat.sortie = QString::fromLocal8Bit(enfant.readAll());
        if (!resultat.sortie.contains(QStringLiteral("Xvfb failed to start"))) break;
    }
    return resultat;
}

bool EnfantSousX11() {
    return qEnvironmentVariableIsSet(kVariableEnfant) && Connexion() != nullptr;
}

GestionnaireFenetresX11::GestionnaireFenetresX11() {
    openbox_.setProcessChannelMode(QProcess::ForwardedChannels);
    openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
}

GestionnaireFenetresX11::~GestionnaireFenetresX11() {
    if (openbox_.state() == QProcess::NotRunning) return;
    openbox_.terminate();
    if (!openbox_.waitForFinished(10000)) {
        openbox_.kill();
        openbox_.waitForFinished(10000);
    }
}

bool GestionnaireFenetresX11::Pret() {
    if (!openbox_.waitForStarted(30000)) return false;
    if (!AttendX11([this] { return openbox_.state() == QProcess::Running && GestionnaireAnnonce(); }))
        return false;
    // Even after both announcements openbox may still leave a window mapped now unmanaged, and the test's
    // windows would then stay out of its hands: ready once a probe window is framed by it, the probe
    // mapped again now and then until it is.
    xcb_connection_t* c = Connexion();
    QWidget sonde;
    sonde.setGeometry(0, 0, 40, 40);
    int passes = 0;
    const bool pret = AttendX11([&] {
        if (passes++ % 50 == 0) {
            sonde.hide();
            sonde.show();
        }
        xcb_flush(c);
        return Encadree(c, static_cast<xcb_window_t>(sonde.winId()));
    });
    sonde.hide();
    QCoreApplication::processEvents();
    return pret;
}

QList<quint32> PileX11() {
    QList<quint32> pile;
    xcb_connection_t* c = Connexion();
    if (!c) return pile;
    const xcb_atom_t propriete = Atome(c, "_NET_CLIENT_LIST_STACKING");
    xcb_get_property_reply_t* valeur = xcb_get_property_reply(
        c, xcb_get_property(c, 0, Racine(c), propriete, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (valeur && valeur->type == XCB_ATOM_WINDOW) {
        const auto* fenetres = static_cast<const xcb_window_t*>(xcb_get_property_value(valeur));
        const int n = xcb_get_property_value_length(valeur) / int(sizeof(xcb_window_t));
        for (int i = 0; i < n; ++i)
            pile << fenetres[i];
    }
    std::free(valeur);
    return pile;
}

quint32 IdentifiantX11(const QWidget& fenetre) {
    const QWindow* w = fenetre.windowHandle();
    return static_cast<quint32>(w ? w->winId() : fenetre.winId());
}

bool AuDessusX11(const QWidget& haut, const QWidget& bas) {
    const QList<quint32> pile = PileX11();
    const qsizetype h = pile.indexOf(IdentifiantX11(haut));
    const qsizetype b = pile.indexOf(IdentifiantX11(bas));
    return h >= 0 && b >= 0 && h > b;
}

namespace {

// The rectangle of a window as the X server has it (in its parent).
QRect GeometrieX11(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return {};
    const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return r;
}

// The frame of a window: up to the root's child that holds it, the window manager's frame or the window
// itself.
QRect CadreX11Natif(xcb_connection_t* c, xcb_window_t w) {
    for (;;) {
        xcb_query_tree_reply_t* arbre = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!arbre) return {};
        const xcb_window_t parent = arbre->parent, racine = arbre->root;
        std::free(arbre);
        if (parent == racine || parent == XCB_WINDOW_NONE) break;
        w = parent;
    }
    return GeometrieX11(c, w);
}

// What turns the X server's pixels into the screen's logical ones.
qreal Echelle(const QScreen* ecran) {
    return ecran ? qreal(1) / ecran->devicePixelRatio() : 1;
}

// The window's inside on the screen, its border left out.
QRect DedansX11(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    xcb_translate_coordinates_reply_t* coin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, Racine(c), 0, 0), nullptr);
    const QRect dedans = g && coin ? QRect(coin->dst_x, coin->dst_y, g->width, g->height) : QRect();
    std::free(g);
    std::free(coin);
    return dedans;
}

// The window's frame in the screen's logical pixels, as Qt reckons it from the X server's: the inside's
// corner (about the screen's origin) and its size scaled, then the frame's margins each scaled apart. A
// frame scaled whole may round a pixel away from Qt's.
QRect CadreX11(xcb_connection_t* c, xcb_window_t w, const QScreen* ecran) {
    const QRect cadre = CadreX11Natif(c, w);
    const qreal s = Echelle(ecran);
    if (s == 1 || cadre.isNull()) return cadre;
    const QRect dedans = DedansX11(c, w);
    if (dedans.isNull()) return {};
    const QPoint origine = ecran->geometry().topLeft();
    const auto m = [s](int v) { return qRound(qreal(v) * s); };
    return QRect((dedans.topLeft() - origine) * s + origine, dedans.size() * s)
        .adjusted(-m(dedans.left() - cadre.left()), -m(dedans.top() - cadre.top()),
                  m(cadre.right() - dedans.right()), m(cadre.bottom() - dedans.bottom()));
}

// The window's _NET_WM_NAME.
QString TitreX11(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_property_reply_t* valeur = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, Atome(c, "_NET_WM_NAME"), Atome(c, "UTF8_STRING"), 0, 1024), nullptr);
    QString titre;
    if (valeur && xcb_get_property_value_length(valeur) > 0)
        titre = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(valeur)),
                                  xcb_get_property_value_length(valeur));
    std::free(valeur);
    return titre;
}

} // namespace

QRect CadreX11(const QWidget& fenetre) {
    xcb_connection_t* c = Connexion();
    if (!c) return {};
    return CadreX11(c, IdentifiantX11(fenetre), fenetre.screen());
}

QRect CadreX11Natif(const QWidget& fenetre) {
    xcb_connection_t* c = Connexion();
    return c ? CadreX11Natif(c, IdentifiantX11(fenetre)) : QRect();
}

QRect ZoneX11Natif() {
    xcb_connection_t* c = Connexion();
    if (!c) return {};
    const xcb_window_t racine = Racine(c);
    xcb_get_property_reply_t* valeur = xcb_get_property_reply(
        c, xcb_get_property(c, 0, racine, Atome(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    QRect zone;
    if (valeur && valeur->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(valeur) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(valeur));
        zone = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }
    std::free(valeur);
    return zone.isEmpty() ? GeometrieX11(c, racine) : zone;
}

std::optional<FenetreX11Autre> FenetreX11Titree(const QString& debutDuTitre) {
    xcb_connection_t* c = Connexion();
    if (!c) return std::nullopt;
    for (const quint32 w : PileX11())
        if (TitreX11(c, w).startsWith(debutDuTitre))
            return FenetreX11Autre{CadreX11(c, w, QGuiApplication::primaryScreen()),
                                   GeometrieX11(c, w).size() * Echelle(QGuiApplication::primaryScreen())};
    return std::nullopt;
}

bool AttendX11(const std::function<bool()>& condition) {
    // Passes, not time, bound the wait: a slow machine only takes longer to get there.
    for (int passe = 0; passe < 1000; ++passe) {
        if (condition()) return true;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return condition();
}
