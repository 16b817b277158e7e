#include "ftp/dates_ftp.h"

#include <QTimeZone>
#include <cmath>

namespace {

constexpr int64_t MsDe1601A1970 = 11644473600000LL;
constexpr double JoursDe1601A1899 = 109205.0;
constexpr double MsParJour = 86400000.0;
// FileTimeToLocalFileTime refuses times past this one.
constexpr uint64_t HeureMax = 0x7FFFFFFFFFFFFFFFULL;
constexpr uint32_t ErreurParametre = 87;

ConversionHeureFichier*& ConversionInstallee() {
    static ConversionHeureFichier* c = nullptr;
    return c;
}

} // namespace

std::optional<uint64_t> ConversionHeureFichier::VersHeureLocale(uint64_t heureUtc, uint32_t& erreur) const {
    if (heureUtc > HeureMax) {
        erreur = ErreurParametre;
        return std::nullopt;
    }
    const int64_t msUtc = static_cast<int64_t>(heureUtc / 10000) - MsDe1601A1970;
    const QDateTime locale = QDateTime::fromMSecsSinceEpoch(msUtc, QTimeZone::utc()).toLocalTime();
    // The local wall-clock time read as if it were UTC: what a local file time counts.
    const QDateTime murale(locale.date(), locale.time(), QTimeZone::utc());
    const int64_t msLocale = murale.toMSecsSinceEpoch() + MsDe1601A1970;
    return static_cast<uint64_t>(msLocale) * 10000 + heureUtc % 10000;
}

ConversionHeureFichier& ConversionHeureCourante() {
    static ConversionHeureFichier reelle;
    ConversionHeureFichier* c = ConversionInstallee();
    return c ? *c : reelle;
}

void InstalleConversionHeure(ConversionHeureFichier* conversion) {
    ConversionInstallee() = conversion;
}

double DateDepuisHeureLocale(uint64_t heureLocale) {
    const double ms = static_cast<double>(heureLocale) / 10000.0;
    return ms / MsParJour - JoursDe1601A1899;
}

QDateTime DateHeureDepuisJours(double jours) {
    // Counted on a clock without daylight saving, then read as the local wall-clock time.
    const QDateTime origine(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    const QDateTime murale = origine.addMSecs(static_cast<int64_t>(std::llround(jours * MsParJour)));
    return QDateTime(murale.date(), murale.time());
}
