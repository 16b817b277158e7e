#pragma once
// The FTP subsystem's side of the internet layer: its waits yield through the program's one yield on
// the program's clock, its notices go to the log, and remote names cross it as the bytes of the
// server's encoding (UTF-8 when the server takes it, else the station's code page).

#include "platform/inet/wininet.h"

#include <QByteArray>
#include <QString>

// Binds the layer to the program; every user of the layer calls it first (it binds once).
void LieCoucheInternet();

QByteArray NomVersServeur(inet::HINTERNET connexion, const QString& nom);
QString NomDepuisServeur(inet::HINTERNET connexion, const QByteArray& octets);
