#pragma once
// Paths stay Windows path texts inside the program ("C:\Quenbrel\Velmora\Settings\", "\\Serveur\Sons\")
// so that every rule on separators, drive roots and shares applies as written. This is the one place
// where a path text becomes a native path: a drive map sends each drive letter and each share to a
// native folder, and a component whose exact spelling is missing is matched without regard to case.
//
// The map lives in "Lecteurs.ini" in the site root ($VELMORA_ROOT, by default ~/Quenbrel/Velmora):
//   [Lecteurs]          C=C          drive letter = folder (absolute, or relative to the site root)
//   [Partages]          Serveur\Sons=/srv/sons
//   [Reseau]            AdresseLocale=192.168.1.20    this machine's station address (GetHostName)
//   [Catalogues]        C:\Velmora\Data\=host=db.station port=5432 dbname=velmora user=studio
//                       a data folder as the settings write it = a libpq connection string (service=
//                       names an entry of pg_service.conf; never a password, which libpq's password
//                       file holds): the record manager keeps that folder's files on the server
// With no entry, drive X goes to <root>/X when that folder exists (C always), and \\server\share to
// <root>/UNC/server/share when that folder exists; Z: is the native root "/" unless mapped.

#include <QString>
#include <optional>

// The site root: $VELMORA_ROOT, else ~/Quenbrel/Velmora.
QString RacineSite();

// Native path of a path text, or nothing (with a logged error) when the map cannot place it.
std::optional<QString> CheminNatif(const QString& texte);

// The path text of a native path: the inverse of the map. A path outside every mapped folder is given
// on drive Z:.
QString TexteDepuisNatif(const QString& natif);

// True when the map sends the drive letter to a folder that is present (the drive lists show it).
bool LecteurPresent(QChar lettre);

// The station address this machine gives itself ([Reseau] AdresseLocale of the map's file), empty
// when the file sets none.
QString AdresseLocaleSite();

// Reads the map again (after a change of VELMORA_ROOT or of "Lecteurs.ini").
void RechargeCarteLecteurs();
