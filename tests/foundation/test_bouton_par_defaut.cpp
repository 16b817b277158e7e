// Return and Enter on a plain window press its default button, as in a dialog; held modifiers, a
// control that takes Return itself and a disabled default button leave the window as it is.

#include "foundation/bouton_par_defaut.h"
#include "support/touche_entree.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A plain window rather than a QDialog, so Qt does not press the default button on Return by
// itself. It holds controls that treat Return differently, and two buttons whose clicks are
// counted.
class FenetreSimple : public QWidget {
public:
    FenetreSimple() : QWidget(nullptr, Qt::Window) {
        auto* mise = new QVBoxLayout(this);
        ligne = new QLineEdit(this);
        texte = new QTextEdit(this);
        arbre = new QTreeWidget(this);
        autre = new QPushButton(QStringLiteral("Chercher"), this);
        fermer = new QPushButton(QStringLiteral("Fermer"), this);
        fermer->setDefault(true);
        // The casts give the braced list a single element type, which the loop needs.
        for (QWidget* w :
             {static_cast<QWidget*>(ligne), static_cast<QWidget*>(texte), static_cast<QWidget*>(arbre),
              static_cast<QWidget*>(autre), static_cast<QWidget*>(fermer)})
            mise->addWidget(w);
        QObject::connect(fermer, &QPushButton::clicked, this, [this] { ++fermetures; });
        QObject::connect(autre, &QPushButton::clicked, this, [this] { ++recherches; });
        new BoutonParDefaut(this);
        // Shown and its events run here, so a test gets a window ready for keys.
        show();
        QApplication::processEvents();
    }
    QLineEdit* ligne;
    QTextEdit* texte;
    QTreeWidget* arbre;
    QPushButton* autre;
    QPushButton* fermer;
    int fermetures = 0, recherches = 0;
};

TEST(BoutonParDefaut, ReturnAndEnterPressTheDefaultButtonOfAPlainWindow) {
    const struct {
        const char* nom;
        // A function rather than a pointer, because each case builds its own window and the
        // control does not exist yet when the table is written.
        QWidget* (*controle)(FenetreSimple&);
        int cle;
        Qt::KeyboardModifiers modificateurs;
        int fermetures;
    } cas[] = {
        {"Return in a text box", [](FenetreSimple& f) -> QWidget* { return f.ligne; }, Qt::Key_Return,
         Qt::NoModifier, 1},
        {"keypad Enter in a tree", [](FenetreSimple& f) -> QWidget* { return f.arbre; }, Qt::Key_Enter,
         Qt::KeypadModifier, 1},
        {"on the window", [](FenetreSimple& f) -> QWidget* { return &f; }, Qt::Key_Return, Qt::NoModifier, 1},
        {"Shift held", [](FenetreSimple& f) -> QWidget* { return f.ligne; }, Qt::Key_Return,
         Qt::ShiftModifier, 0},
        {"Ctrl held", [](FenetreSimple& f) -> QWidget* { return f.ligne; }, Qt::Key_Enter,
         Qt::ControlModifier, 0},
        {"a text that takes Return", [](FenetreSimple& f) -> QWidget* { return f.texte; }, Qt::Key_Return,
         Qt::NoModifier, 0},
        {"another key", [](FenetreSimple& f) -> QWidget* { return f.ligne; }, Qt::Key_A, Qt::NoModifier, 0},
    };
    for (const auto& c : cas) {
        // A new window for each case starts both counters at 0, so one case cannot hide another.
        FenetreSimple f;
        AppuieTouche(c.controle(f), c.cle, c.modificateurs);
        EXPECT_EQ(f.fermetures, c.fermetures) << c.nom;
        EXPECT_EQ(f.recherches, 0) << c.nom;
    }
}

TEST(BoutonParDefaut, AFocusedButtonIsPressedAndADisabledDefaultIsNot) {
    FenetreSimple f;
    f.activateWindow();
    f.autre->setFocus();
    QApplication::processEvents();
    // Without the focus really on this button, the next key would prove nothing, so the test stops
    // here.
    ASSERT_EQ(QApplication::focusWidget(), f.autre);
    AppuieTouche(f.autre, Qt::Key_Return);
    // The focused button wins over the default one: the search counter goes to 1 and the close
    // counter stays at 0.
    EXPECT_EQ(f.recherches, 1) << "the button that has the focus";
    EXPECT_EQ(f.fermetures, 0);
    f.fermer->setEnabled(false);
    // The key now goes to the text box, where an enabled default button would have been pressed;
    // the counter must stay at 0.
    AppuieTouche(f.ligne, Qt::Key_Return);
    EXPECT_EQ(f.fermetures, 0);
}

} // namespace
