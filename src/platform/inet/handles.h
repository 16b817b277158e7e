#pragma once
// The layer's handle table: each number stands for a session, a connection, an open remote file or a
// listing. A handle under another is cancelled with it; an object that a running call still holds
// outlives its number until that call returns.

#include "platform/inet/wininet.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <vector>

namespace inet {

class Connection;

enum class Kind { Session, Connection, File, Find };

struct Timeouts {
    uint32_t connect = 30000;
    uint32_t receive = 30000;
};

struct Handle {
    explicit Handle(Kind k) : kind(k) {}
    virtual ~Handle() = default;
    // Marks this handle and every handle under it as cancelled.
    virtual void Cancel();

    const Kind kind;
    bool cancelled = false;
    std::vector<std::weak_ptr<Handle>> children;
};

struct Session : Handle {
    Session() : Handle(Kind::Session) {}
    Timeouts timeouts;
};

struct FindHandle : Handle {
    FindHandle() : Handle(Kind::Find) {}
    QList<WIN32_FIND_DATAA> entries;
    qsizetype next = 0;
};

struct FileHandle : Handle {
    FileHandle() : Handle(Kind::File) {}
    ~FileHandle() override;
    // Also abandons the transfer, which a call under way on it may be waiting for.
    void Cancel() override;
    std::shared_ptr<Connection> connection;
    bool writing = false;
    bool inCall = false;
};

HINTERNET Register(const std::shared_ptr<Handle>& handle, const std::shared_ptr<Handle>& parent);
// The handle of that number and kind, or nothing with ERROR_INVALID_HANDLE (no such handle) or
// ERROR_INTERNET_INCORRECT_HANDLE_TYPE (another kind) left as the last error.
std::shared_ptr<Handle> Lookup(HINTERNET number, Kind kind);
std::shared_ptr<Handle> LookupAny(HINTERNET number);
// Forgets the number and cancels the handle with those under it; false for an unknown number.
bool Close(HINTERNET number);

Environment& CurrentEnvironment();
Timeouts& DefaultTimeouts();
const QString& ExtraAuthorities();

// The server's last reply, kept for InternetGetLastResponseInfoA.
void SetLastResponse(int code, const QByteArray& text);

} // namespace inet
