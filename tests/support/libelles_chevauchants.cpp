/*
 * Finds captions drawn over neighbouring controls by comparing rectangles, all in the window's
 * coordinates. LegendeDe measures where a caption's text falls, PartieEnVue cuts that and each
 * control's rectangle down to what the enclosing frames show, and LibellesChevauchants tests every
 * visible caption against every visible control. The text is measured with the widget's current
 * font and geometry, so the window must have its final size and layout before the call.
 */
#include "support/libelles_chevauchants.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <optional>

namespace {

struct LegendeControle {
    QString texte;
    QRect zone; // where it is drawn, in the window
};

// The widget's caption; nothing for a widget without one.
std::optional<LegendeControle> LegendeDe(const QWidget* w, const QWidget* fenetre) {
    QString texte;
    QRect zone;
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        // The measure below is for one line starting at the left, so wrapped labels and those
        // without the left flag are passed over.
        if (l->text().isEmpty() || l->wordWrap() || !(l->alignment() & Qt::AlignLeft)) return std::nullopt;
        texte = l->text();
        zone = l->contentsRect();
        // Qt uses a negative indent to mean automatic; it counts as 0 here, so an indent of -1
        // with a margin of 4 moves the text 4 pixels.
        zone.setLeft(zone.left() + std::max(0, l->indent()) + l->margin());
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty()) return std::nullopt;
        texte = b->text();
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = texte;
        // The style gives the area beside the tick or dot, so the indicator is not taken for text.
        zone = b->style()->subElementRect(qobject_cast<const QCheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                                                            : QStyle::SE_RadioButtonContents,
                                          &option, b);
    } else {
        return std::nullopt;
    }
    // The mnemonic mark is not drawn and must not widen the text.
    texte.remove(u'&');
    // The text's own extent in its zone, as its alignment puts it.
    const Qt::Alignment alignement =
        qobject_cast<const QLabel*>(w) ? static_cast<const QLabel*>(w)->alignment() : Qt::AlignVCenter;
    const QFontMetrics mesure = w->fontMetrics();
    // The rectangle takes the text's size, not the zone's: a 120-pixel text in an 80-pixel label,
    // read left to right, sticks out by 40, and that overrun is what the search looks for.
    const QRect trace =
        QStyle::alignedRect(w->layoutDirection(), (alignement & Qt::AlignVertical_Mask) | Qt::AlignLeft,
                            QSize(mesure.horizontalAdvance(texte), mesure.height()), zone);
    return LegendeControle{texte, QRect(w->mapTo(fenetre, trace.topLeft()), trace.size())};
}

// A control a caption must stay off.
bool EstControle(const QWidget* w) {
    // Labels, check boxes and option buttons are not in this list, so two captions over each other
    // are not reported.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPushButton*>(w);
}

QString NomDuControle(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

QRect TraceDuLibelle(const QWidget* w, const QWidget* fenetre) {
    const auto legende = LegendeDe(w, fenetre);
    return legende ? legende->zone : QRect();
}

QRect PartieEnVue(const QWidget* w, const QWidget* fenetre, const QRect& zone) {
    QRect vue = zone;
    // Only frames strictly between the widget and the window cut the zone. A field at y 500 in a
    // page 300 high comes out empty.
    for (const QWidget* p = w->parentWidget(); p && p != fenetre; p = p->parentWidget())
        vue &= QRect(p->mapTo(fenetre, QPoint(0, 0)), p->size());
    return vue;
}

QStringList LibellesChevauchants(QWidget* fenetre, int ecart) {
    QStringList fautes;
    const QList<QWidget*> tous = fenetre->findChildren<QWidget*>();
    for (const QWidget* w : tous) {
        // isVisibleTo asks whether the widget would show if the window did, so the window itself
        // may still be hidden.
        if (!w->isVisibleTo(fenetre)) continue;
        const auto legende = LegendeDe(w, fenetre);
        if (!legende) continue;
        for (const QWidget* c : tous) {
            // A widget and the one that contains it overlap by nature, so such pairs are left out.
            if (c == w || !EstControle(c) || !c->isVisibleTo(fenetre) || w->isAncestorOf(c) ||
                c->isAncestorOf(w))
                continue;
            const QRect controle = PartieEnVue(c, fenetre, QRect(c->mapTo(fenetre, QPoint(0, 0)), c->size()));
            // The gap widens the caption sideways only. Text whose last pixel is at x 99 beside a
            // box starting at 102 passes with an ecart of 2 and is reported with 3, provided they
            // share some height.
            if (PartieEnVue(w, fenetre, legende->zone).adjusted(-ecart, 0, ecart, 0).intersects(controle))
                fautes << QStringLiteral("\"%1\" runs into %2").arg(legende->texte, NomDuControle(c));
        }
    }
    return fautes;
}
