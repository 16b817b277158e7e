// Test main: an off-screen application with every seam replaced by its double.

#include "support/doublures.h"
#include "support/racine_temporaire.h"
#include "support/serveur_pg.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A child started on an X11 screen keeps it (support/sous_x11.h).
    if (!qEnvironmentVariableIsSet("ZQ3_SOUS_X11")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstalleHorloge(&Horloge_());
    InstalleFautesFichiers(&Fautes_());
    InstalleDialogues(&Dialogues_());
    InstalleProcessus(&Processus_());
    ::testing::InitGoogleTest(&argc, argv);
    InscritFinServeurPg();
    RemetEtatAZero();
    return RUN_ALL_TESTS();
}
