#pragma once
// What the cart table's code uses of the cart wall and the state machine, installed by the main window
// when it loads. Until then the probe finds no duration and the level display shows nothing.

#include <QString>
#include <cstdint>
#include <functional>

// The sound file's duration in ms (0 when it cannot be read), its sample rate set.
inline std::function<int32_t(const QString& fichier, int32_t& frequence)> VerificationDureeSon;

// A cart's level loaded with its cue points: the wall moves the cart's level knob to the level and
// writes the text (rounded to two decimals, "." separator) into the cart's level mailbox.
inline std::function<void(int indexCartouche, float niveau, const QString& texte)> AfficheNiveauCartouche;

// Raised by the bank change while it reloads the carts of the new bank.
inline bool BanqueEnChargement = false;

// The cart's play time shown again from its row (cart index 0 to 31).
inline std::function<void(int indexCartouche)> AfficheDureeDeJeuCartouche;

// The song lists: the first row showing the song code gets the duration text and the title; later
// rows with the same code are left as they are.
inline std::function<void(const QString& codeMorceau, const QString& texteDuree, const QString& titre)>
    MAJLigneListeMorceaux;

// The recorder panel: the code of the song it holds (empty when none), and its chrono's text.
inline std::function<QString()> CodeMorceauEnregistreur;
inline std::function<void(const QString& texte)> AfficheChronoEnregistreur;

// The wall's size as the main window keeps it: columns shown and carts per column.
inline int16_t NbTranches = 4;
inline int16_t NbCartouchesParTranche = 8;

// The list index (0 to 89) of the main window's bank selector: the bank on the wall.
inline int16_t BanqueCourante = 0;

// Raised by a cart swap or move for its whole time.
inline bool PermutationEnCours = false;

// The cart's Solo label takes the text colour of a colour slot (20 off, 21 on).
inline std::function<void(int indexCartouche, int slotCouleur)> CouleurLabelSolo;
