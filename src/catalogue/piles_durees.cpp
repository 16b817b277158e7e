/*
 * Moves a song's duration and count from the artists, category and subjects it leaves to those it
 * joins, and rewrites its entries in the category and subject stacks. The counters go through
 * read-then-change helpers, while the stacks are edited in a record buffer shared by all calls on
 * the same file. A read, the edits that follow and the write must therefore stay together, with no
 * other read of that file in between. The flag `fin` holds the answer of the failure report; once
 * true, the program is ending and the remaining steps are passed over.
 */
#include "catalogue/piles_durees.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int16_t FichierArtistes = 20, FichierTables = 21, FichierPilesSujets = 23,
                  FichierPilesCategories = 24;
// Letters sort after digits, so an entry with this rank stands behind the numbered ones of its
// category.
const QString RangIgnore = QStringLiteral("zzzzzz");
// Renumbering starts at 1, so "000000" sorts before every rank it gives and puts a new entry at
// the head.
const QString RangNouveau = QStringLiteral("000000"), RangUn = QStringLiteral("000001");
// The widths of the stored counts and totals: a value beyond them stays at the largest that fits
// rather than losing its left digits.
constexpr int64_t CompteMax = 9999, TotalMax = 99999999, DureePileMax = 9999;
// Walks over a file that keeps failing give up after this many calls.
constexpr int BorneAppels = 100000;

// The key is passed by reference because reads hand back the key they found in it; callers that
// still need the key they asked for keep their own copy.
int16_t Appel(int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int16_t station,
              const QString& appelant) {
    return BTRieveBase(operation, cle, noCle, fichier, station, appelant);
}

// Both statuses mean that no record answers the key, which is an ordinary outcome here; other
// statuses apart from success go to Rapporte.
bool Introuvable(int16_t statut) {
    return statut == StatutBTr::CleIntrouvable || statut == StatutBTr::FinDeFichier;
}

// A failed write or an unexpected read status: reported; true when the program is ending.
bool Rapporte(int16_t fichier, const QString& cle, const QString& appelant) {
    return BTrErreur(BaseCourante, fichier, cle, appelant);
}

// Keeps a value from 0 to the field's maximum: a count of 0 with one song taken off gives -1 and
// is stored as 0, and 9999 with one added stays 9999.
int64_t Borne(int64_t valeur, int64_t maximum) {
    return std::clamp<int64_t>(valeur, 0, maximum);
}

// Zero-padded to six places so that ranks sorted as text follow their numbers: 12 gives "000012",
// before "000100". A walk notes at most 100000 places, so the number fits.
QString Rang6(int n) {
    return N2S(n, 6, 0, QStringLiteral("0"));
}

// One artist's count and total moved by one song: sens -1 takes it off, +1 adds it.
bool MAJArtiste(const QString& code, int sens, int32_t duree, QString* cleArtiste, QString* nomArtiste,
                const QString& appelant, int16_t station) {
    // The read may alter this copy; the update further down still uses the code as the caller gave
    // it.
    QString cle = code;
    const int16_t statut = Appel(OperationBTr::LectureEgale, cle, 0, FichierArtistes, station, appelant);
    if (statut != StatutBTr::Succes) {
        if (cleArtiste) *cleArtiste = QString(10, u' ');
        if (nomArtiste) *nomArtiste = QString(30, u' ');
        // An artist missing from the file is no failure: nothing is counted, nothing is reported
        // and the caller goes on with the next one.
        return statut != StatutBTr::CleIntrouvable && Rapporte(FichierArtistes, cle, appelant);
    }
    EnregArtiste& a = ArtisteBTr();
    if (cleArtiste) *cleArtiste = a.Lit(EnregArtiste::CleArtiste);
    if (nomArtiste) *nomArtiste = a.Lit(EnregArtiste::NomArtisteEnreg);
    // The new figures are worked out from the buffer when the change runs, not from numbers kept
    // earlier, so a run after a fresh read starts from the fresh record.
    const auto change = [&] {
        const int64_t compte =
            Borne(static_cast<int64_t>(a.LitNombre(EnregArtiste::NombreMorceaux)) + sens, CompteMax);
        // Widened to 64 bits before the product and the sum, so neither can overflow before the
        // clamp. With a total of 600 and a song of 180 seconds, sens -1 gives 420 and +1 gives
        // 780.
        const int64_t total = Borne(static_cast<int64_t>(a.LitNombre(EnregArtiste::DureeTotale)) +
                                        static_cast<int64_t>(sens) * duree,
                                    TotalMax);
        a.EcritNombre(EnregArtiste::NombreMorceaux, compte);
        a.EcritNombre(EnregArtiste::DureeTotale, total);
        // This flag has to follow the count in the same write: "O" while at least one song is
        // left, "N" at 0.
        a.Ecrit(EnregArtiste::AMorceaux, compte != 0 ? QStringLiteral("O") : QStringLiteral("N"));
    };
    if (MetAJourIncrement(BaseCourante, FichierArtistes, code, 0, station, appelant, change) !=
        StatutBTr::Succes)
        return Rapporte(FichierArtistes, code, appelant);
    return false;
}

// The category (i = 0) and the subjects (1 to 15) of one side, as their keys in the tables file;
// blank codes are left out.
std::vector<QString> ClesTables(const AffectationMorceau& cote) {
    // Each key is a five-letter prefix and the code. A code present twice gives its key twice, so
    // it counts twice, on the side left as on the side joined.
    std::vector<QString> cles;
    for (int i = 0; i <= 15; ++i) {
        const QString cle = i == 0 ? QStringLiteral("CATEG") + cote.categorie
                                   : QStringLiteral("THEME") + cote.sujets[static_cast<size_t>(i - 1)];
        // With a blank code only the prefix is left after trimming, exactly 5 characters, so
        // anything longer has a real code.
        if (TrimBlancs(cle).size() > 5) cles.push_back(cle);
    }
    return cles;
}

// One category's or subject's count and total moved by one song; a count of 0 leaves a total of 0.
bool MAJTable(QString cle, int sens, int32_t duree, const QString& appelant, int16_t station) {
    const int16_t statut = Appel(OperationBTr::LectureEgale, cle, 0, FichierTables, station, appelant);
    if (statut != StatutBTr::Succes)
        return statut != StatutBTr::CleIntrouvable && Rapporte(FichierTables, cle, appelant);
    EnregTable& t = TableBTr();
    const QString code = cle;
    // Forcing the total to 0 with the count clears any remainder. With count 1 and total 185,
    // taking off a song of 180 seconds leaves count 0, and the 5 seconds left over are dropped.
    const auto change = [&] {
        const int64_t compte =
            Borne(static_cast<int64_t>(t.LitNombre(EnregTable::NombreMorceaux)) + sens, CompteMax);
        const int64_t total = Borne(static_cast<int64_t>(t.LitNombre(EnregTable::DureeTotale)) +
                                        static_cast<int64_t>(sens) * duree,
                                    TotalMax);
        t.EcritNombre(EnregTable::NombreMorceaux, compte);
        t.EcritNombre(EnregTable::DureeTotale, compte == 0 ? 0 : total);
    };
    if (MetAJourIncrement(BaseCourante, FichierTables, code, 0, station, appelant, change) !=
        StatutBTr::Succes)
        return Rapporte(FichierTables, code, appelant);
    return false;
}

// Ranks and the remaining fields are left as they stand in the buffer, so the caller must first
// have there the record read, a saved image, or an emptied record with its ranks set. A negative
// duration is stored as 0.
void RemplitPile(EnregPile& pile, const QString& codeMorceau, const QString& codePile,
                 const QString& libelleArtiste, const QString& titreMorceau, int16_t duree) {
    pile.Ecrit(EnregPile::CodeMorceau, codeMorceau);
    pile.Ecrit(EnregPile::CodePile, codePile);
    pile.Ecrit(EnregPile::LibelleArtiste, libelleArtiste);
    pile.Ecrit(EnregPile::TitreMorceau, titreMorceau);
    pile.EcritNombre(EnregPile::DureePile, Borne(duree, DureePileMax));
}

// The song's entry in its category stack, passing over entries ranked "zzzzzz": true when found, the
// entry then in the file's buffer and the key buffer as the read left it.
bool TrouveEntreeCategorie(const QString& codeMorceau, QString& cle, int16_t station, const QString& appelant,
                           bool& fin) {
    // Key 0 is searched by song code, and further entries of the same song are reached by reading
    // on from the first. Reaching the call limit counts as not found.
    cle = codeMorceau;
    int16_t statut = Appel(OperationBTr::LectureEgale, cle, 0, FichierPilesCategories, station, appelant);
    for (int n = 0; n < BorneAppels; ++n) {
        if (Introuvable(statut)) return false;
        if (statut != StatutBTr::Succes) {
            fin = Rapporte(FichierPilesCategories, cle, appelant);
            return false;
        }
        const EnregPile& pile = PileCategorieBTr();
        // Reading on leads into the next song's entries, so a different code ends the search. The
        // code is padded to 8 to compare with the stored field.
        if (pile.Lit(EnregPile::CodeMorceau) != Cadrer(codeMorceau, {}, 8)) return false;
        if (pile.Lit(EnregPile::Rang) != RangIgnore) return true;
        statut = Appel(OperationBTr::LectureSuivante, cle, 0, FichierPilesCategories, station, appelant);
    }
    return false;
}

} // namespace

// The old side is taken off before the new one is added, so a code on both sides goes down and up
// again. An artist with 12 songs and 2000 seconds, whose song goes from 180 to 200 seconds, passes
// through 11 and 1820 and ends at 12 and 2020.
void MAJDureeCumulee(const AffectationMorceau& ancienne, const AffectationMorceau& nouvelle,
                     ArtistesLus& artistes, int16_t noStation) {
    Procedure p(QStringLiteral("FrmMain:UpDateTotalDuration"));
    bool fin = false;
    if (ancienne.duree != 0) {
        for (const QString* code : {&ancienne.artiste1, &ancienne.artiste2})
            if (!fin && !TrimBlancs(*code).isEmpty())
                p.Etape(10, [&] {
                    // No place is given for the key and name: only the artists joined are handed
                    // back to the caller.
                    fin = MAJArtiste(*code, -1, ancienne.duree, nullptr, nullptr, p.Nom(), noStation);
                });
        for (const QString& cle : ClesTables(ancienne))
            if (!fin) p.Etape(20, [&] { fin = MAJTable(cle, -1, ancienne.duree, p.Nom(), noStation); });
    }
    // Leaving here keeps `artistes` as the caller filled it, since only the steps below write to
    // it.
    if (nouvelle.duree == 0 || fin) return;
    if (!TrimBlancs(nouvelle.artiste1).isEmpty())
        p.Etape(30, [&] {
            fin = MAJArtiste(nouvelle.artiste1, 1, nouvelle.duree, &artistes.codeArt1, &artistes.libArt1,
                             p.Nom(), noStation);
        });
    if (!fin && !TrimBlancs(nouvelle.artiste2).isEmpty())
        p.Etape(40, [&] {
            fin = MAJArtiste(nouvelle.artiste2, 1, nouvelle.duree, &artistes.codeArt2, &artistes.libArt2,
                             p.Nom(), noStation);
        });
    for (const QString& cle : ClesTables(nouvelle))
        if (!fin) p.Etape(50, [&] { fin = MAJTable(cle, 1, nouvelle.duree, p.Nom(), noStation); });
}

void MAJDureePilesCategorie(const QString& codeMorceau, const QString& codeCategorie,
                            const QString& libelleArtiste, const QString& titreMorceau, int16_t duree,
                            int16_t noStation) {
    Procedure p(QStringLiteral("FrmMain:UpdateCategoryStack"));
    QString cle;
    bool trouve = false, fin = false;
    // `fin` is tested before `trouve` because a search cut short by a failure also answers false.
    p.Etape(10, [&] { trouve = TrouveEntreeCategorie(codeMorceau, cle, noStation, p.Nom(), fin); });
    if (fin) return;
    EnregPile& pile = PileCategorieBTr();
    if (trouve) {
        // The entry keeps its ranks and every field this program does not interpret.
        p.Etape(20, [&] {
            // The stack code is overwritten too, so a song that changes category takes its entry,
            // with its old ranks, into the new one. The update writes back the record the search
            // has just read, and neither stack is renumbered.
            RemplitPile(pile, codeMorceau, codeCategorie, libelleArtiste, titreMorceau, duree);
            if (Appel(OperationBTr::MiseAJour, cle, 0, FichierPilesCategories, noStation, p.Nom()) !=
                StatutBTr::Succes)
                Rapporte(FichierPilesCategories, cle, p.Nom());
        });
        return;
    }
    p.Etape(30, [&] {
        // The buffer still holds whatever the search read last; without emptying it, another
        // song's fields would go into the new entry.
        pile.Vide();
        RemplitPile(pile, codeMorceau, codeCategorie, libelleArtiste, titreMorceau, duree);
        // The new entry stands at "000000" only until the renumbering below, which makes it
        // "000001" with "000000" as its rank before, while a former "000001" becomes "000002".
        pile.Ecrit(EnregPile::Rang, RangNouveau);
        pile.Ecrit(EnregPile::RangPrecedent, RangUn);
        cle = QString(8, u' ');
        if (Appel(OperationBTr::Insertion, cle, 0, FichierPilesCategories, noStation, p.Nom()) !=
            StatutBTr::Succes)
            fin = Rapporte(FichierPilesCategories, cle, p.Nom());
    });
    if (!fin) p.Etape(40, [&] { RenumeroteCategorie(codeCategorie, noStation, p.Nom()); });
}

void RenumeroteCategorie(const QString& codeCategorie, int16_t noStation, const QString& appelant) {
    // An entry whose rank changes joins the end of the entries sharing its new key, so a walk that
    // went on from it would pass over the rest: the entries' places are noted first, then renumbered.
    const QString categorie = Cadrer(codeCategorie, {}, 5);
    // Key 1 is the category followed by the rank, so six of the highest and six of the lowest
    // characters enclose every rank of this category and no other.
    const QString haute = categorie + QString(6, QChar(0xFF));
    QString cle = categorie + QString(6, QChar(0));
    std::vector<QString> positions;
    int16_t statut =
        Appel(OperationBTr::LectureSuperieureOuEgale, cle, 1, FichierPilesCategories, noStation, appelant);
    while (positions.size() < static_cast<size_t>(BorneAppels)) {
        // The key handed back by the read shows when the walk has entered the next category.
        if (statut == StatutBTr::FinDeFichier || cle > haute) break;
        if (statut != StatutBTr::Succes) {
            if (Rapporte(FichierPilesCategories, cle, appelant)) return;
            break;
        }
        // The position call gets an empty key of its own, so the walk's key survives for the
        // report and for the next read.
        QString cleGardee = cle;
        QString vide;
        if (Appel(OperationBTr::LecturePosition, vide, 1, FichierPilesCategories, noStation, appelant) !=
            StatutBTr::Succes) {
            Rapporte(FichierPilesCategories, cleGardee, appelant);
            return;
        }
        // PositionCourante is shared: the position call leaves its answer there and the direct
        // read below takes its place from it, so each value is copied out at once and put back
        // before use.
        positions.push_back(PositionCourante);
        cle = cleGardee;
        statut = Appel(OperationBTr::LectureSuivante, cle, 1, FichierPilesCategories, noStation, appelant);
    }
    int n = 0;
    for (const QString& position : positions) {
        ++n;
        PositionCourante = position;
        QString cleLue;
        if (Appel(OperationBTr::LectureDirecte, cleLue, 1, FichierPilesCategories, noStation, appelant) !=
            StatutBTr::Succes) {
            // Gone meanwhile: the entries after it keep their numbers in the order noted.
            continue;
        }
        EnregPile& pile = PileCategorieBTr();
        const QString rang = Rang6(n);
        // An entry already at its number is not written, which also keeps its rank before from
        // being replaced by the same rank.
        if (pile.Lit(EnregPile::Rang) == rang) continue;
        // The rank before must be copied first, because the next line overwrites it.
        pile.Ecrit(EnregPile::RangPrecedent, pile.Lit(EnregPile::Rang));
        pile.Ecrit(EnregPile::Rang, rang);
        // A failed write ends the renumbering only when the program is ending; otherwise the next
        // entry is tried.
        if (Appel(OperationBTr::MiseAJour, cleLue, 1, FichierPilesCategories, noStation, appelant) !=
                StatutBTr::Succes &&
            Rapporte(FichierPilesCategories, cleLue, appelant))
            return;
    }
}

// Works in two passes: every entry of the song is deleted, keeping the images of the subjects that
// remain, then one entry is inserted for each subject that is not blank.
void MAJDureePilesSujet(const QString& codeMorceau, const CodesSujetsMorceau& nouveauxSujets,
                        const QString& libelleArtiste, const QString& titreMorceau, int16_t duree,
                        int16_t noStation) {
    Procedure p(QStringLiteral("FrmMain:UpdateSubjectStack"));
    // Per subject kept: the old entry's image, so that its ranks and the fields this program does not
    // interpret carry over to the new one.
    std::array<std::optional<QByteArray>, 15> anciennes;
    EnregPile& pile = PileSujetBTr();
    bool fin = false;
    p.Etape(10, [&] {
        // Each pass asks for the song code again, as the entry found before has been deleted; the
        // loop ends when none is left.
        for (int n = 0; n < BorneAppels && !fin; ++n) {
            QString cle = codeMorceau;
            const int16_t statut =
                Appel(OperationBTr::LectureEgale, cle, 0, FichierPilesSujets, noStation, p.Nom());
            if (statut == StatutBTr::CleIntrouvable) return;
            if (statut != StatutBTr::Succes) {
                // A read that keeps failing would repeat for ever: a few tries, then the stack is left.
                fin = Rapporte(FichierPilesSujets, cle, p.Nom());
                // `n` also counts the passes that deleted an entry, so from the eleventh pass on a
                // single failed read ends the loop.
                if (n >= 10) return;
                continue;
            }
            const QString sujet = pile.Lit(EnregPile::CodePile);
            // Codes are padded to 5 to match the stored field. The first matching place gets the
            // image, so a subject listed twice has its old ranks only in its first entry.
            const auto i = std::find_if(nouveauxSujets.begin(), nouveauxSujets.end(),
                                        [&](const QString& s) { return Cadrer(s, {}, 5) == sujet; });
            // The image is taken before the deletion and before the next read replaces the shared
            // buffer.
            if (i != nouveauxSujets.end())
                anciennes[static_cast<size_t>(i - nouveauxSujets.begin())] = pile.Image();
            if (Appel(OperationBTr::Suppression, cle, 0, FichierPilesSujets, noStation, p.Nom()) !=
                StatutBTr::Succes) {
                fin = Rapporte(FichierPilesSujets, cle, p.Nom());
                return; // the same entry would be found again
            }
        }
    });
    if (fin) return;
    for (size_t i = 0; i < nouveauxSujets.size(); ++i) {
        if (TrimBlancs(nouveauxSujets[i]).isEmpty()) continue;
        p.Etape(20, [&] {
            pile.Vide();
            if (anciennes[i]) {
                pile.ChargeImage(*anciennes[i]);
            } else {
                pile.Ecrit(EnregPile::Rang, RangUn);
                pile.Ecrit(EnregPile::RangPrecedent, RangUn);
            }
            // Done after the image is loaded, so that the new texts and duration replace the old
            // ones while the ranks stay.
            RemplitPile(pile, codeMorceau, nouveauxSujets[i], libelleArtiste, titreMorceau, duree);
            QString cle(8, u' ');
            if (Appel(OperationBTr::Insertion, cle, 0, FichierPilesSujets, noStation, p.Nom()) !=
                StatutBTr::Succes)
                fin = Rapporte(FichierPilesSujets, cle, p.Nom());
        });
        if (fin) return;
    }
}
