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
    // When the window makes its pages: at once, or when it is first shown. The program's start loads
    // the store without them: made, filled and styled there, the thousands of widgets of pages that
    // may never be shown were most of the start's time.
    enum class Pages { Maintenant, AuPremierAffichage };

    explicit FenetreSetup(FrmSetup& setup, QWidget* proprietaire = nullptr, Pages pages = Pages::Maintenant);
    ~FenetreSetup() override;

    // The tabs, with their pages.
    QTabWidget* Onglets();
    // Makes the pages, once: each widget bound to its control shows the control's value and state.
    void ConstruitPages();
    bool PagesConstruites() const { return pagesConstruites_; }

    // The look of the window's panels: header shaded from near white to dark grey, a thin dark
    // border, bold Arial (the cue panel in large rounded letters); the first tab shown. One style sheet
    // on the window, which the pages take when they are made.
    void Restyle();
    // The output device lists drop down wide enough to read their devices, from the width that the
    // window's layout gives them.
    void ElargitListesPeripheriques();

    // Shown for the first time, the window makes its pages.
    void setVisible(bool visible) override;

protected:
    // The close box only hides the window (unless the program is unloading it).
    void closeEvent(QCloseEvent* evenement) override;
    // Every key pressed in the window, also in its controls, goes to the store's key handling.
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    // The wheel over a list, slider or number box without the focus scrolls its page instead.
    bool RenvoieMolette(QWidget* widget, QEvent* evenement);
    static bool Reglable(const QWidget* widget);
    void ElargitPeripheriques();

    FrmSetup& setup_;
    QTabWidget* onglets_ = nullptr;
    bool pagesConstruites_ = false;
    bool elargir_ = false;
};
