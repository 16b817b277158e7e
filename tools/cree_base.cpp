// Creates the empty database files of one base, from the station's file table: one file per station
// for the per-station files, one for all stations otherwise. The program itself never creates them.
// Existing files are left as they are. With --serveur the folder's files are made on that PostgreSQL
// server, in the schema of the data folder as the settings write it, as the program will open them.
//
//   zq3_cree_base FOLDER [--stations 1-3] [--fichiers 0,20,22] [--serveur CONN --dossier-donnees TEXT]

#include "base_serveur.h"
#include "catalogue/table_fichiers_base.h"
#include "platform/recordmanager/record_manager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <optional>
#include <set>

namespace {

// Creates one file; false when it could not be made.
bool CreeUn(const QString& chemin, const FichierBase& fichier, QTextStream& sortie, QTextStream& erreurs) {
    const int16_t statut = CreeFichierRM(chemin, DescriptionRM(fichier));
    if (statut == StatutRM::Succes)
        sortie << "created: " << chemin << Qt::endl;
    else if (statut == StatutRM::FichierExisteDeja)
        sortie << "kept, already there: " << chemin << Qt::endl;
    else
        erreurs << "error " << statut << ": " << chemin << Qt::endl;
    return statut == StatutRM::Succes || statut == StatutRM::FichierExisteDeja;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Creates a base's empty database files from the station's file table.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder",
                                 "The base's data folder (a native path); created when missing, unless "
                                 "its files are held on a server.");
    parser.addOption({"stations", "Stations of the base, such as 1-3 or 1,4 (default 1).", "list", "1"});
    parser.addOption(
        {"fichiers", "File numbers to create (default: every file of the table).", "list", "0-50"});
    AjouteOptionsServeur(parser);
    parser.process(app);
    QTextStream sortie(stdout), erreurs(stderr);
    const auto stations = ListeNombres(parser.value("stations"), 1, 10);
    const auto numeros = ListeNombres(parser.value("fichiers"), 0, NombreFichiersBase - 1);
    if (parser.positionalArguments().size() != 1 || !stations || !numeros) {
        erreurs << parser.helpText();
        return 2;
    }
    const QDir dossier(parser.positionalArguments()[0]);
    QString motif;
    if (!DeclareDossierServeur(parser, dossier.absolutePath(), motif)) {
        erreurs << "cannot hold the folder on the server: " << motif << Qt::endl;
        return 2;
    }
    if (!parser.isSet("serveur") && !dossier.mkpath(".")) {
        erreurs << "cannot create the folder " << dossier.path() << Qt::endl;
        return 1;
    }
    bool toutBon = true;
    for (int numero : *numeros) {
        const FichierBase& fichier = ContenuTableFichiersBase()[static_cast<size_t>(numero)];
        if (fichier.nomFichier.trimmed().isEmpty()) continue;
        // A file shared by the stations is created once.
        std::set<QString> noms;
        for (int station : *stations)
            noms.insert(NomFichierStation(fichier, station));
        for (const QString& nom : noms)
            toutBon &= CreeUn(dossier.absoluteFilePath(nom + ".bt6"), fichier, sortie, erreurs);
    }
    return toutBon ? 0 : 1;
}
