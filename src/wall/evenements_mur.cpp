/*
 * Turns the Qt events of a view painted as one surface into calls to the handlers of the cart
 * controls drawn on it. TraiteEvenementMur converts the pointer's place to twips and ToucheMur
 * finds the tile and part under it. A press is kept in the shared pression, which later moves and
 * the release read to decide between a click, a cart drag and a knob movement. Drags coming in go
 * through Glisse, which picks the control that can take them, while tool-tips and the pointer
 * shape use the same hit test.
 */
#include "wall/evenements_mur.h"

#include "foundation/clavier.h"
#include "foundation/vb.h"
#include "wall/glisser_deposer.h"
#include "wall/labels_options.h"
#include "wall/niveaux_cartouches.h"
#include "wall/souris_mur.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>

namespace Mur {

namespace {

using P = PartieTuile;
using Membre = ControleTuile TuileCartouche::*;

// Topmost first: the order the view paints them, reversed.
constexpr std::array<std::pair<P, Membre>, 21> Parties{{
    {P::LabelIdCartouche, &TuileCartouche::LabelIdCartouche},
    {P::LabelCartoucheChrono, &TuileCartouche::LabelCartoucheChrono},
    {P::LabelNoCartoucheArmee, &TuileCartouche::LabelNoCartoucheArmee},
    // The knob is brought to the front: it stands over the waveform's and the play image's edges.
    {P::PictureLevelBtn, &TuileCartouche::PictureLevelBtn},
    {P::ImagePlayJaune, &TuileCartouche::ImagePlayJaune},
    {P::ImagePlayGris, &TuileCartouche::ImagePlayGris},
    {P::PictureBMPCartoucheIntro, &TuileCartouche::PictureBMPCartoucheIntro},
    {P::PictureBMPCartouche, &TuileCartouche::PictureBMPCartouche},
    {P::PictureLevelFond, &TuileCartouche::PictureLevelFond},
    {P::LabelLinkCartouche, &TuileCartouche::LabelLinkCartouche},
    {P::LabelSoloCartouche, &TuileCartouche::LabelSoloCartouche},
    {P::LabelHookCartouche, &TuileCartouche::LabelHookCartouche},
    {P::LabelLoopCartouche, &TuileCartouche::LabelLoopCartouche},
    {P::LabelIntroCartouche, &TuileCartouche::LabelIntroCartouche},
    {P::LabelAutoArmerCartouche, &TuileCartouche::LabelAutoArmerCartouche},
    {P::LabelEjectCartouche, &TuileCartouche::LabelEjectCartouche},
    {P::LabelStartCartouche, &TuileCartouche::LabelStartCartouche},
    {P::LabelCartoucheTitre, &TuileCartouche::LabelCartoucheTitre},
    {P::LabelCartoucheArtiste, &TuileCartouche::LabelCartoucheArtiste},
    {P::ImageCartouche, &TuileCartouche::ImageCartouche},
    {P::PictureCartouche, &TuileCartouche::PictureCartouche},
}};

// Looks the part up in the table used for hit testing; a part that is not listed there falls back
// to the tile's frame.
const ControleTuile& Controle(const TuileCartouche& t, P partie) {
    for (const auto& [p, membre] : Parties)
        if (p == partie) return t.*membre;
    return t.PictureCartouche;
}

// Left and top edges belong to the control, right and bottom ones do not, so two controls side by
// side never both claim a point. Left 100 with Width 50 covers 100 up to, but not including, 150.
bool Dans(const ControleTuile& c, QPointF point) {
    return point.x() >= c.Left && point.x() < c.Left + c.Width && point.y() >= c.Top &&
           point.y() < c.Top + c.Height;
}

// The press the next release and moves refer to.
struct Pression {
    // The tile and part pressed, and the place within that part in twips; position below is in
    // view pixels, as the drag distance is.
    PointTuile point;
    int16_t bouton = 0;
    QPointF position;
    bool glisser = false;        // a left press on a drag source: a move starts the cart's drag
    bool focusAuRelache = false; // the artist's left press acts on its release when no drag began
    bool niveau = false;         // the level knob follows the mouse until the release
};
// One press at a time: a new press replaces the last, whatever its button. A release, the start of
// a cart drag, a double click and OubliePression all clear it.
Pression pression;

int16_t BoutonVB(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return Bouton::Gauche;
    case Qt::RightButton:
        return Bouton::Droit;
    case Qt::MiddleButton:
        return Bouton::Milieu;
    default:
        // Other buttons give 0, which is also the button of a cleared press; Relache therefore
        // checks the tile index too.
        return 0;
    }
}

// origine is the window place, in twips, of the view's top left corner. At 15 twips to the pixel,
// an origin of 4000 and a pixel x of 30 give 4450.
QPointF Twips(QPointF origine, QPointF pixels) {
    return origine + pixels * TwipsParPixel;
}

void Appui(const PointTuile& t, int16_t bouton, QPointF position, bool ctrl) {
    // Recorded before the switch, for every part, since a click is recognised on release by
    // comparing with this; the cases then only add their flags.
    pression = {t, bouton, position, false, false, false};
    const int16_t i = t.index;
    switch (t.partie) {
    case P::PictureLevelBtn:
        // Set before the handler is called, so that it finds the Ctrl state of this very press.
        ToucheCtrlNiveau = ctrl;
        pression.niveau = true;
        PictureLevelBtn_MouseDown(i, bouton, static_cast<float>(t.dansControle.x()));
        break;
    case P::LabelIdCartouche:
        LabelIdCartouche_MouseDown(i, bouton);
        break;
    case P::PictureBMPCartouche:
        PictureBMPCartouche_MouseDown(i, bouton);
        break;
    case P::LabelCartoucheTitre:
        // A left press on the title only prepares a drag. Released without one, it does nothing,
        // as Click has no case for the title.
        if (bouton == Bouton::Gauche)
            pression.glisser = true;
        else
            LabelCartoucheTitre_MouseDown(i, bouton);
        break;
    case P::LabelCartoucheArtiste:
        // When the artist can be dragged, its left press must wait: the release runs the handler
        // if no drag began. Without DragMode 1 the handler runs at once.
        if (bouton == Bouton::Gauche && Tuile(i).LabelCartoucheArtiste.DragMode == 1)
            pression.glisser = pression.focusAuRelache = true;
        else
            LabelCartoucheArtiste_MouseDown(i, bouton);
        break;
    default:
        break;
    }
}

// Parts missing here either act on the press, in Appui, or do not respond to clicks.
void Click(const PointTuile& t) {
    const int16_t i = t.index;
    switch (t.partie) {
    case P::ImagePlayGris:
        ImagePlayGris_Click(i);
        break;
    case P::LabelNoCartoucheArmee:
        LabelNoCartoucheArmee_Click(i);
        break;
    case P::ImagePlayJaune:
        ImagePlayJaune_Click(i);
        break;
    case P::LabelStartCartouche:
        LabelStartCartouche_Click(i);
        break;
    case P::LabelEjectCartouche:
        LabelEjectCartouche_Click(i);
        break;
    case P::LabelAutoArmerCartouche:
        LabelAutoArmerCartouche_Click(i);
        break;
    case P::LabelIntroCartouche:
        LabelIntroCartouche_Click(i);
        break;
    case P::LabelLoopCartouche:
        LabelLoopCartouche_Click(i);
        break;
    case P::LabelHookCartouche:
        LabelHookCartouche_Click(i);
        break;
    case P::LabelSoloCartouche:
        LabelSoloCartouche_Click(i);
        break;
    case P::LabelLinkCartouche:
        LabelLinkCartouche_Click(i);
        break;
    default:
        break;
    }
}

void Relache(const PointTuile& t, int16_t bouton) {
    // Emptied before any handler runs, so an event handled during that call finds no press left
    // over.
    const Pression avant = std::exchange(pression, Pression{});
    // The knob lets go on the release of any button and wherever the pointer is, so this comes
    // before the button and place checks.
    if (avant.niveau) {
        PictureLevelBtn_MouseUp(avant.point.index, bouton);
        return;
    }
    // Drops a release whose press was cleared or replaced, or fell outside the tiles.
    if (bouton != avant.bouton || avant.point.index < 0) return;
    // The artist's delayed press goes to the tile that was pressed, even if the pointer has since
    // slid off it.
    if (avant.focusAuRelache) {
        LabelCartoucheArtiste_MouseDown(avant.point.index, Bouton::Gauche);
        return;
    }
    // A click needs press and release on the same part of the same tile; sliding off before
    // letting go cancels it.
    if (bouton == Bouton::Gauche && t.index == avant.point.index && t.partie == avant.point.partie) Click(t);
}

// The knob's moves, in twips from the knob's own left edge wherever it has gone.
void DeplaceNiveau(QPointF pointTwips, bool gauche) {
    const TuileCartouche& t = Tuile(pression.point.index);
    // With the pointer at 5000, the tile at 4000 and the knob at 600 within it, x is 400. The
    // knob's Left is read again on each move because it may have changed since the last.
    const float x = static_cast<float>(pointTwips.x()) - t.PictureCartouche.Left - t.PictureLevelBtn.Left;
    PictureLevelBtn_MouseMove(pression.point.index, gauche ? Bouton::Gauche : int16_t(0), x);
}

void Deplace(QWidget& vue, QPointF position, QPointF pointTwips, bool gauche) {
    if (pression.niveau) {
        DeplaceNiveau(pointTwips, gauche);
        return;
    }
    if (!pression.glisser) return;
    // Horizontal and vertical pixels are added up: with a start distance of 10, a move of 6 across
    // and 4 down begins the drag.
    if ((position - pression.position).manhattanLength() < QApplication::startDragDistance()) return;
    const int16_t index = pression.point.index;
    // The index is copied first because this wipes it. Clearing before the drag keeps the release
    // that ends it from counting as a click or running the artist's delayed press.
    pression = {};
    GlisserCartouche(&vue, index);
}

// Parts without a drop control refuse the drag even though the frame beneath would take it: only
// the topmost part found is asked.
std::optional<ControleDepot> Depot(P partie) {
    switch (partie) {
    case P::ImageCartouche:
        return ControleDepot::ImageCartouche;
    case P::PictureCartouche:
        return ControleDepot::PictureCartouche;
    case P::LabelCartoucheArtiste:
        return ControleDepot::LabelCartoucheArtiste;
    case P::LabelCartoucheTitre:
        return ControleDepot::LabelCartoucheTitre;
    case P::ImagePlayGris:
        return ControleDepot::ImagePlayGris;
    case P::LabelCartoucheChrono:
        return ControleDepot::LabelCartoucheChrono;
    case P::LabelNoCartoucheArmee:
        return ControleDepot::LabelNoCartoucheArmee;
    default:
        return std::nullopt;
    }
}

// The four controls that see a drag pass and take the drops of files and songs.
bool Survol(ControleDepot c) {
    return c == ControleDepot::ImageCartouche || c == ControleDepot::PictureCartouche ||
           c == ControleDepot::LabelCartoucheArtiste || c == ControleDepot::LabelCartoucheTitre;
}

// Where a drag of this kind can end: the control, when it takes it.
std::optional<ControleDepot> Cible(const PointTuile& t, GenreGlisser genre) {
    const std::optional<ControleDepot> c = Depot(t.partie);
    if (!c) return std::nullopt;
    // A drag of the program's own kind is taken by every drop control; files need one of the four
    // Survol controls, with its OLEDropMode at 1.
    if (genre == GenreGlisser::Programme) return c;
    if (genre == GenreGlisser::Fichiers && Survol(*c) && Controle(Tuile(t.index), t.partie).OLEDropMode == 1)
        return c;
    return std::nullopt;
}

// Serves enter, move and drop alike, with depot true only for the drop. It always returns true: a
// refused drag is ignored through the event, not passed on.
bool Glisse(QPointF origine, QDropEvent* e, bool depot) {
    const QMimeData* donnees = e->mimeData();
    const GenreGlisser genre = donnees ? Genre(*donnees) : GenreGlisser::Aucun;
    if (genre == GenreGlisser::Aucun) {
        e->ignore();
        return true;
    }
    const PointTuile t = ToucheMur(Twips(origine, e->position()));
    const std::optional<ControleDepot> c = Cible(t, genre);
    // Called for moves only, since a drop has its own handler below. c must be tested here because
    // the refusal comes after.
    if (genre == GenreGlisser::Programme && c && Survol(*c) && !depot) Cartouche_DragOver(*c, t.index);
    if (!c) {
        e->ignore();
        return true;
    }
    e->acceptProposedAction();
    if (!depot) return true;
    if (genre == GenreGlisser::Programme)
        Cartouche_DragDrop(*c, t.index);
    else
        Cartouche_OLEDragDrop(*c, t.index, *donnees);
    return true;
}

// The control a point of the wall reached, nullptr outside every tile.
const ControleTuile* ControleTouche(const PointTuile& t) {
    return t.index < 0 ? nullptr : &Controle(Tuile(t.index), t.partie);
}

// Where the control lies in the view, in pixels: the frame's own place is the window's, a control's
// is its tile's.
QRect PlaceDansVue(QPointF origine, const PointTuile& t) {
    const ControleTuile& cadre = Tuile(t.index).PictureCartouche;
    QRectF r(cadre.Left, cadre.Top, cadre.Width, cadre.Height);
    if (t.partie != P::PictureCartouche) {
        const ControleTuile& c = Controle(Tuile(t.index), t.partie);
        r = QRectF(cadre.Left + c.Left, cadre.Top + c.Top, c.Width, c.Height);
    }
    // Still in twips here; the division follows. At 15 twips to the pixel, a tile at 4300, a
    // control at 150 in it and an origin of 4000 give 450 twips, or 30 pixels. Rounding outwards
    // then keeps the whole control inside the rectangle.
    r.translate(-origine);
    return QRectF(r.topLeft() / TwipsParPixel, r.size() / TwipsParPixel).toAlignedRect();
}

// The tool-tip of the control under the pointer, held while the pointer stays on that control; none
// where the control has none.
void Infobulle(QWidget& vue, QPointF origine, QHelpEvent* e) {
    const PointTuile t = ToucheMur(Twips(origine, e->pos()));
    const ControleTuile* c = ControleTouche(t);
    // Hit testing passes over disabled controls, so what shows above one is the tip of whatever
    // lies beneath it.
    if (!c || c->ToolTipText.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
        return;
    }
    QToolTip::showText(e->globalPos(), c->ToolTipText, &vue, PlaceDansVue(origine, t));
}

// The hand over a control whose pointer is the custom one (99), the arrow elsewhere.
void Pointeur(QWidget& vue, QPointF pointTwips) {
    const ControleTuile* c = ControleTouche(ToucheMur(pointTwips));
    const bool main = c && c->MousePointer == 99;
    // Nothing is done when the shape is already right, as this runs on every move. WA_SetCursor is
    // tested because cursor() returns the parent's when the view has none of its own, and an
    // inherited hand must not be taken for one set here.
    if (main == (vue.testAttribute(Qt::WA_SetCursor) && vue.cursor().shape() == Qt::PointingHandCursor))
        return;
    if (main)
        vue.setCursor(Qt::PointingHandCursor);
    else
        vue.unsetCursor();
}

} // namespace

// Tiles are tried by index and the first visible one holding the point wins. Within it the table
// gives the topmost part, with the point relative to that part. The default result, with a
// negative index, means no tile.
PointTuile ToucheMur(QPointF point) {
    for (int i = 0; i < NbTuiles; ++i) {
        const TuileCartouche& t = Tuile(i);
        if (!t.PictureCartouche.Visible) continue;
        // Control places are relative to their tile, so the point is moved into the tile first;
        // the frame itself then starts at (0, 0).
        const QPointF dansTuile = point - QPointF(t.PictureCartouche.Left, t.PictureCartouche.Top);
        if (!Dans({0, 0, t.PictureCartouche.Width, t.PictureCartouche.Height}, dansTuile)) continue;
        for (const auto& [partie, membre] : Parties) {
            const ControleTuile& c =
                partie == P::PictureCartouche
                    ? ControleTuile{0, 0, t.PictureCartouche.Width, t.PictureCartouche.Height}
                    : t.*membre;
            // A hidden or disabled control lets the point through to the next one down. The frame
            // comes last and skips these tests, so the search always ends with a part once the
            // tile is hit.
            if (partie != P::PictureCartouche && (!c.Visible || !c.Enabled || !Dans(c, dansTuile))) continue;
            return {static_cast<int16_t>(i), partie, dansTuile - QPointF(c.Left, c.Top)};
        }
    }
    return {};
}

// Forgets the press without calling a handler: the knob stops following the mouse and the coming
// release does nothing.
void OubliePression() {
    pression = {};
}

// pression is shared by all callers, so a press and its release are matched even if they come
// through different views. True means the event is dealt with; kinds not listed return false for
// the caller to handle.
bool TraiteEvenementMur(QWidget& vue, QPointF origine, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        // The click's own Ctrl state is the one that counts.
        ToucheCtrl = m->modifiers().testFlag(Qt::ControlModifier);
        const PointTuile t = ToucheMur(Twips(origine, m->position()));
        if (e->type() == QEvent::MouseButtonPress)
            Appui(t, BoutonVB(m->button()), m->position(), ToucheCtrl);
        else
            Relache(t, BoutonVB(m->button()));
        return true;
    }
    // Qt sends press, release, double click, release. With the press cleared here, the last
    // release finds button 0 instead of the left one and Relache stops there.
    case QEvent::MouseButtonDblClick:
        // The second press of a double click is no second click: a cart is never started and
        // stopped by one gesture.
        pression = {};
        return true;
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        Pointeur(vue, Twips(origine, m->position()));
        Deplace(vue, m->position(), Twips(origine, m->position()), m->buttons().testFlag(Qt::LeftButton));
        return true;
    }
    case QEvent::ToolTip:
        Infobulle(vue, origine, static_cast<QHelpEvent*>(e));
        return true;
    case QEvent::DragEnter: {
        auto* d = static_cast<QDragEnterEvent*>(e);
        // The drag state is set up before Glisse, which may already call Cartouche_DragOver for
        // this first position.
        if (d->mimeData()) EntreeGlisser(*d->mimeData());
        Glisse(origine, d, false);
        // The wall takes the drag as a whole, so that it keeps hearing where the drag goes.
        if (d->mimeData() && Genre(*d->mimeData()) != GenreGlisser::Aucun) d->acceptProposedAction();
        return true;
    }
    case QEvent::DragMove:
        return Glisse(origine, static_cast<QDragMoveEvent*>(e), false);
    case QEvent::Drop:
        return Glisse(origine, static_cast<QDropEvent*>(e), true);
    default:
        return false;
    }
}

} // namespace Mur
