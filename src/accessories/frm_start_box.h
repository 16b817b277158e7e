#pragma once
// The start box "Start Box": every cart of the wall by column letter and line number ("  A 1" ...).
// Enter starts the selected entry's cart (through the main window's StartBox) and moves on to the next
// entry, from the last back to the first. Keys are its own: none goes to the main window's dispatcher.

#include "foundation/habitude_fenetre.h"

#include <QWidget>
#include <cstdint>

class QComboBox;

// True from the end of the box's load to its unload.
inline bool StartBoxOuverte = false;
// The check mark of the menu's "Start Box...".
inline bool CocheStartBox = false;

class FrmStartBox : public QWidget {
public:
    explicit FrmStartBox(QWidget* proprietaire = nullptr);
    ~FrmStartBox() override;

    QComboBox* ComboCartouche() const { return combo_; }
    // The cart of an entry: the wall numbers its carts 8 by column, whatever the number of lines.
    int16_t CartoucheEntree(int entree) const;
    int16_t Lignes() const { return lignes_; }

    static FrmStartBox* Chargee();
    // "Start Box...": flips the mark, then loads and shows the box or unloads it.
    static void MnuStartBox_Click();
    static void Decharge();

protected:
    void closeEvent(QCloseEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QComboBox* combo_;
    int16_t lignes_ = 1;
    bool parMenu_ = false;
    HabitudeFenetre* habitude_;
};
