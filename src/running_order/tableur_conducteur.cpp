/*
 * Fills a grid from a keyed walk of the event file and keeps its played marks up to date.
 * InitGeneralTableurConducteur gives the grid its size, row numbers and headers; it must run
 * before a load, which clears and fills within the size it finds. ConducteurCharger copies each
 * matching record from the shared record buffer through EcritLigne, yielding to the rest of the
 * program as it goes, and ends with ConducteurDetermineLignesJouees. That pass works from the
 * grid's text alone, so it can run again later without reading the file.
 */
#include "running_order/tableur_conducteur.h"

#include "carts/grilles_detail.h"
#include "catalogue/enreg_histo_spot.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/grille.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "song_lists/parcours_cle.h"

#include <array>

namespace Conducteur {

namespace {

constexpr int FichierConducteur = 35;

struct EnteteColonne {
    const char* titre;
    int largeur;
};
// In the order of the ColConducteur indices, since the position here is the column number. A
// missing entry would still compile and leave the last column with no title and a width of 0.
constexpr std::array<EnteteColonne, ColConducteur::NombreColonnes> Entetes{{
    {"No", 400},      {"Key", 1800},    {"Timing", 1800},  {"Passé", 700},     {"Duree", 600},
    {"Key 0", 500},   {"Key 1", 500},   {"Key 2", 500},    {"Key 3", 800},     {"Key 4", 1000},
    {"Nature", 1000}, {"Titre", 3500},  {"Morceau", 900},  {"Start Pos", 800}, {"FadeIn", 800},
    {"Intro", 800},   {"End Pos", 800}, {"Fade Out", 800}, {"StartNxt", 800},
}};

// Each load takes the next number; a load that finds another number after a yield has been replaced.
uint64_t ChargementCourant = 0;

// Keeps the parts of the start key at a fixed width: 7 gives "07".
QString DeuxChiffresTableur(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// One "BL " record of the buffer into its row.
void EcritLigne(Grille& t, int ligne, const QString& cle) {
    // The buffer holds the record the walk has just read, so the row must be written before
    // anything else can read into it.
    const EnregHistoEvenement& e = HistoEvenementBTr();
    using E = EnregHistoEvenement;
    t.DefinitTextMatrix(ligne, ColConducteur::Cle, cle);
    const QDate jour = TexteEnDate(e.Lit(E::DateEvenement));
    // This text is parsed back by TimingConducteur, so both must keep the same layout. Hour,
    // minute and second are copied as stored; if they aren't numbers, the row stays in the table
    // but the marking passes over it.
    t.DefinitTextMatrix(ligne, ColConducteur::Timing,
                        FormatDateHeureFixe(QDateTime(jour, QTime(0, 0)), QStringLiteral("dd/MM/yyyy")) +
                            QLatin1Char(' ') + e.Lit(E::HeureEvenement) + QLatin1Char(':') +
                            e.Lit(E::MinuteEvenement) + QLatin1Char(':') + e.Lit(E::SecondeEvenement));
    t.DefinitTextMatrix(ligne, ColConducteur::Passe, QString());
    t.DefinitTextMatrix(ligne, ColConducteur::Duree, e.Lit(E::DureeEvenement));
    t.DefinitTextMatrix(ligne, ColConducteur::Type, e.Lit(E::CleElement0));
    t.DefinitTextMatrix(ligne, ColConducteur::SousType, e.Lit(E::CleElement1));
    t.DefinitTextMatrix(ligne, ColConducteur::Cle2, e.Lit(E::CleElement2));
    t.DefinitTextMatrix(ligne, ColConducteur::Cle3, e.Lit(E::CleElement3));
    t.DefinitTextMatrix(ligne, ColConducteur::Cle4, e.Lit(E::CleElement4));
    t.DefinitTextMatrix(ligne, ColConducteur::Nature, e.Lit(E::NatureEvenement));
    t.DefinitTextMatrix(ligne, ColConducteur::Titre, e.Lit(E::TitreEvenement));
    // Only a "Son" element gets a song code, brought to eight characters; the Cle4 column keeps
    // the text as read.
    t.DefinitTextMatrix(
        ligne, ColConducteur::Morceau,
        e.Lit(E::CleElement0) == u"Son" ? Cadrer(e.Lit(E::CleElement4), QStringLiteral(" "), 8) : QString());
    // Without its "O" flag a group of positions is left blank, which keeps an unset pointer
    // distinct from a real position 0.
    const bool debut = e.Lit(E::PointeursDebut) == u"O";
    t.DefinitTextMatrix(ligne, ColConducteur::StartPos,
                        debut ? QString::number(e.Lit(E::PosDebut)) : QString());
    t.DefinitTextMatrix(ligne, ColConducteur::FadeIn,
                        debut ? QString::number(e.Lit(E::PosFadeIn)) : QString());
    t.DefinitTextMatrix(ligne, ColConducteur::Intro, debut ? QString::number(e.Lit(E::PosIntro)) : QString());
    const bool fin = e.Lit(E::PointeursFin) == u"O";
    t.DefinitTextMatrix(ligne, ColConducteur::EndPos, fin ? QString::number(e.Lit(E::PosFin)) : QString());
    t.DefinitTextMatrix(ligne, ColConducteur::FadeOut,
                        fin ? QString::number(e.Lit(E::PosFadeOut)) : QString());
    t.DefinitTextMatrix(ligne, ColConducteur::StartNext,
                        fin ? QString::number(e.Lit(E::PosEnchainement)) : QString());
}

} // namespace

Grille& TableurConducteur() {
    return GrilleDetail(2);
}

void InitGeneralTableurConducteur() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralTableurConducteur"));
    Grille& t = TableurConducteur();
    p.Etape(10, [&] {
        t.DefinitRows(ColConducteur::NombreLignes);
        t.DefinitCols(ColConducteur::NombreColonnes);
    });
    p.Etape(20, [&] {
        // The number shown is one less than the row: row 1 shows "0", row 201 shows "200".
        for (int r = t.FixedRows(); r < t.Rows(); ++r)
            t.DefinitTextMatrix(r, ColConducteur::No, QString::number(r - t.FixedRows()));
    });
    p.Etape(30, [&] {
        for (int c = 0; c < ColConducteur::NombreColonnes; ++c) {
            // The titles are UTF-8 bytes, as the accent of "Passé" requires.
            t.DefinitTextMatrix(0, c, QString::fromUtf8(Entetes.at(static_cast<size_t>(c)).titre));
            t.DefinitColWidth(c, Entetes.at(static_cast<size_t>(c)).largeur);
        }
    });
}

void ConducteurCharger(const QDateTime& reference) {
    Procedure p(QStringLiteral("FrmMain:ConducteurCharger"));
    const uint64_t chargement = ++ChargementCourant;
    Grille& t = TableurConducteur();
    p.Etape(10, [&] {
        // Row 0 and column 0 are spared: they hold the headers and numbers, which a load doesn't
        // write again.
        for (int r = 1; r < t.Rows(); ++r)
            for (int c = 1; c < t.Cols(); ++c)
                t.DefinitTextMatrix(r, c, QString());
    });
    int lignes = 0;
    bool remplace = false;
    p.Etape(30, [&] {
        // The hour comes before the record type and the type before the minute. For 15/03/2024
        // 14:30:45 the key is "2024031514BL 300000": the seconds are dropped, so the whole minute
        // 14:30 is included.
        const QString debut = QString::number(reference.date().year()).rightJustified(4, QLatin1Char('0')) +
                              DeuxChiffresTableur(reference.date().month()) +
                              DeuxChiffresTableur(reference.date().day()) +
                              DeuxChiffresTableur(reference.time().hour()) + QStringLiteral("BL ") +
                              DeuxChiffresTableur(reference.time().minute()) + QStringLiteral("0000");
        ParcoursCle parcours(FichierConducteur, 0, QStringLiteral("FrmMain:ConducteurCharger"));
        // The upper bound, 19 bytes of FF for a 19-character key, sets no closing date: the walk
        // ends at the last record, at the line limit or on a failed read.
        for (bool lu = parcours.Debut(debut, QByteArray(19, '\xFF')); lu; lu = parcours.Suivant()) {
            const QString cle = parcours.Cle();
            // Because the type sits inside the key, records of other types come between the "BL "
            // lines of one hour and the next. They take no row and don't count towards the limit.
            if (HistoEvenementBTr().Lit(EnregHistoEvenement::TypeEvenement) != u"BL ") continue;
            ++lignes;
            EcritLigne(t, lignes, cle);
            if (lignes % 20 != 0) {
                Cede();
                // A newer load may have cleared and refilled the grid during the yield, so not one
                // more row may be written. The return leaves only this step; the flag carries the
                // stop to the function itself.
                if (chargement != ChargementCourant) {
                    remplace = true;
                    return;
                }
            }
            // Stopping at 151 leaves blank rows below the last line, and a blank timing is what
            // ends the marking walk.
            if (lignes >= ColConducteur::LignesMax) break;
        }
        // A failed read ends the loop just as the end of the file does; only this test tells them
        // apart.
        if (parcours.EnEchec())
            TraceLog(-1, -1, -1,
                     QStringLiteral("FrmMain:ConducteurCharger: running order read failed after %1 lines")
                         .arg(lignes),
                     false, true);
    });
    // The load that replaced this one marks its own lines.
    if (remplace) return;
    ConducteurDetermineLignesJouees();
}

QDateTime TimingConducteur(const QString& texte) {
    return QDateTime::fromString(texte.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Relies on the rows being in time order, since it stops at the first one still ahead. At
// 14:30:00, rows timed 14:28:10 and 14:30:00 get "*", and 14:33:20 becomes the next time to watch.
// Marks are only added here; a load blanks them.
void ConducteurDetermineLignesJouees() {
    Procedure p(QStringLiteral("FrmMain:ConducteurDetermineLignesJouees"));
    p.Etape(10, [&] {
        Grille& t = TableurConducteur();
        const QDateTime maintenant = HorlogeCourante().Maintenant();
        for (int r = 1; r < t.Rows(); ++r) {
            const QString texte = t.TextMatrix(r, ColConducteur::Timing);
            if (texte.trimmed().isEmpty()) return;
            const QDateTime timing = TimingConducteur(texte);
            if (!timing.isValid()) continue;
            if (timing <= maintenant) {
                t.DefinitTextMatrix(r, ColConducteur::Passe, QStringLiteral("*"));
                continue;
            }
            ConducteurProchaineLigne = timing;
            ConducteurRafraichir = true;
            return;
        }
    });
}

} // namespace Conducteur
