#pragma once
// This computer's network shares, and the rule that turns a network path to one of them into the local
// folder behind it, so that a machine reaches its own shared folders directly.
//
// The shares are those of the Samba server when one is set up: the sections of its configuration file
// and the shares users made ("net usershare"). Tests install a list of their own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

// Share types: a disk folder, a printer queue; the high bit marks the system's hidden shares.
constexpr uint32_t TypePartageDisque = 0;
constexpr uint32_t TypePartageImprimante = 1;
constexpr uint32_t TypePartageSpecial = 0x80000000u;

struct PartageReseau {
    QString Nom;
    uint32_t Type = TypePartageDisque;
    QString Remarque;
    // The shared folder as a path text, without a closing "\" (but a drive root's: "E:\").
    QString CheminLocal;
};

// Where this computer's shares are read from. Tests only: the program's answer is the default, Samba's
// own list of this computer's shares (nullptr puts it back).
void DefinitSourcePartages(std::function<QList<PartageReseau>()> source);

// Fills the list with the shares of a server (empty: this computer). Returns their number, or 0 when
// none could be read (another computer's shares are not read here).
int32_t ListePartages(QList<PartageReseau>& liste, const QString& serveur);

// The shares of a Samba configuration text (or of "net usershare info"), in their order: "[global]",
// shares without a folder of their own ("[homes]", per-user paths) and unavailable ones are left out.
QList<PartageReseau> PartagesDepuisSamba(const QByteArray& texte);

// The local path of a network path "\\computer\share\..." that leads to one of this computer's disk
// shares, when that local folder is found; otherwise the path unchanged. The search and its outcome are
// logged with the given first tag field.
QString ChangeUNCFolder2LocalFolder(int16_t champ, const QString& chemin, const QString& nomOrdinateur);
