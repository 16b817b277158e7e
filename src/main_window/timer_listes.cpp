#include "main_window/timer_listes.h"

#include "foundation/boites_sans_operateur.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "main_window/frm_main.h"
#include "main_window/initialisation_generale.h"
#include "running_order/grille_historique.h"
#include "song_lists/chargement_listes.h"
#include "station/donnees_station.h"

#include <cstdlib>

namespace {
constexpr int64_t kSecondesAvantRechargement = 3600;
}

void TimerReinitListe_Timer() {
    const QString nom = QStringLiteral("FrmMain:TimerReinitListe_Timer");
    // Its entry goes to the log only, every 30 s.
    Procedure p(nom, Procedure::Trace::Aucune);
    if (TraceProcLog) TraceLogDebug(nom);
    // The hourly reload is no one's click: a box it meets does not hold the program.
    const SansOperateur rechargement;
    const QDateTime maintenant = HorlogeCourante().Maintenant();
    // The reload itself moves DateRechargementListes on, once the artist list is read to its end.
    p.Etape(20, [&] {
        if (std::llabs(maintenant.secsTo(DateRechargementListes)) <= kSecondesAvantRechargement) return;
        Listes::ReInitData(QStringLiteral("FrmMain:TimerReinitListe_Timer"));
    });
    const Frm_Main* f = FenetreFrmMain();
    if (!f || !f->isVisible()) return;
    p.Etape(40, [&] {
        if (maintenant.date() == DateJourCourant.date()) return;
        DateJourCourant = maintenant;
        Conducteur::InitNouveauJour();
    });
}
