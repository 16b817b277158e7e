/*
 * Clears abandoned temporaries from the download's folder before opening the new one, whose errno
 * it passes on.
 */
#include "ftp/fichier_telecharge.h"

#include "foundation/fichiers_entiers.h"

#include <QFileInfo>

void NettoieDossierTelechargement(const QString& cheminNatif) {
    NettoieTemporairesAbandonnes(QFileInfo(cheminNatif).absolutePath());
}

int OuvreTelechargement(profile::WholeFileWriter& fichier) {
    NettoieDossierTelechargement(fichier.Temporary());
    return fichier.Open();
}
