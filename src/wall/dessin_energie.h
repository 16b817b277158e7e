#pragma once
// Draws a level envelope into a picture: one vertical bar per pixel column, centred on the middle line,
// scaled to the picture's height and smoothed over three columns.

#include "wall/tuile_cartouche.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

// Inner size of a picture in pixels, from its size in twips.
int LargeurPixels(const ControleTuile& picture);
int HauteurPixels(const ControleTuile& picture);

// Makes the persistent image of a picture (a null image when it cannot be made). Tests replace it.
inline std::function<QImage(int largeur, int hauteur)> CreationImagePersistante;

// Gives the picture a persistent image of its inner size cleared to its back colour; false (the
// picture's AutoRedraw then off) when the image cannot be made.
bool PrepareImage(ControleTuile& picture);

// Spreads NbEchantillon frames of TableEnergie across the picture in CouleurSpectre (0x00BBGGRR);
// ZoomGlobal receives the columns per frame. Nothing is drawn for fewer than one frame.
void EnergieAffiche(ControleTuile& PictureGlobal, int32_t NbEchantillon, float& ZoomGlobal,
                    int32_t NoEchAffDeb, const std::vector<uint8_t>& TableEnergie, uint32_t CouleurSpectre);

// The pictures drawn so far, kept by all that makes them, are dropped: each is drawn again.
void OublieOndesAffichees();

// Failures to make a persistent image since start; reports go out at the 1st, 101st ... failure.
void ReinitialiseDessinEnergie();
