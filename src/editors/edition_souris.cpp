// Editing the cue points on the waveform: picking a handle and dragging it within its neighbours'
// limits, the handle's name under the pointer, the window's keys, the saved cue values and the
// right-button menu.

#include "audio/voisins_carte.h"
#include "editors/controles_editeur.h"
#include "editors/dessin_editeur.h"
#include "editors/frm_start.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/vb.h"
#include "platform/pointer/pointer.h"

#include <QComboBox>
#include <QCursor>
#include <QMenu>

namespace {

constexpr int32_t PasClavier = 24; // ms a key moves a loop or hook point
constexpr int32_t MargeFin = 24;   // a point stops this far before the sound's end

// The first handle whose box holds the point, edges included; -1 none.
int16_t PoigneeSous(const ModeleEditeur& m, float x, float y) {
    for (int16_t h = 0; h < NbPoignees; ++h) {
        const RectanglePoignee& r = m.RectanglesPoignees[size_t(h)];
        // Where boxes overlap the lowest number wins, so an envelope handle, 1 to 6, is picked
        // before a loop or hook handle, 8 to 11.
        if (x >= float(r.Gauche) && x <= float(r.Droite) && y >= float(r.Haut) && y <= float(r.Bas)) return h;
    }
    return -1;
}

// The sides, in waveform pixels, between which the picked handle's centre may go.
struct Limites {
    int32_t gauche = 0, droite = LargeurFormeOnde;
};

// The limits are for the moving handle's centre but are computed from its neighbours' left edges,
// 3 pixels left of their centres. So L + 3 is the neighbour's centre, L + 4 one pixel to its right
// and L - 4 seven pixels to its left. A side whose condition is false keeps the picture's edge.
Limites LimitesPoignee(const ModeleEditeur& m, int16_t h, int32_t largeur) {
    auto L = [&](int poignee) { return m.RectanglesPoignees[size_t(poignee)].Gauche; };
    Limites l{0, largeur};
    auto gauche = [&](int32_t valeur, bool si) {
        if (si) l.gauche = valeur;
    };
    auto droite = [&](int32_t valeur, bool si) {
        if (si) l.droite = valeur;
    };
    switch (h) {
    // Start-next and intro go from just after the envelope's start to just after its fade-out end:
    // a start centred on 50 has its left edge at 47 and gives a limit of 51.
    case 0:
    case 7:
        gauche(L(4) + 4, L(4) > 0);
        droite(L(2) + 4, largeur > L(2));
        break;
    // Both handles of the envelope's end stay at least 9 pixels right of the fade-in end's centre.
    case 1:
    case 3:
        gauche(L(5) + 12, L(5) > 0);
        droite(L(2) + 4, largeur > L(2));
        break;
    case 2:
        gauche(L(5) + 12, L(1) > 0);
        break;
    case 4:
        droite(L(1) - 4, largeur > L(5));
        break;
    case 5:
    // The fade-in end may reach the start's centre, which leaves no fade, but stops 7 pixels
    // before the end's centre.
    case 6:
        gauche(L(4) + 3, L(4) > 0);
        droite(L(1) - 4, largeur > L(1));
        break;
    case 8:
        gauche(L(4) + 3, L(4) > 0);
        droite(L(9) - 4, largeur > L(9));
        break;
    // The loop's end stays 6 pixels or more after the loop's start, and may pass the envelope's
    // end by one pixel.
    case 9:
        gauche(L(8) + 9, L(8) > 0);
        droite(L(1) + 4, L(1) > 0);
        break;
    // The hook's pair follows the loop's rules, with 10 and 11 in place of 8 and 9.
    case 10:
        gauche(L(4) + 3, L(4) > 0);
        droite(L(11) - 4, largeur > L(11));
        break;
    case 11:
        gauche(L(10) + 9, L(10) > 0);
        droite(L(1) + 4, L(1) > 0);
        break;
    default:
        break;
    }
    return l;
}

// The drag's limits for the pointer, waveform pixels; kept while the button is held, so that the
// values stay within them even where the window system does not hold the pointer.
struct Confinement {
    bool actif = false;
    float gauche = 0, droite = 0;
    // std::clamp requires a lower bound no greater than the upper one. When neighbours are so
    // close that the limits cross, say 120 and 110, the inner max makes both 120 and the pointer
    // is held there.
    float Borne(float x) const { return actif ? std::clamp(x, gauche, std::max(gauche, droite)) : x; }
};

// One state shared by the press, the moves and the release; the release resets it.
Confinement& ConfinementGlisser() {
    static Confinement c;
    return c;
}

} // namespace

void FrmStart::PictureBMPTravail_MouseDown(int16_t Index, int Button, int Shift, float X, float Y) {
    Q_UNUSED(Shift);
    Procedure p(QStringLiteral("FrmStart:PictureBMPTravail_MouseDown"), Procedure::Trace::Aucune);
    if (!p.Etape(1, [&] { VerifieVue(Index); })) return;
    ModeleEditeur& m = modele_;
    m.XDernierClic = X;
    if (Button == BoutonSouris::Droit) {
        AfficherMenu06();
        return;
    }
    if (Button != BoutonSouris::Gauche) return;
    m.PoigneeSelectionnee = PoigneeSous(m, X, Y);
    if (m.PoigneeSelectionnee >= 0) {
        const RectanglePoignee& r = m.RectanglesPoignees[size_t(m.PoigneeSelectionnee)];
        // The grip is the pointer's distance from the handle's centre: a press at 102 on a box
        // from 97 to 103 gives 2. Added to the limits below, it makes the centre, not the pointer,
        // stop at them.
        p.Etape(30, [&] { grip_ = Entier32(double(X) - (r.Gauche + (r.Droite - r.Gauche) / 2)); });
    }
    m.SuiviSouris = {X, Y, X, Y};
    const QPoint origine = vue_->mapToGlobal(QPoint(0, 0));
    const int32_t largeur = vue_->width(), hauteur = vue_->height();
    p.Etape(60, [&] {
        if (m.PoigneeSelectionnee < 0) {
            // A press beside every handle starts no drag, yet still holds the pointer within the
            // picture until the release.
            pointer::Current().Confine(QRect(origine, origine + QPoint(largeur, hauteur)));
            return;
        }
        const Limites l = LimitesPoignee(m, m.PoigneeSelectionnee, largeur);
        Confinement& c = ConfinementGlisser();
        c = {true, float(l.gauche + grip_), float(l.droite + grip_)};
        m.GlisserEnCours = true;
        const int y = origine.y() + Entier32(Y);
        // Both corners are on the same row, so the pointer can only slide sideways. This rectangle
        // is in screen coordinates, while the drag's own limits stay in waveform pixels.
        pointer::Current().Confine(
            QRect(QPoint(origine.x() + int(c.gauche), y), QPoint(origine.x() + int(c.droite), y)));
    });
}

void FrmStart::PictureBMPTravail_MouseMove(int16_t Index, int Button, int Shift, float X, float Y) {
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Procedure p(QStringLiteral("FrmStart:PictureBMPTravail_MouseMove"), Procedure::Trace::Aucune);
    if (!p.Etape(1, [&] { VerifieVue(Index); })) return;
    if (modele_.GlisserEnCours) {
        MoveTheHandle(Index, ConfinementGlisser().Borne(X));
        return;
    }
    const int16_t h = PoigneeSous(modele_, X, Y);
    vue_->setCursor(h >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    vue_->setToolTip(h >= 0 ? TextePoignee(h) : QString());
}

// Works by differences: the value changes by the time that corresponds to the distance since the
// last x applied, not by the pointer's absolute place, so the grip needs no correction here.
void FrmStart::MoveTheHandle(int16_t Index, float X) {
    Procedure p(QStringLiteral("FrmStart:MoveTheHandle"), Procedure::Trace::Aucune);
    ModeleEditeur& m = modele_;
    int32_t pixels = 0, ms = 0;
    if (!p.Etape(10, [&] {
            // The difference is old minus new, so a move right from 100 to 110 gives -10; the
            // minus sign on the next line turns it into a later time.
            pixels = Entier32(double(m.SuiviSouris.XDernier) - double(X));
            if (pixels != 0) ms = -Delta2Duree(m, Index, pixels);
        }))
        return;
    // XDernier is left alone here, so moves too small to count add up: the next event measures
    // again from the same old x.
    if (pixels == 0 || ms == 0) return;
    QImage& image = picture_.Image;
    // Drawn again as it stands, the overlay vanishes; the envelope rules apply to the new drawing.
    PtxDessineSuperposition(m, image, Index);
    p.Etape(40, [&] {
        int32_t& valeur = ValeurPoignee(m.PtxEdites, m.PoigneeSelectionnee);
        // The sum is made in 64 bits so that it cannot overflow before it is limited.
        int64_t v = int64_t(valeur) + ms;
        // The upper limit comes first and 0 last, so that 0 wins for a very short sound: a length
        // of 10 gives a limit of -14, and the value becomes 0.
        v = std::min<int64_t>(v, int64_t(m.LongueurSon) - MargeFin);
        valeur = int32_t(std::max<int64_t>(v, 0));
    });
    PtxPositionneEnveloppe(m, image, Index);
    m.SuiviSouris.XDernier = X;
    RedessineVue();
}

void FrmStart::PictureBMPTravail_MouseUp(int16_t Index, int Button, int Shift, float X, float Y) {
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(Y);
    Procedure p(QStringLiteral("FrmStart:PictureBMPTravail_MouseUp"), Procedure::Trace::Aucune);
    if (!p.Etape(1, [&] { VerifieVue(Index); })) return;
    // The last stretch is applied before the resets below, because it still needs the drag's
    // limits and the selected handle.
    if (modele_.GlisserEnCours) MoveTheHandle(Index, ConfinementGlisser().Borne(X));
    // Released even without a drag, since a press beside the handles confines the pointer too.
    p.Etape(20, [] { pointer::Current().Release(); });
    ConfinementGlisser() = {};
    modele_.GlisserEnCours = false;
    modele_.PoigneeSelectionnee = -1;
}

void FrmStart::Form_KeyDown(int16_t& KeyCode, int16_t Shift) {
    Procedure p(QStringLiteral("FrmStart:Form_KeyDown"), Procedure::Trace::Aucune);
    bool utilisee = false;
    ToucheCtrl = (Shift & 2) != 0;
    switch (KeyCode) {
    case 32: {
        // Ctrl chooses the second play button, and Space stops the sound if that button's stop
        // image is shown.
        const int bouton = ToucheCtrl ? 1 : 0;
        p.Etape(10, [&] {
            if (stops_[size_t(bouton)])
                StopSong();
            else
                PlaySong(int16_t(bouton), -1);
        });
        break;
    }
    case 107:
    case 39:
        p.Etape(20, [&] { Deplace(+1); });
        break;
    case 109:
    case 37:
        p.Etape(20, [&] { Deplace(-1); });
        break;
    default:
        p.Etape(30, [&] { utilisee = ::GestionClavier && ::GestionClavier(KeyCode, Shift, false); });
        break;
    }
    // KeyCode is a reference: 0 tells the caller that the general keyboard handler used the key.
    // The keys treated above keep their code.
    if (utilisee) KeyCode = 0;
}

void FrmStart::Deplace(int direction) {
    ModeleEditeur& m = modele_;
    const int16_t h = m.PoigneeSelectionnee;
    // Only the loop and hook handles move by key, and only while selected; the release of the
    // mouse sets the selection back to -1.
    if (h < 8 || h > 11 || m.LongueurSon < 1) return;
    const bool boucle = h <= 9;
    void (*positionne)(ModeleEditeur&, QImage&, int16_t) = boucle ? PtxPositionneLoop : PtxPositionneHook;
    int32_t& debut = boucle ? m.PtxEdites.DebutLoop : m.PtxEdites.DebutHook;
    int32_t& fin = boucle ? m.PtxEdites.FinLoop : m.PtxEdites.FinHook;
    const bool premier = h == 8 || h == 10;
    // This call erases the pair at its old places and the one after the change draws it at the new
    // ones, so both must come from the same group and no value may change before the first.
    positionne(m, picture_.Image, 0);
    // A loop start of 1000 moved forward becomes 1024; with the loop's end at 1010 it stops at
    // 1010, so the two points may meet but never cross.
    int64_t v = int64_t(premier ? debut : fin) + int64_t(PasClavier) * direction;
    // Held against its partner, then within the sound as a drag is.
    v = premier ? std::min<int64_t>(v, fin) : std::max<int64_t>(v, debut);
    v = std::max<int64_t>(0, std::min<int64_t>(v, int64_t(m.LongueurSon) - MargeFin));
    (premier ? debut : fin) = int32_t(v);
    positionne(m, picture_.Image, 0);
    RedessineVue();
}

void FrmStart::ComboPtx_Click(int16_t Index) {
    Procedure p(QStringLiteral("FrmStart:ComboPtx_Click"));
    ModeleEditeur& m = modele_;
    if (m.LongueurSon < 1) return;
    m.EchellePixelMs =
        float(picture_.Image.isNull() ? LargeurFormeOnde : picture_.Image.width()) / float(m.LongueurSon);
    int32_t P = 0, D = 0;
    // The item is read before anything is erased, so a failure here returns with the overlay
    // intact.
    if (!p.Etape(30, [&] {
            const QString item =
                combosValeur_.at(size_t(Index)).at(combosPtx_.at(size_t(Index))->currentIndex());
            // An item holds two fields of 15 characters, a position and a duration: 30000 and 5000
            // put the first point at 30000 and the second at 35000.
            P = Entier32(Val(item.mid(0, 15)));
            D = Entier32(Val(item.mid(15, 15)));
        }))
        return;
    QImage& image = picture_.Image;
    auto fixe = [&](int32_t PointsEditeur::*a, int32_t va, int32_t PointsEditeur::*b, int32_t vb) {
        // The choice goes into the loaded values as well as the working ones, unlike a drag.
        m.PtxCharges.*a = va;
        m.PtxEdites.*a = va;
        // Intro and start-next are single points: they pass a null second member, and the duration
        // is ignored.
        if (b) {
            m.PtxCharges.*b = vb;
            m.PtxEdites.*b = vb;
        }
    };
    auto enveloppe = [&](int32_t PointsEditeur::*a, int32_t PointsEditeur::*b) {
        // A reference to the live pixel values: the first drawing uses the old places and erases,
        // the second sees those the loop has just stored.
        const PointsEditeur& x = m.PtxPixels;
        PtxDessinePolygoneVolume(m, image, 0, x.StartPos, x.FinFadeIn, x.EndPos, x.FinFadeOut);
        fixe(a, P, b, P + D);
        for (int32_t PointsEditeur::*champ : {&PointsEditeur::StartPos, &PointsEditeur::FinFadeIn,
                                              &PointsEditeur::EndPos, &PointsEditeur::FinFadeOut})
            m.PtxPixels.*champ = Tps2Pos(m, 0, m.PtxEdites.*champ);
        PtxDessinePolygoneVolume(m, image, 0, x.StartPos, x.FinFadeIn, x.EndPos, x.FinFadeOut);
    };
    auto groupe = [&](void (*positionne)(ModeleEditeur&, QImage&, int16_t), int32_t PointsEditeur::*a,
                      int32_t PointsEditeur::*b) {
        // The marker functions convert the times themselves, so calling the same one before and
        // after the change is enough to erase and redraw.
        positionne(m, image, 0);
        fixe(a, P, b, P + D);
        positionne(m, image, 0);
    };
    p.Etape(40, [&] {
        switch (Index) {
        case 0:
            enveloppe(&PointsEditeur::StartPos, &PointsEditeur::FinFadeIn);
            break;
        case 1:
            groupe(PtxPositionneIntro, &PointsEditeur::Intro, nullptr);
            break;
        case 2:
            groupe(PtxPositionneHook, &PointsEditeur::DebutHook, &PointsEditeur::FinHook);
            break;
        case 3:
            groupe(PtxPositionneLoop, &PointsEditeur::DebutLoop, &PointsEditeur::FinLoop);
            break;
        case 4:
            groupe(PtxPositionneStartNext, &PointsEditeur::StartNext, nullptr);
            break;
        case 5:
            enveloppe(&PointsEditeur::EndPos, &PointsEditeur::FinFadeOut);
            break;
        default:
            throw ErreurVB(NumErreur::IndiceHorsLimites);
        }
    });
    RedessineVue();
}

void FrmStart::AfficherMenu06() {
    Procedure p(QStringLiteral("FrmStart:AfficherMenu06"));
    // popup returns at once, without waiting for a choice, so the mouse press that opened the menu
    // finishes while it is still shown.
    mnu06_->popup(QCursor::pos());
}

void FrmStart::MnuTrfVersCartouche_Click() {
    // A choice that arrives when the editor is no longer open transfers nothing.
    if (FrmStartOuvert) TransfererVersCartouche();
}
