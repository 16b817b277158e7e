#pragma once
// The base choice window "Choix de la base", shown once at start-up when the site has several bases.
// The site loading fills its list (one line per base, each line carrying its base's position), sets
// the line of the base in use and shows it modally; the window leaves the operator's answer in
// ChoixBase: the chosen line's base, or -1 when the choice is abandoned.

#include "foundation/choix_base.h"
#include "foundation/controles.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;

class FrmSelectBase : public QDialog, public FenetreChoixBase {
    Q_OBJECT
public:
    explicit FrmSelectBase(QWidget* proprietaire = nullptr);

    // Makes the site loading use this window.
    static void Installe();

    ControleCombo& ComboBase() override { return comboBase_; }
    // Modal, owned by the main window, centred on the screen.
    void AfficheModal() override;

    // Each change of the selected line: the line's base gets its name from its system file.
    void ComboBase_Click();
    // 0 "Valider": the selected line's base (-1 when none); 1 "Abandonner": -1. Then the window closes.
    void CommandFermer_Click(int index);

    QComboBox* ListeBases() const { return liste_; }
    QPushButton* CommandFermer(int index) const { return boutons_.at(index); }
    QLabel* Label(int index) const { return labels_.at(index); }

protected:
    // A close by the window system (Alt+F4, the system menu) abandons the choice.
    void closeEvent(QCloseEvent* evenement) override;
    // Escape is the "Abandonner" button.
    void reject() override;
    void paintEvent(QPaintEvent* evenement) override;

private:
    void Form_Load();

    ControleCombo comboBase_;
    QComboBox* liste_ = nullptr;
    std::array<QLabel*, 3> labels_{};
    std::array<QPushButton*, 2> boutons_{};
    bool fermeParBouton_ = false;
};
