/*
 * Judges whether a sound is well short of its expected length, words the log line, and keeps one
 * mark per cart in a static table. Marking, removing and reading all check the cart number first,
 * and a number outside the table is ignored.
 */
#include "foundation/sons_tronques.h"

#include <array>
#include <cmath>

namespace {

constexpr double kEcartMinimumMs = 1000.0;
constexpr double kEcartMinimumPart = 0.1;

struct MarqueTronque {
    QString fichier; // empty: no mark
    double attenduMs = 0;
};

std::array<MarqueTronque, 32>& Marques() {
    static std::array<MarqueTronque, 32> marques;
    return marques;
}

bool CartoucheValide(int cartouche) {
    return cartouche >= 0 && cartouche < static_cast<int>(Marques().size());
}

} // namespace

// Both limits must be passed: 8500 ms held of 10000 is 1500 short, so true; 58000 of 60000 is 2000
// short but under the tenth, 6000, so false.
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

void MarqueSonTronque(int cartouche, const QString& fichier, double attenduMs) {
    if (!CartoucheValide(cartouche) || fichier.trimmed().isEmpty()) return;
    MarqueTronque& m = Marques()[static_cast<size_t>(cartouche)];
    // After 240000 for a file, a call with 180000 changes nothing; a different file name replaces
    // the mark whatever its length.
    if (m.fichier.compare(fichier, Qt::CaseInsensitive) == 0 && m.attenduMs > attenduMs) return;
    m = {fichier, attenduMs};
}

void OteSonTronque(int cartouche) {
    if (CartoucheValide(cartouche)) Marques()[static_cast<size_t>(cartouche)] = {};
}

std::optional<double> AttenduSonTronque(int cartouche, const QString& fichier) {
    // An unmarked slot has an empty name, which a blank request would otherwise match.
    if (!CartoucheValide(cartouche) || fichier.trimmed().isEmpty()) return std::nullopt;
    const MarqueTronque& m = Marques()[static_cast<size_t>(cartouche)];
    // Path texts are compared as Windows compares them.
    if (m.fichier.compare(fichier, Qt::CaseInsensitive) != 0) return std::nullopt;
    return m.attenduMs;
}

void OublieSonsTronques() {
    Marques() = {};
}
