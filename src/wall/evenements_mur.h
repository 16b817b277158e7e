#pragma once
// The wall view's mouse, drag and tool-tip events turned into the handlers of the tile control under
// the pointer: which tile, which of its controls (the topmost shown and enabled one), the press,
// click, drag start and drop rules of each, its pointer shape and its tool-tip.

#include <QPointF>
#include <cstdint>

class QEvent;
class QWidget;

namespace Mur {

// The parts of a tile the mouse can reach, from the frame up.
enum class PartieTuile {
    Aucune,
    PictureCartouche,
    ImageCartouche,
    LabelCartoucheArtiste,
    LabelCartoucheTitre,
    LabelStartCartouche,
    LabelEjectCartouche,
    LabelAutoArmerCartouche,
    LabelIntroCartouche,
    LabelLoopCartouche,
    LabelHookCartouche,
    LabelSoloCartouche,
    LabelLinkCartouche,
    PictureLevelFond,
    PictureLevelBtn,
    PictureBMPCartouche,
    PictureBMPCartoucheIntro,
    ImagePlayGris,
    ImagePlayJaune,
    LabelNoCartoucheArmee,
    LabelCartoucheChrono,
    LabelIdCartouche
};

struct PointTuile {
    int16_t index = -1;
    PartieTuile partie = PartieTuile::Aucune;
    // The point inside the control, in twips.
    QPointF dansControle;
};

// What lies under a point of the main window (twips).
PointTuile ToucheMur(QPointF pointTwips);

// Handles a mouse, drag or tool-tip event of the wall view whose top-left corner stands at the origin
// (twips): a press, click, drag or drop goes to the control under the pointer, the pointer takes that
// control's shape and the tool-tip its text. True when the event was the wall's.
bool TraiteEvenementMur(QWidget& vue, QPointF origineTwips, QEvent* evenement);

// Forgets a press in progress (the view is hidden, a test starts again).
void OubliePression();

} // namespace Mur
