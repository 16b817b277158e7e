#pragma once
// The carts' level faders: a knob on a track from -60 dB (left end) to +18 dB (right end), the level
// mailbox that applies a level to the cart's stream, Ctrl+click back to the song's reference level,
// and the drag that stores the new level with the bank.

#include <QString>
#include <cstdint>

// The knob's Left for a level, and the level for a knob offset along the track.
int32_t LeveldB2Pos(int16_t indexCartouche, float niveau);
float LevelPos2dB(int16_t indexCartouche, int32_t x);

// A level as the mailbox and the cart table hold it: rounded to two decimals, "." separator, no
// trailing zeros (-6.5, 0, 12.25).
QString TexteNiveau(double niveau);

// The level mailbox of each cart: writing a different text applies it; "*" is a placeholder that
// makes the next level count as a change. Its Tag is the level last applied, kept as a number so that
// it reads back the same whatever the system's number format.
struct BoiteNiveau {
    QString Caption;
    double Tag = 0;
};
BoiteNiveau& LabelCartoucheLevel(int indexCartouche);
void EcritLabelCartoucheLevel(int indexCartouche, const QString& texte);
void LabelCartoucheLevel_Change(int indexCartouche);

// True from a plain left press on a knob to the left release.
inline bool PvBLevelDrag = false;
// True while Ctrl is held.
inline bool ToucheCtrlNiveau = false;

// The knob's mouse: button 1 is the left one; x inside the knob, in twips.
void PictureLevelBtn_MouseDown(int16_t index, int16_t bouton, float x);
void PictureLevelBtn_MouseMove(int16_t index, int16_t bouton, float x);
void PictureLevelBtn_MouseUp(int16_t index, int16_t bouton);

void ReinitialiseNiveauxCartouches();
