#pragma once
// The widgets of the main window's left column that its load does not make itself (the top bar and its
// clock, the menu and data-tab strip, the web-stream panel) and the incident list under the wall; the
// song lists' search boxes, the recorder's panel and the history tab are the song lists', the
// recorder's and the running order's (song_lists/panneau_listes.h, recorder/widgets_enregistreur.h,
// running_order/grille_historique.h), made in the column with these.
// Every layout moves them all, and the load's own controls, to the places the wall's layout of the
// column found (twips; ColonneGauche()).

#include <array>
#include <cstdint>
#include <optional>

class Frm_Main;
class QComboBox;
class QLabel;
class QListView;
class QWidget;

struct ControlesColonneGauche {
    QLabel* PictureMenuHaut = nullptr; // holds the menu labels and the clock
    QLabel* LabelHorloge = nullptr;
    QLabel* PictureMenu = nullptr; // holds the two data buttons and the data tabs
    QWidget* ShapeCombo = nullptr;
    // Web-stream panel.
    QWidget* ShapeFluxWeb = nullptr;
    QComboBox* ComboFluxWeb = nullptr;
    QLabel* LabeFluxWebTitre = nullptr;
    QLabel* LabeFluxWebChrono = nullptr;
    // Play, pause, stop: grey then lit image of each.
    std::array<QLabel*, 6> ImagesFluxWeb{};
    QWidget* PictureDirectXFluxWebLevel = nullptr;
    // The incident list, laid under the wall while its data tab is open.
    QListView* ListeIncidents = nullptr;
    // The column's layout (DispositionsColonneGauche) that the lists and the history grid were last
    // placed and sized for.
    std::optional<uint64_t> DispositionPlacee;
};

// Makes the column's widgets in the window (once; the window owns them).
ControlesColonneGauche& CreeControlesColonneGauche(Frm_Main& fenetre);
// The widgets of the main window that exists, nullptr before they are made.
ControlesColonneGauche* ControlesColonne();

// Moves every widget of the column, and the incident list, to the last layout's places, with the
// columns of the lists and of the history grid as the layout sized them.
void PlaceColonneGauche(Frm_Main& fenetre);
// Shows the column's model as it stands now: captions, fonts, colours, images, what shows and where
// (the web stream's state is its panel's). The one way from the model to the widgets: the layout runs
// it, and so do every tick of the main timer and every change a code signals.
void MontreColonneGauche();
