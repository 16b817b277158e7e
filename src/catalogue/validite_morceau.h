#pragma once
// Whether the song in the song buffer may play: on a station (its zones), at a date (its validity
// dates or weeks) and in an hour (its exclusion record), with the question to force it; the category
// tests on the tables buffer; and two small helpers of the same family.

#include <QDateTime>
#include <QString>
#include <cstdint>

// False when the song is not valid on the station (1 to 10).
bool TestValiditeZone(int32_t station);

// True when the song is valid at the date and not excluded in its hour, or when the operator forced
// it (only asked when demander is set). Reads the exclusion record into the tables buffer.
bool TestValiditeEtExclusion(int16_t base, const QDateTime& date, bool demander);

// The date rule alone. Normalises the two validity flags of the song buffer first.
bool OuvrelleValidityDate(const QDateTime& date);
// The same rule, its errors reported under the source given.
bool RegleDateValidite(const QDateTime& date, const QString& source);

// ISO 8601 week number, 1 to 53.
int16_t NumeroSemaine(const QDate& date);

// On the category in the tables buffer: active at all, and for a station (1 to 10; above: active).
bool EstCeQueLaCategorieEstActive();
bool EstCeQueLaStationDeLaCategorieEstActive(int32_t station);

// A broadcast-history key's six characters (each its code minus 32: year - 2000, month, day, hour,
// minute, second) as a date and time; a shorter text gives 30/12/1899 00:00:00 after an error report.
QDateTime ConvertHisto2Date(const QString& texte);

// Keeps valeur at or above minimum and, when maximum is above 0, at or below it.
void CheckValiditeValeurMin(int32_t& valeur, int32_t minimum, int32_t maximum);
