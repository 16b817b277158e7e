#pragma once
// A site with one base whose database files the creation tool made, opened for station 1 of slot 0
// with the real record manager, and helpers that write songs' sound records, cue pointers and tables.

#include "support/racine_temporaire.h"

#include <QString>
#include <cstdint>

class BaseCartouches : public TestAvecRacine {
protected:
    void SetUp() override;

    // The base's stations, 1 to this number; a test sets it before SetUp.
    int nombreStations = 2;

    // A sound record: code, folder number character, real duration (ms), fade curve character.
    void AjouteSon(const QString& code, const QString& dossier, int32_t duree, const QString& courbe = "0");
    // A cue pointer of a kind ("0" to "9", "D") and sequence, values as stored texts.
    void AjoutePointeur(const QString& code, const QString& type, const QString& sequence,
                        const QString& valeur1, const QString& valeur2 = {}, const QString& complement = {},
                        int32_t station = 1);
    // An entry of the tables file.
    void AjouteTable(const QString& type, const QString& code, const QString& libelle,
                     const QString& donnees = {});
    // The number of cue pointers stored for a song on a station.
    int NombrePointeurs(const QString& code, int32_t station = 1);

    static const QString Donnees;
};
