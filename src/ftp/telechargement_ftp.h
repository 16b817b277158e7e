#pragma once
// The download engine's rules on names and folders, and the operations that other subsystems call:
// the import of a remote file into a cart from a settings row, and the unattended download of one file.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The download folders of the station slots 0 to 3 (path texts ending with "\"), copied in by the main
// window's folder set-up; element 0 receives every download of the FTP window.
inline std::array<QString, 4> DossierDownload;

// The most the batch download takes of a file whose size the listing did not give: far above any sound
// of a station (a WAV file stops at 4 GiB), so that a server that never ends the data cannot fill the
// disk. A test lowers it.
inline int64_t TailleMaxTelechargement = int64_t{4} << 30;

// The free bytes a download always leaves on its disk, for the log, the catalogue and the recordings.
constexpr int64_t MargeDisqueTelechargement = int64_t{64} << 20;

// The most a download takes of one file, and the words of its failure line when more comes: the listed
// size (never more than TailleMaxTelechargement; that bound alone when none was listed), and never more
// than the room its disk has left above the margin.
struct BorneTelechargement {
    int64_t octets = 0;
    QString raison; // "its listed size of 5000 bytes", "the room left on its disk, ..."
};
// The bound of a file listed at tailleListee (0 or less: no size listed) written to the native path.
BorneTelechargement BornePour(int64_t tailleListee, const QString& cheminNatif);

// True for a plain file name: not empty, not "." or "..", without "/", "\", NUL or a control character.
bool NomDistantSimple(const QString& nom);

// The native path of the name in the download folder (element 0), checked to lie inside that folder;
// nothing (with a logged error) for a name that is not plain or a folder that cannot be placed.
std::optional<QString> CheminTelechargement(const QString& nom);

// A remote file's date and time as a cell shows it, in the download list and the browser alike, whatever
// the locale: "dd/MM/yyyy HH:mm:ss".
QString TexteDateDistante(const QDateTime& date);

// Opens the FTP window on the settings row Index (0 to 3) for the cart NoCartouche (-1 for none) and,
// with Connect, connects its browser at once.
void FTPConnect(int16_t Index, bool Connect, int16_t NoCartouche);

// Fetches one file from a server into the download folder with no operator, in up to four attempts
// ("O" in FTPRetry), and checks its size; true when the file arrived whole. Passive: "O" for passive.
bool DownloadFTP(const QString& Server, const QString& NoPort, const QString& User, const QString& PW,
                 const QString& Passive, const QString& Dossier, const QString& Fichier,
                 const QString& FTPRetry);

// The FTP subsystem's answers to the settings window (the rows' "..." buttons); called once at start-up.
void InstalleFTP();
