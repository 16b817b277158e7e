/*
 * Finds the computer's name and its IPv4 address. GetHostName prefers a configured address and
 * otherwise copies the system's interfaces into plain InterfaceReseau records, from which
 * PremiereAdresseIPv4 chooses.
 */
#include "foundation/reseau.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"

#include <QNetworkInterface>
#include <QSysInfo>

QString ComputerName() {
    Procedure p(QStringLiteral("Lib_Systeme:ComputerName"), Procedure::Trace::Aucune);
    QString nom;
    p.Etape(10, [&] {
        // "pc-12.atelier.local" gives "PC-12".
        nom = QSysInfo::machineHostName().section(u'.', 0, 0).toUpper();
        nom.truncate(255);
    });
    return nom;
}

QString PremiereAdresseIPv4(const QList<InterfaceReseau>& interfaces) {
    for (const InterfaceReseau& i : interfaces) {
        // The order of the list decides between several usable interfaces; an active one without
        // an IPv4 address is passed over.
        if (!i.active || i.bouclage) continue;
        for (const QHostAddress& a : i.adresses)
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
    return {};
}

QString GetHostName() {
    Procedure p(QStringLiteral("Lib_Systeme:GetHostName"), Procedure::Trace::Aucune);
    // The site's address is stored in the shared variable, so it replaces one set directly and
    // stays in force if the site later gives none.
    if (const QString site = AdresseLocaleSite(); !site.isEmpty()) AdresseReseauReglee = site;
    if (!AdresseReseauReglee.trimmed().isEmpty()) return AdresseReseauReglee.trimmed();
    QString adresse;
    p.Etape(10, [&] {
        QList<InterfaceReseau> liste;
        for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
            InterfaceReseau i;
            i.active = ni.flags().testFlag(QNetworkInterface::IsUp);
            i.bouclage = ni.flags().testFlag(QNetworkInterface::IsLoopBack);
            for (const QNetworkAddressEntry& e : ni.addressEntries())
                i.adresses << e.ip();
            liste << i;
        }
        adresse = PremiereAdresseIPv4(liste);
    });
    return adresse;
}
