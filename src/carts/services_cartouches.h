#pragma once
// The values the cart table's code shares with the wall, the state machine and the main window, which
// keep them up to date, and the two procedures by which the carts reach the state machine's state
// change and the wall's button actions. What the carts ask of the subsystems above them is in
// voisins_cartouches.h.

#include "carts/voisins_cartouches.h"

#include <QString>
#include <array>
#include <cstdint>

// Raised by the bank change while it reloads the carts of the new bank.
inline bool BanqueEnChargement = false;

// The wall's size as the main window keeps it: columns shown and carts per column.
inline int16_t NbTranches = 4;
inline int16_t NbCartouchesParTranche = 8;

// The list index (0 to 89) of the main window's bank selector: the bank on the wall.
inline int16_t BanqueCourante = 0;

// Raised by a cart swap or move for its whole time.
inline bool PermutationEnCours = false;

// True while a cart is being started on air.
inline bool LancementEnCours = false;

// The main window's caption, the title of its questions.
inline QString CaptionFenetrePrincipale;

// The local sound folder of each station slot and the notes folder of each base slot, with their
// closing "\".
inline std::array<QString, 4> DossierSonLocal;
inline std::array<QString, 4> DossierNotes;

// The ten import folders, most recent first, without their closing "\".
inline std::array<QString, 10> DossiersImport;
// "Toujours convertir un son importé" of the settings window's "Convert" page.
inline bool CheckToujoursConvertir = false;

// A cart's face after a fill: captions of the title, artist and chrono (already fitted by the wall),
// the text colour.
struct TextesFace {
    QString titre, artiste, chrono;
    uint32_t couleur = 0;
};

// The title as the cart table's column 18 keeps it, a lone " & " doubled, as the history, the logs and
// the peers have always read it. The face draws its captions as they are and takes the plain text.
QString TitreColonneCartouche(QString titre);

// A note mark on the title (or artist) label: hand cursor, tool tip, italic, underline and colour.
struct MarqueNote {
    bool titre = false;
    QString infobulle;
    bool italique = false, souligne = false;
    uint32_t couleur = 0;
};

// The text of a state in column 12: "", "Chargé", "Armé", "On Air", "Joué".
QString LibelleEtatCartouche(int16_t etat);
// A state applied to the cart by the state machine (MachineCartouches::GestionEtatCartouche).
void AppliqueEtatCartouche(int indexCartouche, int16_t etat);
// A cart's button action by the wall (MurCartouches::GestionBtn).
void ActionBoutonCartouche(int indexCartouche, int16_t code);
