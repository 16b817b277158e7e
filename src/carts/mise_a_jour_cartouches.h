#pragma once
// A song changed outside the wall (a recording, a conversion for the planning, another station's
// notice): its duration follows the new sound, its version text may be stamped with the date, and the
// carts holding it are reloaded, except armed and on-air ones.

#include <QString>

// The hidden mailbox the received-command interpreter writes a changed song's code into; its handler
// updates the song and empties the mailbox again.
QString LabelCodeMorceauAMettreAJour();
void EcritLabelCodeMorceauAMettreAJour(const QString& texte);

// fichierSon: the new sound file, empty to take the duration from the song's sound record.
void MAJDataMorceau(const QString& codeMorceau, const QString& fichierSon, const QString& titre,
                    const QString& artiste, bool supprimePointeurs);

// The song read from the catalogue, then MAJDataMorceau with its displayed title and artists; false
// when the code is no plain song code or the song cannot be read (appelant: the caller for the call's
// history and reports).
bool MAJDataMorceauLu(const QString& codeMorceau, const QString& fichierSon, bool supprimePointeurs,
                      const QString& appelant);

// Puts the mailbox back as at start.
void RemetMiseAJourAZero();
