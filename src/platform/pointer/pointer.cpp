/*
 * Gives callers of Current the installed pointer, or else a built-in one working through QCursor.
 * Confinement there rests on an event filter on the application object, which exists only between
 * Confine and Release and corrects the position after a move has happened.
 */
#include "platform/pointer/pointer.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <algorithm>

namespace pointer {

namespace {

// Brings the pointer back inside the zone on each of its moves, anywhere in the program.
class Clamp : public QObject {
public:
    explicit Clamp(const QRect& zone) : zone_(zone) {}
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const QPoint here = QCursor::pos();
            const QPoint inside = ClampToRect(here, zone_);
            // Setting the position can itself cause a move event; skipping it when already inside
            // ends that cycle.
            if (inside != here) QCursor::setPos(inside);
        }
        return QObject::eventFilter(object, event);
    }

private:
    QRect zone_;
};

class DesktopPointer : public Pointer {
public:
    QPoint Position() const override { return QCursor::pos(); }
    void MoveTo(const QPoint& position) override {
        if (CanMovePointer()) QCursor::setPos(position);
    }
    void Confine(const QRect& zone) override {
        // Dropping the earlier filter first leaves at most one zone in force.
        Release();
        // Noted before the check below, so Confinement reports the zone even where no filter is
        // installed.
        zone_ = zone;
        if (!CanMovePointer() || !QCoreApplication::instance()) return;
        clamp_ = new Clamp(zone);
        QCoreApplication::instance()->installEventFilter(clamp_);
    }
    void Release() override {
        zone_.reset();
        // Destroying a QObject also takes it off the application's filter list.
        delete clamp_;
        clamp_ = nullptr;
    }
    std::optional<QRect> Confinement() const override { return zone_; }

private:
    std::optional<QRect> zone_;
    Clamp* clamp_ = nullptr;
};

Pointer*& Installed() {
    static Pointer* pointer = nullptr;
    return pointer;
}

} // namespace

QPoint ClampToRect(const QPoint& position, const QRect& zone) {
    // An empty rectangle has right below left, a range std::clamp does not allow.
    if (zone.isEmpty()) return position;
    // QRect's right and bottom are inclusive: left 10 and width 5 keep x within 10 to 14.
    return {std::clamp(position.x(), zone.left(), zone.right()),
            std::clamp(position.y(), zone.top(), zone.bottom())};
}

bool CanMovePointer() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

Pointer& Current() {
    static DesktopPointer desktop;
    return Installed() ? *Installed() : desktop;
}

void Install(Pointer* pointer) {
    Installed() = pointer;
}

} // namespace pointer
