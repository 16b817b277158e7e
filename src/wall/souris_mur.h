#pragma once
// The mouse on a cart tile: the id label ejects, the waveform, title and artist open the cart menu or
// move the keyboard focus mark, the play images and the armed-order number start, stop, arm or disarm
// through the state machine; and the two whole-wall commands, arm every loaded cart and disarm every
// armed one. What a play click does is the state machine's choice.

#include <QPoint>
#include <cstdint>

namespace Mur {

// Mouse buttons as the handlers take them.
namespace Bouton {
constexpr int16_t Gauche = 1, Droit = 2, Milieu = 4;
}

void LabelIdCartouche_MouseDown(int16_t index, int16_t bouton);
void PictureBMPCartouche_MouseDown(int16_t index, int16_t bouton);
void LabelCartoucheTitre_MouseDown(int16_t index, int16_t bouton);
void LabelCartoucheArtiste_MouseDown(int16_t index, int16_t bouton);
// The incident list's menu with the right button, at the screen point of the press.
void ListeIncidents_MouseDown(int16_t bouton, const QPoint& ecran);

void ImagePlayGris_Click(int16_t index);
void LabelNoCartoucheArmee_Click(int16_t index);
void ImagePlayJaune_Click(int16_t index);

// The cart whose menu was opened last (-1 none), for the main window's cart-menu commands.
inline int16_t CartoucheMenu04 = -1;
// The incident menu's one entry: asks, then empties the incident list.
void MnU07ViderListeIncidents_Click();

// Arms every cart holding a song that is neither armed nor on air; disarms every armed cart. Neither
// asks the operator about a pipe without a free stream.
void ToutArmer();
void ToutDesarmer();

} // namespace Mur
