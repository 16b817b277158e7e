#pragma once
// The about box "À propos de Velmora Rotalier": the program's name and version, the owner's notice.
// "&Infos système..." has no system-information program to start on this platform and says so.

#include "foundation/habitude_fenetre.h"

#include <QDialog>

class QLabel;
class QPushButton;

// Set when the about box loads; the menu's "Menu" closes a loaded box.
inline bool AProposAffiche = false;

class FrmAbout : public QDialog {
public:
    explicit FrmAbout(QWidget* proprietaire = nullptr);
    ~FrmAbout() override;

    QLabel* lblVersion() const { return version_; }
    QPushButton* cmdSysInfo() const { return sysInfo_; }

    static FrmAbout* Chargee();
    // Loads the box (once) and shows it, modeless, owned by the window given (none: no owner).
    static void Affiche(QWidget* proprietaire);
    static void Decharge();

private:
    QLabel* version_;
    QPushButton* sysInfo_;
    HabitudeFenetre* habitude_;
};

// The system-information program: none is known here, so the message that it is not available.
void StartSysInfo();
