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

// "--zq3-tranche=I/N": every N-th test from the I-th, in their listed order, run in this process. The
// slice is chosen here rather than through GoogleTest's sharding variables, which the tests that start
// this program again as a child would pass on to it; and rather than from a listing of a first run of
// the program, which started every slice's program twice.
void ChoisitTranche(int argc, char** argv) {
    const QByteArray option = "--zq3-tranche=";
    for (int a = 1; a < argc; ++a) {
        const QByteArray argument(argv[a]);
        if (!argument.startsWith(option)) continue;
        const QList<QByteArray> parties = argument.mid(option.size()).split('/');
        const int index = parties.value(0).toInt(), nombre = parties.value(1).toInt();
        if (nombre < 1 || index < 0 || index >= nombre) continue;
        std::string filtre;
        int rang = 0;
        const auto* tests = ::testing::UnitTest::GetInstance();
        for (int s = 0; s < tests->total_test_suite_count(); ++s) {
            const auto* suite = tests->GetTestSuite(s);
            for (int t = 0; t < suite->total_test_count(); ++t) {
                if (rang++ % nombre != index) continue;
                if (!filtre.empty()) filtre += ':';
                filtre += std::string(suite->name()) + '.' + suite->GetTestInfo(t)->name();
            }
        }
        GTEST_FLAG_SET(filter, filtre.empty() ? std::string("-*") : filtre);
    }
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
    ChoisitTranche(argc, argv);
    InscritFinServeurPg();
    RemetEtatAZero();
    return RUN_ALL_TESTS();
}
