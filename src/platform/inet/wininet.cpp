/*
 * Each public call here checks its arguments, turns a numeric handle into a shared object through
 * the handle table, and hands the protocol work to the Connection behind it. A session carries the
 * time-outs that a new connection starts with; a connection does the transfers and listings; file
 * and find handles are registered under it. Waiting calls can be re-entered, so the cancelled and
 * inCall flags and Connection::Busy decide whether a handle may be used at the moment. Results
 * come back as a bool or a handle, and the reason for a failure travels separately through
 * SetLastError.
 */
#include "platform/inet/wininet.h"

#include "platform/inet/connection.h"
#include "platform/inet/errors.h"
#include "platform/inet/handles.h"
#include "platform/inet/listing.h"
#include "platform/profile/whole_file_writer.h"

#include <QFile>
#include <QFileInfo>

namespace inet {

namespace {

// Bytes that would end or split a command on the control channel.
bool SafeText(const QByteArray& text) {
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// Also serves the functions that return a handle: the false converts to 0, which is no handle.
bool Fail(uint32_t code) {
    SetLastError(code);
    return false;
}

// The static cast relies on Lookup having matched the kind. Cancelled is tested before Busy, so a
// connection closed in the middle of its own call reports the cancellation and not a transfer in
// progress.
std::shared_ptr<Connection> Usable(HINTERNET handle) {
    auto c = std::static_pointer_cast<Connection>(Lookup(handle, Kind::Connection));
    if (!c) return nullptr;
    if (c->cancelled) {
        SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
        return nullptr;
    }
    if (c->Busy()) {
        SetLastError(ERROR_FTP_TRANSFER_IN_PROGRESS);
        return nullptr;
    }
    return c;
}

// The name is checked before the handle, so a bad name gives ERROR_INVALID_PARAMETER whatever
// state the connection is in.
std::shared_ptr<Connection> UsableWithName(HINTERNET handle, const QByteArray& name) {
    if (name.isEmpty() || !SafeText(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Usable(handle);
}

// A handle opened for the other direction is refused first, even if it is cancelled as well. The
// inCall test stops a second read or write that arrives while the first is still on the stack.
std::shared_ptr<FileHandle> UsableFile(HINTERNET handle, bool writing) {
    auto f = std::static_pointer_cast<FileHandle>(Lookup(handle, Kind::File));
    if (!f) return nullptr;
    if (f->writing != writing) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    if (f->cancelled) {
        SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
        return nullptr;
    }
    if (f->inCall) {
        SetLastError(ERROR_FTP_TRANSFER_IN_PROGRESS);
        return nullptr;
    }
    return f;
}

// Only the low two bits count: 0x80000001 & 3 is 1, so ASCII; 0, 2 and 3 all mean a binary
// transfer.
bool Ascii(uint32_t flags) {
    return (flags & 3u) == FTP_TRANSFER_TYPE_ASCII;
}

} // namespace

bool InternetAutodial(uint32_t, uintptr_t) {
    SetLastError(ERROR_SUCCESS);
    return true;
}

HINTERNET InternetOpenA(const QByteArray&, uint32_t, const QByteArray&, const QByteArray&, uint32_t) {
    auto session = std::make_shared<Session>();
    // The session takes its own copy, so a later change of the defaults does not reach it.
    session->timeouts = DefaultTimeouts();
    SetLastError(ERROR_SUCCESS);
    return Register(session, nullptr);
}

HINTERNET InternetConnectA(HINTERNET session, const QByteArray& server, uint16_t port, const QByteArray& user,
                           const QByteArray& password, uint32_t service, uint32_t flags, uintptr_t) {
    auto s = std::static_pointer_cast<Session>(Lookup(session, Kind::Session));
    if (!s) return 0;
    if (s->cancelled) return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    if (service != INTERNET_SERVICE_FTP || !SafeText(user) || !SafeText(password))
        return Fail(ERROR_INVALID_PARAMETER);
    // Trimming comes before the checks, so a trailing CR LF or blank is dropped while one inside
    // the name is refused.
    const QByteArray host = server.trimmed();
    static const QByteArray forbidden(" \t/\\?#@%");
    if (host.isEmpty() || !SafeText(host) ||
        std::any_of(host.cbegin(), host.cend(), [](char ch) { return forbidden.contains(ch); }))
        return Fail(ERROR_INTERNET_INVALID_URL);
    auto c = std::make_shared<Connection>(s->timeouts, host, port == 0 ? INTERNET_DEFAULT_FTP_PORT : port,
                                          user, password, (flags & INTERNET_FLAG_PASSIVE) != 0);
    // Under the session already, so that closing the session during the login cancels it.
    s->children.push_back(c);
    if (!c->Login()) return 0;
    // The login can succeed although the session was closed during its wait; without this test the
    // caller would get a live handle under a closed session.
    if (c->cancelled) return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    // No parent is passed because the connection was put among the session's children above.
    return Register(c, nullptr);
}

bool InternetCloseHandle(HINTERNET handle) {
    const std::shared_ptr<Handle> h = LookupAny(handle);
    if (!h) return false;
    bool ended = true;
    if (h->kind == Kind::File) {
        auto f = std::static_pointer_cast<FileHandle>(h);
        // The transfer is ended only when no read or write is running on it and it was not
        // cancelled. Otherwise ended stays true and closing counts as a success.
        if (!f->cancelled && !f->inCall) ended = f->connection->EndTransfer();
    }
    // The handle goes away even when ending the transfer failed, so a false result here must not
    // lead to a second close.
    Close(handle);
    if (!ended) return false;
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool InternetSetOptionA(HINTERNET handle, uint32_t option, uint32_t value) {
    if (option != INTERNET_OPTION_CONNECT_TIMEOUT && option != INTERNET_OPTION_RECEIVE_TIMEOUT)
        return Fail(ERROR_INVALID_PARAMETER);
    // Anything but the connect option selects the receive time-out, which is right only because
    // other options were refused above.
    auto apply = [&](Timeouts& t) {
        (option == INTERNET_OPTION_CONNECT_TIMEOUT ? t.connect : t.receive) = value;
    };
    if (handle == 0) {
        apply(DefaultTimeouts());
    } else {
        const std::shared_ptr<Handle> h = LookupAny(handle);
        if (!h) return false;
        if (h->kind == Kind::Session) {
            apply(std::static_pointer_cast<Session>(h)->timeouts);
        } else if (h->kind == Kind::Connection) {
            auto c = std::static_pointer_cast<Connection>(h);
            // Read, change and write back, so that the time-out not named by the option keeps its
            // value.
            Timeouts t = c->GetTimeouts();
            apply(t);
            c->SetTimeouts(t);
        } else {
            return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        }
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool FtpPutFileA(HINTERNET connection, const QString& localFile, const QByteArray& remoteFile, uint32_t flags,
                 uintptr_t) {
    auto c = UsableWithName(connection, remoteFile);
    if (!c) return false;
    QFile source(localFile);
    // Opened before anything is sent, so an unreadable local file never touches the remote one.
    if (!source.open(QIODevice::ReadOnly))
        return Fail(QFileInfo::exists(localFile) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return c->Upload(c->Resolve(remoteFile), source, source.size(), Ascii(flags));
}

bool FtpGetFileA(HINTERNET connection, const QByteArray& remoteFile, const QString& newFile,
                 bool failIfExists, uint32_t, uint32_t flags, uintptr_t) {
    auto c = UsableWithName(connection, remoteFile);
    if (!c) return false;
    if (failIfExists && QFileInfo::exists(newFile)) return Fail(ERROR_FILE_EXISTS);
    // Written whole: a kill at any moment leaves the old file or the new one.
    profile::WholeFileWriter target(newFile);
    // Open and Finish return 0 on success. The target is opened before the download starts, so a
    // missing folder or a refused write costs no transfer.
    if (target.Open() != 0)
        return Fail(QFileInfo(newFile).dir().exists() ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    if (!c->Download(c->Resolve(remoteFile), target.Device(), Ascii(flags))) {
        target.Discard();
        return false;
    }
    if (target.Finish() != 0) return Fail(ERROR_ACCESS_DENIED);
    return true;
}

bool FtpRenameFileA(HINTERNET connection, const QByteArray& existing, const QByteArray& newName) {
    auto c = UsableWithName(connection, existing);
    if (!c) return false;
    if (newName.isEmpty() || !SafeText(newName)) return Fail(ERROR_INVALID_PARAMETER);
    // The order matters: RNTO is valid only directly after an accepted RNFR.
    return c->Commands({"RNFR " + c->Resolve(existing), "RNTO " + c->Resolve(newName)});
}

bool FtpCreateDirectoryA(HINTERNET connection, const QByteArray& directory) {
    auto c = UsableWithName(connection, directory);
    return c && c->Commands({"MKD " + c->Resolve(directory)});
}

bool FtpRemoveDirectoryA(HINTERNET connection, const QByteArray& directory) {
    auto c = UsableWithName(connection, directory);
    return c && c->Commands({"RMD " + c->Resolve(directory)});
}

bool FtpDeleteFileA(HINTERNET connection, const QByteArray& file) {
    auto c = UsableWithName(connection, file);
    return c && c->Commands({"DELE " + c->Resolve(file)});
}

HINTERNET FtpOpenFileA(HINTERNET connection, const QByteArray& file, uint32_t access, uint32_t flags,
                       uintptr_t) {
    auto c = UsableWithName(connection, file);
    if (!c) return 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    // Exactly one direction must be asked for: with both bits set the test is true == true, with
    // neither false == false, and both cases are refused.
    if (writing == ((access & GENERIC_READ) != 0)) return Fail(ERROR_INVALID_PARAMETER);
    if (!c->BeginTransfer(c->Resolve(file), writing, Ascii(flags))) return 0;
    auto f = std::make_shared<FileHandle>();
    // This shared reference keeps the connection object alive for as long as the file object
    // exists, even if the connection's handle is closed first.
    f->connection = c;
    f->writing = writing;
    return Register(f, c);
}

bool InternetReadFile(HINTERNET file, void* buffer, uint32_t bytesToRead, uint32_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!buffer || !bytesRead) return Fail(ERROR_INVALID_PARAMETER);
    auto f = UsableFile(file, false);
    if (!f) return false;
    // Set for the whole Read, which may yield: UsableFile then refuses a nested call, and
    // InternetCloseHandle leaves the transfer alone.
    f->inCall = true;
    const bool done = f->connection->Read(static_cast<char*>(buffer), bytesToRead, bytesRead);
    f->inCall = false;
    // The local shared pointer keeps the object valid if the handle was closed during the yield. A
    // read that succeeded is then turned into a cancellation, while one that failed keeps its own
    // code.
    if (done && f->cancelled) return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    return done;
}

bool InternetWriteFile(HINTERNET file, const void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten) {
    if (bytesWritten) *bytesWritten = 0;
    if (!buffer || !bytesWritten) return Fail(ERROR_INVALID_PARAMETER);
    auto f = UsableFile(file, true);
    if (!f) return false;
    f->inCall = true;
    const bool done = f->connection->Write(static_cast<const char*>(buffer), bytesToWrite);
    f->inCall = false;
    if (done && f->cancelled) return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    // The count is all or nothing: after a failure or a cancellation it remains 0, even if some
    // bytes were sent.
    if (done) *bytesWritten = bytesToWrite;
    return done;
}

bool FtpGetCurrentDirectoryA(HINTERNET connection, QByteArray& directory) {
    auto c = Usable(connection);
    if (!c) return false;
    directory = c->CurrentDirectory();
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool FtpSetCurrentDirectoryA(HINTERNET connection, const QByteArray& directory) {
    auto c = UsableWithName(connection, directory);
    return c && c->ChangeDirectory(directory);
}

HINTERNET FtpFindFirstFileA(HINTERNET connection, const QByteArray& pattern, WIN32_FIND_DATAA* data, uint32_t,
                            uintptr_t) {
    if (!data || !SafeText(pattern)) return Fail(ERROR_INVALID_PARAMETER);
    // Not UsableWithName, because an empty pattern is allowed and lists the whole current folder.
    auto c = Usable(connection);
    if (!c) return 0;
    const qsizetype slash = pattern.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? c->CurrentDirectory() : c->Resolve(slash == 0 ? "/" : pattern.left(slash));
    const QByteArray names = pattern.mid(slash + 1);
    QList<WIN32_FIND_DATAA> entries;
    if (!c->List(folder, entries)) return 0;
    auto find = std::make_shared<FindHandle>();
    for (const WIN32_FIND_DATAA& e : entries)
        if (MatchesPattern(e.cFileName, names)) find->entries.append(e);
    if (find->entries.isEmpty()) return Fail(ERROR_NO_MORE_FILES);
    *data = find->entries.first();
    // Entry 0 has just been handed out, so the next call starts at 1.
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return Register(find, c);
}

bool InternetFindNextFileA(HINTERNET find, WIN32_FIND_DATAA* data) {
    if (!data) return Fail(ERROR_INVALID_PARAMETER);
    auto f = std::static_pointer_cast<FindHandle>(Lookup(find, Kind::Find));
    if (!f) return false;
    if (f->cancelled) return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
    // Works from the stored entries without asking the server, so it also runs while the
    // connection is busy. With three entries it returns indexes 1 and 2, then next is 3 and the
    // call fails, as does each later one.
    if (f->next >= f->entries.size()) return Fail(ERROR_NO_MORE_FILES);
    *data = f->entries.at(f->next++);
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool FtpNamesAreUtf8(HINTERNET connection) {
    // Looks the connection up directly instead of through Usable, so the answer is also available
    // during a transfer; a bad handle gives false.
    auto c = std::static_pointer_cast<Connection>(Lookup(connection, Kind::Connection));
    return c && c->NamesAreUtf8();
}

} // namespace inet
