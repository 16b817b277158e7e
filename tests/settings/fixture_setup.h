#pragma once
// A fresh settings store on a temporary site root, with spies in place of its neighbours and the FTP
// key kept in the test's own folder.

#include "espions_setup.h"
#include "settings/setup.h"
#include "support/racine_temporaire.h"

#include <QTemporaryDir>
#include <utility>
#include <vector>

// The configuration folder of station slot 0 in the tests.
inline const QString kDossierConfig = QStringLiteral("C:\\Config\\Base1\\");
// The site configuration file under the program's folder.
inline const QString kFichierSite = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini");

class TestSetup : public TestAvecRacine {
protected:
    void SetUp() override;
    void TearDown() override;

    FrmSetup& s() { return ::Setup(); }
    // The main settings file, and a text for it made of sections and their lines.
    static QString FichierPrincipal();
    void EcritPrincipal(const QByteArray& texte) const;
    // Writes one key of the main settings file.
    static void Ecrit(const QString& section, const QString& cle, const QString& valeur);
    // The window's set-up and the main load, as the window's load runs them.
    void Charge();

    QTemporaryDir dossierCle;
    VoisinsEspions voisins;
};
