/*
 * Turns left-button releases on a widget into handler calls, through an event filter object that
 * keeps the handler and its index.
 */
#include "wall/clics_controles.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

class ClicsControle : public QObject {
public:
    ClicsControle(QWidget* parent, std::function<void(int16_t)> clic, int16_t index)
        : QObject(parent), clic_(std::move(clic)), index_(index) {}

protected:
    bool eventFilter(QObject* controle, QEvent* evenement) override {
        if (evenement->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(evenement)->button() != Qt::LeftButton)
            return false;
        if (static_cast<QWidget*>(controle)->isEnabled()) clic_(index_);
        // Also reached when the control is disabled: the release is consumed without a call.
        return true;
    }

private:
    std::function<void(int16_t)> clic_;
    int16_t index_;
};

} // namespace

void ClicSurControle(QWidget* controle, std::function<void(int16_t index)> clic, int16_t index) {
    // The control owns its filter, which is deleted with it; a null control is ignored.
    if (controle) controle->installEventFilter(new ClicsControle(controle, std::move(clic), index));
}
