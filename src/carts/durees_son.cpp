/*
 * Carries a sound's new duration to the displays, to the database records of each station and to
 * the cart rows. MAJDureeSonReelle works in milliseconds: it updates the displays, then the advert
 * headers or song records, then the sound records, hands over to MAJDureeSonEffective for
 * everything kept in whole seconds, and ends with the carts. Record routines read into a shared
 * buffer, change it and write it back, so the order of reads matters. Those working on one station
 * return true to go on, even when the record is missing there, and false to stop the whole update.
 */
#include "carts/durees_son.h"

#include "carts/services_cartouches.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/piles_durees.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_fichier.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <cmath>

namespace {

const QString NomReelle = QStringLiteral("FrmMain:UpdateSoundRealDuration");
const QString NomEffective = QStringLiteral("FrmMain:UpdateSoundEffectiveDuration");
constexpr int16_t FichierEntetesSpots = 6, FichierMorceauxDurees = 22, FichierSonsDurees = 26,
                  FichierCles = 29;
const QString CodeExterieurDurees = QStringLiteral("xxxxxxxx");
const QString TypeDuree = QStringLiteral("DUREE");
// Walks over a file that keeps answering give up after this many records.
constexpr int BorneEnregistrements = 100000;

size_t BaseSlot() {
    return static_cast<size_t>(BaseCourante);
}

// The stations of the main window's base slot.
template <class F> void PourChaqueStation(F&& travail) {
    // Both bounds are included, and the first false returned by the work ends the walk, leaving
    // later stations untouched.
    for (int16_t s = PremiereStationBase[BaseSlot()]; s <= DerniereStationBase[BaseSlot()]; ++s)
        if (!travail(s)) return;
}

// True when the program is ending.
bool EchecEcriture(int16_t statut, int16_t fichier, const QString& cle, const QString& appelant) {
    // BTrErreur is consulted only for a failed write. When it answers false, the failure is passed
    // over and the caller goes on as after a success.
    return statut != StatutBTr::Succes && BTrErreur(BaseCourante, fichier, cle, appelant);
}

QString Maintenant(const QString& format) {
    return FormatDateHeure(HorlogeCourante().Maintenant(), format);
}

// The advert's spot header: the measured duration, or 30 s put in place for a sound of a second or
// less. A station whose header file is not open is passed over: the opening has said so.
bool MAJEnteteSpot(const QString& code, int32_t duree, int16_t station, const QString& appelant) {
    QString cle = code;
    // The sound record is read first because the key of the advert header is taken from it below.
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierSonsDurees, station, appelant) !=
        StatutBTr::Succes)
        return true;
    if (!FichierOuvertBTr(BaseCourante, FichierEntetesSpots, station)) return true;
    cle = MagnetophoneBTr().CleEnteteSpot();
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierEntetesSpots, station, appelant) !=
        StatutBTr::Succes)
        return true;
    EnregEnteteSpot& spot = EnteteSpotBTr();
    // 15500 ms is stored as 15.5 with "R"; exactly 1000 ms is not above the limit and gives 30
    // with "T".
    spot.Ecrit(EnregEnteteSpot::DureeSpot, duree > 1000 ? static_cast<float>(duree / 1000.0) : 30.0f);
    spot.Ecrit(EnregEnteteSpot::TypeDureeSpot, duree > 1000 ? QStringLiteral("R") : QStringLiteral("T"));
    const int16_t statut =
        BTRieveBase(OperationBTr::MiseAJour, cle, 0, FichierEntetesSpots, station, appelant);
    return !EchecEcriture(statut, FichierEntetesSpots, cle, appelant);
}

// The song record's sound flag, intro and time of the sound change.
bool MAJMorceauSon(const QString& code, const QString& indicateur, int16_t dureeIntro, int16_t station,
                   const QString& appelant) {
    QString cle = code;
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceauxDurees, station, appelant) !=
        StatutBTr::Succes)
        return true;
    EnregMorceau& m = MorceauBTr();
    m.Ecrit(EnregMorceau::IndicateurSon, indicateur);
    // -1 keeps the stored intro; any other value, 0 included, replaces it.
    if (dureeIntro != -1) m.EcritNombre(EnregMorceau::DureeIntro, dureeIntro);
    m.Ecrit(EnregMorceau::DateChangementSon, DateAAAAMMJJ(HorlogeCourante().Maintenant()));
    m.Ecrit(EnregMorceau::HeureChangementSon, Maintenant(QStringLiteral("hhnnss")));
    m.Ecrit(EnregMorceau::FormatSon, QStringLiteral(".s48"));
    const int16_t statut =
        BTRieveBase(OperationBTr::MiseAJour, cle, 0, FichierMorceauxDurees, station, appelant);
    return !EchecEcriture(statut, FichierMorceauxDurees, cle, appelant);
}

// Every sound record of the song on the station.
bool MAJSons(const QString& code, const QString& titre, const QString& libelleArtiste,
             const QString& indicateur, int32_t duree, int16_t station, const QString& appelant) {
    QString cle = code;
    int16_t statut = BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierSonsDurees, station, appelant);
    // Several sound records can share the code. Reading the next one puts its key in cle, so the
    // walk ends at the first record of another song; the bound stops a file that never gets there.
    for (int n = 0; n < BorneEnregistrements && statut == StatutBTr::Succes && cle == code; ++n) {
        // The key as read, put back before the update and again before the next read, since either
        // call may change cle.
        const QString gardee = cle;
        EnregMagnetophone& s = MagnetophoneBTr();
        s.Ecrit(EnregMagnetophone::IndicateurSon, indicateur);
        s.Ecrit(EnregMagnetophone::DureeReelle, duree);
        s.Ecrit(EnregMagnetophone::EtatMagnetophone, QStringLiteral("S"));
        s.EcritTitre(Cadrer(titre, {}, 40));
        s.Ecrit(EnregMagnetophone::LibelleArtiste, libelleArtiste);
        cle = gardee;
        statut = BTRieveBase(OperationBTr::MiseAJour, cle, 0, FichierSonsDurees, station, appelant);
        if (EchecEcriture(statut, FichierSonsDurees, cle, appelant)) return false;
        cle = gardee;
        // This overwrites the status of the update, so a failed write that was passed over does
        // not end the walk.
        statut = BTRieveBase(OperationBTr::LectureSuivante, cle, 0, FichierSonsDurees, station, appelant);
    }
    return true;
}

// Every cart holding the song starts again from the sound's full length, whatever its state.
void MAJCartouches(const QString& code, int32_t duree) {
    TableurCartouches& t = Tableur();
    // Trimmed on both sides, because the code arrives brought to 8 characters while the cell may
    // hold it without padding.
    const QString cherche = TrimBlancs(code);
    const QString dureeTexte = QString::number(duree);
    for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
        if (TrimBlancs(t.TextMatrix(ligne, ColCart::Morceau)) != cherche) continue;
        t.DefinitTextMatrix(ligne, ColCart::Duree, dureeTexte);
        t.DefinitTextMatrix(ligne, ColCart::TimingPtx, DateHeureCellule(HorlogeCourante().Maintenant()));
        // Relies on these columns being numbered in sequence. For a sound of 180000 ms, EndPos
        // gets "180000" and the other positions "0".
        for (int c = ColCart::StartPos; c <= ColCart::HookEnd; ++c)
            t.DefinitTextMatrix(ligne, c, c == ColCart::EndPos ? dureeTexte : QStringLiteral("0"));
        t.DefinitTextMatrix(ligne, ColCart::Pitch, QStringLiteral("1000000"));
        for (int c : {ColCart::Change, ColCart::LoopOk, ColCart::HookOk, ColCart::SendOn,
                      ColCart::CleConducteur, ColCart::SortieOnAir, ColCart::NoSortieOnAir})
            t.DefinitTextMatrix(ligne, c, QString());
        // Stops before PitchRef, which takes the same neutral value as Pitch just below instead of
        // "0".
        for (int c = ColCart::StartPosRef; c < ColCart::PitchRef; ++c)
            t.DefinitTextMatrix(ligne, c, QStringLiteral("0"));
        t.DefinitTextMatrix(ligne, ColCart::PitchRef, QStringLiteral("1000000"));
        t.DefinitTextMatrix(ligne, ColCart::SendStart, QStringLiteral("0"));
        // Takes a cart number, one less than the row: row 1 is cart 0.
        Voisin<MurCartouches>().AfficheDureeDeJeuCartouche(ligne - 1);
    }
}

// What the song record of one station gives the bookkeeping, copied out of the shared buffer.
struct CopieMorceau {
    QString cle, titre, version, artistes;
    // In whole seconds, to be compared with the rounded new duration.
    int32_t ancienneDuree = 0;
    AffectationMorceau affectation;
};

CopieMorceau CopieDuTampon(const QString& cle) {
    const EnregMorceau& m = MorceauBTr();
    CopieMorceau c;
    c.cle = cle;
    c.titre = m.Lit(EnregMorceau::TitreMorceau);
    c.version = m.Lit(EnregMorceau::VersionTitre);
    c.ancienneDuree = m.DureeSecondes();
    c.affectation.artiste1 = m.Lit(EnregMorceau::CodesArtistes, 0);
    c.affectation.artiste2 = m.Lit(EnregMorceau::CodesArtistes, 1);
    c.affectation.categorie = m.Lit(EnregMorceau::CodeCategorie);
    for (int i = 0; i < 15; ++i)
        c.affectation.sujets[static_cast<size_t>(i)] = m.Lit(EnregMorceau::CodesSujets, i);
    // Looked up last, from codes already copied, so that reading artist records would not disturb
    // the fields above.
    c.artistes = NomArtiste(c.affectation.artiste1, c.affectation.artiste2);
    return c;
}

// Removes the song's duration entries from the secondary-key file. Handlers that run while it yields
// may move the file's position, so after each yield the song's entries are sought again from the first.
bool SupprimeEntreesDuree(const QString& code, int16_t station, const QString& appelant) {
    // Each pass deletes at most one entry, and the work ends with a pass that finds none: a song
    // with two duration entries takes three passes.
    for (int passe = 0; passe < BorneEnregistrements; ++passe) {
        QString cle = code;
        // When the song has no entry, this read lands on a later key, and the comparison with the
        // code ends the search.
        int16_t statut =
            BTRieveBase(OperationBTr::LectureSuperieureOuEgale, cle, 2, FichierCles, station, appelant);
        bool supprimee = false;
        for (int n = 0; n < BorneEnregistrements && statut == StatutBTr::Succes && cle == code; ++n) {
            // Entries of other types under the same code are stepped over and stay in the file.
            if (CleMorceauBTr().Lit(EnregCleMorceau::TypeCle) == TypeDuree) {
                statut = BTRieveBase(OperationBTr::Suppression, cle, 2, FichierCles, station, appelant);
                if (EchecEcriture(statut, FichierCles, cle, appelant)) return false;
                // Stays false after a failed deletion that was passed over; the function then
                // returns instead of seeking the same entry again and again.
                supprimee = statut == StatutBTr::Succes;
                break;
            }
            cle = code;
            statut = BTRieveBase(OperationBTr::LectureSuivante, cle, 2, FichierCles, station, appelant);
        }
        if (!supprimee) return true;
        Cede();
        // Closing may have begun during the yield; false makes the callers give up the remaining
        // stations and steps.
        if (ApplicationEnFermeture) return false;
    }
    return true;
}

bool InsereEntreeDuree(const QString& code, const CopieMorceau& m, int32_t secondes, int16_t station,
                       const QString& appelant) {
    EnregCleMorceau& e = CleMorceauBTr();
    // The buffer may still hold an entry read by the deletion walk, whose leftover fields would
    // otherwise go into the new one.
    e.Vide();
    e.Ecrit(EnregCleMorceau::TypeCle, TypeDuree);
    e.EcritNombre(EnregCleMorceau::SousCle, secondes);
    e.Ecrit(EnregCleMorceau::CodeMorceau, code);
    e.Ecrit(EnregCleMorceau::TexteCle, TexteCleAffichage(m.titre, m.version));
    // An insertion takes its keys from the record; this buffer is just room for the key handed
    // back.
    QString cle(18, u' ');
    const int16_t statut = BTRieveBase(OperationBTr::Insertion, cle, 0, FichierCles, station, appelant);
    return !EchecEcriture(statut, FichierCles, cle, appelant);
}

// One station of the effective duration; false when the program is ending.
bool MAJEffectiveStation(const QString& code, int32_t secondes, int16_t station, Procedure& p) {
    QString cle = code;
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceauxDurees, station, p.Nom()) !=
        StatutBTr::Succes)
        return true;
    // Copied before any write, because the steps below need the old duration, the codes and the
    // titles after the shared buffer may have changed.
    const CopieMorceau m = CopieDuTampon(cle);
    // An unchanged duration leaves the record, the totals, the stacks and the index entry of this
    // station as they are.
    if (m.ancienneDuree == secondes) return true;
    bool suite = true;
    p.Etape(50, [&] {
        // Still the record read above: the update applies to the file's current record, so no
        // other read of the song file may come between the two.
        EnregMorceau& enreg = MorceauBTr();
        enreg.EcritDureeSecondes(secondes);
        enreg.Ecrit(EnregMorceau::DureeIntro, QStringLiteral("000"));
        enreg.Ecrit(EnregMorceau::DateChangementSon, DateAAAAMMJJ(HorlogeCourante().Maintenant()));
        enreg.Ecrit(EnregMorceau::HeureChangementSon, Maintenant(QStringLiteral("hhnnss")));
        QString cleMaj = m.cle;
        const int16_t statut =
            BTRieveBase(OperationBTr::MiseAJour, cleMaj, 0, FichierMorceauxDurees, station, p.Nom());
        suite = !EchecEcriture(statut, FichierMorceauxDurees, cleMaj, p.Nom());
    });
    if (!suite) return false;
    // Both descriptions come from the same copy and differ in duration alone, for example 180 and
    // 200 seconds, so artists, category and subjects match on both sides.
    AffectationMorceau ancienne = m.affectation, nouvelle = m.affectation;
    ancienne.duree = m.ancienneDuree;
    nouvelle.duree = secondes;
    ArtistesLus lus;
    p.Etape(70, [&] { MAJDureeCumulee(ancienne, nouvelle, lus, station); });
    // Fits in 16 bits because MAJDureeSonEffective refuses anything above 32767 before it gets
    // here.
    const auto duree16 = static_cast<int16_t>(secondes);
    p.Etape(80, [&] {
        MAJDureePilesCategorie(code, m.affectation.categorie, m.artistes, m.titre, duree16, station);
    });
    p.Etape(90,
            [&] { MAJDureePilesSujet(code, m.affectation.sujets, m.artistes, m.titre, duree16, station); });
    // The old entries must go before the new one is inserted: it has the same code and type, so a
    // later deletion would take it too.
    p.Etape(100, [&] { suite = SupprimeEntreesDuree(code, station, p.Nom()); });
    if (!suite) return false;
    p.Etape(110, [&] { suite = InsereEntreeDuree(code, m, secondes, station, p.Nom()); });
    return suite;
}

} // namespace

QString TexteChrono(int32_t secondes) {
    if (secondes < 0) return QStringLiteral("0:00");
    // Minutes are not split into hours: 125 gives "2:05" and 3600 gives "60:00".
    return QStringLiteral("%1:%2").arg(secondes / 60).arg(secondes % 60, 2, 10, QLatin1Char('0'));
}

void MAJDureeSonReelle(const QString& codeMorceau, const QString& titre, const QString& libelleArtiste,
                       int32_t duree, int16_t dureeIntro) {
    Procedure p(NomReelle);
    if (TrimBlancs(codeMorceau).isEmpty()) return;
    const QString code = Cadrer(codeMorceau, {}, 8);
    if (code == CodeExterieurDurees) return;
    // Halves go to the even second: 2500 ms gives 2 and 3500 ms gives 4. This value serves the
    // displays, while the records below get the milliseconds.
    const auto secondes = static_cast<int32_t>(ArrondiPair(duree / 1000.0));
    // A sound of exactly 1000 ms still gets "N".
    const QString indicateur = duree > 1000 ? QStringLiteral("E") : QStringLiteral("N");
    p.Etape(10, [&] {
        Voisin<ListesCartouches>().MAJLigneListeMorceaux(
            code, duree > 0 ? DureeSecTexte(secondes, 3) : QStringLiteral(" "), titre);
    });
    // The recorder panel changes only when it holds this same song, so the chrono of another
    // recording is not overwritten.
    p.Etape(20, [&] {
        if (Voisin<EnregistreurCartouches>().CodeMorceauEnregistreur() == code)
            Voisin<EnregistreurCartouches>().AfficheChronoEnregistreur(duree > 0 ? TexteChrono(secondes)
                                                                                 : QStringLiteral("0:00"));
    });
    bool suite = true;
    // Adverts keep their duration in a header record and other codes in the song record, so each
    // station gets one of the two updates, never both.
    const bool pub = code.startsWith(QStringLiteral("PUB"));
    PourChaqueStation([&](int16_t station) {
        p.Etape(pub ? 30 : 40, [&] {
            suite = pub ? MAJEnteteSpot(code, duree, station, p.Nom())
                        : MAJMorceauSon(code, indicateur, dureeIntro, station, p.Nom());
        });
        return suite;
    });
    if (!suite) return;
    // A second walk: the headers or song records of all stations are done before the first sound
    // record is touched.
    PourChaqueStation([&](int16_t station) {
        p.Etape(50,
                [&] { suite = MAJSons(code, titre, libelleArtiste, indicateur, duree, station, p.Nom()); });
        return suite;
    });
    if (!suite) return;
    p.Etape(60, [&] { MAJDureeSonEffective(code, duree); });
    // The call above returns nothing, so the closing flag is what tells whether the cart rows may
    // still be updated.
    if (ApplicationEnFermeture) return;
    p.Etape(70, [&] { MAJCartouches(code, duree); });
}

void MAJDureeSonEffective(const QString& codeMorceau, int32_t duree) {
    Procedure p(NomEffective);
    // Checked here as well, since this function can be called without going through
    // MAJDureeSonReelle.
    if (TrimBlancs(codeMorceau).isEmpty()) return;
    const QString code = Cadrer(codeMorceau, {}, 8);
    if (code == CodeExterieurDurees) return;
    for (const char* genre : {"PUB", "TMP", "NUM", "PRE"})
        if (code.startsWith(QLatin1String(genre))) return;
    if (duree < 0) return;
    const double arrondi = ArrondiPair(duree / 1000.0);
    // Tested on the rounded value: 32767499 ms gives 32767 and passes, while 32767500 ms rounds to
    // 32768, is reported as an overflow and writes nothing.
    if (arrondi > 32767) {
        p.Signale(40, NumErreur::Debordement);
        return;
    }
    const auto secondes = static_cast<int32_t>(arrondi);
    // Up to 500 ms rounds to 0, the half going to the even number; the stored duration is then
    // kept.
    if (secondes == 0) return;
    PourChaqueStation([&](int16_t station) { return MAJEffectiveStation(code, secondes, station, p); });
}
