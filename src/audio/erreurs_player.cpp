/*
 * Turns a negative result of a player or recorder control into a readable failure report. The code
 * is looked up in a fixed table, and the text goes to the log between two frame lines, followed by
 * the failed member and the caller. When the caller calls it an incident, the text alone, stamped
 * with the time, is also added to the shared incident list and NouvelIncident is raised. A result
 * of 0 or more ends the report before anything is written, so a caller can hand over a result
 * without testing it first.
 */
#include "audio/erreurs_player.h"

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"

#include <algorithm>
#include <iterator>

namespace {

// One result code and its text. The text is a literal without the "Err: " prefix, which the log
// line adds; the incident list shows it bare.
struct TexteCodePlayer {
    int32_t code;
    const char* texte;
};

// The controls' own texts; -90 to -97 have none.
constexpr TexteCodePlayer kTextesPlayer[] = {
    {-1, "The call was made to an invalid player (probably the InitSoundSystem method was not called)"},
    {-2, "Not enough memory"},
    {-3, "The value of one of the parameters passed to the method was out of the available range of values"},
    {-4, "Not used by this control"},
    {-5, "The sound card chosen as the output device is not a compatible sound card"},
    {-6, "Invalid sound file"},
    {-7, "Invalid playlist file"},
    {-8, "A file creation failed"},
    {-9, "The source position of a playlist item is invalid (out of range)"},
    {-10, "The destination position of a playlist item is invalid (out of range)"},
    {-11, "The selected mixer index is out of range"},
    {-12, "The selected special effect is not available (probably the passed value was out of range)"},
    {-13, "Error during Internet stream buffering"},
    {-14, "The control has already been initialized"},
    {-15, "No Internet connection cannot be established"},
    {-16, "Connection timeout"},
    {-17, "The EAX effects are not available on the current sound card"},
    {-18, "DirectX effects not available"},
    {-19, "The DirectX version is older than version 8"},
    {-20, "The last operation failed because no sound was loaded"},
    {-21, "The last operation failed because not available for the loaded file format"},
    {-22, "The sound card chosen as the output device doesn't have a valid driver"},
    {-23, "The given song cannot be used for mixing purposes"},
    {-24, "Unsupported"},
    {-25, "The Tempo change failed"},
    {-26, "The Playback rate change failed"},
    {-27, "The Pitch change failed"},
    {-28, "The given equalizer band is not available"},
    {-29, "The visual feedback you are trying to create already exists"},
    {-30, "You are trying to use a visual feedback that still doesn't exists"},
    {-31, "It's not possible to perform a fade-in/fade-out using a single player"},
    {-32, "The fader is not ready: check the Fader.Init method for details"},
    {-33, "A trigger with the given identification number already exists"},
    {-34, "The selected trigger doesn't exist"},
    {-35, "The specified CD drive is invalid"},
    {-36, "The specified CD drive is not ready"},
    {-37, "The specified CD audio track is invalid"},
    {-38, "The requested CD action is invalid"},
    {-39, "The requested CD identification code is invalid"},
    {-40, "The requested CD identification is not available"},
    {-41, "The specified CD track is not an audio track"},
    {-42, "The specified CD drive is busy loading another audio track"},
    {-43, "Cannot fade on player A (probably because no playlist has been loaded)"},
    {-44, "Cannot fade on player B (probably because no playlist has been loaded)"},
    {-45, "Cannot use the given playlist for fading because all of the contained songs duration is shorter "
          "than the overall fading time"},
    {-46,
     "Cannot fade two players that are already playing: at least one of them must be paused or stopped."},
    {-47, "Cannot fade songs whose duration is shorter than the overall fading time"},
    {-48, "The requested information is currently unavailable"},
    {-49, "The component is still not initialized"},
    {-50, "The input device is not valid"},
    {-51, "The input channel is not valid"},
    {-52, "Invalid recorder"},
    {-53, "The input format is not valid"},
    {-54, "Error opening Sound Activation System silence log file"},
    {-55, "URL for CD cover picture not available"},
    {-56, "CD cover picture file not available"},
    {-57, "Query to CDDB server failed"},
    {-58, "Information about CD not available on the CDDB server"},
    {-59, "Information about CD not available locally"},
    {-60, "CDDB server not available"},
    {-61, "Connection to CDDB server failed"},
    {-62, "MCI error accessing CD drive"},
    {-63, "Internet connection not available"},
    {-64, "The recorder is busy"},
    {-65, "Sound waveform still not analyzed"},
    {-66, "Speakers assignment disabled"},
    {-67, "The current output device doesn't support Rear speakers"},
    {-68, "The current output device doesn't support Center speakers"},
    {-69, "The current output device doesn't support Rear Center speakers"},
    {-70, "Cannot assign a stereo sound to a mono speaker"},
    {-71, "The provided speakers configuration is invalid"},
    {-72, "The sound exported in memory in Wav format is not available"},
    {-73, "The recorder didn't performed any previous recording session in memory"},
    {-74, "Reversed sound not available"},
    {-75, "Invalid equalizer file"},
    {-76, "Equalizer band not available"},
    {-77, "Unsupported ACM codec format"},
    {-78, "The Cancel button was pressed after a selection of an ACM codec"},
    {-79, "Not enough room for containing wav data"},
    {-80, "Invalid position"},
    {-81, "No selection available"},
    {-82, "Invalid export settings"},
    {-83, "Encoder application not available inside the system or, in alternative, parameters passed to the "
          "encoder were invalid."},
    {-84, "Encoder failed to start"},
    {-85, "Cannot mix sound coming from remote URL"},
    {-86, "FTP connection failed"},
    {-87, "FTP remote directory not found"},
    {-88, "FTP upload failure"},
    {-89, "FTP upload cancelled by the user"},
    {-98, "The current product edition doesn't support this feature: check the Introduction section for a "
          "comparison chart of the features available inside each product edition"},
    {-99, "The current product edition cannot create other players"},
    {-100, "An unknown error occurred"},
    {-101, "The DLL containing the VST effect was not found"},
    {-102, "Invalid VST identifier"},
    {-103, "VST effect failure"},
    {-104, "The VST effect still needs to be loaded"},
    {-105, "The VST effect is not compatible with the current implementation of the control"},
    {-106, "The VST effect doesn't contain an editor"},
    {-107, "The editor of the VST effect is visible"},
    {-108, "The VST effect doesn't contain the given program"},
    {-109, "Invalid editor"},
    {-110, "The sound editor is busy"},
    {-111, "The sound editor doesn't contain any sound"},
    {-112, "The given item already exists"},
    {-113, "Item Not found"},
    {-114, "Player is busy"},
    {-115, "Delayed playback overlaps an existing one"},
    {-116, "Undo is not available"},
    {-117, "The sound file is a headerless RAW PCM"},
    {-118, "Incoherent recording session"},
    {-119, "Invalid filter name"},
    {-120, "Invalid filter type"},
    {-121, "Invalid window type"},
    {-122, "Cannot add player to mixer"},
    {-123, "Output not set to mixing mode"},
    {-124, "Invalid casting identifier"},
    {-125, "Invalid encode mode"},
    {-126, "Invalid server address"},
    {-127, "connection failed"},
    {-128, "Invalid Password"},
    {-129, "Casting session already started"},
    {-130, "Casting connection died"},
    {-131, "Invalid stream mixer"},
    {-132, "Invalid ASIO device"},
    {-133, "Invalid ASIO channel"},
    {-134, "ASIO control panel not available"},
    {-135, "ASIO Not System"},
    {-136, "ASIO Not device"},
    {-137, "Cannot start ASIO device"},
    {-138, "ASIO input channel is busy"},
    {-139, "Invalid device"},
    {-140, "Cannot create DirectSound buffer"},
    {-141, "Invalid driver type"},
    {-142, "ASIO device already started"},
    {-143, "Feature Not implemented"},
    {-144, "Cannot initialize GDI+"},
    {-145, "Invalid encryption key"},
    {-146, "The chosen player is not streaming from a sound queue"},
    {-147, "Noise profile Is MISSING"},
    {-148, "Invalid BitRate"},
    {-149, "Enumeration of audio renderers failed"},
    {-150, "No audio renderers available"},
    {-151, "The unique identifier of the video mixer is invalid"},
    {-152, "The chosen player is not attached to a video mixer"},
    {-153, "The chosen font is not compatible with GDI+"},
    {-154, "Playlist is not set to work in automation mode"},
};

// The incident list is emptied when it holds this many lines, before the next one goes in.
constexpr int kLignesIncidentsMax = 1001;

} // namespace

// Gives a usable text for whatever code comes in: the table's wording, or the number itself when
// the table has none. So -80 gives "Invalid position", while -95 gives "-95". It does not filter
// by sign; 0 would give "0".
QString TexteErreurPlayer(int32_t code) {
    // One past the last entry, which is also what the search returns when nothing matches.
    const auto* fin = std::end(kTextesPlayer);
    // Compares codes rather than computing an index, because the numbering has a gap: -89 stands
    // at index 88, but -98 at index 89, not 97. Entries can therefore be added or left out without
    // touching this code.
    const auto* it = std::find_if(std::begin(kTextesPlayer), fin,
                                  [code](const TexteCodePlayer& t) { return t.code == code; });
    // The end test must come first, as the end pointer may not be dereferenced. Latin-1 is enough
    // for the conversion because the table holds plain ASCII; a text with other characters would
    // need another conversion.
    return it == fin ? QString::number(code) : QString::fromLatin1(it->texte);
}

// Writes three log lines, all carrying the same player and stream so that the block can be tied to
// its source. For code -34 with member M and caller A:B, the middle one reads "Err: The selected
// trigger doesn't exist (M)(A:B)". The incident list is filled separately further down, not
// through TraceLog, whose incident argument stays false here.
void AfficherErreurRURidaza(int32_t code, int16_t player, int16_t flux, const QString& membre,
                            const QString& appelant, bool incident) {
    // Tested before the Procedure object is made, so a successful call leaves at once.
    if (code >= 0) return;
    Procedure p(QStringLiteral("Lib_DirectX:AfficherErreurRURidaza"));
    // Kept in a local because it serves twice, in the log line and in the incident line.
    const QString texte = TexteErreurPlayer(code);
    // The frame tells the two severities apart in the log: solid plus signs for an incident,
    // alternating signs for a warning. It follows the caller's flag alone, so code -100 passed as
    // an incident still gets the solid frame although it never enters the list.
    const QString cadre =
        incident ? QStringLiteral("Err: ++++++++++++++++++++") : QStringLiteral("Err: +-+-+-+-+-+-+-+-+-+-");
    TraceLog(-1, player, flux, cadre, false, true);
    // Member and caller appear only here; someone starting from an incident line has to find this
    // one to learn which call failed.
    TraceLog(-1, player, flux,
             QStringLiteral("Err: ") + texte + QStringLiteral(" (") + membre + QStringLiteral(")(") +
                 appelant + QLatin1Char(')'),
             false, true);
    // Code -100, the unknown error, is kept out of the incident list even when the caller asks for
    // it, and then NouvelIncident is left as it was. The log block is written all the same.
    if (incident && code != -100) {
        p.Etape(50, [&] {
            // Taken by reference: emptying and adding must act on the shared list, not on a copy.
            ListeTextes& liste = ListeIncidents();
            // Checked before adding, and the whole list goes, not just its oldest line. With 1000
            // lines the new one becomes the 1001st; the next failure finds 1001, empties the list
            // and stands alone in it.
            if (liste.NbItems() >= kLignesIncidentsMax) liste.Vide();
            // Time, then " :", then the bare text; code -80 gives the time followed by " :Invalid
            // position".
            QString ligne = TimingMilliSec() + QStringLiteral(" :") + texte;
            // Keeps one incident to one line of the list, should a text ever hold a line break.
            ligne.replace(QLatin1Char('\n'), QLatin1Char(' '));
            liste.Ajoute(ligne);
            // Raised once the line is in the list, so that whoever sees the flag finds the
            // incident there.
            NouvelIncident = true;
        });
    }
    // Closes the block for warnings as well as incidents, with the same frame that opened it.
    TraceLog(-1, player, flux, cadre, false, true);
}
