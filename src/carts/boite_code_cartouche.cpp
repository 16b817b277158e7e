/*
 * Turns the text written for a cart into a load, an unload or nothing. EcritLabelCartoucheCode
 * stores the text and calls LabelCartoucheCode_Change, which repeats Traite as long as a write
 * came in during the run. Traite reads the text once and chooses between Decharge, ChargeExterieur
 * and ChargeMorceau. Texts and run flags sit in one array indexed by cart, and the flags keep two
 * runs for the same cart from overlapping. Song data passes through a shared record buffer filled
 * by MorceauAccepte, so what later steps need from it is copied out early.
 */
#include "carts/boite_code_cartouche.h"

#include "carts/banque_base.h"
#include "carts/effacement_cartouche.h"
#include "carts/remplissage_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/code_morceau.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue/validite_morceau.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <array>

namespace {

const QString Appelant = QStringLiteral("FrmMain:LabelCartoucheCode_Change");
const QString CodeExterieur = QStringLiteral("xxxxxxxx");
constexpr int16_t FichierMorceaux = 22;
constexpr int OptionVisualiserNote = 3;
constexpr int NombreBoites = 32;

struct Boite {
    QString texte;
    // True while a run for this cart is on the stack; a nested write finds it set and does not
    // start a second run.
    bool enCours = false;
    // A flag and not a counter: several writes during one run lead to a single further run, with
    // the last text.
    bool aReprendre = false;
};
std::array<Boite, NombreBoites> Boites;

bool IndexValide(int i) {
    return i >= 0 && i < NombreBoites;
}

void EcritBoiteCode(int ligne, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(ligne, colonne, texte);
}

// An empty cell counts as 0, so a mark never filled in and a mark of "0" compare as equal.
double Nombre(int ligne, int colonne) {
    return Val(Tableur().TextMatrix(ligne, colonne));
}

void Decharge(int i) {
    AppliqueEtatCartouche(i, 0);
    // The status is not forced here: TableurRAZ sends it just when the state cell still holds a
    // non-zero number at that point.
    TableurRAZ(static_cast<int16_t>(i), false);
    HistoBanqueDel(static_cast<int16_t>(i));
    Voisin<ReseauCartouches>().GestionMaitreEsclave(i, QStringLiteral("Unload"), -1);
}

// Leaves out the catalogue read, the validity question, the bank entry and the notes that
// ChargeMorceau goes through; marks are shown as absent and the level as zero.
void ChargeExterieur(int i, Procedure& p) {
    AppliqueEtatCartouche(i, 1);
    bool erreur = false;
    p.Etape(30, [&] { TableurUpdate(static_cast<int16_t>(i), CodeExterieur, erreur); });
    Voisin<MurCartouches>().AfficheMarquesCartouche(i, false, false);
    Voisin<MurCartouches>().AfficheNiveauCartouche(i, 0.0f, QStringLiteral("0"));
}

// The song read and, outside its validity, forced by the operator.
bool MorceauAccepte(const QString& code) {
    // A working copy, because a read can hand back another key in it; for the same reason it is
    // set again before the second read.
    QString cle = code;
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceaux,
                    NoStationBase[static_cast<size_t>(BaseCourante)], Appelant) != StatutBTr::Succes)
        return false;
    // Judges the record now in the song buffer, so a failed read has to leave first or the
    // previous song would be tested.
    if (TestValiditeDuMorceau(HorlogeCourante().Maintenant())) return true;
    const EnregMorceau& m = MorceauBTr();
    // Built before the question is shown, while the buffer still holds this song.
    const QString titre =
        TexteCleAffichage(m.Lit(EnregMorceau::TitreMorceau), m.Lit(EnregMorceau::VersionTitre)).trimmed();
    const int reponse =
        MessageBoiteSimple(QStringLiteral("Morceau en dehors de sa période de validité (%1)\r\n\r\n"
                                          "Voulez-vous forcer ?")
                               .arg(titre),
                           BoutonsMsg::OuiNon + BoutonsMsg::Question, CaptionFenetrePrincipale);
    // The question let the event loop run: the song's record is read again for what follows.
    if (reponse != ReponseMsg::Oui) return false;
    cle = code;
    return BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceaux,
                       NoStationBase[static_cast<size_t>(BaseCourante)], Appelant) == StatutBTr::Succes;
}

void MarqueNotes(int i, const QString& code, const QString& artiste1) {
    const FrmSetup& s = Setup();
    if (!s.ListeComportement.Selectionne(OptionVisualiserNote)) return;
    const QString genre = code.left(3);
    // Compared as text: "123" falls inside the range, while "PUB" falls outside because letters
    // sort after digits.
    const bool musique = genre >= u"000" && genre <= u"999";
    const QString dossier = DossierNotes[static_cast<size_t>(BaseCourante)];
    MarqueNote marque;
    marque.italique = s.CheckBlocNote[0].Cochee();
    marque.souligne = s.CheckBlocNote[1].Cochee();
    marque.couleur = Voisin<MurCartouches>().CouleurArtisteTitre(code, 0);
    const int ligne = TableurCartouches::Ligne(i);
    // Artist notes are looked for on numeric codes alone; title notes also cover the "RUB" and
    // "INF" kinds. Both blocks share one mark, so each sets its own titre and infobulle while the
    // style and colour carry over.
    if (musique &&
        File_Exist(dossier + QStringLiteral("Artiste\\") + artiste1 + QStringLiteral(".Rtf"), Appelant)) {
        marque.titre = false;
        marque.infobulle = QStringLiteral("Click droit pour visualiser la note sur l'artiste...");
        Voisin<MurCartouches>().MarqueNoteCartouche(i, marque);
        EcritBoiteCode(ligne, ColCart::NoteArtiste, QStringLiteral("1"));
    }
    if ((musique || genre == u"RUB" || genre == u"INF") &&
        File_Exist(dossier + QStringLiteral("Disque\\") + code + QStringLiteral(".Rtf"), Appelant)) {
        marque.titre = true;
        marque.infobulle = QStringLiteral("Click droit pour visualiser la note sur le titre...");
        Voisin<MurCartouches>().MarqueNoteCartouche(i, marque);
        EcritBoiteCode(ligne, ColCart::NoteTitre, QStringLiteral("1"));
    }
}

void ChargeMorceau(int i, const QString& code, Procedure& p) {
    // Starts as refused, so the load goes on only if step 40 has set it.
    bool accepte = false;
    AnnonceLecturesCartouche(code);
    p.Etape(40, [&] { accepte = MorceauAccepte(code); });
    if (!accepte) return;
    // Taken out of the shared buffer at once: MarqueNotes needs it several steps later, when
    // another read may have replaced the record.
    const QString artiste1 = MorceauBTr().Lit(EnregMorceau::CodesArtistes, 0);
    const int ligne = TableurCartouches::Ligne(i);
    // The state the cart had, applied again when its row could not be filled.
    const auto etatAvant = static_cast<int16_t>(Nombre(ligne, ColCart::Etat));
    AppliqueEtatCartouche(i, 1);
    bool erreur = false;
    p.Etape(50, [&] { TableurUpdate(static_cast<int16_t>(i), code, erreur); });
    p.Etape(60, [&] {
        // Equal bounds mean no loop. A loop from 2000 to 5000 is shown and hides the hook; with
        // both loop cells at 0, the hook bounds decide.
        const bool loop = Nombre(ligne, ColCart::LoopEnd) != Nombre(ligne, ColCart::LoopStart);
        const bool hook = !loop && Nombre(ligne, ColCart::HookEnd) != Nombre(ligne, ColCart::HookStart);
        Voisin<MurCartouches>().AfficheMarquesCartouche(i, loop, hook);
    });
    // Leaving here keeps a song whose row was not filled out of the bank entry, the notes and the
    // master/slave handling.
    if (erreur) {
        AppliqueEtatCartouche(i, etatAvant);
        return;
    }
    // The loaded state was drawn on the row as the unload left it, without sound or duration: the face
    // is drawn again from the filled row, so that a cart reloaded in place (the refresh, a song's update)
    // shows its waveform as any other load does.
    p.Etape(65, [&] { Voisin<MurCartouches>().AfficherSpectreSpecifique(i, true); });
    p.Etape(70, [&] { HistoBanqueUpdate(static_cast<int16_t>(i), code, {}, {}, 0); });
    p.Etape(80, [&] { MarqueNotes(i, code, artiste1); });
    p.Etape(90, [&] { Voisin<ReseauCartouches>().GestionMaitreEsclave(i, QStringLiteral("Load"), -1); });
}

// One run of the handler with the text the mailbox holds at its start.
void Traite(int i) {
    Procedure p(Appelant);
    // Copied by value, so that a write arriving while this run yields does not change the code
    // being handled; that write gets its own run.
    const QString texte = Boites[static_cast<size_t>(i)].texte;
    if (TrimBlancs(texte).isEmpty()) {
        p.Etape(10, [&] { Decharge(i); });
    } else if (TrimBlancs(texte) != u"*") {
        const QString code = Cadrer(texte, {}, 8);
        if (code == CodeExterieur) {
            ChargeExterieur(i, p);
        } else if (CodeMorceauControle(code, Appelant)) {
            // A code that could name a path outside the sound folders is refused (and logged).
            ChargeMorceau(i, code, p);
        }
    }
    // Reached on each path, including "*" and a refused code.
    p.Etape(100, [&] { Voisin<MachineCartouches>().AnalyseMorceauInRecorder(0); });
}

} // namespace

QString LabelCartoucheCode(int indexCartouche) {
    // An index out of range reads like an empty mailbox.
    return IndexValide(indexCartouche) ? Boites[static_cast<size_t>(indexCartouche)].texte : QString();
}

void EcritLabelCartoucheCode(int indexCartouche, const QString& texte) {
    if (!IndexValide(indexCartouche)) return;
    Boite& b = Boites[static_cast<size_t>(indexCartouche)];
    // Writing the held text again does nothing; a reload in place has to call
    // LabelCartoucheCode_Change directly.
    if (b.texte == texte) return;
    // Stored before the handler is called, since Traite takes its text from the array and not from
    // an argument.
    b.texte = texte;
    LabelCartoucheCode_Change(indexCartouche);
}

void LabelCartoucheCode_Change(int indexCartouche) {
    // While the program closes, a written text is kept but no load or unload starts.
    if (!IndexValide(indexCartouche) || ApplicationEnFermeture) return;
    Boite& b = Boites[static_cast<size_t>(indexCartouche)];
    if (b.enCours) {
        // Written again while its handler yields: handled once that run has ended.
        b.aReprendre = true;
        return;
    }
    b.enCours = true;
    do {
        // Cleared before the run, not after, or a write made during it would be lost. If "B" then
        // "C" are written while "A" is loading, the runs handle "A" and then "C".
        b.aReprendre = false;
        Traite(indexCartouche);
    } while (b.aReprendre && !ApplicationEnFermeture);
    b.enCours = false;
}

bool TestValiditeDuMorceau(const QDateTime& dateReference) {
    return RegleDateValidite(dateReference, QStringLiteral("FrmMain:OuvrelleValidityDate"));
}

// Resets texts and flags together without running the handler, so the cart rows are left as they
// are.
void RemetBoitesCodeAZero() {
    Boites = {};
}
