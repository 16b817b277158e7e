#include "foundation/sons_tronques.h"

#include <cmath>

namespace {

constexpr double kEcartMinimumMs = 1000.0;
constexpr double kEcartMinimumPart = 0.1;

} // namespace

bool SonBienPlusCourt(double tenuMs, double attenduMs) {
    const double ecart = attenduMs - tenuMs;
    return ecart > kEcartMinimumMs && ecart > attenduMs * kEcartMinimumPart;
}

QString TexteDureeSon(double ms) {
    return ms >= 0 ? QString::number(std::llround(ms)) + QStringLiteral(" ms") : QStringLiteral("none");
}

QString TexteSonTronque(const QString& cartouche, const QString& fichier, double tenuMs,
                        const QString& attendus) {
    return QStringLiteral("Err: cart %1: its sound file %2 is damaged: it holds %3 of sound, %4")
        .arg(cartouche, fichier, TexteDureeSon(tenuMs), attendus);
}
