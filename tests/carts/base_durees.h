#pragma once
// A two-station base (see BaseCartouches) with helpers that write and read back songs, artists,
// category and subject totals, stack entries and secondary-key entries, station by station.

#include "base_cartouches.h"
#include "catalogue/enreg_artiste_table.h"
#include "catalogue/enreg_cle_pointeur.h"
#include "catalogue/enreg_morceau.h"
#include "catalogue/enreg_pile_son_diffuse.h"

#include <QStringList>
#include <vector>

struct MorceauEssai {
    QString code, titre, version, artiste1, artiste2, categorie;
    QStringList sujets;
    QString duree6; // the six stored digits, blank for none
};

class BaseDurees : public BaseCartouches {
protected:
    void Insere(int16_t fichier, int32_t station);
    void AjouteMorceau(const MorceauEssai& m, int32_t station);
    void AjouteArtiste(const QString& code, const QString& nom, int compte, int total, int32_t station);
    void AjouteCumul(const QString& type, const QString& code, int compte, int total, int32_t station);
    void AjoutePile(int16_t fichier, const QString& code, const QString& pile, const QString& rang,
                    const QString& precedent, int32_t station, const QString& reserve = {});
    void AjouteCle(const QString& type, const QString& sousCle, const QString& code, const QString& texte,
                   int32_t station);
    void AjouteSonStation(const QString& code, const QString& reference, int32_t station);

    // The record read by key 0, or a blank one (with found false) when absent.
    EnregArtiste Artiste(const QString& code, int32_t station, bool* trouve = nullptr);
    EnregTable Cumul(const QString& type, const QString& code, int32_t station);
    EnregMorceau Morceau(const QString& code, int32_t station);
    // Every record of the file in the order of the key.
    std::vector<EnregPile> Piles(int16_t fichier, int32_t station);
    std::vector<EnregCleMorceau> Cles(int32_t station);
    std::vector<EnregMagnetophone> Sons(int32_t station);
    // "pile rang precedent code" of each entry, in key-1 order.
    QStringList TextesPiles(int16_t fichier, int32_t station);
    // "type sousCle code texte" of each entry, in key-0 order.
    QStringList TextesCles(int32_t station);
};
