/*
 * Lets an existing widget take dragged songs without subclassing it. DepotMorceauSurControle
 * installs an event filter that answers the drag events in the widget's place and calls the
 * handler on a drop; other events go on to the widget.
 */
#include "wall/depots_controles.h"

#include "wall/glisser_deposer.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace {

bool PorteUnMorceau(const QDropEvent& evenement) {
    return evenement.mimeData() && evenement.mimeData()->hasFormat(Mur::TypeGlisser::Morceau);
}

class DepotsControle : public QObject {
public:
    DepotsControle(QWidget* parent, std::function<void(int16_t)> depot, int16_t index)
        : QObject(parent), depot_(std::move(depot)), index_(index) {}

protected:
    bool eventFilter(QObject* controle, QEvent* evenement) override {
        switch (evenement->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(evenement);
            // Enabled state is checked on each move as well, so a control disabled during a drag
            // refuses from the next move on.
            if (!PorteUnMorceau(*e) || !static_cast<QWidget*>(controle)->isEnabled()) {
                e->ignore();
                return true;
            }
            // The drag state follows the drag's own payload, as on the wall.
            if (evenement->type() == QEvent::DragEnter) Mur::EntreeGlisser(*e->mimeData());
            e->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(evenement);
            if (!PorteUnMorceau(*e)) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            depot_(index_);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(int16_t)> depot_;
    int16_t index_;
};

} // namespace

void DepotMorceauSurControle(QWidget* controle, std::function<void(int16_t index)> depot, int16_t index) {
    if (!controle) return;
    controle->setAcceptDrops(true);
    // The control owns the filter, which goes with it. Installing a second one makes the newer
    // handler win, as Qt asks the latest filter first and it consumes the drag events. depot must
    // be callable: the drop calls it unchecked.
    controle->installEventFilter(new DepotsControle(controle, std::move(depot), index));
}
