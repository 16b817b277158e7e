#include "foundation/systeme_info.h"

#include "foundation/erreurs.h"
#include "foundation/seams.h"

namespace {
struct EtatTick {
    int64_t dernier = 0;
    int64_t decalage = 0;
};
EtatTick& Tick() {
    static EtatTick etat;
    return etat;
}
} // namespace

int64_t GetTickCount64() {
    EtatTick& e = Tick();
    const int64_t t = HorlogeCourante().Tick32();
    if (t < e.dernier)
        e.decalage += int64_t(1) << 32;
    e.dernier = t;
    return e.decalage + t;
}
