#pragma once
// The Windows internet functions that the FTP subsystem calls, on libcurl.
//
// Handles are numbers, 0 for none: a session (InternetOpenA), its FTP connections (InternetConnectA), and
// under a connection an open remote file (FtpOpenFileA) or a listing (FtpFindFirstFileA). Closing a
// handle cancels those under it: their calls then fail with ERROR_INTERNET_OPERATION_CANCELLED until
// they are closed in turn. A failing call leaves its code for GetLastError() and, when the server
// refused, the server's reply for InternetGetLastResponseInfoA (code 12003).
//
// Every call that talks to the server waits for it while yielding to the program (Environment), with a
// connect and a stall time-out on the program's clock that give ERROR_INTERNET_TIMEOUT. A call on a
// connection whose call is still under way (reached again through such a yield), or that holds an open
// remote file, fails at once with ERROR_FTP_TRANSFER_IN_PROGRESS. Closing the connection during a call
// ends that call as cancelled once it gets back from its yield.
//
// The connection logs in at InternetConnectA, with explicit TLS (AUTH TLS, on the control and the data
// connections) whenever the server offers it; the certificate and the host name are verified against the
// system's certificate authorities (and those of InternetSetCertificateAuthorities): a server whose
// certificate fails is refused, never used in clear. Under TLS an active connection runs passive (the
// libcurl of Debian 12 hangs on TLS over an active data connection). No proxy is ever used.
//
// Remote names are bytes in the encoding of the connection's server: UTF-8 when FtpNamesAreUtf8,
// otherwise the caller's 8-bit code page; names holding CR, LF or NUL are refused. Relative names are
// taken from the connection's current folder, which FtpSetCurrentDirectoryA changes with the server's
// CWD. Local paths are native paths. Not thread-safe: one thread (the program's main thread) uses it;
// behind InternetReadFile, a remote file open for reading is read from the network on a thread of the
// layer's own.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace inet {

using HINTERNET = uintptr_t;

constexpr uint32_t INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr uint32_t INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr uint16_t INTERNET_INVALID_PORT_NUMBER = 0; // the default port of the service
constexpr uint16_t INTERNET_DEFAULT_FTP_PORT = 21;
constexpr uint32_t INTERNET_SERVICE_FTP = 1;
constexpr uint32_t INTERNET_FLAG_PASSIVE = 0x08000000;
constexpr uint32_t INTERNET_FLAG_RELOAD = 0x80000000;
constexpr uint32_t INTERNET_AUTODIAL_FORCE_ONLINE = 1;
constexpr uint32_t FTP_TRANSFER_TYPE_ASCII = 1;
constexpr uint32_t FTP_TRANSFER_TYPE_BINARY = 2;
constexpr uint32_t GENERIC_READ = 0x80000000;
constexpr uint32_t GENERIC_WRITE = 0x40000000;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

// Options of InternetSetOptionA, in milliseconds: on a session (and the connections it opens later),
// on one connection, or with handle 0 the defaults of later sessions (30000 both).
constexpr uint32_t INTERNET_OPTION_CONNECT_TIMEOUT = 2; // from the call's start to the server's greeting
constexpr uint32_t INTERNET_OPTION_RECEIVE_TIMEOUT = 6; // the longest silence of the server afterwards

// Error codes.
constexpr uint32_t ERROR_SUCCESS = 0;
constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr uint32_t ERROR_PATH_NOT_FOUND = 3;
constexpr uint32_t ERROR_ACCESS_DENIED = 5;
constexpr uint32_t ERROR_INVALID_HANDLE = 6;
constexpr uint32_t ERROR_NO_MORE_FILES = 18;
constexpr uint32_t ERROR_FILE_EXISTS = 80;
constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr uint32_t ERROR_INTERNET_TIMEOUT = 12002;
constexpr uint32_t ERROR_INTERNET_EXTENDED_ERROR = 12003;
constexpr uint32_t ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr uint32_t ERROR_INTERNET_INVALID_URL = 12005;
constexpr uint32_t ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr uint32_t ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr uint32_t ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr uint32_t ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr uint32_t ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr uint32_t ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr uint32_t ERROR_FTP_TRANSFER_IN_PROGRESS = 12110;
constexpr uint32_t ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;
constexpr uint32_t ERROR_INTERNET_SEC_INVALID_CERT = 12169;

// A file time: 100-nanosecond intervals since 1 January 1601, UTC.
struct FILETIME {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

// One entry of a listing. A folder's attributes are exactly FILE_ATTRIBUTE_DIRECTORY, a file's exactly
// FILE_ATTRIBUTE_NORMAL; the three times are the server's modification time. The name is whole (no
// length limit), in the server's encoding.
struct WIN32_FIND_DATAA {
    uint32_t dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    uint32_t nFileSizeHigh = 0;
    uint32_t nFileSizeLow = 0;
    uint32_t dwReserved0 = 0;
    uint32_t dwReserved1 = 0;
    QByteArray cFileName;
    QByteArray cAlternateFileName;
};

// What the layer needs of the program around it: a yield while it waits, the clock its time-outs run on,
// and where its notices go. The program installs one; the default yields to Qt's event loop, runs on a
// steady clock and drops the notices.
class Environment {
public:
    enum class Notice {
        ClearLogin,        // the server offers no TLS: the login went in clear
        ActiveRunsPassive, // an active connection under TLS runs passive
    };
    virtual ~Environment() = default;
    virtual void Yield();
    virtual int64_t Milliseconds();
    virtual void Notify(Notice notice, const QByteArray& server);
};

// nullptr puts the default back; the caller keeps ownership.
void InternetSetEnvironment(Environment* environment);

// A PEM file of certificate authorities trusted beside the system's, for every later connection;
// empty for the system's alone.
void InternetSetCertificateAuthorities(const QString& pemFile);

// Always true: the machine's network is up or it is not, nothing is dialled.
bool InternetAutodial(uint32_t flags, uintptr_t parentWindow);

HINTERNET InternetOpenA(const QByteArray& agent, uint32_t accessType, const QByteArray& proxy,
                        const QByteArray& proxyBypass, uint32_t flags);

// Connects and logs in; 0 when the server cannot be reached or refuses the login. Port 0 is 21.
HINTERNET InternetConnectA(HINTERNET session, const QByteArray& server, uint16_t port, const QByteArray& user,
                           const QByteArray& password, uint32_t service, uint32_t flags, uintptr_t context);

bool InternetCloseHandle(HINTERNET handle);
bool InternetSetOptionA(HINTERNET handle, uint32_t option, uint32_t value);

bool FtpPutFileA(HINTERNET connection, const QString& localFile, const QByteArray& remoteFile, uint32_t flags,
                 uintptr_t context);
// Writes into a temporary file beside newFile, which replaces newFile only once the transfer completed.
bool FtpGetFileA(HINTERNET connection, const QByteArray& remoteFile, const QString& newFile,
                 bool failIfExists, uint32_t attributes, uint32_t flags, uintptr_t context);
bool FtpRenameFileA(HINTERNET connection, const QByteArray& existing, const QByteArray& newName);
bool FtpCreateDirectoryA(HINTERNET connection, const QByteArray& directory);
bool FtpRemoveDirectoryA(HINTERNET connection, const QByteArray& directory);
bool FtpDeleteFileA(HINTERNET connection, const QByteArray& file);

// Opens a remote file for reading (GENERIC_READ) or writing (GENERIC_WRITE): the server has accepted
// the transfer when it returns. The connection serves nothing else until the handle is closed; closing
// a file being written ends the transfer and answers whether the server took it whole.
HINTERNET FtpOpenFileA(HINTERNET connection, const QByteArray& file, uint32_t access, uint32_t flags,
                       uintptr_t context);
// Reads bytesToRead bytes, fewer only at the end of the data; 0 bytes read (and true) at the end.
bool InternetReadFile(HINTERNET file, void* buffer, uint32_t bytesToRead, uint32_t* bytesRead);
// Returns once the bytes are sent on.
bool InternetWriteFile(HINTERNET file, const void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten);

// The connection's current folder, absolute.
bool FtpGetCurrentDirectoryA(HINTERNET connection, QByteArray& directory);
bool FtpSetCurrentDirectoryA(HINTERNET connection, const QByteArray& directory);

// Lists the folder of the pattern (its part before the last "/", the current folder when none) and keeps
// the entries whose names match the rest by the Windows wildcard rules ("*", "?", without regard to
// case; "*.*" matches every name). "." and ".." are left out. 0 with ERROR_NO_MORE_FILES when nothing
// matches.
HINTERNET FtpFindFirstFileA(HINTERNET connection, const QByteArray& pattern, WIN32_FIND_DATAA* data,
                            uint32_t flags, uintptr_t context);
// False with ERROR_NO_MORE_FILES after the last entry.
bool InternetFindNextFileA(HINTERNET find, WIN32_FIND_DATAA* data);

// The server's last reply (every line, each ending with CR LF) and its code. With a length below the
// text's, false with ERROR_INSUFFICIENT_BUFFER and the length needed; buffer may then be null.
bool InternetGetLastResponseInfoA(uint32_t* error, char* buffer, uint32_t* length);

// True when the connection's server announced UTF8 and took OPTS UTF8 ON.
bool FtpNamesAreUtf8(HINTERNET connection);

// The code of the last failure, 0 after a success.
uint32_t GetLastError();

// The text of an error code of this layer, ending with CR LF, copied into the buffer (at most size - 1
// characters and a NUL); the count of characters copied, 0 for a code without a text.
uint32_t FormatMessageA(uint32_t code, char* buffer, uint32_t size);

} // namespace inet
