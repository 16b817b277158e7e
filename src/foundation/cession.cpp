#include "foundation/cession.h"

#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "platform/recordmanager/record_manager.h"

#include <QCoreApplication>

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

void Cede() {
    ++cessions;
    // What other programs wrote meanwhile is seen by the reads after the yield.
    TermineLecturesRM();
    QCoreApplication::processEvents();
    HorlogeCourante().ApresCession();
    Battement& b = LeBattement();
    if (b.fonction && TickCession() - b.dernier >= b.periodeMs) ExecuteBattement();
}
