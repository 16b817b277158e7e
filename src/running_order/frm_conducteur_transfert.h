#pragma once
// The transfer of the running order into the carts ("Transfert du conducteur"): from a start line, the
// song lines go one per cart from a start cart to an end cart, each cart tied to its line (cart-table
// column 75) and its line marked "T"; options switch the carts' Link and Eject options on and decide
// what an on-air cart does to the walk. Its options live in the "_Conducteur" settings file, written
// on closing only after a change. A line dropped on a cart takes the wall's drop rules.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>

class FrmConducteurTransfert : public QWidget {
public:
    FrmConducteurTransfert();

    QComboBox* ComboTimingConducteur = nullptr;
    std::array<QComboBox*, 2> ComboCartouche{};
    QCheckBox* CheckOnAir = nullptr;
    QCheckBox* CheckLinkerCartouches = nullptr;
    QCheckBox* CheckLinkerElementsDiscontinus = nullptr;
    QCheckBox* CheckEject = nullptr;
    QLabel* LabelTransfert = nullptr;
    QPushButton* CommandTranfert = nullptr;
    QPushButton* CommandFermer = nullptr;

    bool OptionsModifiees = false;

    // The start lines from the running-order window, the cart lists, the saved options.
    void RemplirListesTransfert();
    void LireOptionsTransfert();
    void SauverOptionsTransfert();
    // "Transférer": after the confirmation, the walk of lines and carts.
    void CommandTranfert_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
};

// Opens the transfer window (one at a time) from the running-order window.
void OuvreTransfertConducteur();
// Closes it when it is open and no transfer runs.
void FermeTransfertConducteur();
FrmConducteurTransfert* FenetreTransfertConducteur();

namespace Conducteur {

// The cart's Link option (when the window asks, and the line is not a discontinuous one left unlinked)
// and Eject option switched on; an option already on stays on.
void ConducteurTransfert(int16_t NoCartouche, bool ElementDiscontinu);

// A running-order line dropped on a cart: the wall's rules (locked bank refused, an empty cart loaded,
// the key kept only with the line's own song).
void DragDropConducteur(int16_t NoCartouche);

} // namespace Conducteur
