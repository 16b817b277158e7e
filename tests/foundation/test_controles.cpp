/*
 * Drives the check box, combo, list, option group and text controls, first alone and then tied to
 * Qt widgets by Lie. The tests without widgets count SurClick calls, which shows when a change
 * runs the handler, and read the error number that a refused value raises. In the tests with
 * widgets, a setter on the control has to show in the widget, and a change made in the widget has
 * to come back to the control. Each test builds its own controls, so no control state passes from
 * one to the next.
 */
#include "foundation/controles.h"
#include "foundation/erreurs.h"
#include "foundation/liaisons.h"
#include "support/racine_temporaire.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

class ControlesTest : public TestAvecRacine {};

TEST_F(ControlesTest, CheckBoxRunsItsClickOnlyOnARealChange) {
    ControleCase c;
    int clicks = 0;
    c.SurClick = [&] { ++clicks; };
    // A new control already holds 0, so writing 0 is no change and runs no handler.
    c.DefinitValeur(0);
    EXPECT_EQ(clicks, 0);
    c.DefinitValeur(1);
    c.DefinitValeur(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(c.Cochee());
    // A refused value raises 380 before anything is stored: the value is still the 1 set earlier.
    // The ASSERT_TRUE guards the dereference of e.
    auto e = Essaie([&] { c.DefinitValeur(3); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Numero(), 380);
    EXPECT_EQ(c.Valeur(), 1);
}

TEST_F(ControlesTest, DropDownListTakesOnlyItsOwnTexts) {
    ControleCombo c;
    for (const char* t : {"4", "6", "8"})
        c.AjouteItem(t);
    int clicks = 0;
    c.SurClick = [&] { ++clicks; };
    c.DefinitTexte("6");
    EXPECT_EQ(c.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    // An unknown text raises 383, an index past the end raises 380, and both leave the selection
    // on "6".
    auto e = Essaie([&] { c.DefinitTexte("7"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Numero(), 383);
    EXPECT_EQ(c.ListIndex(), 1);
    EXPECT_EQ(Essaie([&] { c.DefinitListIndex(3); })->Numero(), 380);
    // Index -1 clears the selection and counts as a change. The total of 2 is the choice of "6"
    // plus this one; the two refused calls added nothing.
    c.DefinitListIndex(-1);
    EXPECT_EQ(c.Texte(), "");
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlesTest, EditableComboKeepsAnyText) {
    ControleCombo c(true);
    c.AjouteItem("Alpha");
    // The match ignores case, so "alpha" selects "Alpha" at index 0. A text that matches no item
    // is kept as typed, with index -1.
    c.DefinitTexte("alpha");
    EXPECT_EQ(c.ListIndex(), 0);
    c.DefinitTexte("Free text");
    EXPECT_EQ(c.ListIndex(), -1);
    EXPECT_EQ(c.Texte(), "Free text");
}

TEST_F(ControlesTest, ListAndOptionsRunTheirClicks) {
    ControleListe l;
    l.AjouteItem("a");
    l.AjouteItem("b");
    QList<int> vus;
    l.SurClick = [&] { vus << l.ListIndex(); };
    l.DefinitSelectionne(1, true);
    // Neither selecting item 1 again nor clearing item 0, which was not selected, is a change.
    // ListIndex() already gives the new item when the handler reads it.
    l.DefinitSelectionne(1, true);
    l.DefinitSelectionne(0, false);
    EXPECT_EQ(vus, QList<int>({1}));

    ControleOptions o(3);
    QList<int> options;
    o.SurClick = [&](int i) { options << i; };
    o.Definit(2);
    o.Definit(2);
    o.Definit(0);
    EXPECT_EQ(options, QList<int>({2, 0}));
    // Three options have indexes 0 to 2, so 3 is the first one refused, here with 340.
    EXPECT_EQ(Essaie([&] { o.Definit(3); })->Numero(), 340);
}

// Each option button is enabled on its own; its widget shows it, under the group's own state.
TEST_F(ControlesTest, OptionButtonsAreEnabledOneByOne) {
    // The page owns the buttons and is declared before the group, so the widgets are destroyed
    // after the control bound to them.
    QWidget page;
    QList<QAbstractButton*> boutons{new QRadioButton(&page), new QRadioButton(&page)};
    ControleOptions o(2);
    Lie(boutons, o);
    o.DefinitActiveElement(1, false);
    EXPECT_TRUE(o.ActiveElement(0));
    EXPECT_FALSE(o.ActiveElement(1));
    EXPECT_TRUE(boutons[0]->isEnabled());
    EXPECT_FALSE(boutons[1]->isEnabled());
    // Turning the group off greys button 0 although its own state is still on. Turning it on again
    // leaves button 1 to its own state, which is why that one is set back separately.
    o.DefinitActive(false);
    EXPECT_FALSE(boutons[0]->isEnabled());
    o.DefinitActive(true);
    o.DefinitActiveElement(1, true);
    EXPECT_TRUE(boutons[1]->isEnabled());
    EXPECT_EQ(Essaie([&] { o.DefinitActiveElement(2, false); })->Numero(), 340);
}

TEST_F(ControlesTest, WidgetsFollowTheControlAndCarryTheOperatorsChangesBack) {
    QWidget page;
    auto* caseW = new QCheckBox(&page);
    auto* texteW = new QLineEdit(&page);
    auto* comboW = new QComboBox(&page);
    auto* listeW = new QListWidget(&page);
    ControleCase c;
    ControleTexte t;
    ControleCombo co;
    ControleListe li;
    // The items go in before Lie, so binding has to show what the control already holds; the later
    // count of 2 depends on it.
    co.AjouteItem("x");
    co.AjouteItem("y");
    li.AjouteItem("p");
    Lie(caseW, c);
    Lie(texteW, t);
    Lie(comboW, co);
    Lie(listeW, li);

    int clicks = 0;
    c.SurClick = [&] { ++clicks; };
    c.DefinitValeur(1);
    EXPECT_TRUE(caseW->isChecked());
    c.DefinitActive(false);
    EXPECT_FALSE(caseW->isEnabled());
    // Qt ignores click() on a disabled button, so the widget is enabled directly to let the click
    // through. The second of the two clicks counted comes from it.
    caseW->setEnabled(true);
    caseW->click();
    EXPECT_EQ(c.Valeur(), 0);
    EXPECT_EQ(clicks, 2);

    // Masque changes after the binding, and the echo mode is read once a text has been set as
    // well.
    t.Masque = true;
    t.DefinitTexte("secret");
    EXPECT_EQ(texteW->text(), "secret");
    EXPECT_EQ(texteW->echoMode(), QLineEdit::Password);

    co.DefinitListIndex(1);
    EXPECT_EQ(comboW->currentIndex(), 1);
    EXPECT_EQ(comboW->count(), 2);

    li.DefinitSelectionne(0, true);
    EXPECT_EQ(listeW->item(0)->checkState(), Qt::Checked);
    listeW->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(li.Selectionne(0));
}

// A list filled item by item reaches its widget one row at a time (a bank list's 90 labels were
// 4 000 rows rebuilt); any other change of the list shows the list as it now is.
TEST_F(ControlesTest, AComboWidgetTakesTheItemsAddedAtTheEndAsTheyComeAndFollowsAnyOtherChange) {
    QWidget page;
    auto* comboW = new QComboBox(&page);
    ControleCombo co;
    Lie(comboW, co);
    int ajoutees = 0, retirees = 0;
    // Both ends of the range are included, so rows 0 to 0 count as one. Counting rows instead of
    // signals shows a rebuild even if it arrives as one large insertion.
    QObject::connect(
        comboW->model(), &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int premiere, int derniere) { ajoutees += derniere - premiere + 1; });
    QObject::connect(
        comboW->model(), &QAbstractItemModel::rowsRemoved,
        [&](const QModelIndex&, int premiere, int derniere) { retirees += derniere - premiere + 1; });
    QStringList attendus;
    for (int i = 1; i <= 90; ++i) {
        co.AjouteItem(QStringLiteral("Banque %1").arg(i));
        attendus << QStringLiteral("Banque %1").arg(i);
    }
    co.DefinitListIndex(41);
    auto items = [&] {
        QStringList l;
        for (int i = 0; i < comboW->count(); ++i)
            l << comboW->itemText(i);
        return l;
    };
    EXPECT_EQ(items(), attendus);
    // Rebuilding the widget at each addition would insert 1 + 2 + ... + 90 = 4095 rows and remove
    // the earlier ones each time.
    EXPECT_EQ(ajoutees, 90);
    EXPECT_EQ(retirees, 0);
    EXPECT_EQ(comboW->currentIndex(), 41);
    // Emptied and filled with other items, then an item the list did not end with.
    co.Vide();
    EXPECT_EQ(comboW->count(), 0);
    EXPECT_EQ(comboW->currentIndex(), -1);
    for (const char* t : {"A", "B", "C"})
        co.AjouteItem(QString::fromLatin1(t));
    EXPECT_EQ(items(), (QStringList{"A", "B", "C"}));
    co.DefinitListIndex(2);
    EXPECT_EQ(comboW->currentText(), "C");
}
