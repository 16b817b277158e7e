#pragma once
// The detail window "Détail": the live working tables in tabs (the cart table; the three contact
// tables; the running order). The pre-listen's pipe and stream that its hidden labels held are kept
// with the audio subsystem's tables (LabelNoPipePreEcoute, LabelNoStreamPreEcoute). Ctrl+F1 shows or hides
// it; its close box only hides it, and it is unloaded with the other windows at program end, saving its
// position.

#include <QWidget>
#include <functional>

class QTabWidget;
class QTableView;

// The main window's keyboard dispatcher, installed when the main window loads: every window hands it
// its key-down events; true when it used the key. Keys are Windows key codes, shift bits 1 Shift,
// 2 Ctrl, 4 Alt.
using FonctionGestionClavier = std::function<bool(int touche, int shift, bool envoiReseau)>;
inline FonctionGestionClavier GestionClavier;
// Held modifier keys as the last key-up saw them.
inline bool ToucheCtrl = false;
inline bool ToucheAlt = false;
inline bool ToucheShift = false;

class FrmDetailDonnees : public QWidget {
    Q_OBJECT
public:
    explicit FrmDetailDonnees(QWidget* parent = nullptr);

    // Tabs "Cartouches", "Périphériques", "Conducteur".
    QTabWidget* SSTab1() const { return onglets_; }
    // The view of grid 0 to 4 (GrilleDetail).
    QTableView* VueGrille(int index) const;

    // Shows the window when hidden, hides it when shown (Ctrl+F1).
    void Bascule();

protected:
    void closeEvent(QCloseEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void keyReleaseEvent(QKeyEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Form_Load();
    bool ToucheVersDispatcher(QKeyEvent* evenement);

    QTabWidget* onglets_ = nullptr;
    QTableView* vues_[5] = {};
};

// The program's detail window, created hidden on first use.
FrmDetailDonnees& DetailDonnees();
// Unloads it (program end): its position is saved.
void DechargeDetailDonnees();

// Windows key code and shift bits of a Qt key event.
int CodeToucheWindows(const QKeyEvent& evenement);
int EtatShiftWindows(Qt::KeyboardModifiers modificateurs);
