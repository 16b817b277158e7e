/*
 * Binds each kind of Qt widget to its control with one pattern, in both directions. A montre
 * lambda copies the control's state into the widget; it runs once at binding, then at each
 * EtatChange. The operator's change comes back through a widget signal and Applique, which runs
 * the control's setter as a step of a Procedure. While montre writes, a QSignalBlocker silences
 * the widget, otherwise the copy could return to the control as an operator's change. The lambdas
 * hold the control by reference, and a connection ends when its widget or the control is
 * destroyed.
 */
#include "foundation/liaisons.h"

#include "foundation/erreurs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

void SuitEtat(QWidget* widget, Controle& controle) {
    widget->setEnabled(controle.Active());
    // A widget without a parent would become a window of its own when shown.
    if (widget->parentWidget()) widget->setVisible(controle.Visible());
}

// A change refused by the control (a value out of range) is reported as any failed step.
template <class F> void Applique(const char* nom, F&& f) {
    Procedure p(QString::fromLatin1(nom), Procedure::Trace::Aucune);
    p.Etape(10, std::forward<F>(f));
}

// The widget's items made the control's: those added at the end of the list are appended (a list is
// filled one item at a time, each addition a change); any other change rebuilds the widget's list.
void SuitItems(QComboBox* widget, const QStringList& items) {
    const int actuels = widget->count();
    // Stays true while the widget's items are the first ones of the control's: with a, b shown,
    // the list a, b, c only appends c, while a, c or a alone rebuilds. An identical list touches
    // nothing.
    bool debut = actuels <= items.size();
    for (int i = 0; debut && i < actuels; ++i)
        debut = widget->itemText(i) == items[i];
    if (!debut) {
        widget->clear();
        widget->addItems(items);
    } else if (actuels < items.size()) {
        widget->addItems(items.mid(actuels));
    }
}

} // namespace

void Lie(QCheckBox* widget, ControleCase& controle) {
    auto montre = [widget, &controle] {
        QSignalBlocker bloque(widget);
        // Tristate only while the control holds 2, so that clicks on a box at 0 or 1 toggle it
        // without passing through the partial state.
        widget->setTristate(controle.Valeur() == 2);
        // The numbers cross over: Qt's PartiallyChecked is 1 and Checked is 2, while the control
        // holds 1 for ticked and 2 for partial. A plain cast would swap them, here and in the
        // handler below.
        widget->setCheckState(controle.Valeur() == 1   ? Qt::Checked
                              : controle.Valeur() == 2 ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
        SuitEtat(widget, controle);
    };
    montre();
    QObject::connect(&controle, &Controle::EtatChange, widget, montre);
    QObject::connect(widget, &QCheckBox::stateChanged, &controle, [&controle](int etat) {
        Applique("Liaisons:Case", [&] {
            controle.DefinitValeur(etat == Qt::Checked ? 1 : etat == Qt::PartiallyChecked ? 2 : 0);
        });
    });
}

void MasqueMotDePasse(QLineEdit* widget, bool masque) {
    if (!widget) return;
    widget->setEchoMode(masque ? QLineEdit::Password : QLineEdit::Normal);
    const QString etoiles = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");
    // Compared first because montre comes here at every change and setting a style sheet restyles
    // the widget. The sheet replaces whatever the box had; it stays after unmasking, where the
    // Normal echo mode makes no use of it.
    if (masque && widget->styleSheet() != etoiles) widget->setStyleSheet(etoiles);
}

void Lie(QLineEdit* widget, ControleTexte& controle) {
    auto montre = [widget, &controle] {
        QSignalBlocker bloque(widget);
        MasqueMotDePasse(widget, controle.Masque);
        // A text the program writes shows from its start, as a text box shows a text set from code (a
        // long datagram's first tag, a path's drive): the end is reached by the operator's keys.
        if (widget->text() != controle.Texte()) {
            // Not reached when the control merely echoes what the operator typed, so the caret
            // stays where the editing is.
            widget->setText(controle.Texte());
            widget->setCursorPosition(0);
        }
        SuitEtat(widget, controle);
    };
    montre();
    QObject::connect(&controle, &Controle::EtatChange, widget, montre);
    QObject::connect(widget, &QLineEdit::textEdited, &controle, [&controle](const QString& texte) {
        Applique("Liaisons:Texte", [&] { controle.DefinitTexte(texte); });
    });
}

void Lie(QComboBox* widget, ControleCombo& controle) {
    auto montre = [widget, &controle] {
        QSignalBlocker bloque(widget);
        SuitItems(widget, controle.Items());
        widget->setCurrentIndex(controle.ListIndex());
        // Must follow setCurrentIndex, which puts the chosen item's text in the edit line; a free
        // text held by the control is then written over it.
        if (widget->isEditable() && widget->currentText() != controle.Texte())
            widget->setEditText(controle.Texte());
        SuitEtat(widget, controle);
    };
    montre();
    QObject::connect(&controle, &Controle::EtatChange, widget, montre);
    // Unlike currentIndexChanged, activated is sent only for the operator's choice, even when the
    // same item is picked again.
    QObject::connect(widget, &QComboBox::activated, &controle, [&controle](int index) {
        Applique("Liaisons:Combo", [&] { controle.DefinitListIndex(index); });
    });
    if (widget->isEditable())
        QObject::connect(widget, &QComboBox::editTextChanged, &controle, [&controle](const QString& texte) {
            Applique("Liaisons:Combo", [&] { controle.DefinitTexte(texte); });
        });
}

namespace {

// A multi-select list shows its flags as ticks.
void LieCases(QListWidget* widget, ControleListe& controle) {
    auto montre = [widget, &controle] {
        QSignalBlocker bloque(widget);
        // Only a different count rebuilds the list; texts changed under the same count are
        // rewritten in place by the loop below.
        if (widget->count() != controle.NbItems()) {
            widget->clear();
            for (const QString& item : controle.Items()) {
                auto* ligne = new QListWidgetItem(item, widget);
                ligne->setFlags(ligne->flags() | Qt::ItemIsUserCheckable);
            }
        }
        for (int i = 0; i < controle.NbItems(); ++i) {
            widget->item(i)->setText(controle.Item(i));
            widget->item(i)->setCheckState(controle.Selectionne(i) ? Qt::Checked : Qt::Unchecked);
        }
        SuitEtat(widget, controle);
    };
    montre();
    QObject::connect(&controle, &Controle::EtatChange, widget, montre);
    QObject::connect(
        widget, &QListWidget::itemChanged, &controle, [widget, &controle](QListWidgetItem* item) {
            // Qt sends itemChanged for a new text as well as for a tick, so this handler relies on
            // montre's writes being blocked.
            const int index = widget->row(item);
            Applique("Liaisons:Liste",
                     [&] { controle.DefinitSelectionne(index, item->checkState() == Qt::Checked); });
        });
}

// A list of one selection shows it as the selected line, kept in sight (a log's last line).
void LieSelection(QListWidget* widget, ControleListe& controle) {
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    auto montre = [widget, &controle] {
        QSignalBlocker bloque(widget);
        if (widget->count() != controle.NbItems()) {
            widget->clear();
            widget->addItems(controle.Items());
        }
        int choisi = -1;
        for (int i = 0; i < controle.NbItems(); ++i) {
            widget->item(i)->setText(controle.Item(i));
            if (controle.Selectionne(i)) choisi = i;
        }
        // If several items are flagged, the last one wins; each refresh scrolls back to it, even
        // if the operator had scrolled away.
        if (choisi >= 0) {
            widget->setCurrentRow(choisi);
            widget->scrollToItem(widget->item(choisi));
        } else {
            widget->clearSelection();
        }
        SuitEtat(widget, controle);
    };
    montre();
    QObject::connect(&controle, &Controle::EtatChange, widget, montre);
    QObject::connect(widget, &QListWidget::currentRowChanged, &controle, [&controle](int index) {
        // The row is -1 when no line is current, as in an emptied list, and there is then no item
        // to select.
        if (index >= 0) Applique("Liaisons:Liste", [&] { controle.DefinitSelectionne(index, true); });
    });
}

} // namespace

void Lie(QListWidget* widget, ControleListe& controle) {
    // Read once, at binding: a later change of mode would not rewire the list.
    if (controle.MultiSelection())
        LieCases(widget, controle);
    else
        LieSelection(widget, controle);
}

void Lie(const QList<QAbstractButton*>& boutons, ControleOptions& controle) {
    auto montre = [boutons, &controle] {
        for (int i = 0; i < boutons.size(); ++i) {
            QSignalBlocker bloque(boutons[i]);
            boutons[i]->setChecked(controle.Valeur(i));
            SuitEtat(boutons[i], controle);
            // Must come after SuitEtat, which enables the button by the group's state alone: in an
            // active group, an option whose own flag is off stays greyed.
            boutons[i]->setEnabled(controle.Active() && controle.ActiveElement(i));
        }
    };
    montre();
    for (int i = 0; i < boutons.size(); ++i) {
        QObject::connect(&controle, &Controle::EtatChange, boutons[i], montre);
        QObject::connect(boutons[i], &QAbstractButton::clicked, &controle,
                         [i, &controle] { Applique("Liaisons:Options", [&] { controle.Definit(i); }); });
    }
}
