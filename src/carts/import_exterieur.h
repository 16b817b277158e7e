#pragma once
// A sound file from outside the catalogue loaded into a cart: dropped from the desktop or the sound
// browser, fetched by FTP, or carried over by a swap or a bank change. Its title and artist come from
// its tags or its name; it is converted when the cart's output needs it; the cart is stored in the bank
// with the file, title and artist.

#include <QString>
#include <cstdint>

// glisserDeposer: a new file (its duration checked, its folder remembered, its tags read);
// titre/artiste: what the caller knows, and what the cart shows on return.
void ImportFichierExterieur(int16_t noCartouche, QString fichierSon, bool glisserDeposer, QString& titre,
                            QString& artiste, const QString& sousAppelant, bool afficherMsgLock);
