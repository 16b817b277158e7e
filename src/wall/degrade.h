#pragma once
// Two-colour linear gradients at any angle over a picture's whole client area, drawn with one-pixel
// lines only: each line one colour, perpendicular to the gradient's direction.

#include "wall/tuile_cartouche.h"

#include <QImage>
#include <QPointF>
#include <cstdint>
#include <vector>

// The platform family the drawing is meant for: 1 hides the picture instead, 2 paints, any other
// value leaves the picture alone. Always 2 here; tests try the others.
inline int IdentifiantPlateforme = 2;

// Paints the gradient over the picture's persistent image (made at its client size when missing).
// Angle in degrees: 0 runs from the first colour at the left to the second at the right, 90 from
// bottom to top, 180 right to left, 270 top to bottom. Colours are 0x00BBGGRR.
void PeindreDegrade(ControleTuile& cible, uint32_t couleur1, uint32_t couleur2, float angle);

// Draws into the image over (0, 0) to (largeur, hauteur) pixels.
void DessinerDegrade(QImage& image, int largeur, int hauteur, uint32_t couleur1, uint32_t couleur2,
                     float angle);

// n colours from the first to the second; steps are a 1/n share of the difference, the last entry
// being the second colour itself.
void TableDegrade(uint32_t couleur1, uint32_t couleur2, int32_t n, std::vector<uint32_t>& table);

// Turns the point about the centre by the angle in degrees (anticlockwise on the screen).
void RotationPoint(const QPointF& centre, QPointF& point, float angle);

// The quotient, or 0 for a zero denominator.
double DivisionSure(double numerateur, double denominateur);
