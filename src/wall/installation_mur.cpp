/*
 * Connects the wall to the subsystems below it through small adapter objects, which turn the calls
 * of the cart loading, the audio and the button dispatcher into changes of tiles or calls of wall
 * functions. InstalleMur registers them as the neighbours that callers reach through Voisin, and
 * DesinstalleMur takes them out again. The helpers that write to a tile call SignaleTuileModifiee
 * last, once its fields are complete. A cart's face has to be written before its note, because the
 * face resets what the note sets.
 */
#include "wall/installation_mur.h"

#include "audio/flux_carte.h"
#include "audio/flux_web.h"
#include "audio/voisins_audio.h"
#include "carts/services_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/voisins_machine.h"
#include "wall/codes_enregistreur.h"
#include "wall/etat_mur.h"
#include "wall/face_cartouche.h"
#include "wall/gestion_boutons.h"
#include "wall/mesure_texte.h"
#include "wall/mur.h"
#include "wall/mur_machine.h"
#include "wall/niveaux_cartouches.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"
#include "wall/voisins_mur.h"

namespace {
// A newly filled cart's texts, fitted as the last layout fits them.
void FaceCartouche(int i, const TextesFace& textes) {
    Procedure p(QStringLiteral("FrmMain:AfficheFaceCartouche"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        TuileCartouche& t = Tuile(i);
        // The former song's note (italic, underline, pointer, tooltip) is wiped from both labels,
        // since NoteCartouche touches just one of them and removes nothing.
        for (ControleTuile* l : {&t.LabelCartoucheTitre, &t.LabelCartoucheArtiste}) {
            l->ForeColor = textes.couleur;
            l->FontItalic = l->FontUnderline = false;
            l->MousePointer = 0;
            l->ToolTipText.clear();
        }
        t.LabelCartoucheTitre.Caption = textes.titre;
        t.LabelCartoucheArtiste.Caption = textes.artiste;
        t.LabelCartoucheChrono.Caption = textes.chrono;
        // The play image's top edge when it stands 90 above the cart's bottom; the title's height
        // limit is worked out from it and from the title's own top.
        const float playTop = static_cast<float>(HauteurCartouche) - t.ImagePlayGris.Height - 90;
        const int32_t limite = Mur::LimiteHauteurTitre(playTop, t.LabelCartoucheTitre.Top);
        // Each fit is tried on its own: a failure leaves that label's former font size, and the
        // steps after it still run. With 0.96 the title may fill 96 % of its label, so 1920 of a
        // width of 2000.
        Essaie([&] {
            t.LabelCartoucheTitre.FontSize =
                DetermineFontSize(TailleMaxPoliceTitre, TailleMinPoliceTitre, textes.titre,
                                  t.LabelCartoucheTitre, 0.96f, limite);
        });
        // The artist may measure up to one and a half times the label's width, 3000 for a width of
        // 2000; the limit 0 makes the label's own height the bound.
        Essaie([&] {
            t.LabelCartoucheArtiste.FontSize =
                DetermineFontSize(TailleMaxPoliceArtiste, TailleMinPoliceArtiste, textes.artiste,
                                  t.LabelCartoucheArtiste, 1.5f, 0);
        });
        // A song's duration may be longer to write than the caption the layout fitted; a face without
        // one (an outside sound, whose chrono follows) keeps the chrono's place.
        if (!textes.chrono.trimmed().isEmpty())
            Essaie([&] { Mur::PlaceChronoCartouche(static_cast<int16_t>(i)); });
        SignaleTuileModifiee(i);
    });
}

// The other label keeps what FaceCartouche gave it, and the mark stays until the next face resets
// it.
void NoteCartouche(int i, const MarqueNote& marque) {
    TuileCartouche& t = Tuile(i);
    ControleTuile& l = marque.titre ? t.LabelCartoucheTitre : t.LabelCartoucheArtiste;
    l.MousePointer = 99;
    l.ToolTipText = marque.infobulle;
    l.FontItalic = marque.italique;
    l.FontUnderline = marque.souligne;
    l.ForeColor = marque.couleur;
    SignaleTuileModifiee(i);
}

// Both flags are written outright, so a false hides a mark left by the cart's former content.
void MarquesCartouche(int i, bool loop, bool hook) {
    TuileCartouche& t = Tuile(i);
    t.LabelLoopCartouche.Visible = loop;
    t.LabelHookCartouche.Visible = hook;
    SignaleTuileModifiee(i);
}

// The knob moves to the level, and the level goes into the cart's level mailbox, whose change applies
// it to the cart's stream and stores it.
void NiveauCartouche(int i, float niveau, const QString& texte) {
    TuileCartouche& t = Tuile(i);
    t.PictureLevelBtn.Left = static_cast<float>(::LeveldB2Pos(static_cast<int16_t>(i), niveau));
    t.LabelCartoucheLevel.Caption = texte;
    // Written after the knob and the caption, so that whatever the mailbox's change sets off finds
    // the tile already at the new level.
    EcritLabelCartoucheLevel(i, texte);
    SignaleTuileModifiee(i);
}

// What the cart table and the cart loading ask of the wall.
class MurPourCartouches final : public MurCartouches {
public:
    void AfficheNiveauCartouche(int i, float niveau, const QString& texte) override {
        NiveauCartouche(i, niveau, texte);
    }
    void AfficheDureeDeJeuCartouche(int i) override {
        // The Mur:: prefix is needed here and in the methods below that share a wall function's
        // name: the bare name would find the method itself, which would call itself without end.
        Mur::AfficheDureeDeJeuCartouche(static_cast<int16_t>(i));
    }
    // Same colouring as the CouleurLabelSolo hook set by InstalleInteractionMur; a change to one
    // belongs in the other too.
    void CouleurLabelSolo(int i, int slot) override {
        Tuile(i).LabelSoloCartouche.ForeColor =
            static_cast<uint32_t>(Setup().TexteCouleur.at(static_cast<size_t>(slot)).Couleur());
        SignaleTuileModifiee(i);
    }
    // Calls the dispatcher directly, not through the GestionBtn hook, so it does not depend on
    // InstalleInteractionMur having run.
    void GestionBtn(int i, int16_t code) override { GestionBtnMur(static_cast<int16_t>(i), code); }
    uint32_t CouleurArtisteTitre(const QString& code, uint32_t defaut) override {
        return Mur::CouleurArtisteTitre(code, defaut);
    }
    void AfficheFaceCartouche(int i, const TextesFace& textes) override { FaceCartouche(i, textes); }
    void AffichePointeurs(int i) override { Mur::AffichePointeurs(static_cast<int16_t>(i)); }
    void AfficherSpectreSpecifique(int i, bool sens) override {
        Mur::AfficherSpectreSpecifique(static_cast<int16_t>(i), sens);
    }
    void AfficheMarquesCartouche(int i, bool loop, bool hook) override { MarquesCartouche(i, loop, hook); }
    void MarqueNoteCartouche(int i, const MarqueNote& marque) override { NoteCartouche(i, marque); }
};

// What the audio back-ends ask of the wall.
class MurPourAudio final : public MurAudio {
public:
    void AfficheDureeDeJeuCartouche(int16_t cartouche) override {
        Mur::AfficheDureeDeJeuCartouche(cartouche);
    }
};

// The button dispatcher's recorder codes (the wall's recorder panel) and web-stream codes (the audio's
// web stream).
class CodesPourMur final : public CodesMur {
public:
    void CodesEnregistreurTransport(int16_t cartouche, int16_t code) override {
        CodesEnregistreurMur(cartouche, code);
    }
    void CodesFluxWeb(int16_t cartouche, int16_t code) override { GestionBtnFluxWeb(cartouche, code); }
};

} // namespace

void InstalleMur() {
    // Static because their addresses are registered: the objects have to outlive this call, and a
    // second call registers the same ones again.
    static MurPourAudio audio;
    static MurPourCartouches cartouches;
    InstalleVoisin<MurAudio>(&audio);
    InstalleVoisin<MurCartouches>(&cartouches);
    static CodesPourMur codes;
    InstalleVoisin<MurMachine>(&ObjetMurPourMachine());
    InstalleVoisin<CodesMur>(&codes);
}

// Each interface registered by InstalleMur needs its line here, or its callers would still reach
// the wall afterwards.
void DesinstalleMur() {
    InstalleVoisin<MurAudio>(nullptr);
    InstalleVoisin<MurCartouches>(nullptr);
    InstalleVoisin<MurMachine>(nullptr);
    InstalleVoisin<CodesMur>(nullptr);
}
