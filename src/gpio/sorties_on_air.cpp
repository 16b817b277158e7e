/*
 * Ticks and unticks the settings window's output boxes as carts go on and off air. A raise takes
 * an index within its own family, while the release reads a global output number from the cart's
 * row and turns it into a family and a box index. Before letting go, the release searches the cart
 * table for another cart that still needs the output. The table's marks are the shared state: a
 * row not marked "1" releases nothing.
 */
#include "gpio/sorties_on_air.h"

#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"

namespace Gpio {

namespace {

constexpr int kElementInexistant = 340;

// Bounds are tested while the index is still signed, because -1 cast to size_t would become a huge
// subscript. With an array of 16 boxes, index 16 raises error 340 with the text
// "ChckBoxP8R8Out(16) does not exist".
template <std::size_t N>
ControleCase& Boite(std::array<ControleCase, N>& boites, int index, const char* nom) {
    if (index < 0 || index >= static_cast<int>(N))
        throw ErreurVB(kElementInexistant,
                       QStringLiteral("%1(%2) does not exist").arg(QLatin1String(nom)).arg(index));
    return boites[static_cast<size_t>(index)];
}

// Another cart keeping the output on air: a sound of the same pipe on another stream, or a cart of any
// pipe that raised the same output number and is still on air. Its row, -1 when none.
int AutreCartoucheOnAir(const Grille& t, int16_t NoPipe, int16_t NoStream, int NoLig, const QString& sortie) {
    // The table holds text, so the numbers are converted once and compared as strings.
    const QString pipe = QString::number(NoPipe);
    const QString flux = QString::number(NoStream);
    const QString onAir = QStringLiteral("3");
    // This pass ignores the output marks: a sound of the same pipe on another stream is enough to
    // hold the output, even if its row was never marked.
    for (int l = t.FixedRows(); l < t.Rows(); ++l)
        if (t.TextMatrix(l, ColCart::Pipe) == pipe && t.TextMatrix(l, ColCart::Stream) != flux &&
            t.TextMatrix(l, ColCart::Etat) == onAir)
            return l;
    // This pass looks at any pipe, so the row must carry the mark and the same output text. The
    // row being released is skipped by its number, since it may still read as on air and would
    // otherwise hold its own output.
    for (int l = t.FixedRows(); l < t.Rows(); ++l)
        if (l != NoLig && t.TextMatrix(l, ColCart::SortieOnAir) == QStringLiteral("1") &&
            t.TextMatrix(l, ColCart::NoSortieOnAir) == sortie && t.TextMatrix(l, ColCart::Etat) == onAir)
            return l;
    return -1;
}

} // namespace

void LeveSortieP8R8(int16_t relais) {
    Boite(Setup().ChckBoxP8R8Out, relais, "ChckBoxP8R8Out").DefinitValeur(1);
}

// Expects the box index, not the global output number: output 20 is box 4 here. No Procedure step
// wraps the raise, so the error for a missing box leaves through the caller.
void LeveSortieAxia(int16_t sortie) {
    Boite(Setup().CheckGPIOAxiaOut, sortie, "CheckGPIOAxiaOut").DefinitValeur(1);
}

void LeveSortieWheatstone(int16_t sortie) {
    Boite(Setup().CheckGPIOInOutWheatstone, sortie, "CheckGPIOInOutWheatstone").DefinitValeur(1);
}

void GestionFinContactContinu(int16_t NoPipe, int16_t NoStream, int16_t NoLig, const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:GestionFinContactContinu"));
    if (ApplicationEnFermeture) return;
    TableurCartouches& t = Tableur();
    // Stays false unless the read below completes, so a row that could not be read releases
    // nothing.
    bool marquee = false;
    p.Etape(10, [&] { marquee = t.TextMatrix(NoLig, ColCart::SortieOnAir) == QStringLiteral("1"); });
    if (!marquee) return;
    auto log = [&](const QString& texte) { TraceLog(-1, NoPipe, NoStream, texte, false, true); };
    p.Etape(20, [&] {
        const QString sortie = t.TextMatrix(NoLig, ColCart::NoSortieOnAir);
        const int autre = AutreCartoucheOnAir(t, NoPipe, NoStream, NoLig, sortie);
        if (autre >= 0) {
            const QString pipe = t.TextMatrix(autre, ColCart::Pipe);
            const QString flux = t.TextMatrix(autre, ColCart::Stream);
            log(pipe == QString::number(NoPipe)
                    ? QStringLiteral(
                          "Peripheral: At least one stream playing: %1| No Send Off on Peripheral |%2")
                          .arg(flux, SubAppelant)
                    : QStringLiteral(
                          "Peripheral: Output %1 still raised by pipe %2 stream %3| No Send Off on "
                          "Peripheral |%4")
                          .arg(sortie, pipe, flux, SubAppelant));
            // Leaves only this step: the marks are still cleared below. The output is then
            // released later only through a row that carries its own mark.
            return;
        }
        // One number selects the family: 7 is card relay 7, 20 is Axia box 20 - 16 = 4, and 60 is
        // Wheatstone box 60 - 56 = 4.
        const int n = static_cast<int>(t.Nombre(NoLig, ColCart::NoSortieOnAir));
        FrmSetup& s = Setup();
        // The bounds of these three branches must stay in step with the offsets subtracted inside
        // them.
        if (n >= 0 && n <= 15) {
            log(QStringLiteral("P8R8: Send Off on peripheral %1 |%2").arg(n).arg(SubAppelant));
            Boite(s.ChckBoxP8R8Out, n, "ChckBoxP8R8Out").DefinitValeur(0);
        } else if (n >= 16 && n <= 55) {
            // The upper bound comes from the array's size, so a number past the last box sends
            // nothing and raises no error.
            log(QStringLiteral("GPIO Axia: Send Off on peripheral %1 |%2").arg(n - 16).arg(SubAppelant));
            Boite(s.CheckGPIOAxiaOut, n - 16, "CheckGPIOAxiaOut").DefinitValeur(0);
        } else if (n >= 56 && n - 56 < static_cast<int>(s.CheckGPIOInOutWheatstone.size())) {
            // The SLIO line is let go like the others: its box's opening reaches the line's input.
            log(QStringLiteral("Wheatstone: Send Off on peripheral %1 |%2").arg(n - 56).arg(SubAppelant));
            s.CheckGPIOInOutWheatstone[static_cast<size_t>(n - 56)].DefinitValeur(0);
        }
    });
    // Runs after the release has read the output number, which this erases. With the mark gone, a
    // second call for the same row stops at the early return.
    p.Etape(30, [&] {
        t.DefinitTextMatrix(NoLig, ColCart::SortieOnAir, QString());
        t.DefinitTextMatrix(NoLig, ColCart::NoSortieOnAir, QString());
    });
}

// Does not look at the cart table or its marks, so a pulse on a relay that a cart also holds
// leaves that relay open once the box is unticked.
void FermeRelaisP8R8(int32_t relais) {
    Procedure p(QStringLiteral("FrmMain:FermeRelaisP8R8"));
    p.Etape(10, [&] { Boite(Setup().ChckBoxP8R8Out, relais, "ChckBoxP8R8Out").DefinitValeur(1); });
}

void DecocheRelaisP8R8(int32_t relais) {
    Procedure p(QStringLiteral("FrmMain:DecocheRelaisP8R8"));
    p.Etape(10, [&] { Boite(Setup().ChckBoxP8R8Out, relais, "ChckBoxP8R8Out").DefinitValeur(0); });
}

} // namespace Gpio
