#pragma once
// What the wall keeps between its layouts and what it reads of the main window. The main window fills
// FenetreMur() (its size, the left column's width, the data tabs) before it asks for a layout; the
// cart loading reads the tile size and the largest font sizes the last layout left.

#include "wall/tuile_cartouche.h"

#include <QString>
#include <array>
#include <cstdint>

// Size of one cart tile in twips, from the last layout (0 before the first).
inline int32_t LargeurCartouche = 0;
inline int32_t HauteurCartouche = 0;
// Largest font sizes of a tile's title and artist, set by every layout (0 before the first).
inline float TailleMaxPoliceTitre = 0;
inline float TailleMaxPoliceArtiste = 0;
// The smallest sizes a fit gives them.
constexpr float TailleMinPoliceTitre = 10;
constexpr float TailleMinPoliceArtiste = 8;
// The level faders are wanted ("General_Out" / "AfficherNiveaux").
inline bool NiveauxVisibles = false;
// Pixel column up to which the main timer has painted a playing cart's progress, on the waveform
// and on the intro view; a redraw of the face sets both back to 0.
inline std::array<int32_t, NbTuiles> ProgressionAffichee{};
inline std::array<int32_t, NbTuiles> ProgressionAfficheeIntro{};
// The carts whose removal question the start met: asked once the window is shown (spectre_cartouche.h).
inline std::array<bool, NbTuiles> QuestionsSuppressionRetenues{};

// The main window as the wall's layout sees it.
struct FenetrePrincipaleMur {
    // Outer size in twips, and whether it is minimised (nothing is laid out then).
    float Width = 0, Height = 0;
    bool Minimisee = false;
    // Width of the left column: the splitter's place.
    int32_t LargeurMenu = 4000;
    // Height of a window's caption and borders: 450, or 550 with the desktop theme.
    int32_t MargeCadreFenetre = 450;
    // Tags of the four data tabs: "ON" while a tab is on.
    std::array<QString, 4> TagOngletData;
    // The splitter (30 twips wide) and the incident list, placed by the layout.
    ControleTuile PictureSeparateur{0, 0, 30, 0};
    ControleTuile ListeIncidents{0, 0, 0, 1290};
    // The incident list must come to the front (set by the layout; the window acts on it).
    bool ListeIncidentsDevant = false;
};
FenetrePrincipaleMur& FenetreMur();

// Back to the values of a program that has just started.
void ReinitialiseEtatMur();
