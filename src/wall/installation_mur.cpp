#include "wall/installation_mur.h"

#include "audio/flux_carte.h"
#include "carts/services_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/voisins_machine.h"
#include "wall/etat_mur.h"
#include "wall/face_cartouche.h"
#include "wall/mesure_texte.h"
#include "wall/mur.h"
#include "wall/mur_machine.h"
#include "wall/niveaux_cartouches.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"

namespace {
// A newly filled cart's texts, fitted as the last layout fits them.
void FaceCartouche(int i, const TextesFace& textes) {
    Procedure p(QStringLiteral("FrmMain:AfficheFaceCartouche"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        TuileCartouche& t = Tuile(i);
        for (ControleTuile* l : {&t.LabelCartoucheTitre, &t.LabelCartoucheArtiste}) {
            l->ForeColor = textes.couleur;
            l->FontItalic = l->FontUnderline = false;
            l->MousePointer = 0;
            l->ToolTipText.clear();
        }
        t.LabelCartoucheTitre.Caption = textes.titre;
        t.LabelCartoucheArtiste.Caption = textes.artiste;
        t.LabelCartoucheChrono.Caption = textes.chrono;
        const float playTop = static_cast<float>(HauteurCartouche) - t.ImagePlayGris.Height - 90;
        const auto limite = std::max<int32_t>(
            0, static_cast<int32_t>(ArrondiEntier(playTop - t.LabelCartoucheTitre.Top - 60)));
        Essaie([&] {
            t.LabelCartoucheTitre.FontSize = DetermineFontSize(TailleMaxPoliceTitre, 10, textes.titre,
                                                               t.LabelCartoucheTitre, 0.96f, limite);
        });
        Essaie([&] {
            t.LabelCartoucheArtiste.FontSize = DetermineFontSize(TailleMaxPoliceArtiste, 8, textes.artiste,
                                                                 t.LabelCartoucheArtiste, 1.5f, 0);
        });
        SignaleTuileModifiee(i);
    });
}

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

void MarquesCartouche(int i, bool loop, bool hook) {
    TuileCartouche& t = Tuile(i);
    t.LabelLoopCartouche.Visible = loop;
    t.LabelHookCartouche.Visible = hook;
    SignaleTuileModifiee(i);
}

void NiveauCartouche(int i, float niveau, const QString& texte) {
    TuileCartouche& t = Tuile(i);
    t.PictureLevelBtn.Left = static_cast<float>(::LeveldB2Pos(static_cast<int16_t>(i), niveau));
    t.LabelCartoucheLevel.Caption = texte;
    SignaleTuileModifiee(i);
}

void SoloCartouche(int i, int slot) {
    Tuile(i).LabelSoloCartouche.ForeColor =
        static_cast<uint32_t>(Setup().TexteCouleur[static_cast<size_t>(slot)].Couleur());
    SignaleTuileModifiee(i);
}
} // namespace

void InstalleMur() {
    ::AfficherSpectreSpecifique = [](int i, bool sens) {
        Mur::AfficherSpectreSpecifique(static_cast<int16_t>(i), sens);
    };
    ::AffichePointeurs = [](int i) { Mur::AffichePointeurs(static_cast<int16_t>(i)); };
    ::AfficheDureeDeJeuCartouche = [](int i) { Mur::AfficheDureeDeJeuCartouche(static_cast<int16_t>(i)); };
    ::CouleurArtisteTitre = &Mur::CouleurArtisteTitre;
    ::AfficheFaceCartouche = &FaceCartouche;
    ::MarqueNoteCartouche = &NoteCartouche;
    ::AfficheMarquesCartouche = &MarquesCartouche;
    ::AfficheNiveauCartouche = &NiveauCartouche;
    ::CouleurLabelSolo = &SoloCartouche;
    Mur::EffaceTeteLectureEditeur = [](int16_t c) { RAZTeteDeLectureStartForm(c, -1, -1); };
    InstalleMurMachine(&MurPourMachine());
}

void DesinstalleMur() {
    ::AfficherSpectreSpecifique = nullptr;
    ::AffichePointeurs = nullptr;
    ::AfficheDureeDeJeuCartouche = nullptr;
    ::CouleurArtisteTitre = nullptr;
    ::AfficheFaceCartouche = nullptr;
    ::MarqueNoteCartouche = nullptr;
    ::AfficheMarquesCartouche = nullptr;
    ::AfficheNiveauCartouche = nullptr;
    ::CouleurLabelSolo = nullptr;
    Mur::EffaceTeteLectureEditeur = nullptr;
    InstalleMurMachine(nullptr);
}
