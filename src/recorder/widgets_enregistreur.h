#pragma once
// The recorder panel's widgets in the main window's left column: the recorder owns them and shows its
// panel's model (PanneauEnregistreur(), wall/tuile_cartouche.h) on them; the main window makes them in
// its column and, at each layout and tick, moves them where the column's layout put the panel.

#include <array>

class QLabel;
class QWidget;
struct ColonneGaucheMur;

struct WidgetsEnregistreur {
    QWidget* ShapeRecorder = nullptr;
    QLabel* LabelRecordArtiste = nullptr;
    QLabel* LabelRecordTitre = nullptr;
    QLabel* LabelRecordChrono = nullptr;
    // Record, pause, stop: grey then lit image of each.
    std::array<QLabel*, 6> ImagesRecorder{};
    // The recorder control's level picture (a player input) and the card's two-bar meter.
    QWidget* PictureDirectXRecordLevel = nullptr;
    std::array<QWidget*, 2> ImageVuMetre{};
    std::array<QLabel*, 2> LabelVuMetre{};
    QLabel* LabelRecordEject = nullptr;
    // Its click opens the song editor on a chosen sound: the main window ties it to the editors.
    QLabel* LabelRecord2ZQ3 = nullptr;
    QWidget* ShapeRecordCartoucheIn = nullptr;
};

// Makes the panel's widgets in the column (once for a column, which owns them), their clicks and drops
// tied to the recorder's handlers.
WidgetsEnregistreur& CreeWidgetsEnregistreur(QWidget* colonne);
// The widgets of the column that exists, nullptr before they are made or once the column went.
WidgetsEnregistreur* WidgetsPanneauEnregistreur();
// Moves the widgets to the layout's places and shows the panel's model on them: captions, colours,
// the images the recorder's codes lit, the level picture or the meter by the recorder's input.
void MontreWidgetsEnregistreur(const ColonneGaucheMur& g);
