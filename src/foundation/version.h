#pragma once
// The program's version is its build moment, stamped by the build into three numbers: the year, the
// month * 100 + the day, the hour * 100 + the minute. Every version text is derived from that stamp.

#include <QDateTime>
#include <QString>
#include <cstdint>

// The build moment read from the stamp.
QDateTime DateApplication();
// The version text of the build moment: year, ".", month and day, ".", hour and minute (2016.1226.1439).
QString VersionApplication();

// The product name of the program's version information.
QString NomProduitApplication();
// The running executable's name without folder or extension ("ZQ3_Rotalier").
QString NomExecutable();

// The moment a stamp stands for; a stamp whose year is below 2000 falls back on the description when
// it reads as a date, else on 1 January 2000. ErreurVB when the stamp gives no date.
QDateTime DateDepuisTampon(int32_t majeure, int32_t mineure, int32_t revision, const QString& description);
// The version text of a build moment.
QString TexteVersionDate(const QDateTime& date);

// The product version of the last file given to VersionFichier; empty when it had none.
inline QString VersionProduitFichier;
// Reads a file's product version into VersionProduitFichier. Only Windows program files carry a
// version block, and this system loads none: the text is always left empty.
void VersionFichier(const QString& chemin);
// A product version's text from its two 32-bit halves: the first, second and fourth components in 2,
// 2 and 3 digits (3.47.0.30 gives 03.47.030).
QString TexteVersionProduit(int32_t poidsFort, int32_t poidsFaible);

// The low and high 16 bits of a 32-bit value, from 0 to 65535.
int32_t LOWORD(int32_t valeur);
int32_t HIWORD(int32_t valeur);

// The system folders where the program looks for system libraries, as path texts.
QString GetWinDir();
QString GetWinSysDir();
