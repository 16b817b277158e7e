// Test main: an off-screen application with every seam replaced by its double.

#include "support/doublures.h"
#include "support/racine_temporaire.h"
#include "support/serveur_pg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// The off-screen platform's screen as a studio desk has one, not its default of 800 x 800, which the
// program's own windows (the settings window is 900 pixels wide) do not fit: a window is kept wholly on
// its screen, so the tests of a window at its own size need a screen that holds it.
QByteArray PlateformeHorsEcran() {
    static QTemporaryFile fichier(QDir::tempPath() + QStringLiteral("/zq3-ecran-XXXXXX.json"));
    if (!fichier.open()) return "offscreen";
    fichier.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)"
                  R"({"name": "OffscreenScreen", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    fichier.flush();
    return "offscreen:configfile=" + QFile::encodeName(fichier.fileName());
}

} // namespace

int main(int argc, char** argv) {
    // A child started on an X11 screen keeps it (support/sous_x11.h).
    if (!qEnvironmentVariableIsSet("ZQ3_SOUS_X11")) qputenv("QT_QPA_PLATFORM", PlateformeHorsEcran());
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
