// Lays out the demo station under a site root, or completes it when it is already there.
//
//   zq3_station_demo ROOT [--morceaux 30] [--secondes S] [--sans-sons] [--sans-banque] [--catalogue N]
//                   [--sans-conducteur] [--catalogue-serveur CONN]

#include "station_demo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Turns the command line into an OptionsStationDemo, checks it, prepares the root folder and
// environment, then hands the work to CreeStationDemo. Nothing is written to disk until every
// option has passed its check. The exit code is 2 for a refused command line, 1 when
// CreeStationDemo reports failure and 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lays out a small demo station (site, base, database, sounds) under a root.");
    parser.addHelpOption();
    parser.addPositionalArgument("root", "The site root (VELMORA_ROOT): \"C:\\\" is ROOT/C.");
    parser.addOption({"morceaux", "Songs of each nature, 1 to 99999 (default 30).", "n", "30"});
    parser.addOption({"secondes",
                      "Length of every sound, 1 to 60 seconds (default: each its own, a minute or two "
                      "for songs).",
                      "s", "0"});
    parser.addOption({"sans-sons", "Database only, no sound files."});
    parser.addOption({"sans-banque", "The wall's banks left empty."});
    parser.addOption(
        {"catalogue", "A large catalogue of n songs besides, at most 1000000 (benchmarks).", "n", "0"});
    parser.addOption({"sans-conducteur", "No running order (by default two weeks from today)."});
    parser.addOption({"catalogue-serveur",
                      "The base's data folder held on this PostgreSQL server: a libpq connection string "
                      "(never with its password, which libpq's password file holds), written in the site's "
                      "Lecteurs.ini [Catalogues]. By default the files are SQLite files on this disk.",
                      "connexion"});
    parser.process(app);
    QTextStream sortie(stdout), erreurs(stderr);
    const QStringList positionnels = parser.positionalArguments();
    bool ok1 = false, ok2 = false, ok3 = false;
    OptionsStationDemo options;
    options.morceauxParNature = parser.value("morceaux").toInt(&ok1);
    options.secondesSon = parser.value("secondes").toDouble(&ok2);
    options.fichiersSons = !parser.isSet("sans-sons");
    options.premiereBanque = !parser.isSet("sans-banque");
    options.grandCatalogue = parser.value("catalogue").toInt(&ok3);
    // Zero days stands for no running order; the start date below is filled in either way.
    options.joursConducteur = parser.isSet("sans-conducteur") ? 0 : 14;
    options.premierJourConducteur = QDate::currentDate();
    // Looked up beside this executable, not in the current directory, so the demo can be launched
    // from anywhere.
    options.outilCreeBase = QDir(QCoreApplication::applicationDirPath()).filePath("zq3_cree_base");
    options.catalogueServeur = parser.value("catalogue-serveur");
    // Each fault said in a line of its own before the usage: a bound missed is otherwise a guess.
    QStringList fautesOptions;
    if (positionnels.size() != 1) fautesOptions << QStringLiteral("one site root is needed");
    if (!ok1 || options.morceauxParNature < 1 || options.morceauxParNature > 99999)
        fautesOptions
            << QStringLiteral("--morceaux takes 1 to 99999 songs, not \"%1\"").arg(parser.value("morceaux"));
    // Exactly 0, the default, leaves each sound its own length, so it passes outside the 1 to 60
    // range: 0 and 2.5 are accepted, 0.5 and 61 are refused.
    if (!ok2 || (options.secondesSon != 0 && (options.secondesSon < 1 || options.secondesSon > 60)))
        fautesOptions
            << QStringLiteral("--secondes takes 1 to 60 seconds, not \"%1\"").arg(parser.value("secondes"));
    if (!ok3 || options.grandCatalogue < 0 || options.grandCatalogue > 1000000)
        fautesOptions << QStringLiteral("--catalogue takes 0 to 1000000 songs, not \"%1\"")
                             .arg(parser.value("catalogue"));
    // Faults are gathered first, so "--morceaux 0 --catalogue -1" without a root prints three
    // error lines before the usage.
    if (!fautesOptions.isEmpty()) {
        for (const QString& faute : fautesOptions)
            erreurs << "error: " << faute << Qt::endl;
        erreurs << parser.helpText();
        return 2;
    }
    // Made absolute so that the folder created below and VELMORA_ROOT name the same place even if
    // the working directory changes later.
    const QString racine = QDir(positionnels[0]).absolutePath();
    // Drive C's folder is the root every path text of the station starts from: a fresh root has none.
    QDir().mkpath(racine + QStringLiteral("/C"));
    // Must be set before CreeStationDemo runs; child processes started with the inherited
    // environment see it too.
    qputenv("VELMORA_ROOT", QFile::encodeName(racine));
    QStringList journal, fautes;
    const bool ok = CreeStationDemo(options, journal, fautes);
    // The journal is printed whether or not the call succeeded, so a failed run still shows the
    // lines it gathered.
    for (const QString& ligne : journal)
        sortie << ligne << Qt::endl;
    for (const QString& ligne : fautes)
        erreurs << "error: " << ligne << Qt::endl;
    return ok ? 0 : 1;
}
