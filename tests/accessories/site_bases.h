#pragma once
// A site of several bases on the test's root, for the base choice: the site file names each base's
// configuration folder, and each base's system file its name and a data folder holding the database.

#include "foundation/fichiers_ini.h"
#include "foundation/registre.h"
#include "platform/registry/registry.h"
#include "support/racine_temporaire.h"

#include <gtest/gtest.h>

inline const QString FichierSite = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini");

inline QString LitIni(const QString& fichier, const QString& section, const QString& cle) {
    return LectureIni(fichier, section, cle, QStringLiteral("<absent>"));
}

// Base numbers from 1; an empty folder leaves the base without one. A base's name is written in the
// section of its own number.
inline void SiteDeBases(const RacineTemporaire& racine, const QStringList& dossiers,
                        const QStringList& noms) {
    // The desktop-style advice has been answered on this station.
    Reg_SetValue(registry::HKEY_CURRENT_USER,
                 QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"),
                 QStringLiteral("ThemeActive"), QStringLiteral("1"), registry::REG_SZ);
    ASSERT_TRUE(EcritureIni(FichierSite, "Site", "NbBase", QString::number(dossiers.size())));
    for (int i = 0; i < dossiers.size(); ++i) {
        const QString section = QStringLiteral("Base_%1").arg(i + 1, 2, 10, QChar(u'0'));
        ASSERT_TRUE(EcritureIni(FichierSite, section, "Dossier_Config_Global", dossiers[i]));
        if (dossiers[i].isEmpty()) continue;
        const QString systeme = dossiers[i] + QStringLiteral("ZQ3_Systeme.ini");
        const QString donnees = QStringLiteral("C:\\Donnees%1\\").arg(i + 1);
        if (!noms.value(i).isEmpty()) {
            ASSERT_TRUE(EcritureIni(systeme, section, "Lib", noms[i]));
        }
        // Whichever base is chosen is read as the first of its file.
        ASSERT_TRUE(EcritureIni(systeme, "Base_01", "Dossier_Data", donnees));
        racine.EcritFichier(donnees + QStringLiteral("FRAD000.bt6"), "base");
    }
}
