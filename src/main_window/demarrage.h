#pragma once
// The start-up's own pieces outside the main window's load: the check of the components the program
// runs, the command line, and the timing traces of the load.

// PbBSendInfoOnAirPulsaires, which the load reads from the settings, is the state machine's.
#include "state_machine/drapeaux_machine.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>

// Values the load sets for the whole run.
inline bool ComposantsManquants = false;
// Width of the window's left column in twips, at least 100.
inline int32_t PvLLargeurMenu = 4000;

// The components the program runs that are missing on this machine (today the "ffmpeg" program, which
// converts and probes outside sounds). Tests replace the check.
inline std::function<QStringList()> VerificationComposants;
QStringList ComposantsAbsents();

// Where the components installer is downloaded: the main settings file's "Composants" /
// "AdresseInstallation". Only an https address is ever opened, and only in the desktop's browser.
QString AdresseInstallationComposants();
// Opens an address in the browser (tests replace it).
inline std::function<bool(const QUrl&)> OuvreAdresseWeb;

// Checks the components: when one is missing, tells the operator, offers the download address and
// raises ComposantsManquants (the load then ends the program at once).
void Form_Initialize();

// Reads "/Instance=" (else "/I="), "/Wait=" and "/Veille=1" from the command line, in any case and
// any order, first occurrence: sets NumeroInstance (0, or 1 to 10) and the stand-by request, and
// waits the delay while events run.
void AnalyseChaineCommand(const QString& ligne, bool& veille);

// "InitGeneral: <step>:" padded to 44, the milliseconds since the start tick, " ms".
QString TexteTiming(const QString& etape, int64_t tickDepart);
void TraceTiming(const QString& etape, int64_t tickDepart);

// The main window's caption: "Velmora: Rotalier - " and the version text.
QString CaptionApplication();

// A catalogue server away at the start, or refusing its login, is joined when it comes back: the main
// timer's tick asks for the base's late opening (which never holds it), and once the base's files are
// open the start's loads that failed for them are done again, right after the tick.
void RejointCatalogue();
// Those loads, said in the log: the saved bank's carts on the wall's empty positions, the lists (the
// categories, artists and search lists, then the nature's list).
void ReprendChargementsDemarrage();

// Back to the values of a program that has just started: used by tests.
void ReinitialiseDemarrage();
