#pragma once
// The settings window: a dialog of tabbed pages that shows the settings store and edits it. Each of
// its widgets is bound to the store's control of the same name (an element of an array carries "_"
// and its index: "CheckComportement_0"), so the window shows every change of the store and the
// operator's changes run the store's change actions. The store lives on when the window closes.

#include <QDialog>

class FrmSetup;
class QTabWidget;

class FenetreSetup : public QDialog {
    Q_OBJECT
public:
    explicit FenetreSetup(FrmSetup& setup, QWidget* proprietaire = nullptr);
    ~FenetreSetup() override;

    QTabWidget* Onglets() const { return onglets_; }

    // The look of the window's panels: header shaded from near white to dark grey, a thin dark
    // border, bold Arial (the cue panel in large rounded letters); the first tab shown.
    void Restyle();
    // The output device lists drop down wide enough to read their devices.
    void ElargitListesPeripheriques();

protected:
    // The close box only hides the window (unless the program is unloading it).
    void closeEvent(QCloseEvent* evenement) override;
    // Every key pressed in the window, also in its controls, goes to the store's key handling.
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    FrmSetup& setup_;
    QTabWidget* onglets_ = nullptr;
};
