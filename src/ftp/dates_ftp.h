#pragma once
// Dates of the remote listing: a file time (100-nanosecond intervals since 1 January 1601, UTC) turned
// into local time, and the date-time of the listing's entries, a count of days since 30 December 1899
// 00:00 whose fraction is the time of day.

#include <QDateTime>
#include <cstdint>
#include <optional>

// The conversion of a UTC file time into local time, behind an interface so that a test can make it
// fail.
class ConversionHeureFichier {
public:
    virtual ~ConversionHeureFichier() = default;
    // The local file time, or nothing with the system's error number.
    virtual std::optional<uint64_t> VersHeureLocale(uint64_t heureUtc, uint32_t& erreur) const;
};

// The conversion every client uses unless a test installs another (nullptr puts it back).
ConversionHeureFichier& ConversionHeureCourante();
void InstalleConversionHeure(ConversionHeureFichier* conversion);

// Days since 30 December 1899 of a local file time.
double DateDepuisHeureLocale(uint64_t heureLocale);

// The local date and time of a count of days since 30 December 1899.
QDateTime DateHeureDepuisJours(double jours);
