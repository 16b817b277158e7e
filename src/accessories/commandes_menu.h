#pragma once
// The menu commands that open or close the small windows, set the locks, send mail or lock the
// workstation, and the check marks of those windows; the main window hands them over by entry name.
// The two desktop questions they ask (is the station online, lock the session) sit behind small
// interfaces so that tests can answer them.

#include <QString>
#include <QVariant>
#include <cstdint>

// Whether the station can reach the internet.
class SondeInternet {
public:
    virtual ~SondeInternet() = default;
    virtual bool Connecte() = 0;
};
// Locks the operator's session; the refusal's text, empty when done.
class VerrouSession {
public:
    virtual ~VerrouSession() = default;
    virtual QString Verrouille() = 0;
};
// nullptr puts back the real ones (QNetworkInformation; systemd-logind).
void InstalleSondeInternet(SondeInternet* sonde);
void InstalleVerrouSession(VerrouSession* verrou);

// An entry's command with the entry's data (a note: its code and the cart's caption; the bank lock: the
// bank selected). False when the entry is not one of these windows'.
bool CommandeMenuAccessoires(const QString& entree, const QVariant& donnee);
// The check mark of an entry these windows own (false for any other).
bool EntreeMenuCocheeAccessoires(const QString& entree);

// "Envoyer un Mail": the mail window when the station is online, else the message that it is not.
void Mail();
// "Verrouiller la station de travail": logged, then the session locked; a refusal is logged.
void Mnu01LockStation_Click();
