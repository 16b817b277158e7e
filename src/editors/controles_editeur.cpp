/*
 * Turns Qt's paint and mouse events into calls on the editor window. The waveform widget stores
 * only a reference to that window: a paint reads the image and the marker lines from it, and a
 * mouse event is converted to button bits, shift bits and float coordinates, then handed over with
 * index 0. Since the widget copies none of this data, a change in the model or the image shows at
 * the next repaint. The play and stop images just turn a left press into a signal.
 */
#include "editors/controles_editeur.h"

#include "editors/frm_start.h"
#include "foundation/clavier.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

// The marker is recognised by comparing pointers to members, so the colour depends on which field
// is drawn and not on its contents. A field not tested here, such as the play head, gets yellow.
QColor CouleurLigne(const LigneMarqueur ModeleEditeur::*ligne) {
    if (ligne == &ModeleEditeur::LineIntro) return QColor(0, 255, 0);
    if (ligne == &ModeleEditeur::LineStartNext) return QColor(255, 0, 0);
    if (ligne == &ModeleEditeur::LineLoopStart || ligne == &ModeleEditeur::LineLoopEnd)
        return QColor(0, 255, 255);
    if (ligne == &ModeleEditeur::LineHookStart || ligne == &ModeleEditeur::LineHookEnd)
        return QColor(253, 152, 0);
    return QColor(255, 255, 0);
}

// The play and stop images, drawn once: a grey triangle, a yellow square.
QPixmap Image(bool jaune) {
    // The size matches the one ImageBouton fixes for itself; change the two together.
    QPixmap image(41, 33);
    image.fill(QColor(35, 103, 154));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(jaune ? QColor(255, 220, 0) : QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(2.5, 2.5, 36, 28), 5, 5);
    p.setBrush(QColor(30, 30, 30));
    p.setPen(Qt::NoPen);
    if (jaune)
        p.drawRect(QRectF(14, 10, 13, 13));
    else
        p.drawPolygon(QPolygonF({QPointF(15, 8), QPointF(29, 16.5), QPointF(15, 25)}));
    return image;
}

} // namespace

// The result is a mask, so the single button of a press and the set held during a move share one
// conversion. No button gives 0.
int BoutonsSouris(Qt::MouseButtons boutons) {
    return (boutons & Qt::LeftButton ? BoutonSouris::Gauche : 0) |
           (boutons & Qt::RightButton ? BoutonSouris::Droit : 0) |
           (boutons & Qt::MiddleButton ? BoutonSouris::Milieu : 0);
}

int EtatShiftSouris(Qt::KeyboardModifiers modificateurs) {
    return EtatShiftWindows(modificateurs);
}

VueFormeOnde::VueFormeOnde(FrmStart& fenetre) : QWidget(&fenetre), fenetre_(fenetre) {
    setObjectName(QStringLiteral("PictureBMPTravail_0"));
    // Without tracking, moves would arrive only while a button is held, and the hover cursor and
    // tooltip would not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VueFormeOnde::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& image = fenetre_.PictureBMPTravail().Image;
    if (image.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(0, 0, image);
    const ModeleEditeur& m = fenetre_.Modele();
    // Where two lines share an x the later one covers the earlier, so the play head, last in the
    // list, stays visible.
    for (const LigneMarqueur ModeleEditeur::*ligne :
         {&ModeleEditeur::LineIntro, &ModeleEditeur::LineStartNext, &ModeleEditeur::LineLoopStart,
          &ModeleEditeur::LineLoopEnd, &ModeleEditeur::LineHookStart, &ModeleEditeur::LineHookEnd,
          &ModeleEditeur::LineTeteLecture}) {
        const LigneMarqueur& l = m.*ligne;
        if (!l.Visible) continue;
        p.setPen(CouleurLigne(ligne));
        p.drawLine(l.X, 0, l.X, height() - 1);
    }
}

void VueFormeOnde::mousePressEvent(QMouseEvent* event) {
    fenetre_.PictureBMPTravail_MouseDown(0, BoutonsSouris(event->button()),
                                         EtatShiftSouris(event->modifiers()), float(event->position().x()),
                                         float(event->position().y()));
}

void VueFormeOnde::mouseMoveEvent(QMouseEvent* event) {
    // Qt gives a move event no button of its own, so the held buttons are read with buttons()
    // where the press and release use button().
    fenetre_.PictureBMPTravail_MouseMove(0, BoutonsSouris(event->buttons()),
                                         EtatShiftSouris(event->modifiers()), float(event->position().x()),
                                         float(event->position().y()));
}

void VueFormeOnde::mouseReleaseEvent(QMouseEvent* event) {
    fenetre_.PictureBMPTravail_MouseUp(0, BoutonsSouris(event->button()), EtatShiftSouris(event->modifiers()),
                                       float(event->position().x()), float(event->position().y()));
}

void VueFormeOnde::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press of a double click is a press too: it sets the last click's x before the play.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton) fenetre_.PictureBMPTravail_DblClick(0);
}

ImageBouton::ImageBouton(bool jaune, QWidget* parent) : QLabel(parent) {
    setPixmap(Image(jaune));
    setFixedSize(41, 33);
    setCursor(Qt::PointingHandCursor);
}

void ImageBouton::mousePressEvent(QMouseEvent* event) {
    // The signal leaves on the press, without waiting for the release.
    if (event->button() == Qt::LeftButton) emit Click();
}
