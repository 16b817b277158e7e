#pragma once
// The mouse pointer, in place of the Windows cursor calls: its screen position, moving it, and keeping
// it inside a rectangle while a fader knob is dragged. The desktop's window system decides what can be
// done: on X11 the pointer is moved and held back inside the rectangle at every move; Wayland lets no
// program move or confine the pointer, so there (and on the offscreen platform) the confinement is only
// noted, and the fader's own clamp of its knob keeps the drag within the track.

#include <QPoint>
#include <QRect>
#include <optional>

namespace pointer {

class Pointer {
public:
    virtual ~Pointer() = default;
    // Screen position in pixels.
    virtual QPoint Position() const = 0;
    virtual void MoveTo(const QPoint& position) = 0;
    // Holds the pointer inside the rectangle (screen pixels) until Release.
    virtual void Confine(const QRect& zone) = 0;
    virtual void Release() = 0;
    // The rectangle the pointer is held in, nothing when free.
    virtual std::optional<QRect> Confinement() const = 0;
};

// The nearest point of the rectangle (the point itself when inside).
QPoint ClampToRect(const QPoint& position, const QRect& zone);

// True when the window system lets the program move the pointer (X11).
bool CanMovePointer();

// The pointer in use: the desktop's by default; tests install a double (nullptr puts the desktop's
// back; the caller keeps ownership).
Pointer& Current();
void Install(Pointer* pointer);

} // namespace pointer
