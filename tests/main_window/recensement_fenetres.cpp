/*
 * Reads a table of window controls written as rows between vertical bars, and finds, drives and
 * inspects the live Qt widgets such rows describe. The reader turns each row into a
 * LigneRecensement, whose methods work out indexes, object names, expected state and kind of check
 * from the raw cell text each time they are asked. Other functions look up a control or menu entry
 * by object name, act on it as an operator would and hand back an undo, or ask Qt whether anything
 * listens to it. The last two write a window's real controls to a text file and its tab pages to
 * pictures. Everything from the lookups on works on live widgets, so it needs a running
 * QApplication.
 */
#include "main_window/recensement_fenetres.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>
#include <QTreeWidget>

namespace {

// "0-3", "5" or "0-1,4,6-7" as the indexes it names; nothing for a text that is not one.
std::optional<QList<int>> Plage(const QString& texte) {
    // Anchored at both ends, so a piece with anything besides a number or a pair of numbers makes
    // the whole text unreadable. An empty text fails too, since it splits into one empty piece.
    static const QRegularExpression forme(QStringLiteral(R"(^(\d+)(?:-(\d+))?$)"));
    QList<int> index;
    for (const QString& morceau : texte.split(u',')) {
        const auto m = forme.match(morceau.trimmed());
        if (!m.hasMatch()) return std::nullopt;
        const int debut = m.captured(1).toInt();
        // A lone number is a range of one: "5" gives 5 to 5. A reversed range such as "3-0" adds
        // nothing, so the caller may receive an empty list rather than no list.
        const int fin = m.captured(2).isEmpty() ? debut : m.captured(2).toInt();
        for (int i = debut; i <= fin; ++i)
            index << i;
    }
    return index;
}

// Matches the whole word exactly, so a caller trims first. No value means the text is not a single
// state, which lets Etat go on to read it as a list of parts.
std::optional<EtatAttendu> EtatNomme(const QString& mot) {
    if (mot == u"actif") return EtatAttendu::Actif;
    if (mot == u"inactif") return EtatAttendu::Inactif;
    if (mot == u"cache") return EtatAttendu::Cache;
    return std::nullopt;
}

// The signals an operator's action on a widget of that kind raises.
QStringList SignauxOperateur(const QWidget* w) {
    // The kinds are tried from the most derived to the most general: a check box is also an
    // abstract button, and list and tree widgets are also item views, so moving a general test up
    // would hide the finer lists. The signatures are in Qt's normalized form, without const,
    // references or spaces, because SignalConnecte looks them up by that exact text.
    if (qobject_cast<const QComboBox*>(w))
        return {QStringLiteral("activated(int)"), QStringLiteral("currentIndexChanged(int)"),
                QStringLiteral("editTextChanged(QString)"), QStringLiteral("textActivated(QString)")};
    if (qobject_cast<const QCheckBox*>(w))
        return {QStringLiteral("stateChanged(int)"), QStringLiteral("clicked(bool)"),
                QStringLiteral("toggled(bool)")};
    if (qobject_cast<const QAbstractButton*>(w))
        return {QStringLiteral("clicked(bool)"), QStringLiteral("toggled(bool)"), QStringLiteral("pressed()"),
                QStringLiteral("released()")};
    if (qobject_cast<const QLineEdit*>(w))
        return {QStringLiteral("textEdited(QString)"), QStringLiteral("textChanged(QString)"),
                QStringLiteral("editingFinished()"), QStringLiteral("returnPressed()")};
    if (qobject_cast<const QAbstractSlider*>(w))
        return {QStringLiteral("valueChanged(int)"), QStringLiteral("sliderReleased()"),
                QStringLiteral("actionTriggered(int)")};
    if (qobject_cast<const QListWidget*>(w))
        return {QStringLiteral("itemChanged(QListWidgetItem*)"),
                QStringLiteral("itemClicked(QListWidgetItem*)"),
                QStringLiteral("currentRowChanged(int)"),
                QStringLiteral("itemSelectionChanged()"),
                QStringLiteral("itemDoubleClicked(QListWidgetItem*)"),
                QStringLiteral("itemActivated(QListWidgetItem*)")};
    if (qobject_cast<const QTreeWidget*>(w))
        return {QStringLiteral("itemClicked(QTreeWidgetItem*,int)"),
                QStringLiteral("itemSelectionChanged()"),
                QStringLiteral("itemDoubleClicked(QTreeWidgetItem*,int)"),
                QStringLiteral("currentItemChanged(QTreeWidgetItem*,QTreeWidgetItem*)"),
                QStringLiteral("itemExpanded(QTreeWidgetItem*)"),
                QStringLiteral("itemActivated(QTreeWidgetItem*,int)"),
                QStringLiteral("itemChanged(QTreeWidgetItem*,int)")};
    if (qobject_cast<const QAbstractItemView*>(w))
        return {QStringLiteral("clicked(QModelIndex)"), QStringLiteral("doubleClicked(QModelIndex)"),
                QStringLiteral("activated(QModelIndex)"), QStringLiteral("pressed(QModelIndex)")};
    // A widget of the program's own that is clicked: its "Click" signal.
    return {QStringLiteral("Click()")};
}

} // namespace

// Tested by prefix, so words may follow, as in "absent" with a reason after it. Etat answers Actif
// for such a row, so this is the method that tells it apart.
bool LigneRecensement::LaisseDeCote() const {
    return etat.startsWith(u"absent") || etat.startsWith(u"dessin");
}

// An empty cell means one control without a number, shown by the single index -1. An unreadable
// cell gives an empty list instead, which the table reader reports as a fault.
QList<int> LigneRecensement::Index() const {
    if (elements.trimmed().isEmpty()) return {-1};
    return Plage(elements).value_or(QList<int>{});
}

// Index -1 gives the bare name, while index 3 gives the name followed by "_3".
QString LigneRecensement::NomObjet(int index) const {
    return index < 0 ? controle : controle + u'_' + QString::number(index);
}

// A single state word holds for every index. Otherwise the first part that names the index
// decides: with "0-1 actif; 2-3 inactif", index 2 is not in 0 to 1, is in 2 to 3, and so is
// Inactif. An index no part names is Actif, and so is -1, which no range can contain.
EtatAttendu LigneRecensement::Etat(int index) const {
    if (const auto seul = EtatNomme(etat.trimmed())) return *seul;
    // "0-1 actif; 2-3 inactif": the state of the part that names the element.
    for (const QString& partie : etat.split(u';')) {
        const QStringList mots = partie.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (mots.size() != 2) continue;
        const auto plage = Plage(mots[0]);
        const auto e = EtatNomme(mots[1]);
        if (plage && e && plage->contains(index)) return *e;
    }
    return EtatAttendu::Actif;
}

// Only the first word of the cell chooses the kind; the rest is left to Argument. An unknown or
// empty word gives Aucune.
GenreVerification LigneRecensement::Verification() const {
    const QString mot = verification.section(u' ', 0, 0);
    if (mot == u"signal") return GenreVerification::Signal;
    if (mot == u"marque") return GenreVerification::Marque;
    if (mot == u"trace") return GenreVerification::Trace;
    if (mot == u"question") return GenreVerification::Question;
    return GenreVerification::Aucune;
}

// Everything after the first space, so an argument may itself hold spaces; empty when the cell is
// a single word.
QString LigneRecensement::Argument() const {
    return verification.section(u' ', 1).trimmed();
}

// A file that cannot be opened gives an empty list, and the reason goes to fautes when the caller
// passed one. Without fautes, problems go unreported.
QList<LigneRecensement> LitRecensementFenetres(const QString& chemin, QStringList* fautes) {
    QList<LigneRecensement> lignes;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        if (fautes) *fautes << QStringLiteral("cannot read ") + chemin;
        return lignes;
    }
    int numero = 0;
    for (const QString& texte : QString::fromUtf8(fichier.readAll()).split(u'\n')) {
        // Counted before any line is skipped, so the number kept in a row is its place in the
        // file, starting at 1.
        ++numero;
        if (!texte.startsWith(u'|')) continue;
        // The first and last pieces lie outside the outer bars and are dropped, so a row of six
        // cells splits into eight pieces and keeps six.
        QStringList champs = texte.split(u'|');
        // "| a | b |" splits into "", " a ", " b ", "".
        champs = champs.mid(1, champs.size() - 2);
        for (QString& c : champs)
            c = c.trimmed().remove(u'`');
        // Tables of another width, the heading row and the dashed row under it are passed over
        // without a fault.
        if (champs.size() != 6 || champs[0] == u"window" || champs[0].startsWith(u'-')) continue;
        LigneRecensement l{champs[0], champs[1], champs[2], champs[3], champs[4], champs[5], numero};
        // A state holding a space is accepted here as a list of parts; its parts are only read
        // later, by Etat.
        const bool etatLu = l.LaisseDeCote() || EtatNomme(l.etat) || l.etat.contains(u' ');
        if (fautes && (l.Index().isEmpty() || !etatLu))
            *fautes << QStringLiteral("line %1: cannot read \"%2\"").arg(numero).arg(texte);
        // A row with a fault is kept as well, so the caller has to look at fautes and not at the
        // number of rows.
        lignes << l;
    }
    return lignes;
}

// Actionne's answer when the widget has no second choice to make, kept apart from its other
// refusals so that it can be compared.
const QString SansAutreChoix = QStringLiteral("nothing else to choose");

// The search goes through all descendants, including those of dialogs parented to this window, so
// each match must also have this window as its own. Null when no control of that name belongs to
// it.
QWidget* ControleDeFenetre(QWidget* fenetre, const QString& nom) {
    for (QWidget* w : fenetre->findChildren<QWidget*>(nom)) {
        // A menu of the window is a pop-up window of its own, held by one of the window's widgets.
        QWidget* porteur = qobject_cast<QMenu*>(w) ? w->parentWidget() : w;
        if (porteur && porteur->window() == fenetre) return w;
    }
    return nullptr;
}

namespace {

// A character typed at the end of the text, as the operator's typing writes it; what takes it back.
std::function<void()> Tape(const QString& avant, const std::function<void(const QString&)>& ecrit) {
    // The undo outlives this call, so it holds its own copies of the writer and of the old text:
    // "abc" becomes "abc1", then "abc" again.
    ecrit(avant + u'1');
    return [ecrit, avant] { ecrit(avant); };
}

} // namespace

// The window's own menus come first in the list, so they win when an entry of the same name exists
// elsewhere; top-level menus and their submenus follow. The menu's name is written only when an
// entry is found.
QAction* EntreeDeMenu(QWidget* fenetre, const QString& nom, QString* menu) {
    QList<QMenu*> menus = fenetre->findChildren<QMenu*>();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w)) menus << m << m->findChildren<QMenu*>();
    for (QMenu* m : menus)
        for (QAction* a : m->actions())
            if (a->objectName() == nom) {
                if (menu) *menu = m->objectName();
                return a;
            }
    return nullptr;
}

// An empty answer means the widget was driven; any other text says why it was not. The undo is set
// to a harmless one at once, so it can be called even after a refusal. It keeps plain pointers to
// the widget or its item, so it must run while they still exist.
QString Actionne(QWidget* w, std::function<void()>* retour) {
    std::function<void()> r;
    if (retour) *retour = [] {};
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() < 2) {
            if (!combo->isEditable()) return SansAutreChoix;
            r = Tape(combo->currentText(), [combo](const QString& t) {
                combo->setEditText(t);
                emit combo->editTextChanged(t);
            });
        } else {
            const int avant = combo->currentIndex();
            // Moves to the next entry and wraps round: with three entries, 2 leads to 0, and with
            // nothing chosen, -1 also leads to 0.
            const int i = (avant + 1) % combo->count();
            combo->setCurrentIndex(i);
            // Setting the index from code does not raise activated, which Qt keeps for the user's
            // own choice, so it is raised by hand.
            emit combo->activated(i);
            r = [combo, avant] {
                if (avant < 0) return;
                combo->setCurrentIndex(avant);
                emit combo->activated(avant);
            };
        }
    } else if (auto* bouton = qobject_cast<QAbstractButton*>(w)) {
        // An option already chosen: choosing it again changes nothing.
        if (qobject_cast<QRadioButton*>(bouton) && bouton->isChecked()) return SansAutreChoix;
        // A second click gives back the state of a check box or toggle, but cannot unselect a
        // radio button. A plain push button has no state to give back, so neither gets an undo.
        const bool coche = bouton->isCheckable() && !qobject_cast<QRadioButton*>(bouton);
        bouton->click();
        if (coche) r = [bouton] { bouton->click(); };
    } else if (auto* texte = qobject_cast<QLineEdit*>(w)) {
        if (texte->isReadOnly()) return QStringLiteral("a read-only text");
        r = Tape(texte->text(), [texte](const QString& t) {
            texte->setText(t);
            // setText raises textChanged but not textEdited, which Qt reserves for typing.
            emit texte->textEdited(t);
        });
    } else if (auto* curseur = qobject_cast<QAbstractSlider*>(w)) {
        // A slider already at its maximum steps down instead, so that its value can change: with a
        // step of 1 and a maximum of 10, 10 goes to 9 and the undo brings it back to 10.
        const bool monte = curseur->value() < curseur->maximum();
        curseur->triggerAction(monte ? QAbstractSlider::SliderSingleStepAdd
                                     : QAbstractSlider::SliderSingleStepSub);
        // The mouse let go over it, as at the end of the operator's move.
        const QPointF centre(curseur->width() / 2.0, curseur->height() / 2.0);
        QMouseEvent lache(QEvent::MouseButtonRelease, centre, curseur->mapToGlobal(centre), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        // triggerAction sends no mouse event, so code that waits for the button to be let go is
        // reached only by this one.
        QApplication::sendEvent(curseur, &lache);
        r = [curseur, monte] {
            curseur->triggerAction(monte ? QAbstractSlider::SliderSingleStepSub
                                         : QAbstractSlider::SliderSingleStepAdd);
        };
    } else if (auto* liste = qobject_cast<QListWidget*>(w)) {
        if (liste->count() == 0) return QStringLiteral("an empty list");
        QListWidgetItem* item = liste->item(0);
        if (item->flags() & Qt::ItemIsUserCheckable) {
            // Serves as both action and undo, as toggling twice brings back a checked or unchecked
            // item.
            const auto bascule = [item] {
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            };
            bascule();
            r = bascule;
        } else {
            liste->setCurrentItem(item);
            // Making the item current raises the selection signals but not itemClicked. This
            // branch leaves the undo empty, so the item stays current.
            emit liste->itemClicked(item);
        }
    } else if (auto* vue = qobject_cast<QAbstractItemView*>(w)) {
        // A press and a release on the list's first row, or in its empty area.
        const QRect ligne = vue->model() && vue->model()->rowCount() > 0
                                ? vue->visualRect(vue->model()->index(0, 0))
                                : vue->viewport()->rect();
        const QPointF centre = QRectF(ligne).center();
        // Sent to the viewport, which is what receives the mouse in an item view and whose
        // coordinates visualRect uses. Both events are needed at the same point, since the view
        // reports a click only when press and release fall on the same item.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, centre, vue->viewport()->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(vue->viewport(), &e);
        }
    } else if (qobject_cast<QLabel*>(w) || QString::fromLatin1(w->metaObject()->className()) == u"QWidget") {
        // A label or a picture that takes the operator's click: the same click again undoes it.
        auto clic = [w] {
            const QPointF centre(w->width() / 2.0, w->height() / 2.0);
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, centre, w->mapToGlobal(centre), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
                QApplication::sendEvent(w, &e);
            }
        };
        clic();
        r = clic;
    } else {
        // The class-name test before this is exact, so a subclass with its own meta-object ends
        // here unless an earlier branch took it.
        return QStringLiteral("a widget of a kind the census cannot drive (") +
               QString::fromLatin1(w->metaObject()->className()) + u')';
    }
    // Calling an empty std::function throws, so an action without an undo hands back one that does
    // nothing.
    if (retour) *retour = r ? r : [] {};
    return {};
}

// QObject's question whether a signal has a receiver, which it keeps for its subclasses: its member
// pointer taken through a class that makes it public is QObject's own.
struct LecteurConnexions : QObject {
    using QObject::isSignalConnected;
    using QObject::receivers;
};

bool ActionConnectee(QAction* a) {
    // Each menu or bar that shows the entry listens to its choice itself: a handler is a receiver more.
    const auto recepteurs = &LecteurConnexions::receivers;
    // The receivers must outnumber the places that show the entry: in two menus with one handler,
    // 3 is more than 2, while two menus alone give 2. An entry that opens a submenu counts as
    // connected without any handler.
    return (a->*recepteurs)(SIGNAL(triggered(bool))) > a->associatedObjects().size() || a->menu() != nullptr;
}

// Asks only whether a receiver exists; nothing is raised and no handler runs.
bool SignalConnecte(QWidget* w) {
    const auto connecte = &LecteurConnexions::isSignalConnected;
    const auto ecoute = [&](QObject* o, const QStringList& signaux) {
        const QMetaObject* meta = o->metaObject();
        for (const QString& signature : signaux) {
            const int index = meta->indexOfSignal(signature.toLatin1().constData());
            // A signal the object's class does not have gives -1 and is passed over, so one list
            // can serve classes that differ slightly.
            if (index >= 0 && (o->*connecte)(meta->method(index))) return true;
        }
        return false;
    };
    if (ecoute(w, SignauxOperateur(w))) return true;
    // An option of a group: the group's signals stand for its buttons'.
    auto* bouton = qobject_cast<QAbstractButton*>(w);
    return bouton && bouton->group() &&
           ecoute(bouton->group(),
                  {QStringLiteral("idClicked(int)"), QStringLiteral("buttonClicked(QAbstractButton*)"),
                   QStringLiteral("idToggled(int,bool)"),
                   QStringLiteral("buttonToggled(QAbstractButton*,bool)")});
}

namespace {

// Other kinds of widget give an empty text.
QString TexteDuControle(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return {};
}

} // namespace

// Opens the file for appending, so calls for several windows add to one listing, and a repeated
// run adds its lines after the old ones. A file that cannot be opened leaves nothing written.
void EcritWidgetsNommes(QWidget* fenetre, const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QTextStream sortie(&f);
    for (QWidget* w : fenetre->findChildren<QWidget*>()) {
        // With this variable set, unnamed widgets are listed too, except bare containers and page
        // stacks. Names starting with "qt_", which Qt gives its internal parts, stay out either
        // way.
        const bool tout = qEnvironmentVariableIsSet("ZQ3_RECENSEMENT_TOUT");
        if ((w->objectName().isEmpty() && !tout) || w->objectName().startsWith(u"qt_") ||
            w->window() != fenetre)
            continue;
        if (w->objectName().isEmpty() && (qobject_cast<QStackedWidget*>(w) ||
                                          QString::fromLatin1(w->metaObject()->className()) == u"QWidget"))
            continue;
        QStringList titres;
        // A tab page is a child of the stack inside its QTabWidget, so a parent that is such a
        // stack marks the current widget as a page. Climbing goes from the inside out, and
        // prepending puts the outermost tab first.
        for (QWidget* enfant = w; enfant && enfant != fenetre; enfant = enfant->parentWidget()) {
            auto* pile = qobject_cast<QStackedWidget*>(enfant->parentWidget());
            auto* onglets = pile ? qobject_cast<QTabWidget*>(pile->parentWidget()) : nullptr;
            if (onglets) titres.prepend(onglets->tabText(onglets->indexOf(enfant)).remove(u'&'));
        }
        sortie << fenetre->objectName() << " | "
               << (titres.isEmpty() ? QStringLiteral("-") : titres.join(" > ")) << " | " << w->objectName()
               << " | " << w->metaObject()->className() << " | " << (w->isEnabled() ? "actif" : "inactif")
               << " | " << (w->isHidden() ? "cache" : "montre") << " | "
               << (SignalConnecte(w) ? "signal" : "-") << " | " << TexteDuControle(w).left(40) << '\n';
    }
    // Menu entries use the same columns, with the menu's name where the tab titles stand for a
    // widget.
    for (QMenu* m : fenetre->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            sortie << fenetre->objectName() << " | " << m->objectName() << " | " << a->objectName()
                   << " | QAction | " << (a->isEnabled() ? "actif" : "inactif") << " | "
                   << (a->isVisible() ? "montre" : "cache") << " | " << (ActionConnectee(a) ? "signal" : "-")
                   << " | " << a->text().left(40) << '\n';
}

// Changes the selected tabs as it goes and leaves each tab widget on its last page.
void CapturePages(QWidget* fenetre, const QString& dossier) {
    int n = 0;
    const auto prend = [&](const QString& titre) {
        // Lets pending layout and tab changes take effect before the picture is taken.
        QApplication::processEvents();
        // The running number is shared by the whole window, so two tabs with the same title still
        // get different files.
        fenetre->grab().save(
            QStringLiteral("%1/%2_%3_%4.png").arg(dossier, fenetre->objectName()).arg(n++).arg(titre), "PNG");
    };
    prend(QStringLiteral("fenetre"));
    for (QTabWidget* onglets : fenetre->findChildren<QTabWidget*>()) {
        if (onglets->window() != fenetre) continue;
        for (int i = 0; i < onglets->count(); ++i) {
            // The tabs that hold this tab widget chosen first.
            for (QWidget* w = onglets; w && w != fenetre; w = w->parentWidget()) {
                auto* pile = qobject_cast<QStackedWidget*>(w->parentWidget());
                if (auto* parent = pile ? qobject_cast<QTabWidget*>(pile->parentWidget()) : nullptr)
                    parent->setCurrentWidget(w);
            }
            onglets->setCurrentIndex(i);
            // The title goes into the file name, so the shortcut mark is dropped and spaces become
            // underscores.
            prend(onglets->tabText(i).remove(u'&').replace(u' ', u'_'));
        }
    }
}
