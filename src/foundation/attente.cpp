/*
 * Two waits built on one pattern: test the end condition, then yield to the event loop until a
 * computed deadline, and test again. Both measure elapsed time from a tick taken at the start.
 * Inside the step, a failure leaves the result at its initial value.
 */
#include "foundation/attente.h"

#include "foundation/arret_boites.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How often a process wait looks at a process whose end comes as no event (one this program did not
// start itself); a process it started wakes the wait by its end's event.
constexpr int64_t ScrutationProcessusMs = 20;

bool Depasse(int64_t debut, int64_t limite) {
    // Strictly more than the limit, so a negative limit has passed at once.
    return std::llabs(GetTickCount64() - debut) > limite;
}

} // namespace

void WaitOnDuration(int32_t millisecondes) {
    Procedure p(QStringLiteral("Lib_Systeme:WaitOnDuration"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        const int64_t debut = GetTickCount64();
        // The deadline adds 1 to match the strict test: from tick 1000, a wait of 500 ends at
        // 1501.
        while (!ApplicationEnFermeture && !ArretDemande() && !Depasse(debut, millisecondes))
            CedeJusqua(debut + millisecondes + 1);
    });
}

int32_t AttenteFinProcessusExterne(int64_t idProcessus, int32_t limiteMs) {
    Procedure p(QStringLiteral("Lib_Systeme:AttenteFinProcessusExterne"), Procedure::Trace::Aucune);
    int32_t code = CodeProcessusInconnu;
    p.Etape(10, [&] {
        Processus& processus = ProcessusCourant();
        const int64_t debut = GetTickCount64();
        while (processus.EnCours(idProcessus)) {
            if (limiteMs > 0 && Depasse(debut, limiteMs)) {
                code = CodeProcessusActif;
                return;
            }
            int64_t echeance = GetTickCount64() + ScrutationProcessusMs;
            // Capped so the last look falls just past the limit: with 50, at 51 rather than 60.
            if (limiteMs > 0) echeance = std::min(echeance, debut + limiteMs + 1);
            CedeJusqua(echeance);
        }
        const auto sortie = processus.CodeSortie(idProcessus);
        if (!sortie)
            throw ErreurVB(NumErreur::AppelInvalide,
                           QStringLiteral("No exit code for the process %1").arg(idProcessus));
        code = *sortie;
    });
    return code;
}
