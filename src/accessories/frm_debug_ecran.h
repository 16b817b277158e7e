#pragma once
// The monitoring window "Monitoring": the most recent procedure entries and trace lines, newest first,
// shown while the settings' log option "Mode Debug Ecran" is selected. It shows the program's
// monitoring list (ListeDebug, which DebugEcr fills) and owns nothing of it. Closing the window, for
// any reason, unselects that option, which stops the screen trace.

#include "settings/voisins_setup.h"

#include <QWidget>

class QListView;

class FrmDebugEcran : public QWidget {
    Q_OBJECT
public:
    explicit FrmDebugEcran(QWidget* proprietaire = nullptr);

    QListView* ListeDebug() const { return liste_; }

    // The window of the run while it is loaded, nullptr otherwise.
    static FrmDebugEcran* Chargee();
    // Loads the window and shows it without blocking the others, owned by the main window (after it when
    // the main window is not shown yet).
    static void Affiche();
    // Unloads the window when it is loaded.
    static void Decharge();

protected:
    void resizeEvent(QResizeEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    // The keys its list leaves go to the dispatcher, and the list keeps those it takes: this window does
    // not see the keys before its controls. A key up sets the held modifiers.
    void keyPressEvent(QKeyEvent* evenement) override;
    void keyReleaseEvent(QKeyEvent* evenement) override;

private:
    QListView* liste_ = nullptr;
};

// The settings' neighbour that loads and unloads the monitoring window; the desktop's other services
// keep their defaults.
class AccessoiresPourSetup : public Bureau {
public:
    void AfficheMoniteur(bool afficher) override;
};

// Makes the settings use the accessory windows above (done once at start-up).
void InstalleFenetresAccessoires();
