#pragma once
// Return and Enter press a plain window's default button, as they do in a dialog: setDefault alone acts
// only inside a QDialog. The key that the focused control leaves (a text box, a list, a tree) climbs to
// the window and clicks its default button; on another button of the window that has the focus it
// clicks that button; the default button with the focus clicks itself. With Ctrl, Alt or Shift held
// the key is left alone.

#include <QObject>

class QWidget;

class BoutonParDefaut : public QObject {
public:
    // Owned by the window, whose default button is the one whose isDefault() is set when the key comes.
    explicit BoutonParDefaut(QWidget* fenetre);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QWidget* fenetre_;
};
