#pragma once
// Fitting a text to a label: one-line texts measured in the label's font, sizes stepped down one
// point at a time. Fonts are those of the window's design (Arial, Arial Narrow, ...), drawn with their
// metric twins (Liberation Sans, Liberation Sans Narrow, ...), at whole pixel sizes as the design's
// sizes show (8 points are 8.25 on screen).

#include "wall/tuile_cartouche.h"

#include <QFont>
#include <QString>
#include <functional>

// Width and height of one line of text, in twips.
struct TailleTexte {
    float Width = 0, Height = 0;
};

// The Qt font for a design font name and size in points.
QFont PoliceQt(const QString& nom, float taille, bool gras = false, bool italique = false,
               bool souligne = false);

// The font a tile draws its text with: PoliceQt's, its outlines fitted to the pixel grid at the small sizes,
// whose one-pixel strokes a smoothing without it spreads over two pixels of half the text's colour.
QFont PoliceDessin(const QString& nom, float taille, bool gras = false, bool italique = false,
                   bool souligne = false);

// The font of a line of text drawn on the device's own pixels (a tile's one-line texts), from the font
// the tile lays it out in: at the device's pixel size (the screen's scale), unsmoothed below 16 device
// pixels, where a smoothed one-pixel stroke that falls between two pixel columns shows as two of half
// its colour.
QFont PoliceSurGrille(QFont police, double echelle);

// Measures with the real font; tests put a measurer of their own in MesureurTexte.
TailleTexte MesureTexteReelle(const QString& police, float taille, bool gras, const QString& texte);
inline std::function<TailleTexte(const QString& police, float taille, bool gras, const QString& texte)>
    MesureurTexte;

// The label's caption measured on one line in its font, by MesureurTexte when a test set one.
TailleTexte MesureTexte(const ControleTuile& label);

// The hidden measuring label: after a fit it holds the text at the size found, and its Width and
// Height are that text's.
ControleTuile& LabelTestLngTexte();

// The font size to give the label for the text: from tailleMax down by one point until the text is at
// most label width x ratio wide and at most limite high (the label's own height when limite is 0), or
// until the size is no longer above tailleMin. A blank text gives tailleMax. A measure that fails is
// reported with tailleMax, and the size reached then is given.
float DetermineFontSize(float tailleMax, float tailleMin, const QString& texte, const ControleTuile& label,
                        float ratio, int32_t limite);

// The label's font at every size a fit from tailleMax down to tailleMin tries, loaded with the glyphs
// of titles and names (their widths measured, drawn once), so that a later fit and paint in that label
// find them loaded. Once a run for each font and range; nothing before the first layout (tailleMax 0)
// nor with a measurer of the tests'. The sizes are loaded once the wall has been drawn (they were a
// third of the start's work), one a turn of the idle event loop (AuRepos), never inside the yields of
// an operation. surGrille: the label is one line drawn on the device's pixels, in PoliceSurGrille at the
// screen's scale.
void PrechargePolices(const ControleTuile& label, float tailleMax, float tailleMin, bool surGrille = false);
// The wall is drawn: the sizes asked for load from now on.
void LancePrechargePolices();
// The sizes still to load.
int PolicesEnAttente();
// Nothing asked for and the wall not drawn yet, as at the program's start.
void ReinitialisePrechargePolices();
