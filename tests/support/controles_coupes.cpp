/*
 * Lists what a window shows cut or misplaced, one line of text per fault. ControlesCoupes walks
 * the visible controls once, checking each against its frames, its own text and its columns or
 * tabs, then compares the captions and the rows across the window. ControlesCoupesDesOnglets
 * repeats that walk for the combinations of tab pages, switching the real tabs and putting them
 * back afterwards. Sizes come from the widgets' current geometry, style and font, so the window
 * must be shown and laid out first.
 */
#include "support/controles_coupes.h"

#include "support/libelles_chevauchants.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <cstdlib>

namespace {

// The text a control is judged on. Kinds not listed give an empty string, which TexteCoupe takes
// as nothing to cut.
QString TexteMontre(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().isEmpty() ? e->placeholderText() : e->displayText();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

// Names a control in a fault: its object name, or its class when it has none, then its text if
// any, as in QPushButton "OK".
QString Nom(const QWidget* w) {
    QString nom =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const QString texte = TexteMontre(w); !texte.isEmpty()) nom += QStringLiteral(" \"%1\"").arg(texte);
    return nom;
}

// The page of a scroll area (or the rows of a list) moves under its view: the view's own checks cover it.
bool EstVueDefilee(const QWidget* w) {
    // A scroll area's viewport is its direct child, so the parent alone tells whether `w` is one.
    const auto* zone =
        w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return zone && zone->viewport() == w;
}

// The first frame, from the control up to the window, that the control overflows.
const QWidget* CadreDepasse(const QWidget* w, const QWidget* fenetre) {
    // The rectangle starts in the control's own coordinates and is moved into those of each parent
    // in turn, so it can be compared with that parent's rect. The window is the last frame
    // compared.
    QRect r = w->rect();
    for (const QWidget* c = w; c != fenetre && c->parentWidget(); c = c->parentWidget()) {
        const QWidget* parent = c->parentWidget();
        r.translate(c->pos());
        // Stops before comparing a scrolled page with its viewport, since lying outside it is
        // normal there. The frames inside the page have been checked by then.
        if (EstVueDefilee(parent)) return nullptr;
        if (!parent->rect().contains(r)) return parent;
    }
    return nullptr;
}

QString Manque(const QWidget* w, int besoin, int place) {
    return QStringLiteral("%1 needs %2 px and has %3").arg(Nom(w)).arg(besoin).arg(place);
}

// A caption, value or title that its control shows in part; empty when it shows it whole.
QString TexteCoupe(const QWidget* w) {
    const QString texte = TexteMontre(w);
    const QFontMetrics fm = w->fontMetrics();
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (texte.isEmpty()) return {};
        if (l->wordWrap()) {
            // A wrapped label adapts to its width, so only the height its lines take at that width
            // can be lacking.
            const int hauteur = l->heightForWidth(l->width());
            return hauteur > l->height() ? Manque(w, hauteur, l->height()) + QStringLiteral(" of height")
                                         : QString();
        }
        // Without wrapping the size hint holds the whole text. The width is tested first, and a
        // label short both ways gives one fault.
        const QSize voulu = l->sizeHint();
        if (voulu.width() > l->width()) return Manque(w, voulu.width(), l->width());
        if (voulu.height() > l->height())
            return Manque(w, voulu.height(), l->height()) + QStringLiteral(" of height");
        return {};
    }
    if (qobject_cast<const QPushButton*>(w)) {
        if (texte.isEmpty()) return {};
        const int marge = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        // The "&" that marks a shortcut takes no room on the button, so "&Save" is measured as
        // "Save".
        const int besoin = fm.horizontalAdvance(QString(texte).remove(u'&')) + marge;
        return besoin > w->width() ? Manque(w, besoin, w->width()) : QString();
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // Of the remaining buttons only check boxes and radio buttons are measured; a tool button,
        // for one, is passed over.
        if (texte.isEmpty() || !(qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)))
            return {};
        const QSize voulu = b->sizeHint();
        if (voulu.width() > b->width()) return Manque(w, voulu.width(), b->width());
        return {};
    }
    if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        if (texte.isEmpty()) return {};
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        // The style gives the field left for the text once the arrow and frame are taken off, so
        // the measure follows the style in use.
        const QRect champ =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const int besoin = fm.horizontalAdvance(texte) + 2;
        return besoin > champ.width() ? Manque(w, besoin, champ.width()) + QStringLiteral(" in its field")
                                      : QString();
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (texte.isEmpty()) return {};
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QMargins marges = e->textMargins();
        // The room for text is the style's contents rectangle less the box's own text margins and
        // 4 px: contents of 100 px with no margins leave 96.
        const int place = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() -
                          marges.left() - marges.right() - 4;
        const int besoin = fm.horizontalAdvance(texte) + 1;
        return besoin > place ? Manque(w, besoin, place) + QStringLiteral(" in its box") : QString();
    }
    if (qobject_cast<const QGroupBox*>(w)) {
        const int besoin = fm.horizontalAdvance(texte) + 14;
        return !texte.isEmpty() && besoin > w->width()
                   ? Manque(w, besoin, w->width()) + QStringLiteral(" for its title")
                   : QString();
    }
    return {};
}

// The columns of a list or a table that show their cells or headings in part, the tabs that a tab bar
// scrolls out of sight, a page that scrolls sideways.
QStringList VuesCoupees(const QWidget* w) {
    QStringList fautes;
    if (const auto* zone = qobject_cast<const QScrollArea*>(w); zone && zone->widget()) {
        // Only widths are compared: a page taller than its view is no fault.
        const int page = zone->widget()->width(), vue = zone->viewport()->width();
        if (page > vue) fautes << Manque(zone->widget(), page, vue) + QStringLiteral(" of its view's width");
    }
    if (const auto* barre = qobject_cast<const QTabBar*>(w))
        for (int i = 0; i < barre->count(); ++i)
            if (!barre->rect().contains(barre->tabRect(i)))
                fautes << QStringLiteral("%1: tab \"%2\" out of sight").arg(Nom(w), barre->tabText(i));
    const QHeaderView* entete = nullptr;
    if (const auto* arbre = qobject_cast<const QTreeView*>(w)) entete = arbre->header();
    if (const auto* table = qobject_cast<const QTableView*>(w)) entete = table->horizontalHeader();
    if (entete) {
        // The cast holds because `entete` is set only for a tree or a table, and both are item
        // views.
        const auto* vue = static_cast<const QAbstractItemView*>(w);
        for (int c = 0; c < entete->count(); ++c) {
            const int largeur = entete->sectionSize(c);
            // A hidden column, or one of no width, shows nothing that could be cut.
            if (entete->isSectionHidden(c) || largeur == 0) continue;
            int besoin = vue->sizeHintForColumn(c);
            // The heading counts only when the header is shown; the column then needs the wider of
            // its cells and its heading.
            if (entete->isVisible()) besoin = std::max(besoin, entete->sectionSizeHint(c));
            const QString titre =
                vue->model() ? vue->model()->headerData(c, Qt::Horizontal).toString() : QString();
            if (besoin > largeur)
                fautes << QStringLiteral("%1: column \"%2\" needs %3 px and has %4")
                              .arg(Nom(w), titre)
                              .arg(besoin)
                              .arg(largeur);
        }
    } else if (const auto* liste = qobject_cast<const QListView*>(w);
               liste && liste->viewMode() == QListView::ListMode) {
        // A list in this mode has one column of rows, so the widest row's hint is compared with
        // the viewport, which leaves out frame and scroll bar.
        const int besoin = liste->sizeHintForColumn(0), place = liste->viewport()->width();
        if (besoin > place) fautes << Manque(w, besoin, place) + QStringLiteral(" for its rows");
    }
    return fautes;
}

// The room a caption keeps from a control beside it, and how far apart two controls of one row may stand.
constexpr int kEcartLegende = 3;
constexpr int kEcartDansLigne = 24;
// How far, in pixels, the middles of two controls side by side may lie apart and still read as one row.
constexpr int kDecalageLigne = 2;

// A control that stands on one line of a row: a caption, a box, a list to drop, a button.
bool EstDUneLigne(const QWidget* w) {
    // Keeps tall controls out of the row check, as their middles say nothing about a row. With a
    // font 16 px high the limit is 2 * 16 + 12 = 44 px.
    if (w->height() > 2 * w->fontMetrics().height() + 12) return false;
    if (const auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty() && !l->wordWrap();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPushButton*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// Each control of one line against its nearest neighbour on its left in the same band: the two stand in
// one row, so their middles (a label's, that of its text) are level.
QStringList HorsDeLigne(const QList<const QWidget*>& controles, const QWidget* fenetre,
                        const std::function<bool(const QWidget*)>& retenu) {
    QStringList fautes;
    // Window coordinates, so that controls held by different parents can be compared.
    const auto zone = [fenetre](const QWidget* w) { return QRect(w->mapTo(fenetre, QPoint()), w->size()); };
    const auto enVue = [&](const QWidget* w) { return PartieEnVue(w, fenetre, zone(w)); };
    for (const QWidget* w : controles) {
        // The filter applies to the control being judged, not to its neighbours: a control it
        // drops can still be the reference for one it keeps.
        if (retenu && !retenu(w)) continue;
        const QRect r = zone(w);
        if (enVue(w).isEmpty()) continue;
        const QWidget* voisin = nullptr;
        // One more than the widest gap allowed, because the test below is strict: a gap of 24
        // passes, 25 does not.
        int plusPetitEcart = kEcartDansLigne + 1;
        for (const QWidget* v : controles) {
            const QRect rv = zone(v);
            if (enVue(v).isEmpty()) continue;
            // QRect::right() is the last pixel inside, hence the extra 1: a neighbour at 0, 100 px
            // wide, ends at 99, and a control at 110 stands 10 px away.
            const int ecart = r.left() - rv.right() - 1;
            // Passes over the control itself, those overlapping it or on its right, those farther
            // than the best so far, and those sharing no line of pixels with it.
            if (v == w || ecart < 0 || ecart >= plusPetitEcart || rv.top() > r.bottom() ||
                r.top() > rv.bottom())
                continue;
            plusPetitEcart = ecart;
            voisin = v;
        }
        if (!voisin) continue;
        const QRect rv = zone(voisin);
        // A caption reads where its text is drawn; twice the middles, so that halves of odd heights count.
        const auto milieu = [&](const QWidget* c, const QRect& boite) {
            const QRect trace = qobject_cast<const QLabel*>(c) ? TraceDuLibelle(c, fenetre) : QRect();
            // A label whose drawn text gives no rectangle falls back on its box, as the other
            // controls do.
            const QRect lu = trace.isEmpty() ? boite : trace;
            return 2 * lu.top() + lu.height();
        };
        const int decalage = milieu(w, r) - milieu(voisin, rv);
        // Both sides are doubled. Boxes 21 px high at y 10 and 12 give 41 and 45, a difference of
        // 4, still level; at y 13 the difference is 6, a fault.
        if (std::abs(decalage) > 2 * kDecalageLigne)
            fautes << QStringLiteral("%1 at y %2 is out of the row of %3 at y %4")
                          .arg(Nom(w))
                          .arg(r.top())
                          .arg(Nom(voisin))
                          .arg(rv.top());
    }
    return fautes;
}

// A tab widget on a page of another one below `racine`.
bool SousAutresOnglets(const QTabWidget* onglets, const QWidget* racine) {
    for (const QWidget* p = onglets->parentWidget(); p && p != racine; p = p->parentWidget())
        if (qobject_cast<const QTabWidget*>(p)) return true;
    return false;
}

// Takes the first tab widget still waiting, shows each of its pages and recurses with the others.
// `restants` is a copy, so each branch consumes its own list; `chemin` gathers the titles of the
// pages chosen so far.
void ParcourtOnglets(QWidget* fenetre, QList<QTabWidget*> restants, const QString& chemin,
                     QStringList& fautes) {
    // Every tab widget on the path now has its page chosen, so the window is measured once in this
    // state.
    if (restants.isEmpty()) {
        for (const QString& faute : ControlesCoupes(fenetre))
            fautes << (chemin.isEmpty() ? faute : chemin + QStringLiteral(": ") + faute);
        return;
    }
    QTabWidget* onglets = restants.takeFirst();
    const int avant = onglets->currentIndex();
    for (int i = 0; i < onglets->count(); ++i) {
        onglets->setCurrentIndex(i);
        // Lets the new page be laid out and shown before its controls are measured and its inner
        // tabs tested for visibility.
        QApplication::processEvents();
        // Each page starts again from the same waiting list, so tab widgets side by side are
        // combined: 3 pages and 2 pages give 6 measures.
        QList<QTabWidget*> suivants = restants;
        // The tabs on this page; those on their own pages wait for their turn.
        for (QTabWidget* dedans : onglets->widget(i)->findChildren<QTabWidget*>())
            if (dedans->isVisible() && !SousAutresOnglets(dedans, onglets->widget(i))) suivants << dedans;
        const QString page = onglets->tabText(i);
        ParcourtOnglets(fenetre, suivants, chemin.isEmpty() ? page : chemin + QStringLiteral(" > ") + page,
                        fautes);
    }
    // Back to the page found on entry, so that the next branch and the caller find the window as
    // it was.
    onglets->setCurrentIndex(avant);
    QApplication::processEvents();
}

} // namespace

QStringList ControlesCoupes(QWidget* fenetre, const std::function<bool(const QWidget*)>& retenu) {
    QStringList fautes;
    QList<const QWidget*> dUneLigne;
    for (const QWidget* w : fenetre->findChildren<QWidget*>()) {
        // Children that are windows of their own, such as dialogs, are not part of this window's
        // layout.
        if (!w->isVisible() || w->isWindow()) continue;
        // Gathered before the filter, since HorsDeLigne needs every possible neighbour.
        if (EstDUneLigne(w)) dUneLigne << w;
        if (retenu && !retenu(w)) continue;
        if (const QWidget* cadre = CadreDepasse(w, fenetre))
            fautes << QStringLiteral("%1 at %2,%3 %4x%5 stands out of %6")
                          .arg(Nom(w))
                          .arg(w->mapTo(fenetre, QPoint()).x())
                          .arg(w->mapTo(fenetre, QPoint()).y())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(Nom(cadre));
        if (const QString coupe = TexteCoupe(w); !coupe.isEmpty()) fautes << coupe;
        fautes << VuesCoupees(w);
    }
    // This check takes no filter, so it runs only when the whole window is looked at.
    if (!retenu) fautes << LibellesChevauchants(fenetre, kEcartLegende);
    fautes << HorsDeLigne(dUneLigne, fenetre, retenu);
    return fautes;
}

QStringList ControlesCoupesDesOnglets(QWidget* fenetre) {
    QList<QTabWidget*> premiers;
    // Only the outermost visible tab widgets start the walk; the nested ones are added when the
    // page that holds them is shown.
    for (QTabWidget* onglets : fenetre->findChildren<QTabWidget*>())
        if (onglets->isVisible() && !SousAutresOnglets(onglets, fenetre)) premiers << onglets;
    QStringList fautes;
    ParcourtOnglets(fenetre, premiers, {}, fautes);
    return fautes;
}

QString TexteCoupeDe(const QWidget* controle) {
    return TexteCoupe(controle);
}
