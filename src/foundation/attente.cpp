#include "foundation/attente.h"

#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"

#include <QThread>
#include <cstdlib>

namespace {

// One pass of a polling wait: the events run, then the thread rests a millisecond so that a long wait
// (a 15-minute conversion) does not keep a processor busy beside the audio.
void PasAttente() {
    Cede();
    QThread::msleep(1);
}

bool Depasse(int64_t debut, int64_t limite) {
    return std::llabs(GetTickCount64() - debut) > limite;
}

} // namespace

void WaitOnDuration(int32_t millisecondes) {
    Procedure p(QStringLiteral("Lib_Systeme:WaitOnDuration"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        const int64_t debut = GetTickCount64();
        while (!ApplicationEnFermeture && !Depasse(debut, millisecondes))
            PasAttente();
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
            PasAttente();
        }
        const auto sortie = processus.CodeSortie(idProcessus);
        if (!sortie)
            throw ErreurVB(NumErreur::AppelInvalide,
                           QStringLiteral("No exit code for the process %1").arg(idProcessus));
        code = *sortie;
    });
    return code;
}
