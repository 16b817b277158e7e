/*
 * Carries out a button code on a cart: GestionBtnMur checks the cart index, hands the recorder,
 * transport and web-stream codes to CodesMur, and treats the others here. The on/off options share
 * one path, in which OptionDuCode gives the label and table column and Bascule changes both
 * together. Editing marks one cart and fills the cue editor's labels, while ejecting closes that
 * editor, deletes an outside sound's local copy and only then empties the cart's code. Cart codes
 * handled here end with a redraw signal for the tile; an unknown code returns before it.
 */
#include "wall/gestion_boutons.h"

#include "carts/boite_code_cartouche.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "wall/appels_interaction.h"
#include "wall/tuile_cartouche.h"

using namespace Mur;

#include <QFileInfo>

namespace {

const QString NomGestionBtn = QStringLiteral("FrmMain:GestionBtn");
const QString CodeExterieurBoutons = QStringLiteral("xxxxxxxx");

// One on/off option: the label whose colour shows its state and the column that stores it. The
// label is a pointer to member, so the same entry serves whichever tile Bascule applies it to.
struct Option {
    ControleTuile TuileCartouche::*label;
    int colonne;
};

// Codes that are not plain switches, such as Edit or Ejecter, give no option; GestionBtnMur relies
// on this to ignore unknown codes.
std::optional<Option> OptionDuCode(int16_t code) {
    switch (code) {
    case CodeBtn::Eject:
        return Option{&TuileCartouche::LabelEjectCartouche, ColCart::Eject};
    case CodeBtn::Auto:
        return Option{&TuileCartouche::LabelAutoArmerCartouche, ColCart::Auto};
    case CodeBtn::Loop:
        return Option{&TuileCartouche::LabelLoopCartouche, ColCart::Loop};
    case CodeBtn::Hook:
        return Option{&TuileCartouche::LabelHookCartouche, ColCart::Hook};
    case CodeBtn::Solo:
        return Option{&TuileCartouche::LabelSoloCartouche, ColCart::Solo};
    case CodeBtn::Link:
        return Option{&TuileCartouche::LabelLinkCartouche, ColCart::Link};
    case CodeBtn::Intro:
        return Option{&TuileCartouche::LabelIntroCartouche, ColCart::Intro};
    default:
        return std::nullopt;
    }
}

void CelluleBoutons(int ligne, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(ligne, colonne, texte);
}

// Switches the option over, reading its state from the label's colour: a colour that is neither the on
// nor the off colour reads as off.
void Bascule(Procedure& p, int16_t noCartouche, const Option& o) {
    const int ligne = TableurCartouches::Ligne(noCartouche);
    ControleTuile& label = Tuile(noCartouche).*o.label;
    // Read before the first step recolours the label, because the later steps still need the
    // former state.
    const bool etaitActive = label.ForeColor == CouleurOptionActive();
    p.Etape(20, [&] {
        label.ForeColor = etaitActive ? CouleurOptionInactive() : CouleurOptionActive();
        // The cell holds "1" for on and is empty for off.
        CelluleBoutons(ligne, o.colonne, etaitActive ? QString() : QStringLiteral("1"));
    });
    // Turning the loop on cancels a LoopOff mark left in the row.
    if (!etaitActive && o.colonne == ColCart::Loop)
        p.Etape(21, [&] { CelluleBoutons(ligne, ColCart::LoopOff, {}); });
    // Turning the link off also removes what hangs on it: the underline, the LinkOn mark and the
    // TimingAnalyse value.
    if (etaitActive && o.colonne == ColCart::Link) {
        p.Etape(22, [&] { label.FontUnderline = false; });
        p.Etape(23, [&] { CelluleBoutons(ligne, ColCart::LinkOn, {}); });
        p.Etape(24, [&] { CelluleBoutons(ligne, ColCart::TimingAnalyse, {}); });
    }
}

// The option can be switched only while its setting is ticked. Otherwise the label is disabled,
// and its colour and the stored cell stay as they were.
void OptionAuto(Procedure& p, int16_t noCartouche, const Option& o) {
    if (!Setup().CheckComportement[1].Cochee()) {
        Tuile(noCartouche).LabelAutoArmerCartouche.Enabled = false;
        return;
    }
    Tuile(noCartouche).LabelAutoArmerCartouche.Enabled = true;
    Bascule(p, noCartouche, o);
}

// Stores the text in the shared editor labels, then tells the editor which one changed. The name
// must match the member passed, as nothing here ties the two together.
void EcritEditeur(QString LabelsFrmStart::*label, const QString& nom, const QString& texte) {
    FrmStart.*label = texte;
    Voisin<EditeurMur>().LabelFrmStartModifie(nom, texte);
}

void CodeEdit(Procedure& p, int16_t noCartouche) {
    TableurCartouches& t = Tableur();
    p.Etape(30, [&] {
        // At most one row carries the Fade mark, so every row is cleared before the chosen one is
        // set.
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
            t.DefinitTextMatrix(ligne, ColCart::Fade, QString());
            // Row 1 belongs to tile 0; the table may have more rows than there are tiles, and
            // those have no label to reset.
            if (ligne - 1 < NbTuiles)
                Tuile(ligne - 1).LabelStartCartouche.ForeColor = CouleurOptionInactive();
        }
    });
    p.Etape(31, [&] {
        CelluleBoutons(TableurCartouches::Ligne(noCartouche), ColCart::Fade, QStringLiteral("1"));
        Tuile(noCartouche).LabelStartCartouche.ForeColor = CouleurOptionActive();
    });
    // Loaded before the labels are written, so that an editor is there for the change notices
    // EcritEditeur sends.
    p.Etape(32, [&] {
        if (!FrmStartOuvert) Voisin<EditeurMur>().ChargeFrmStart();
    });
    const TuileCartouche& tuile = Tuile(noCartouche);
    p.Etape(33, [&] {
        EcritEditeur(&LabelsFrmStart::Caption, QStringLiteral("Caption"),
                     tuile.LabelCartoucheArtiste.Caption + QStringLiteral(" - ") +
                         tuile.LabelCartoucheTitre.Caption);
    });
    p.Etape(34, [&] {
        EcritEditeur(&LabelsFrmStart::LabelNoPipe, QStringLiteral("LabelNoPipe"),
                     QString::number(StationCourante));
        EcritEditeur(&LabelsFrmStart::LabelNocartouche, QStringLiteral("LabelNocartouche"),
                     QString::number(noCartouche));
        EcritEditeur(&LabelsFrmStart::LabelCodeMorceau, QStringLiteral("LabelCodeMorceau"),
                     LabelCartoucheCode(noCartouche));
        EcritEditeur(&LabelsFrmStart::LabelTeteLecture, QStringLiteral("LabelTeteLecture"), QString());
    });
}

// The folder of a path, followed through links, or empty when it does not exist.
QString DossierCanonique(const QString& dossierTexte) {
    const auto natif = CheminNatif(dossierTexte);
    return natif ? QFileInfo(*natif).canonicalFilePath() : QString();
}

// Deletes a file of the pipe's local folder, as a link when it is one: it is never followed.
void SupprimeLocal(const QString& fichier, const QString& marque) {
    const auto natif = CheminNatif(fichier);
    if (!natif) return;
    const QFileInfo info(*natif);
    // exists() follows a link and is false when its target is gone, so the link itself is tested
    // as well; a dangling one is still removed.
    if (!info.exists() && !info.isSymLink()) return;
    TraceLog(-1, -1, -1, marque + fichier, false, true);
    File_Delete(fichier);
}

// An outside sound's local copy and its waveform cache go with the cart, but only from the pipe's
// local folder: the stored path must name that folder exactly, and so must the real folder behind it.
void SupprimeCopieLocale(Procedure& p, int ligne, int pipe) {
    bool relire = false;
    const QString f = SelectionFichierSon(static_cast<int16_t>(ligne), true, relire);
    // The pipe indexes DossierSonLocal, so it must be 0 to 3 before the comparison below.
    if (TrimBlancs(f).isEmpty() || pipe < 0 || pipe > 3) return;
    const EnregRepFicExt morceaux = EclateRepFicExt(f);
    if (morceaux.Repertoire != DossierSonLocal[pipe]) return;
    const QString reel = DossierCanonique(morceaux.Repertoire);
    // A missing folder resolves to an empty text. Without the first test, two missing folders
    // would compare as equal.
    if (reel.isEmpty() || reel != DossierCanonique(DossierSonLocal[pipe])) return;
    // The name must be a plain one: a separator or a dot entry would lead to a place other than a
    // file directly in the folder.
    if (morceaux.Fichier.contains(u'/') || morceaux.Fichier == u".." || morceaux.Fichier == u".") return;
    const auto natif = CheminNatif(f);
    // The deletion uses the whole path f, not the pieces checked so far, so the real parent folder
    // of f is compared too.
    if (!natif || QFileInfo(QFileInfo(*natif).absolutePath()).canonicalFilePath() != reel) return;
    p.Etape(42, [&] { SupprimeLocal(f, QStringLiteral("Delete (J): ")); });
    p.Etape(43, [&] {
        SupprimeLocal(morceaux.Repertoire + morceaux.Fichier + QStringLiteral(".gpx"),
                      QStringLiteral("Delete (K): "));
    });
}

void CodeEjecter(Procedure& p, int16_t noCartouche, int ligne, int pipe) {
    // Closed only when the editor shows this very cart, found by comparing its cart number with
    // the row's Id text.
    p.Etape(40, [&] {
        if (FrmStartOuvert && FrmStart.LabelNocartouche == Tableur().TextMatrix(ligne, ColCart::Id))
            Voisin<EditeurMur>().DechargeFrmStart();
    });
    // Must come before the code is emptied in step 44, since the code is what tells an outside
    // sound from a catalogue song.
    p.Etape(41, [&] {
        if (LabelCartoucheCode(noCartouche) == CodeExterieurBoutons) SupprimeCopieLocale(p, ligne, pipe);
    });
    p.Etape(44, [&] {
        // An already empty code is first set to "*", so that writing the empty text after it is
        // still a change of value.
        if (LabelCartoucheCode(noCartouche).isEmpty())
            EcritLabelCartoucheCode(noCartouche, QStringLiteral("*"));
        EcritLabelCartoucheCode(noCartouche, QString());
    });
    // When the focus is already on this cart it is set again, now that the cart is empty.
    p.Etape(45, [&] {
        if (Voisin<FrmMainMur>().CartoucheFocusCourante() == noCartouche)
            Voisin<FrmMainMur>().MettreFocusSurCartouche(noCartouche);
    });
    p.Etape(46, [&] {
        Voisin<ReseauCartouches>().GestionMaitreEsclave(noCartouche, QStringLiteral("UnLoad"), -1);
    });
}

// The two play images are never shown together, and the armed number is hidden in both states.
void ImagesPlay(int16_t noCartouche, bool allume) {
    TuileCartouche& t = Tuile(noCartouche);
    t.ImagePlayJaune.Visible = allume;
    t.ImagePlayGris.Visible = !allume;
    t.LabelNoCartoucheArmee.Visible = false;
}

} // namespace

uint32_t CouleurOptionActive() {
    return static_cast<uint32_t>(Setup().TexteCouleur[21].Couleur());
}
uint32_t CouleurOptionInactive() {
    return static_cast<uint32_t>(Setup().TexteCouleur[20].Couleur());
}
uint32_t CouleurIdCartouche() {
    return static_cast<uint32_t>(Setup().TexteCouleur[19].Couleur());
}

void GestionBtnMur(int16_t noCartouche, int16_t noTypeBtn) {
    Procedure p(NomGestionBtn);
    if (ApplicationEnFermeture) return;
    const int ligne = noCartouche + 1;
    // Carts count from 0 and rows from 1: cart 0 is row 1, and the last cart allowed is
    // NombreCartouches - 1.
    if (ligne > TableurCartouches::NombreCartouches || noCartouche < 0) return;
    int pipe = 0;
    p.Etape(10, [&] { pipe = static_cast<int>(Val(Tableur().TextMatrix(ligne, ColCart::Pipe))); });
    if (noTypeBtn >= 11 && noTypeBtn <= 18) {
        Voisin<CodesMur>().CodesEnregistreurTransport(noCartouche, noTypeBtn);
        return;
    }
    if (noTypeBtn >= 19 && noTypeBtn <= 24) {
        Voisin<CodesMur>().CodesFluxWeb(noCartouche, noTypeBtn);
        SignaleTuileModifiee(-1); // the left column's web-stream panel
        return;
    }
    switch (noTypeBtn) {
    case CodeBtn::Edit:
        CodeEdit(p, noCartouche);
        break;
    case CodeBtn::Auto:
        // The dereference holds because OptionDuCode has an entry for Auto.
        OptionAuto(p, noCartouche, *OptionDuCode(noTypeBtn));
        break;
    case CodeBtn::Ejecter:
        CodeEjecter(p, noCartouche, ligne, pipe);
        break;
    case CodeBtn::PlayJaune:
        p.Etape(90, [&] { ImagesPlay(noCartouche, true); });
        break;
    case CodeBtn::PlayGris:
        p.Etape(100, [&] { ImagesPlay(noCartouche, false); });
        // Going back to the grey image also brings the cart's own waveform up again.
        p.Etape(101, [&] { Voisin<MurCartouches>().AfficherSpectreSpecifique(noCartouche, true); });
        break;
    default:
        const auto o = OptionDuCode(noTypeBtn);
        if (!o) return;
        Bascule(p, noCartouche, *o);
    }
    SignaleTuileModifiee(noCartouche);
}
