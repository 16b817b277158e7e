#pragma once
// File sizes, disk free space and their display text.

#include <QString>
#include <cstdint>

// Size of a file in bytes; -1 when it cannot be opened (missing, a folder, a pattern, refused).
int64_t TailleDuFichier(const QString& chemin);

// A byte count in units of 1024 with two decimals in the user's regional format and a French unit:
// "512.00 Octets", "1.50 Ko", "1.00 Mo" … up to " Yo".
QString LibSize(double octets);

// Free bytes that this program may use on the disk of the given root ("D:\"); 0 when it cannot be told.
double EspaceLibreOctets(const QString& racine);

// Free bytes that this program may still write on the disk of a native path (a file or a folder, which
// need not exist yet: its nearest existing folder's disk); -1 when it cannot be told.
int64_t OctetsLibresNatif(const QString& cheminNatif);
