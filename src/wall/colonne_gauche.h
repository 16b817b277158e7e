#pragma once
// The left column of the main window as plain values: the top menu bar with the clock, the menu and
// data-tab strip, the combo row, the source and song lists, and the web-stream, recorder and history
// panels below them. AfficherMurColonneGauche places them; the main window moves its widgets to the
// places found here (twips, the column's left edge at 0) and paints the bars from their images.

#include "wall/tuile_cartouche.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The broadcast-history grid's shape and the widths and heights the layout gives it.
struct GrilleHistorique {
    int Rows = 8, Cols = 25, FixedRows = 1, FixedCols = 1;
    std::vector<int32_t> ColWidth = std::vector<int32_t>(25, 0);
    std::vector<int32_t> RowHeight = std::vector<int32_t>(8, 0);
};

struct ColonneGaucheMur {
    ColonneGaucheMur();

    ControleTuile PictureMenuHaut;
    std::array<ControleTuile, 4> LabelMenu01; // "Menu", "Dossiers", "Outils", "?"
    ControleTuile LabelHorloge;
    ControleTuile PictureMenu;
    std::array<ControleTuile, 2> ImageBtnMenuDonnees;
    std::array<ControleTuile, 4> PictureOngletData; // web stream, recorder, incidents, history
    ControleTuile ShapeCombo, ComboBanque, ComboNature, TextRechercheDansLaBase, TexteRechercheArtiste;
    ControleTuile ListViewNature, DirListe;
    std::array<ControleTuile, 2> ListViewMorceaux;
    // Column widths: the source list's column 1; the song lists' columns 1 to 6 (index 0 unused).
    float ColonneNature1 = 0;
    std::array<std::array<float, 7>, 2> ColonnesMorceaux{};
    // The menu window floats (the top bar is then hidden).
    bool FrmMenuCharge = false;

    // Web-stream panel.
    ControleTuile ShapeFluxWeb, ComboFluxWeb, LabeFluxWebTitre, LabeFluxWebChrono;
    ControleTuile ImageFluxWebPlayGris, ImageFluxWebPlayJaune, ImageFluxWebPauseGris, ImageFluxWebPauseJaune;
    ControleTuile ImageFluxWebStopGris, ImageFluxWebStopJaune, PictureDirectXFluxWebLevel;
    // Recorder panel (its artist, title, chrono and in-a-cart marker are the recorder panel's tile).
    ControleTuile ShapeRecorder, ImageRecordGris, ImageRecordJaune, ImagePauseGris, ImagePauseJaune;
    ControleTuile ImageStopGris, ImageStopJaune, PictureDirectXRecordLevel;
    std::array<ControleTuile, 2> ImageVuMetre, LabelVuMetre;
    ControleTuile LabelRecordEject, LabelRecord2ZQ3;
    // History panel.
    // The label names the song whose broadcasts the grid shows ("-" until one is shown).
    ControleTuile FrameHistorique, MSFlexGridHisto, LabelTitreHistoriquePassage;
    GrilleHistorique Grille;
};
ColonneGaucheMur& ColonneGauche();

// Program-wide flags the panels follow: the recorder is usable, the history tab is on.
inline bool RecorderVisible = false;
inline bool HistoriqueVisible = false;
// The screen's width in pixels (menu fonts shrink on screens of 1024 pixels or less).
inline int LargeurEcranPixels = 1920;
// Counts the column's layouts of the run: the widgets that a layout alone sizes (the lists and their
// columns, the history grid) follow each new one, whichever caller ran it (a resize, a data tab, the
// floating menu), and keep what the operator gives them in between.
inline uint64_t DispositionsColonneGauche = 0;

namespace Mur {
// Lays the left column out for the width given (twips), then its panels.
void AfficherMurColonneGauche(int32_t largeur);
} // namespace Mur

void ReinitialiseColonneGauche();
