// The card library's failure report: a framed block in the log (and the incident list when asked)
// naming the failed function, the caller, the known explanation of the code, the library's own
// description and the versions.

#include "audio/erreurs_carte.h"

#include "audio/carte_etat.h"
#include "audio/voisins_carte.h"
#include "foundation/catalogue_messages.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"

#include <array>
#include <cstring>

namespace {

// Pairs a library code, 16 bits wide like the one TOOLGetLastError is read into, with a string
// literal, so the pointer stays valid after a lookup returns it.
struct TexteCode {
    int16_t code;
    const char* texte;
};

// Each text carries its own "Err: " prefix because the report writes it to the log as it stands.
// The order of the entries is free, but a code must appear only once: the search stops at the
// first match.
constexpr TexteCode kTextes[] = {
    {-28671, "Err: Driver API errors: The driver is not loaded"},
    {-28668, "Err: Driver API errors: Driver API internal error"},
    {-27903, "Err: Driver API errors: The driver doesn't have enough memory"},
    {-27645,
     "Err: Driver API errors: There is no DSP able to perform all the requested functions / Or the DSP is "
     "already used"},
    {-27386, "Err: Driver API errors: Zero or too many streams are requested during pipe allocation"},
    {-27380, "Err: Bad effect parameter"},
    {-24574, "Err: DSP / Driver errors: The DSP has crashed"},
    {-24572, "Err: DSP / Driver errors: Driver is not correctly installed"},
    {-24571, "Err: DSP / Driver errors: Driver installation problem"},
    {-24570, "Err: DSP / Driver errors: Driver installation problem"},
    {-24569, "Err: DSP / Driver errors: The version of DSP program is different than the driver version"},
    {-24560,
     "Err: DSP / Driver errors: The inter-card synchro cable is not connected / Or the synchro load jumpers "
     "(or dip switches) are not correctly set"},
    {-24058, "Err: DSP / Driver errors: The code of the DSP program to download is not valid"},
    {-24056, "Err: DSP / Driver errors: The number of the DSP to download is not valid"},
    {-23807, "Err: DSP / Driver errors: It is not possible to register more applications"},
    {-23805, "Err: DSP / Driver errors: Buffers allocation failed"},
    {-23804, "Err: DSP / Driver errors: There is no available audio input or output"},
    {-23803, "Err: DSP / Driver errors: The downloading has failed"},
    {-23551, "Err: DSP / Driver errors: The DSP is not downloaded, so its use is impossible"},
    {-23550, "Err: DSP / Driver errors: The DSP is still used by an application and cannot be released"},
    {-23543, "Err: DSP / Driver errors: Incompatible settings with other pipes of the card"},
    {-23538, "Err: DSP / Driver errors: Level managed by Digigram Hardware Settings"},
    {-23290, "Err: DSP / Driver errors: Sound data format is not supported"},
    {-23288, "Err: DSP / Driver errors: Other pipes use a non-compatible sampling frequency"},
    {-23285, "Err: DSP / Driver errors: Sampling clock value is not valid"},
    {-23039, "Err: DSP / Driver errors: Protocol error during communication between driver and DSP"},
    {-23038, "Err: DSP / Driver errors: Protocol error during communication between driver and DSP"},
    {-23037, "Err: Board errors: Performance problem: record buffers are not sent fast enough"},
    {-23036,
     "Err: DSP / Driver errors: The DSP is overloaded, but it works / Or check synchro jumpers or dip "
     "switches on the PCX board"},
    {-15613, "Err: Board errors: Impossible to allocate more differed commands"},
    {-15612, "Err: Board errors: Impossible to store more differed commands"},
    {-15107, "Err: Board errors: The command cannot be differed"},
    {-15103, "Err: Board errors: Protocol error during communication between driver and DSP"},
    {-14847, "Err: Board errors: Performance problem: play buffers are not sent fast enough"},
    {-14845, "Err: Board errors: An invalid frame has been detected"},
    {-14832, "Err: Board errors: Performance problem: the DSP cannot process all the data it receives"},
    {9218,
     "Err: DSP / Driver errors: Warning : The hardware doesn't support the requested functionality (Example: "
     "analog levels are adjusted on a card which supports digital level adjustment only)"},
};

// Sets the two advice lines of code -24560 in under the text they complete.
const QString kIndentation(26, QLatin1Char(' '));
constexpr int kTailleDescription = 512;

// Searches the table from the top; nullptr means that the code has no fixed text, so callers test
// the result before converting it.
const char* TexteDuCode(int16_t code) {
    for (const TexteCode& t : kTextes)
        if (t.code == code) return t.texte;
    return nullptr;
}

// The library's description: its text before the first NUL, never read past the buffer. An unended
// buffer keeps the previous description.
void LitDescription(int16_t code) {
    // Zero-filled, so a call that writes nothing is read as an empty description. Both buffers
    // have the size handed to the call; only the first is read afterwards.
    std::array<char, kTailleDescription> premier{};
    std::array<char, kTailleDescription> second{};
    HandleZEDOvuda->TOOLGetErrorString(code, kTailleDescription, premier.data(), second.data());
    // strnlen gives 512 when no NUL is found, which fails the test below and leaves
    // DerniereDescriptionTOOL alone.
    const size_t longueur = strnlen(premier.data(), premier.size());
    if (longueur < premier.size())
        DerniereDescriptionTOOL = QString::fromLocal8Bit(premier.data(), qsizetype(longueur)).trimmed();
}

// A version (major + minor / 100, single) in five characters, "05.36": taken at its two decimals.
QString Version(float v) {
    // The detour through text removes the single's rounding noise: 5.36 held as a float widens to
    // about 5.3600001, and "5.36" read back gives the nearest double to 5.36.
    return N2S(QString::number(v, 'f', 2).toDouble(), 5, 2, QStringLiteral("0"));
}

} // namespace

// Same table as the report uses, "Err: " prefix included; nothing is asked of the library, so it
// works without a handle.
QString TexteCodeErreurCarte(int16_t code) {
    const char* t = TexteDuCode(code);
    return t ? QString::fromUtf8(t) : QString();
}

// Fetches the failure from the library itself, since the caller passes no code, then writes one
// framed block: the failed function and caller, the fixed text if there is one, and the details
// that the code allows. Without a library handle, or when the library holds no error, nothing is
// written.
void GestionErreurZEDOvuda(int16_t pipe, const QString& appelant, const QString& libelle, bool rapportComplet,
                           bool versIncidents) {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:GestionErreurZEDOvuda"), Procedure::Trace::Aucune);
    if (!HandleZEDOvuda) return;
    // Read once and kept in a local before the library is called again for the description.
    // DerniereErreurTOOL takes the value even when it is 0, which wipes the code of an earlier
    // failure.
    const int16_t code = HandleZEDOvuda->TOOLGetLastError(0, -1);
    DerniereErreurTOOL = code;
    if (code == 0) return;
    // Any negative pipe is logged as -1, the value for "no pipe".
    const int16_t champ = pipe < 0 ? int16_t(-1) : pipe;
    // A line reaches the incident list only when both the line and the caller ask for it; the
    // frames and the digital mode warning pass false and stay in the log.
    auto ligne = [&](const QString& texte, bool incidents) {
        TraceLog(-1, champ, -1, texte, incidents && versIncidents, true);
    };
    // Both frames are 31 characters wide: 31 plus signs, or 15 pairs and a closing plus.
    const QString cadre =
        versIncidents ? QString(31, QLatin1Char('+')) : QStringLiteral("+-").repeated(15) + '+';

    ligne(cadre, false);
    ligne(QStringLiteral("Err: ZEDOvuda Error (") + libelle + QStringLiteral(")(Sub: ") + appelant + ')',
          true);
    ligne(cadre, false);
    p.Etape(4, [&] {
        // A code without an entry, such as -29183, simply gets no line here.
        if (const char* t = TexteDuCode(code)) ligne(QString::fromUtf8(t), true);
        // The table text names the cable and the jumpers together; these lines tell which jumper
        // setting goes with which cabling.
        if (code == -24560) {
            ligne(kIndentation +
                      QStringLiteral("If synchro cable is not connected, all cards must have the load "
                                     "jumpers ON or dip switches on the ON position"),
                  true);
            ligne(kIndentation +
                      QStringLiteral("If synchro cable is connected, only one card must have the load "
                                     "jumpers ON or dip switches on the ON position"),
                  true);
        }
    });
    // Two codes never get details, three follow rapportComplet, and the rest get them whatever the
    // caller passed. With rapportComplet false, -23804 ends after its fixed text, while -24574
    // still gets its description and the versions.
    const bool details = code == -27380 || code == -23538                       ? false
                         : (code == -29183 || code == -23804 || code == -23290) ? rapportComplet
                                                                                : true;
    if (details) {
        p.Etape(6, [&] {
            // Must come before the line that prints DerniereDescriptionTOOL, which would otherwise
            // show the previous failure's description.
            LitDescription(code);
            // The catalogue text is written around TOOLUnregister; the function that really failed
            // is put in its place.
            ligne(TexteMessage(QStringLiteral("PCX"), 3).replace(QStringLiteral("TOOLUnregister"), libelle),
                  true);
            ligne(QStringLiteral("Err: ") + QString::number(code) + QStringLiteral(" (") +
                      DerniereDescriptionTOOL + QStringLiteral(")(") + appelant + ')',
                  true);
            ligne(QStringLiteral("Drivers: ") + Version(PCXDriverVersion) + QStringLiteral(" ZEDOvuda: ") +
                      Version(ZEDOvudaVersion),
                  true);
        });
        const bool autresCodes = !(code == -29183 || code == -23804 || code == -23290);
        // The range check guards the index: pipe may be -1, which would become a huge size_t, and
        // CheckSortieNumerique is read only for pipes 0 to 3.
        if (autresCodes && code == -29694 && pipe >= 0 && pipe <= 3 &&
            Reglages.CheckSortieNumerique[size_t(pipe)])
            ligne(QStringLiteral("Warning: Pipe in Digital mode"), false);
    }
    // Outside the details block, so that a report cut short is closed by its frame too.
    ligne(cadre, false);
}
