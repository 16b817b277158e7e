#include "foundation/placement_fenetre.h"

#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

// The piece of a window's top edge that must lie on a screen for the operator to grab its caption.
constexpr int kHauteurPrise = 20;
constexpr int kLargeurPrise = 40;

// The areas of the screens that windows may use (the task bars left out).
QList<QRect> ZonesEcrans() {
    QList<QRect> zones;
    for (const QScreen* ecran : QGuiApplication::screens())
        zones << ecran->availableGeometry();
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

// The window's frame as the desktop places it: its corner and its outer size.
QRect Cadre(const QWidget& fenetre) {
    return {fenetre.pos(), fenetre.frameGeometry().size()};
}

void Centre(QWidget& fenetre) {
    const QList<QRect> zones = ZonesEcrans();
    if (zones.isEmpty()) return;
    const QWidget* principale = FenetrePrincipale();
    const QRect hote = principale && principale != &fenetre
                           ? principale->frameGeometry()
                           : QGuiApplication::primaryScreen()->availableGeometry();
    fenetre.move(CentreSur(fenetre.frameGeometry().size(), hote, zones));
}

// Centres its window at the window's next show, then goes.
class CentrageAuPremierAffichage final : public QObject {
public:
    explicit CentrageAuPremierAffichage(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) {
        fenetre->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == fenetre_ && evenement->type() == QEvent::Show) {
            fenetre_->removeEventFilter(this);
            (void)Essaie([&] { Centre(*fenetre_); });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> fenetre_;
};

} // namespace

QPoint RameneSurEcran(const QRect& cadre, const QList<QRect>& zones) {
    if (zones.isEmpty()) return cadre.topLeft();
    const QRect bandeau(cadre.left(), cadre.top(), cadre.width(), std::min(cadre.height(), kHauteurPrise));
    const int largeur = std::min(cadre.width(), kLargeurPrise);
    for (const QRect& zone : zones) {
        const QRect prise = zone.intersected(bandeau);
        if (!prise.isEmpty() && prise.width() >= largeur && prise.height() >= bandeau.height())
            return cadre.topLeft();
    }
    return DansZone(cadre.topLeft(), cadre.size(), ZoneLaPlusProche(cadre.center(), zones));
}

QPoint CentreSur(const QSize& taille, const QRect& hote, const QList<QRect>& zones) {
    const QPoint coin =
        hote.topLeft() + QPoint((hote.width() - taille.width()) / 2, (hote.height() - taille.height()) / 2);
    if (zones.isEmpty()) return coin;
    return DansZone(coin, taille, ZoneLaPlusProche(hote.center(), zones));
}

void CentreSurFenetrePrincipale(QWidget* fenetre) {
    if (!fenetre) return;
    if (fenetre->isVisible())
        Centre(*fenetre);
    else
        new CentrageAuPremierAffichage(fenetre);
}

void PlaceFenetre(QWidget* fenetre, const QString& prefixe) {
    Procedure p(QStringLiteral("Lib_Public:PlaceFenetre"), Procedure::Trace::Aucune);
    if (!fenetre) return;
    p.Etape(10, [&] { PositionFeuille(fenetre, prefixe); });
    bool stockee = false;
    p.Etape(20, [&] { stockee = PositionFeuilleStockee(fenetre, prefixe); });
    p.Etape(30, [&] {
        if (stockee)
            fenetre->move(RameneSurEcran(Cadre(*fenetre), ZonesEcrans()));
        else
            CentreSurFenetrePrincipale(fenetre);
    });
}
