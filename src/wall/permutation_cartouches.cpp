/*
 * Exchanges the contents of two wall positions and, built on that exchange, makes room for an
 * empty cart by moving the following ones along. A swap goes through its refusals first, then
 * copies both sides into memory, and only then empties and refills each position from the other's
 * copy. The insertion looks for the nearest place that is or can be made empty, then works back
 * from it to the requested position, one swap at a time. The cart table's cells decide what is
 * refused and what is carried, and a global flag stays up for the length of each swap.
 */
#include "wall/permutation_cartouches.h"

#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/import_exterieur.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "wall/appels_interaction.h"
#include "wall/gestion_boutons.h"
#include "wall/mur.h"
#include "wall/tuile_cartouche.h"

using namespace Mur;

#include <array>
#include <vector>

namespace {

// Also passed to the import, with the mark of the side being filled, as the name of the caller.
const QString NomPermutation = QStringLiteral("FrmMain:IntervertirCartouches");
// A row with this code cannot be reloaded by its code: it goes through the import, from its file.
const QString CodeExterieur = QStringLiteral("xxxxxxxx");
// Both ends are included: 77 - 8 + 1 = 70 cells, with column 8 at offset 0 and column 77 at offset
// 69.
constexpr int PremiereColonne = 8, DerniereColonne = 77;
using Contenu = std::array<QString, DerniereColonne - PremiereColonne + 1>;

// What a position holds before the swap, and what goes with it.
struct Cartouche {
    // The position the content was taken from, which is also where the other cart's content goes.
    int16_t index;
    QString code, fichier, titre, artiste;
    Contenu contenu;
};

// Takes a cart index and converts it to a table row here, so callers must not convert it first.
QString Cellule(int16_t index, int colonne) {
    return Tableur().TextMatrix(TableurCartouches::Ligne(index), colonne);
}

// Lowered on every way out, whatever happened.
struct DrapeauPermutation {
    DrapeauPermutation() { PermutationEnCours = true; }
    ~DrapeauPermutation() {
        // A refused swap passes here too, so the drag is forgotten whether or not anything moved.
        DragDropCartoucheSource = DragDropCartoucheCible = -1;
        PermutationEnCours = false;
    }
};

void Refus(const QString& texte) {
    MessageBoiteSimple(texte, BoutonsMsg::Critique | BoutonsMsg::PremierPlan, CaptionFenetrePrincipale);
}

// An armed or on-air cart stays where it is.
bool Refuse(int16_t index) {
    // An empty row is accepted whatever its state cell says, so that an empty cart can be one side
    // of a swap.
    if (TrimBlancs(Cellule(index, ColCart::Morceau)).isEmpty()) return false;
    const double etat = Val(Cellule(index, ColCart::Etat));
    const QString titre = Cellule(index, ColCart::Titre);
    if (etat == 2)
        Refus(QStringLiteral("Cartouche armée (") + titre + u')');
    else if (etat == 3)
        Refus(QStringLiteral("Cartouche ON AIR (") + titre + u')');
    else
        return false;
    // The operator has already been told why, so the caller only has to stop.
    return true;
}

// The cue editor's song stays where it is. An editor on an empty cart edits no song: it holds
// neither side.
bool EnPreEcoute(const Cartouche& a, const Cartouche& b) {
    if (!FrmStartOuvert || TrimBlancs(FrmStart.LabelCodeMorceau).isEmpty()) return false;
    for (const Cartouche* c : {&a, &b}) {
        if (FrmStart.LabelCodeMorceau == c->code) {
            Refus(QStringLiteral("Cartouche en Pré-Ecoute (") + Cellule(c->index, ColCart::Titre) + u')');
            return true;
        }
    }
    return false;
}

// Takes copies, which stay whole when the position is emptied. Title and artist come from what the
// tile shows, the rest from the table row.
Cartouche Prend(int16_t index) {
    Cartouche c{index,
                Cellule(index, ColCart::Morceau),
                Cellule(index, ColCart::Fichier),
                Tuile(index).LabelCartoucheTitre.Caption,
                Tuile(index).LabelCartoucheArtiste.Caption,
                {}};
    for (int col = PremiereColonne; col <= DerniereColonne; ++col)
        c.contenu[static_cast<size_t>(col - PremiereColonne)] = Cellule(index, col);
    return c;
}

// Ties a carried column to the label that displays it and to the button code sent when the two
// disagree.
struct OptionLabel {
    int colonne;
    int16_t code;
    ControleTuile TuileCartouche::*label;
};
const OptionLabel OptionsPortees[] = {
    {ColCart::Fade, CodeBtn::Edit, &TuileCartouche::LabelStartCartouche},
    {ColCart::Eject, CodeBtn::Eject, &TuileCartouche::LabelEjectCartouche},
    {ColCart::Auto, CodeBtn::Auto, &TuileCartouche::LabelAutoArmerCartouche},
    {ColCart::Intro, CodeBtn::Intro, &TuileCartouche::LabelIntroCartouche},
    {ColCart::Loop, CodeBtn::Loop, &TuileCartouche::LabelLoopCartouche},
    {ColCart::Hook, CodeBtn::Hook, &TuileCartouche::LabelHookCartouche},
    {ColCart::Solo, CodeBtn::Solo, &TuileCartouche::LabelSoloCartouche},
    {ColCart::Link, CodeBtn::Link, &TuileCartouche::LabelLinkCartouche},
};

// The labels follow the carried columns: only "1" is on (a Solo stored "0" stays off). The editor
// mark is only ever set, as it opens the editor.
void AligneOptions(Procedure& p, int16_t index) {
    for (const OptionLabel& o : OptionsPortees) {
        p.Etape(104, [&] {
            const bool voulu = Cellule(index, o.colonne) == u"1";
            const bool affiche = (Tuile(index).*o.label).ForeColor == CouleurOptionActive();
            // The button is used only on a difference: a stored "1" with an unlit label sends the
            // code, a stored "0" with an unlit label sends nothing. A lit editor mark whose column
            // is not "1" is left as it is.
            if (voulu != affiche && (voulu || o.colonne != ColCart::Fade)) GestionBtnMur(index, o.code);
        });
    }
}

// Files the sound under the key of its new place on the wall, in the current bank. A position
// without a place has no key, so nothing is written for it.
void EcritSonExterieur(int16_t index, const Cartouche& source) {
    const auto position = PositionMurCartouche(index);
    if (!position) return;
    const QString section = CleStationBanque();
    const QString cle = CleSonExterieur(IndexBanqueListe(), position->ligne, position->colonne);
    if (!TrimBlancs(source.fichier).isEmpty())
        EcritureSonExterieur(section, cle, source.fichier, "file", index);
    if (!source.titre.isEmpty())
        EcritureSonExterieur(section, cle + QStringLiteral("_Titre"), source.titre, "title", index);
    if (!source.artiste.isEmpty())
        EcritureSonExterieur(section, cle + QStringLiteral("_Artiste"), source.artiste, "artist", index);
}

void Redessine(Procedure& p, int16_t index) {
    p.Etape(105, [&] {
        Voisin<MurCartouches>().AfficheDureeDeJeuCartouche(index);
        Voisin<MurCartouches>().AffichePointeurs(index);
    });
    p.Etape(106, [&] {
        // Set again only on the cart that already has the focus, so redrawing the other side does
        // not pull it away.
        if (Voisin<FrmMainMur>().CartoucheFocusCourante() == index)
            Voisin<FrmMainMur>().MettreFocusSurCartouche(index);
    });
    p.Etape(107, [&] {
        Voisin<MurCartouches>().AfficherSpectreSpecifique(index, true);
        AfficherNiveauxCartouche(index, static_cast<int16_t>(Val(Cellule(index, ColCart::Etat))));
    });
}

// Gives the position the content of the other cart: loaded through its mailbox or the import, then
// the rest of the row carried over, the labels in line and the bank stored with what was carried.
void Donne(Procedure& p, int16_t index, Cartouche source, const QString& marque) {
    // The position is emptied before it is refilled. When the source is an empty cart, the code
    // written in the next step is empty too, and the position stays empty.
    p.Etape(100, [&] { EcritLabelCartoucheCode(index, QString()); });
    p.Etape(101, [&] {
        if (source.code == CodeExterieur) {
            ImportFichierExterieur(index, source.fichier, false, source.titre, source.artiste,
                                   NomPermutation + marque, true);
            EcritSonExterieur(index, source);
        } else {
            EcritLabelCartoucheCode(index, source.code);
        }
    });
    // Has to come after the load, so that the carried values replace whatever the load put in
    // these columns.
    p.Etape(102, [&] {
        for (int col = PremiereColonne; col <= DerniereColonne; ++col)
            Tableur().DefinitTextMatrix(TableurCartouches::Ligne(index), col,
                                        source.contenu[static_cast<size_t>(col - PremiereColonne)]);
    });
    AligneOptions(p, index);
    p.Etape(103, [&] {
        // The code is read back from the mailbox after the load instead of taken from the source,
        // so the bank records what the position really holds.
        HistoBanqueUpdate(index, Cadrer(LabelCartoucheCode(index), {}, 8), source.titre, source.artiste, -1);
    });
    Redessine(p, index);
    SignaleTuileModifiee(index);
}

} // namespace

void IntervertirCartouches(int16_t cartoucheSource, int16_t cartoucheCible) {
    Procedure p(NomPermutation);
    DrapeauPermutation drapeau;
    const int16_t banque = IndexBanqueListe();
    // The range test comes first because it guards the lookup in the lock table.
    if (banque < 0 || banque >= static_cast<int16_t>(VerrousBanques.size()) || VerrousBanques[banque]) return;
    // Stops bad indexes before any row is read, including the -1 that the drag's ends are reset
    // to.
    if (cartoucheSource == cartoucheCible || cartoucheSource < 0 || cartoucheCible < 0 ||
        cartoucheSource >= NbTuiles || cartoucheCible >= NbTuiles)
        return;
    // The source is tested first and ends the test if refused, so two armed carts give one
    // message, not two.
    if (Refuse(cartoucheSource) || Refuse(cartoucheCible)) return;
    if (TrimBlancs(Cellule(cartoucheSource, ColCart::Morceau)).isEmpty() &&
        TrimBlancs(Cellule(cartoucheCible, ColCart::Morceau)).isEmpty())
        return;
    // Both sides are copied before either is touched: the first refill wipes the source position,
    // and the second then relies on the copy.
    const Cartouche a = Prend(cartoucheSource), b = Prend(cartoucheCible);
    if (EnPreEcoute(a, b)) return;
    Donne(p, a.index, b, QStringLiteral(" /A"));
    Donne(p, b.index, a, QStringLiteral(" /B"));
}

void InsererCartoucheVide(int16_t position) {
    Procedure p(QStringLiteral("FrmMain:InsererCartoucheVide"));
    if (MessageBoiteSimple(QStringLiteral("Voulez-vous insérer une cartouche vide ?"),
                           BoutonsMsg::OuiNon | BoutonsMsg::Question,
                           CaptionFenetrePrincipale) != ReponseMsg::Oui)
        return;
    // Read after the answer, as the bank may have changed or been locked while the question was
    // open.
    const int16_t banque = IndexBanqueListe();
    if (banque < 0 || banque >= static_cast<int16_t>(VerrousBanques.size()) || VerrousBanques[banque]) return;
    if (!PositionMurCartouche(position)) return;
    // Only the positions the wall shows take part: a cart shifted out of sight would be lost.
    std::vector<int16_t> suite{position};
    // A rank in the list above, not a cart index. Setting it also ends the search.
    std::optional<size_t> vide;
    for (int16_t i = static_cast<int16_t>(position + 1); i < NbTuiles && !vide; ++i) {
        if (!PositionMurCartouche(i)) continue;
        const double etat = Val(Cellule(i, ColCart::Etat));
        if (etat == 0) {
            suite.push_back(i);
            vide = suite.size() - 1;
        } else if (etat == 2 || etat == 3) {
            // An armed or on-air cart cannot be shifted, so the last cart collected before it
            // gives up its place. With position 4, a loaded cart 5 and cart 6 on air, the list is
            // 4, 5: cart 5 is ejected and the content of 4 moves there.
            vide = suite.size() - 1;
            const double etatPlace = Val(Cellule(suite[*vide], ColCart::Etat));
            // Can only be the requested position itself, since the search adds no armed or on-air
            // cart to the list.
            if (etatPlace == 2 || etatPlace == 3) return;
            p.Etape(20, [&] { GestionBtnMur(suite[*vide], CodeBtn::Ejecter); });
        } else {
            suite.push_back(i);
        }
    }
    if (!vide) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("InsererCartoucheVide: no empty cart after ") +
                     Tuile(position).LabelIdCartouche.Caption,
                 false, true);
        return;
    }
    // Runs backwards so that the gap travels towards the requested position. With 4, 5, 7 and 7
    // empty, the content of 5 goes to 7, then that of 4 to 5, leaving 4 empty. At rank 0 no swap
    // is needed.
    for (size_t k = *vide; k > 0; --k)
        p.Etape(30, [&] { IntervertirCartouches(suite[k], suite[k - 1]); });
}
