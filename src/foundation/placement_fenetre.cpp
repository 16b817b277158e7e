#include "foundation/placement_fenetre.h"

#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// On a screen drawn at a fractional scale, Qt turns a window's corner, its size and its frame's margins
// into the screen's own pixels each rounded apart: the frame may end up to two pixels of the screen past
// the edge its logical frame touches. Integral scales round nothing.
int MargeArrondi(const QScreen* ecran) {
    const qreal echelle = ecran ? ecran->devicePixelRatio() : 1;
    return echelle == std::floor(echelle) ? 0 : 2;
}

// The areas of the screens that windows may use (the task bars left out), kept in from their edges by the
// rounding of their scale.
QList<QRect> ZonesEcrans() {
    QList<QRect> zones;
    for (const QScreen* ecran : QGuiApplication::screens()) {
        const int marge = MargeArrondi(ecran);
        zones << ecran->availableGeometry().adjusted(marge, marge, -marge, -marge);
    }
    return zones;
}

// The squared distance from a point to an area (0 inside it).
qint64 Distance(const QPoint& point, const QRect& zone) {
    const qint64 dx = std::max({zone.left() - point.x(), 0, point.x() - zone.right()});
    const qint64 dy = std::max({zone.top() - point.y(), 0, point.y() - zone.bottom()});
    return dx * dx + dy * dy;
}

QRect ZoneLaPlusProche(const QPoint& point, const QList<QRect>& zones) {
    QRect meilleure = zones.first();
    qint64 plusPetite = std::numeric_limits<qint64>::max();
    for (const QRect& zone : zones)
        if (const qint64 d = Distance(point, zone); d < plusPetite) {
            plusPetite = d;
            meilleure = zone;
        }
    return meilleure;
}

// The corner moved no further than needed for the whole window to lie inside the area; a window larger
// than the area keeps its top-left corner (and so its caption) inside it.
QPoint DansZone(const QPoint& coin, const QSize& taille, const QRect& zone) {
    const int x = std::clamp(coin.x(), zone.left(), std::max(zone.left(), zone.right() + 1 - taille.width()));
    const int y = std::clamp(coin.y(), zone.top(), std::max(zone.top(), zone.bottom() + 1 - taille.height()));
    return {x, y};
}

// A window's frame as the window system now has it: the widget's own reading is the one of the window's
// last move or resize, which may come before the window manager framed it.
QRect CadreActuel(const QWidget& fenetre) {
    // Until its show, a window's own geometry is the one it will be shown at: the window system's is still
    // the one it had when it was made, or last shown.
    if (const QWindow* w = fenetre.windowHandle(); w && w->isVisible()) return w->frameGeometry();
    return fenetre.frameGeometry();
}

QMargins BordsActuels(const QWidget& fenetre) {
    if (const QWindow* w = fenetre.windowHandle()) return w->frameMargins();
    const QRect cadre = fenetre.frameGeometry(), dedans = fenetre.geometry();
    return {dedans.left() - cadre.left(), dedans.top() - cadre.top(), cadre.right() - dedans.right(),
            cadre.bottom() - dedans.bottom()};
}

// A window about to be shown has no frame yet: it will get one like the main window's.
QMargins BordsAVenir(const QWidget& fenetre) {
    const QMargins bords = BordsActuels(fenetre);
    const QWidget* principale = FenetrePrincipale();
    if (!bords.isNull() || !principale || principale == &fenetre || !principale->isVisible()) return bords;
    return BordsActuels(*principale);
}

// The window's frame as the desktop places it: its corner and its outer size.
QRect Cadre(const QWidget& fenetre) {
    return {fenetre.pos(), fenetre.frameGeometry().size()};
}

QPointer<QWidget>& BarreMenus() {
    static QPointer<QWidget> barre;
    return barre;
}

// A button on a page of a tab widget, which belongs to the page rather than to its window.
bool SurUnePage(const QWidget* bouton, const QWidget* fenetre) {
    for (const QWidget* p = bouton->parentWidget(); p && p != fenetre; p = p->parentWidget())
        if (qobject_cast<const QTabWidget*>(p)) return true;
    return false;
}

// The buttons the operator answers a window with ("Enregistrer", "Fermer"), on the screen: its push
// buttons outside the pages of its tabs.
void AjouteBoutons(const QWidget& fenetre, QList<QRect>& boutons) {
    for (const QPushButton* b : fenetre.findChildren<QPushButton*>())
        if (b->isVisible() && !SurUnePage(b, &fenetre))
            boutons << QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
}

// What a window opening on its own keeps clear of besides the menu bar: the program's other windows on the
// screen (the main window itself left out, and the pop-ups and tool-tips that come and go), and those
// windows' own buttons.
QList<QRect> Obstacles(const QWidget& fenetre, const QWidget* principale, QList<QRect>& boutons) {
    QList<QRect> obstacles;
    for (const QWidget* autre : QApplication::topLevelWidgets()) {
        if (autre == &fenetre || autre == principale || !autre->isVisible()) continue;
        const Qt::WindowType type = autre->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            continue;
        obstacles << CadreActuel(*autre);
        AjouteBoutons(*autre, boutons);
    }
    return obstacles;
}

// Puts the window where PlaceLibre says. Its inside is placed, not its frame: how a window system places
// a frame it has not drawn yet differs from one window type to another.
void PlaceSurFenetrePrincipale(QWidget& fenetre) {
    const QList<QRect> zones = ZonesEcrans();
    if (zones.isEmpty()) return;
    const QWidget* principale = FenetrePrincipale();
    const bool hoteOk = principale && principale != &fenetre && principale->isVisible();
    const QRect hote =
        hoteOk ? CadreActuel(*principale) : QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins bords = BordsAVenir(fenetre);
    const QSize taille = fenetre.size().grownBy(bords);
    const QWidget* barre = BarreMenus();
    const QRect menus =
        barre && barre->isVisible() ? QRect(barre->mapToGlobal(QPoint(0, 0)), barre->size()) : QRect();
    QList<QRect> boutons;
    const QList<QRect> obstacles = Obstacles(fenetre, principale, boutons);
    const QPoint coin =
        PlaceLibre(taille, hote, obstacles, ZoneLaPlusProche(hote.center(), zones), menus, boutons);
    fenetre.setGeometry(QRect(coin + QPoint(bords.left(), bords.top()), fenetre.size()));
}

// The area of the screens nearest to a window's frame.
QRect ZoneDe(const QRect& cadre) {
    const QList<QRect> zones = ZonesEcrans();
    return zones.isEmpty() ? QRect() : ZoneLaPlusProche(cadre.center(), zones);
}

// The size the program's own code last gave a window while hidden: the one it keeps for a larger screen;
// and the last size the fit below gave it, which is no size its code asked for (a hidden window hears of
// it only at its show).
constexpr char kTailleVoulue[] = "zq3TailleVoulue", kTailleAjustee[] = "zq3TailleAjustee";

// The window given that frame, with those margins, kept inside its screen's area.
void AjusteCadre(QWidget& fenetre, const QRect& cadre, const QMargins& bords) {
    if (fenetre.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const QRect zone = ZoneDe(cadre);
    if (zone.isEmpty()) return;
    const QRect ajuste = CadreDansZone(cadre, zone);
    if (ajuste == cadre && cadre == CadreActuel(fenetre)) return;
    const bool redimensionnee = fenetre.testAttribute(Qt::WA_Resized);
    if (ajuste.size() != cadre.size()) fenetre.setProperty(kTailleAjustee, ajuste.size().shrunkBy(bords));
    fenetre.setGeometry(
        QRect(ajuste.topLeft() + QPoint(bords.left(), bords.top()), ajuste.size().shrunkBy(bords)));
    // Only moved, a window not given a size yet still takes the one its layout gives it at its show.
    if (ajuste.size() == cadre.size() && !redimensionnee) fenetre.setAttribute(Qt::WA_Resized, false);
}

void Ajuste(QWidget& fenetre) {
    AjusteCadre(fenetre, CadreActuel(fenetre), BordsActuels(fenetre));
}

void NoteTailleVoulue(QWidget& fenetre) {
    if (!fenetre.isVisible() && fenetre.size() != fenetre.property(kTailleAjustee).toSize())
        fenetre.setProperty(kTailleVoulue, fenetre.size());
}

// Keeps its window inside its screen's area: at once, then at each change of the frame the window manager
// gives it and of its screen.
class GardienEcran final : public QObject {
public:
    static constexpr char kNom[] = "GardienEcran";
    explicit GardienEcran(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) {
        setObjectName(QLatin1String(kNom));
        NoteTailleVoulue(*fenetre);
        fenetre->installEventFilter(this);
        for (QScreen* ecran : QGuiApplication::screens())
            Suit(ecran);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* ecran) {
            Suit(ecran);
            Verifie(true);
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { Verifie(true); });
        Verifie(true);
    }
    static GardienEcran* De(QWidget* fenetre) {
        return fenetre->findChild<GardienEcran*>(QLatin1String(kNom), Qt::FindDirectChildrenOnly);
    }
    // A stored place brought onto a screen again at the window's next show, with the size it is shown at:
    // a window's layout sets its size only then, and a window may size itself after its place was
    // restored, so that the size it had then brought it in too far, or not far enough. A window moved
    // since is left where its code put it.
    void RameneAuPremierAffichage(const QPoint& stockee) {
        stockee_ = stockee;
        placee_ = fenetre_->geometry().topLeft();
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet != fenetre_) return false;
        // Until the first show, each size the code or the layout gives the window (the one it keeps for a
        // larger screen) brings the stored place in again for it.
        const bool taille = evenement->type() == QEvent::Resize && !evenement->spontaneous();
        if (taille) NoteTailleVoulue(*fenetre_);
        if (taille || evenement->type() == QEvent::Show) Ramene();
        if (evenement->type() == QEvent::Show) stockee_.reset();
        switch (evenement->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            // While the window manager frames a window just mapped, the window system may report it at a
            // place it passes through (the screen's corner): fitted then, it would be moved there for
            // good. Its reports count once it is on the screen, drawn; until its show, its stored place
            // is brought in with its size then (Ramene).
            if (expose_) Verifie(false);
            break;
        case QEvent::Paint:
            // Its first paint once shown: framed where it stands, which moves and sizes nothing. Fitted once
            // the paint is over.
            if (evenement->spontaneous() && !expose_) {
                expose_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { Verifie(false); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::Hide:
            expose_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window's own geometry, not the window system's, which a window not shown yet may hold from
    // before; and the frame it is about to get, for the window manager to be given a window that fits.
    void Ramene() {
        if (!stockee_ || fenetre_->geometry().topLeft() != placee_) return;
        (void)Essaie([&] {
            const QMargins bords = BordsAVenir(*fenetre_);
            const QRect cadre(*stockee_, fenetre_->size().grownBy(bords));
            AjusteCadre(*fenetre_, QRect(RameneSurEcran(cadre, ZonesEcrans()), cadre.size()), bords);
        });
        placee_ = fenetre_->geometry().topLeft();
    }
    void Suit(QScreen* ecran) {
        connect(ecran, &QScreen::availableGeometryChanged, this, [this] { Verifie(true); });
    }
    // A fit when asked for, when the frame changed (the window manager framed the window) or when the
    // window went to another screen.
    void Verifie(bool force) {
        if (!fenetre_) return;
        const QMargins bords = BordsActuels(*fenetre_);
        const QScreen* ecran = fenetre_->screen();
        if (!force && bords == bords_ && ecran == ecran_) return;
        bords_ = bords;
        ecran_ = ecran;
        (void)Essaie([&] { Ajuste(*fenetre_); });
    }

    QPointer<QWidget> fenetre_;
    QMargins bords_;
    const QScreen* ecran_ = nullptr;
    std::optional<QPoint> stockee_;
    QPoint placee_;
    bool expose_ = false;
};

// Places its window at the window's next show, then goes.
class CentrageAuPremierAffichage final : public QObject {
public:
    static constexpr char kNom[] = "CentrageAuPremierAffichage";
    explicit CentrageAuPremierAffichage(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) {
        setObjectName(QLatin1String(kNom));
        fenetre->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == fenetre_ && evenement->type() == QEvent::Show) {
            fenetre_->removeEventFilter(this);
            setObjectName({});
            (void)Essaie([&] { PlaceSurFenetrePrincipale(*fenetre_); });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> fenetre_;
};

// Keeps the window system's reports of a window's size and place (each a resize or a move of its
// QWindow) from a widget not shown yet, then goes at its show: the widget's own are shown.
class GeometrieTenue final : public QObject {
public:
    static constexpr char kNom[] = "GeometrieTenue";
    GeometrieTenue(QWidget* fenetre, QWindow* fenetreSysteme)
        : QObject(fenetreSysteme), fenetre_(fenetre), systeme_(fenetreSysteme) {
        setObjectName(QLatin1String(kNom));
        fenetre->installEventFilter(this);
        fenetreSysteme->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == fenetre_ && evenement->type() == QEvent::Show) {
            // Sent before the window is put on the screen at the widget's size and place.
            fenetre_->removeEventFilter(this);
            if (systeme_) systeme_->removeEventFilter(this);
            setObjectName({});
            deleteLater();
            return false;
        }
        return objet == systeme_ && fenetre_ && !fenetre_->isVisible() &&
               (evenement->type() == QEvent::Resize || evenement->type() == QEvent::Move);
    }

private:
    QPointer<QWidget> fenetre_;
    QPointer<QWindow> systeme_;
};

} // namespace

QPoint RameneSurEcran(const QRect& cadre, const QList<QRect>& zones) {
    if (zones.isEmpty()) return cadre.topLeft();
    // The area that holds most of the window; none holding any of it, the nearest.
    QRect zone;
    qint64 plusGrande = 0;
    for (const QRect& z : zones) {
        const QRect commun = z.intersected(cadre);
        const qint64 aire = commun.isEmpty() ? 0 : qint64(commun.width()) * commun.height();
        if (aire > plusGrande) {
            plusGrande = aire;
            zone = z;
        }
    }
    if (zone.isNull()) zone = ZoneLaPlusProche(cadre.center(), zones);
    return DansZone(cadre.topLeft(), cadre.size(), zone);
}

QRect CadreDansZone(const QRect& cadre, const QRect& zone) {
    const QSize taille(std::min(cadre.width(), zone.width()), std::min(cadre.height(), zone.height()));
    return {DansZone(cadre.topLeft(), taille, zone), taille};
}

// The area of the rectangles that a frame covers.
qint64 Couverture(const QRect& cadre, const QList<QRect>& rectangles) {
    qint64 couverture = 0;
    for (const QRect& o : rectangles) {
        const QRect commun = cadre.intersected(o);
        if (!commun.isEmpty()) couverture += qint64(commun.width()) * commun.height();
    }
    return couverture;
}

QPoint PlaceLibre(const QSize& taille, const QRect& hote, const QList<QRect>& obstacles, const QRect& zone,
                  const QRect& barre, const QList<QRect>& boutons) {
    const QPoint voulu = CentreSur(taille, hote, {zone});
    // The places worth trying: the wanted one, the area's edges and each obstacle's sides.
    QList<int> xs{voulu.x(), zone.left(), zone.right() + 1 - taille.width()};
    QList<int> ys{voulu.y(), zone.top(), zone.bottom() + 1 - taille.height()};
    QList<QRect> bords = obstacles;
    if (!barre.isEmpty()) bords << barre;
    bords << boutons;
    for (const QRect& o : bords) {
        xs << o.right() + 1 << o.left() - taille.width();
        ys << o.bottom() + 1 << o.top() - taille.height();
    }
    QPoint meilleure = voulu;
    constexpr qint64 kPire = std::numeric_limits<qint64>::max();
    // What a place covers, in the order it matters: the menu bar, the windows' buttons, the windows.
    auto plusPetit = std::tuple(true, kPire, kPire, kPire);
    for (const int x : xs)
        for (const int y : ys) {
            const QPoint coin = DansZone({x, y}, taille, zone);
            const QRect cadre(coin, taille);
            const QPoint d = coin - voulu;
            const auto place =
                std::tuple(cadre.intersects(barre), Couverture(cadre, boutons), Couverture(cadre, obstacles),
                           qint64(d.x()) * d.x() + qint64(d.y()) * d.y());
            if (place < plusPetit) {
                plusPetit = place;
                meilleure = coin;
            }
        }
    return meilleure;
}

QPoint CentreSur(const QSize& taille, const QRect& hote, const QList<QRect>& zones) {
    const QPoint coin =
        hote.topLeft() + QPoint((hote.width() - taille.width()) / 2, (hote.height() - taille.height()) / 2);
    if (zones.isEmpty()) return coin;
    return DansZone(coin, taille, ZoneLaPlusProche(hote.center(), zones));
}

bool EnAttenteDePlace(const QWidget* fenetre) {
    return fenetre && fenetre->findChild<QObject*>(QLatin1String(CentrageAuPremierAffichage::kNom),
                                                   Qt::FindDirectChildrenOnly);
}

void CentreSurFenetrePrincipale(QWidget* fenetre) {
    if (!fenetre) return;
    if (fenetre->isVisible())
        PlaceSurFenetrePrincipale(*fenetre);
    else if (!EnAttenteDePlace(fenetre))
        new CentrageAuPremierAffichage(fenetre);
}

void CentreSurEcran(QWidget* fenetre) {
    if (!fenetre) return;
    const QWidget* principale = FenetrePrincipale();
    const QScreen* ecran =
        principale && principale->screen() ? principale->screen() : QGuiApplication::primaryScreen();
    if (!ecran) return;
    const QRect zone = ecran->availableGeometry();
    const QMargins bords = BordsAVenir(*fenetre);
    const QPoint coin = CentreSur(fenetre->size().grownBy(bords), zone, {zone});
    // The inside is placed, as PlaceSurFenetrePrincipale places it.
    fenetre->setGeometry(QRect(coin + QPoint(bords.left(), bords.top()), fenetre->size()));
}

void DefinitBarreMenus(QWidget* barre) {
    BarreMenus() = barre;
}

bool BarreMenusDefinie() {
    return !BarreMenus().isNull();
}

void GardeDansEcran(QWidget* fenetre) {
    if (!fenetre ||
        fenetre->findChild<QObject*>(QLatin1String(GardienEcran::kNom), Qt::FindDirectChildrenOnly))
        return;
    new GardienEcran(fenetre);
}

void GardeGeometrieJusquALAffichage(QWidget* fenetre) {
    if (!fenetre || fenetre->isVisible()) return;
    QWindow* w = fenetre->windowHandle();
    if (!w || !w->handle() ||
        w->findChild<QObject*>(QLatin1String(GeometrieTenue::kNom), Qt::FindDirectChildrenOnly))
        return;
    new GeometrieTenue(fenetre, w);
}

QSize TailleAEnregistrer(const QWidget* fenetre) {
    if (!fenetre) return {};
    const QVariant voulue = fenetre->property(kTailleVoulue);
    if (!voulue.isValid() || fenetre->size() == voulue.toSize()) return fenetre->size();
    // Still the size the fit to this screen gives the wanted one: the operator has not sized it since.
    const QSize v = voulue.toSize();
    const QMargins bords = BordsActuels(*fenetre);
    const QRect zone = ZoneDe(CadreActuel(*fenetre));
    if (zone.isEmpty()) return fenetre->size();
    const QSize ajustee = CadreDansZone(QRect(zone.topLeft(), v.grownBy(bords)), zone)
                              .size()
                              .shrunkBy(bords)
                              .expandedTo(fenetre->minimumSize());
    // The size given comes back from the window system through the scale's rounding.
    const int arrondi = MargeArrondi(fenetre->screen());
    const QSize ecart = fenetre->size() - ajustee;
    return std::abs(ecart.width()) <= arrondi && std::abs(ecart.height()) <= arrondi ? v : fenetre->size();
}

void DonneTailleStockee(QWidget* fenetre, const QSize& voulue, const QSize& minimum) {
    if (!fenetre) return;
    const QSize tenue = voulue.expandedTo(minimum)
                            .boundedTo(QSize(CoteMaximalFenetre, CoteMaximalFenetre))
                            .expandedTo({1, 1});
    QSize taille = tenue;
    if (const QList<QRect> zones = ZonesEcrans(); !zones.isEmpty()) {
        const QSize dedans =
            ZoneLaPlusProche(fenetre->pos(), zones).size().shrunkBy(BordsAVenir(*fenetre)).expandedTo({1, 1});
        taille = tenue.boundedTo(dedans);
    }
    fenetre->resize(taille);
    fenetre->setProperty(kTailleVoulue, tenue);
    // The fit's size is no size the code asked for: the held one stays the wanted one.
    fenetre->setProperty(kTailleAjustee, taille != tenue ? QVariant(taille) : QVariant());
}

void PlaceFenetre(QWidget* fenetre, const QString& prefixe, SansPlace sansPlace) {
    Procedure p(QStringLiteral("Lib_Public:PlaceFenetre"), Procedure::Trace::Aucune);
    if (!fenetre) return;
    p.Etape(10, [&] { PositionFeuille(fenetre, prefixe); });
    std::optional<QPoint> stockee;
    p.Etape(20, [&] {
        if (PositionFeuilleStockee(fenetre, prefixe)) stockee = fenetre->pos();
    });
    p.Etape(30, [&] {
        if (stockee || sansPlace == SansPlace::EnHautAGauche)
            fenetre->move(RameneSurEcran(Cadre(*fenetre), ZonesEcrans()));
        else
            CentreSurFenetrePrincipale(fenetre);
    });
    // Wholly on its screen, also once framed: sized down to it where it does not fit.
    p.Etape(40, [&] {
        GardeDansEcran(fenetre);
        if (GardienEcran* gardien = GardienEcran::De(fenetre); gardien && stockee && !fenetre->isVisible())
            gardien->RameneAuPremierAffichage(*stockee);
    });
}
