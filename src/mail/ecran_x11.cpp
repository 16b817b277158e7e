#include "mail/ecran_x11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The program's own connection to the X server, nullptr on any other platform.
xcb_connection_t* ConnexionX11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A reply of the X server, freed when it goes.
template <class R> struct Reponse {
    explicit Reponse(R* r) : reponse(r) {}
    ~Reponse() { std::free(reponse); }
    Reponse(const Reponse&) = delete;
    Reponse& operator=(const Reponse&) = delete;
    R* operator->() const { return reponse; }
    explicit operator bool() const { return reponse != nullptr; }
    R* reponse;
};

// A window tree is never deeper than a few levels; the walk stops there whatever the server says.
constexpr int kProfondeurMax = 32;

} // namespace

bool FenetreSurEcranX11(const QWidget* fenetre) {
    xcb_connection_t* c = ConnexionX11();
    if (!c || !fenetre) return false;
    xcb_window_t w = static_cast<xcb_window_t>(fenetre->window()->internalWinId());
    if (w == XCB_WINDOW_NONE) return false; // never shown
    // Up to the root's child: the window manager's frame, or the window itself when it has none.
    for (int niveau = 0; niveau < kProfondeurMax; ++niveau) {
        const Reponse arbre(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!arbre) return false; // the window or its frame was destroyed meanwhile
        if (arbre->parent == arbre->root || arbre->parent == XCB_WINDOW_NONE) break;
        w = arbre->parent;
    }
    const Reponse attributs(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return attributs && attributs->map_state == XCB_MAP_STATE_VIEWABLE;
}

void SynchroniseX11() {
    if (xcb_connection_t* c = ConnexionX11()) {
        const Reponse focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}
