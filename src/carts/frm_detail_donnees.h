#pragma once
// The detail window "Détail": the live working tables in tabs (the cart table; the three contact
// tables; the running order). The pre-listen's pipe and stream that its hidden labels held are kept
// with the audio subsystem's tables (LabelNoPipePreEcoute, LabelNoStreamPreEcoute). Ctrl+F1 shows or hides
// it; its close box only hides it, and it is unloaded with the other windows at program end, saving its
// position.

#include "foundation/clavier.h"

#include <QWidget>
#include <functional>

class QTabWidget;
class QTableView;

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
