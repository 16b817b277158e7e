#pragma once
// The one-time move of an older site layout into the site configuration file and each base's system
// file: "Win.ini" of the Windows folder ([Quenbrel]) names the bases and their configuration folders,
// each base's "Qb_sys.ini" its name, stations and folders, each folder in a local and a network form.

#include <QString>

// True when the older layout is there to be moved ("Win.ini" exists in the Windows folder).
bool AncienneConfigurationPresente();

// Writes the site file and the bases' system files from the older layout.
void MigreAncienneConfiguration(const QString& fichierSite);
