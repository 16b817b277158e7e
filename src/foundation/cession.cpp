#include "foundation/cession.h"

#include "foundation/lignes_expediteur.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "platform/recordmanager/record_manager.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct Battement {
    std::function<void()> fonction;
    int periodeMs = 100;
    int64_t dernier = 0;
    int profondeur = 0;
};

Battement& LeBattement() {
    static Battement b;
    return b;
}

// Deep enough for a tick that yields inside a tick; a bound so that waits cannot nest forever.
constexpr int kProfondeurMax = 3;

int64_t cessions = 0;

// The yields running now, one inside another: above 0, an operation waits for the events they let run.
int profondeurCession = 0;

// The longest rest of one pass: a wait whose end the tick count decides looks at it again at least
// this often, whatever happens to the clock meanwhile.
constexpr int64_t kReposMaxMs = 1000;

} // namespace

int64_t TickCession() {
    return GetTickCount64();
}

void EnregistreBattement(std::function<void()> battement, int periodeMs) {
    Battement& b = LeBattement();
    b.fonction = std::move(battement);
    b.periodeMs = periodeMs;
    b.dernier = TickCession();
}

void RetireBattement() {
    LeBattement().fonction = nullptr;
}

void ExecuteBattement() {
    Battement& b = LeBattement();
    if (!b.fonction || b.profondeur >= kProfondeurMax) return;
    b.dernier = TickCession();
    ++b.profondeur;
    b.fonction();
    --b.profondeur;
}

int64_t NombreCessions() {
    return cessions;
}

namespace {

// Milliseconds until the heartbeat's next tick is due; none while no heartbeat runs or while it
// cannot run (a wait inside its deepest tick must not wake for it, or it would spin).
std::optional<int64_t> AvantBattement() {
    const Battement& b = LeBattement();
    if (!b.fonction || b.profondeur >= kProfondeurMax) return std::nullopt;
    return b.dernier + b.periodeMs - TickCession();
}

// One yield: the pending events (or, with a rest above 0, the first event to come within it), then
// the heartbeat if a tick is due.
void Passe(int64_t reposMs) {
    ++cessions;
    ++profondeurCession;
    struct Sortie {
        ~Sortie() { --profondeurCession; }
    } sortie;
    // What runs in the yield is not the work of the sender whose message is being handled.
    const PorteeExpediteur::Suspension personne;
    // What other programs wrote meanwhile is seen by the reads after the yield.
    CedeLecturesRM();
    if (reposMs > 0)
        HorlogeCourante().AttendEvenements(static_cast<int32_t>(std::min<int64_t>(reposMs, kReposMaxMs)));
    else
        QCoreApplication::processEvents();
    HorlogeCourante().ApresCession();
    Battement& b = LeBattement();
    if (b.fonction && TickCession() - b.dernier >= b.periodeMs) ExecuteBattement();
}

} // namespace

void Cede() {
    Passe(0);
}

void CedeJusqua(int64_t echeance) {
    int64_t repos = echeance - TickCession();
    if (const auto battement = AvantBattement()) repos = std::min(repos, *battement);
    Passe(repos);
}

namespace {

// The idle work: its pieces, whether a turn of the loop is asked for, and whether a turn met a yield
// and waits for the loop to be idle.
struct Repos {
    std::deque<std::function<void()>> travaux;
    bool programme = false;
    bool enAttente = false;
    bool suivi = false;
};

Repos& LeRepos() {
    static Repos r;
    return r;
}

void PosteTourRepos();

// No operation waits: no yield runs, and no loop of its own (a message box, a menu, a drag) runs inside
// the program's main loop.
bool AuReposMaintenant() {
    return profondeurCession == 0 && QThread::currentThread()->loopLevel() <= 1;
}

void TourRepos() {
    Repos& r = LeRepos();
    r.programme = false;
    // Inside an operation's wait: the loop's next idle moment brings the turn back (SuitRepos). Not
    // asked for again at once, which would wake a yield that waits for events over and over.
    if (!AuReposMaintenant()) {
        r.enAttente = true;
        return;
    }
    if (r.travaux.empty()) return;
    const std::function<void()> travail = std::move(r.travaux.front());
    r.travaux.pop_front();
    travail();
    PosteTourRepos();
}

void PosteTourRepos() {
    Repos& r = LeRepos();
    if (r.programme || r.travaux.empty() || !qApp) return;
    r.programme = true;
    r.enAttente = false;
    QTimer::singleShot(0, qApp, TourRepos);
}

// The event loop turning while no yield runs (about to wait for events, or awake to handle them):
// nothing is being done, the turn that met a yield is asked for again.
void SuitRepos() {
    Repos& r = LeRepos();
    if (r.suivi || !qApp) return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    if (!dispatcher) return;
    r.suivi = true;
    const auto reprend = [] {
        if (LeRepos().enAttente && AuReposMaintenant()) PosteTourRepos();
    };
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, reprend);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, qApp, reprend);
}

} // namespace

void AuRepos(std::function<void()> travail) {
    if (!travail) return;
    LeRepos().travaux.push_back(std::move(travail));
    SuitRepos();
    PosteTourRepos();
}

namespace {

struct PremierAffichage {
    bool fait = false;
    std::vector<std::function<void()>> travaux;
};

PremierAffichage& LePremierAffichage() {
    static PremierAffichage p;
    return p;
}

} // namespace

void ApresPremierAffichage(std::function<void()> travail) {
    if (!travail) return;
    PremierAffichage& p = LePremierAffichage();
    if (p.fait) return AuRepos(std::move(travail));
    p.travaux.push_back(std::move(travail));
}

void PremierAffichageFait() {
    PremierAffichage& p = LePremierAffichage();
    if (p.fait) return;
    p.fait = true;
    for (std::function<void()>& travail : std::exchange(p.travaux, {}))
        AuRepos(std::move(travail));
}

int TravauxApresPremierAffichage() {
    return static_cast<int>(LePremierAffichage().travaux.size());
}

void ReinitialisePremierAffichage() {
    LePremierAffichage() = PremierAffichage{};
}
