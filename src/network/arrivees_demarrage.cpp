/*
 * Holds back outside arrivals until DemarrageTermine is set, then runs them in order of arrival. A
 * caller asks ArriveeAttendDemarrage, hands its action to ReporteApresDemarrage, and a timer polls
 * ExecuteArriveesDemarrage until the queue has been run. The queue, the running flag and the timer
 * live in one shared state.
 */
#include "network/arrivees_demarrage.h"

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "network/boites_arrivee.h"
#include "station/etat_fenetre_principale.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <deque>

namespace {

// How often the queue looks whether the start-up has ended, while something waits.
constexpr int IntervalleVerificationMs = 50;

struct EnAttente {
    QString quoi;
    std::function<void()> action;
};

struct Etat {
    std::deque<EnAttente> file;
    bool execution = false; // the queue is being run (its arrivals may yield): no second run
    // The application owns the timer; QPointer goes null if it is deleted, so no dangling pointer
    // is used.
    QPointer<QTimer> minuterie;
};

Etat& E() {
    static Etat etat;
    return etat;
}

void TraceArrivees(const QString& texte, bool versIncidents = false) {
    TraceLog(-1, -1, -1, texte, versIncidents, true);
}

// Creates the timer at the first need and starts it only when idle: restarting it at each arrival
// would push the next look back another 50 ms.
void ArmeMinuterie() {
    Etat& e = E();
    if (!e.minuterie) {
        if (!QCoreApplication::instance()) return;
        e.minuterie = new QTimer(QCoreApplication::instance());
        e.minuterie->setInterval(IntervalleVerificationMs);
        QObject::connect(e.minuterie, &QTimer::timeout, [] { ExecuteArriveesDemarrage(); });
    }
    if (!e.minuterie->isActive()) e.minuterie->start();
}

} // namespace

// The queue test keeps the order: a newcomer just after the start-up's end must not overtake
// arrivals still waiting.
bool ArriveeAttendDemarrage() {
    return !DemarrageTermine || !E().file.empty();
}

void ReporteApresDemarrage(const QString& quoi, std::function<void()> action) {
    Etat& e = E();
    if (static_cast<int>(e.file.size()) >= CapaciteFileArrivees) {
        TraceArrivees(QStringLiteral("Start-up: queue full: dropped: ") + quoi, true);
        return;
    }
    e.file.push_back({quoi, std::move(action)});
    // The count includes this arrival: with two already waiting, the line says 3.
    TraceArrivees(
        QStringLiteral("Start-up: waits for the end of the start-up (%1 waiting): ").arg(e.file.size()) +
        quoi);
    ArmeMinuterie();
}

void ExecuteArriveesDemarrage() {
    Etat& e = E();
    // An action that runs the event loop can let the timer fire here again; the flag stops that
    // nested run.
    if (!DemarrageTermine || e.execution) return;
    Procedure p(QStringLiteral("Lib_Reseau:ExecuteArriveesDemarrage"), Procedure::Trace::Aucune);
    e.execution = true;
    int executees = 0;
    while (!e.file.empty()) {
        const EnAttente suivant = std::move(e.file.front());
        // Removed before it runs, so an action that adds to the queue or empties it leaves this
        // loop valid.
        e.file.pop_front();
        ++executees;
        // A failure of one is reported; the others still run.
        p.Etape(10, [&] { suivant.action(); });
    }
    e.execution = false;
    if (e.minuterie) e.minuterie->stop();
    if (executees > 0)
        TraceArrivees(QStringLiteral("Start-up: ended: %1 waiting arrivals carried out").arg(executees));
}

int ArriveesDemarrageEnAttente() {
    return static_cast<int>(E().file.size());
}

void RemetArriveesDemarrageAZero() {
    Etat& e = E();
    e.file.clear();
    e.execution = false;
    if (e.minuterie) e.minuterie->stop();
}
