#pragma once
// What the base tools share: a list of numbers from the command line, and a base's data folder held on
// a PostgreSQL server as the program holds it (the folder's schema named from the folder as the
// settings write it, the connection string as the site's Lecteurs.ini gives it).

#include <QCommandLineParser>
#include <QString>
#include <optional>
#include <set>

// "1-3,5" -> {1, 2, 3, 5}; nothing when a part is not a number within [min, max].
std::optional<std::set<int>> ListeNombres(const QString& texte, int min, int max);

// The options --serveur CONN and --dossier-donnees TEXT.
void AjouteOptionsServeur(QCommandLineParser& parser);

// Declares the native folder held on the server that the options name, as the program does for a line
// of [Catalogues]; true with nothing to do when --serveur is not given. False with why in `motif`
// (never the connection string's secret) when the options cannot be taken.
bool DeclareDossierServeur(const QCommandLineParser& parser, const QString& dossierNatif, QString& motif);
