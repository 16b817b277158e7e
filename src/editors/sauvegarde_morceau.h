#pragma once
// The song editor's save, apart from its window: the records of a new song, their writing into every
// station of base 0, one complementary key, and a sound put in place of a song's sound.

#include "catalogue/enreg_morceau.h"
#include "catalogue/enreg_pile_son_diffuse.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

// What the operator entered for a new song (update mode uses the code, the title and the artist).
struct NouveauMorceauSaisi {
    int nature = 0; // ComboNature index
    QString code, titre, categorie, codeArtiste, nomArtiste, voix, sonorites;
};

QString TexteCodeImpossible();
// "*", "J", "L", "R", "I" for the sound rows; "MUSIQ", "JINGL", "LINER", "RUBRI", "INFOR" for the keys.
QString LettreNature(int nature);
QString MotNature(int nature);

// The song record and the sound row of a new song, each built from a blank buffer.
EnregMorceau NouveauMorceau(const NouveauMorceauSaisi& saisie, const QDate& jour);
EnregMagnetophone NouveauSon(const NouveauMorceauSaisi& saisie, const EnregMorceau& morceau);

// Writes the new song into every station of base 0: song record, sound row, complementary keys (the
// old ones deleted first). A station whose song insert fails gets nothing more. False when a station
// answered that the code exists: another station took it since it was found free, so the sound file
// of that code is the other song's.
bool EcritNouveauMorceau(const NouveauMorceauSaisi& saisie, const QDate& jour);

// One complementary key: type in characters 1-5 of texte, sub-key in 6-10; updated when it exists,
// else inserted.
void OtherStackManagement(const QString& texte, int32_t station, const QString& code, const QString& titre);

// The title and artist name the duration update writes into the sound rows.
struct NomsSon {
    QString titre, artiste;
};
// Puts the source file in place of the song's sound file (copied byte for byte under the station's
// extension); once it is there, the source deleted when asked, the saved cue points of kinds 0 to 6
// and 9 cleared and the durations updated. Without names, those of the song's sound row are kept.
// Nothing without a code, a source or the song's sound row.
void PlaceSonMorceau(const QString& code, const QString& source, bool detruireSource,
                     const std::optional<NomsSon>& noms);
// The source copied whole beside the song's sound file, then renamed over it in one step; true when
// the new sound is in place (else the operator is told and the old sound stays).
bool RemplaceSonMorceau(const QString& source, const QString& cible);
