#pragma once
// The cue editor's overlay on the waveform: the volume envelope (a hexagon from the four fade points)
// and twelve square handles, drawn into the waveform's image by exclusive-or, so that drawing a shape
// again over itself gives back every pixel beneath it; and the six marker lines, whose x and
// visibility are kept in the model and painted over the image (never into it).
//
// A shown value changes in three steps: draw its shapes with the current values (they vanish), change
// the values, draw the same shapes again (they reappear at the new places, the lines follow).

#include "editors/modele_editeur.h"

#include <QColor>
#include <QImage>

// The overlay's colours by code: 100 the envelope's fill, 101 its outline, 102 handle 0, 103 handle 7,
// 106 to 109 handles 8 to 11; black for any other code.
QColor CouleurGraphique(int16_t code);

// Stores the handle's box: its centre plus and minus 3 pixels.
void HandletSetCoordinates(ModeleEditeur& m, int16_t vue, int16_t poignee, int32_t x, int32_t y);
// Draws the handle's box, filled, at its stored place.
void DrawHandle(ModeleEditeur& m, QImage& image, int16_t vue, int16_t poignee);
// Places and draws handles 4, 5, 1, 2, 3, 6 on the envelope's corners, then the envelope.
void PtxDessinePolygoneVolume(ModeleEditeur& m, QImage& image, int16_t vue, int32_t xs, int32_t xf,
                              int32_t xe, int32_t xo);
// Holds the fade-in end at or after the start and the end at or before the fade-out end, then draws
// the envelope and every marker group.
void PtxPositionneEnveloppe(ModeleEditeur& m, QImage& image, int16_t vue);
// The whole overlay drawn at the working values as they stand, without the envelope rules: drawn
// over itself it vanishes, whatever the values hold.
void PtxDessineSuperposition(ModeleEditeur& m, QImage& image, int16_t vue);
// Each brings its lines to the working values and places and draws its handles.
void PtxPositionneIntro(ModeleEditeur& m, QImage& image, int16_t vue);
void PtxPositionneStartNext(ModeleEditeur& m, QImage& image, int16_t vue);
void PtxPositionneLoop(ModeleEditeur& m, QImage& image, int16_t vue);
void PtxPositionneHook(ModeleEditeur& m, QImage& image, int16_t vue);

// Fills the model from the cart row (row is the cart's row of the cart table) when the sound has a
// length, sets the scale for the picture's width (0 without a length) and draws the whole overlay
// once, on a waveform freshly painted.
void InitPositionnePointeur(ModeleEditeur& m, QImage& image, int16_t vue, int16_t noLig);
