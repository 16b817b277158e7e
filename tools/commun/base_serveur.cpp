/*
 * Turns the base tools' command-line text into checked values: number lists become sets, and the
 * two server options a folder declaration for the record manager. The options must be added before
 * the parser processes the arguments, as the declaration reads them back.
 */
#include "base_serveur.h"

#include "platform/recordmanager/record_manager.h"

#include <QStringList>

std::optional<std::set<int>> ListeNombres(const QString& texte, int min, int max) {
    std::set<int> nombres;
    for (const QString& part : texte.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "-3" splits into an empty first bound, which is no number, so negative numbers are
        // refused; "1-2-3" gives three bounds and is refused too.
        const QStringList bornes = part.trimmed().split(QLatin1Char('-'));
        bool ok1 = false, ok2 = true;
        const int debut = bornes.value(0).toInt(&ok1);
        const int fin = bornes.size() == 2 ? bornes[1].toInt(&ok2) : debut;
        if (!ok1 || !ok2 || bornes.size() > 2 || debut < min || fin > max || debut > fin) return std::nullopt;
        for (int n = debut; n <= fin; ++n)
            nombres.insert(n);
    }
    // Empty parts are skipped, so "" or "," gets here with no number and yields nothing rather
    // than an empty set.
    if (nombres.empty()) return std::nullopt;
    return nombres;
}

void AjouteOptionsServeur(QCommandLineParser& parser) {
    parser.addOption({"serveur",
                      "The base's files are held on this PostgreSQL server: a libpq connection string (host, "
                      "port, dbname, user, sslmode, or service=), as the [Catalogues] line of Lecteurs.ini "
                      "gives it. Never a password: libpq's password file holds it.",
                      "connexion"});
    parser.addOption({"dossier-donnees",
                      "With --serveur: the data folder as the settings write it (C:\\Velmora\\Data\\), which "
                      "names its schema on the server.",
                      "texte"});
}

bool DeclareDossierServeur(const QCommandLineParser& parser, const QString& dossierNatif, QString& motif) {
    if (!parser.isSet("serveur")) {
        if (parser.isSet("dossier-donnees")) motif = QStringLiteral("--dossier-donnees goes with --serveur");
        // The result is read from motif, so it must come in empty: leftover text would turn
        // success into false.
        return motif.isEmpty();
    }
    const QString texte = parser.value("dossier-donnees").trimmed();
    if (texte.isEmpty()) {
        motif = QStringLiteral("--serveur needs --dossier-donnees, the data folder as the settings write it");
        return false;
    }
    return DeclareServeurRM(dossierNatif, parser.value("serveur"), SchemaServeurRM(texte), &motif);
}
