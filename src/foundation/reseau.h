#pragma once
// This computer's name and network address, as the station's other machines know it.

#include <QHostAddress>
#include <QList>
#include <QString>

// This computer's name: the host name's first label in capitals (the form that backup folders and
// network paths "\\NAME\share\" use), at most 255 characters.
QString ComputerName();

// The address this station gives itself, read from the machine's own site file ("AdresseLocale" of
// section "Reseau" of "Lecteurs.ini", see chemins.h) at each GetHostName; a test may set it directly.
// Empty: GetHostName looks at the interfaces.
inline QString AdresseReseauReglee;

// This computer's network address in dotted decimal: AdresseReseauReglee (taken from the site file when
// that sets one), else the first IPv4 address of an interface that is up and not loopback; empty when
// there is none. The host name is never resolved for it, as it resolves to a loopback address on many
// systems.
QString GetHostName();

// An interface as GetHostName weighs it.
struct InterfaceReseau {
    bool active = false;
    bool bouclage = false;
    QList<QHostAddress> adresses;
};

// The first IPv4 address (not a loopback one) of the first active, non-loopback interface that has one,
// in dotted decimal; empty when none.
QString PremiereAdresseIPv4(const QList<InterfaceReseau>& interfaces);
