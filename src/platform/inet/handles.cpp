/*
 * Maps handle numbers to shared objects and holds the layer's global settings and the server's
 * last reply. Register puts an object in the table and links it to its parent, the lookups hand
 * out shared pointers that keep it alive during a call, and Close drops the number and cancels the
 * object with everything below it. Each global sits in a function that creates it on first use.
 */
#include "platform/inet/handles.h"

#include "platform/inet/connection.h"
#include "platform/inet/errors.h"

#include <QCoreApplication>
#include <chrono>
#include <map>

namespace inet {

namespace {

struct Table {
    std::map<HINTERNET, std::shared_ptr<Handle>> handles;
    // Numbers only count up, and Close does not give one back, so a stale number is not soon taken
    // for a newer handle.
    HINTERNET next = 0x100;
};

Table& TheTable() {
    static Table t;
    return t;
}

Environment& DefaultEnvironment() {
    static Environment e;
    return e;
}

Environment*& InstalledEnvironment() {
    static Environment* e = nullptr;
    return e;
}

QString& Authorities() {
    static QString path;
    return path;
}

struct LastResponse {
    int code = 0;
    QByteArray text;
};

LastResponse& TheLastResponse() {
    static LastResponse r;
    return r;
}

} // namespace

void Handle::Cancel() {
    cancelled = true;
    // The links are weak, so a parent does not keep its children alive; one already destroyed
    // fails to lock and is skipped.
    for (const auto& weak : children)
        if (auto child = weak.lock()) child->Cancel();
}

FileHandle::~FileHandle() {
    // Runs when the last shared pointer goes, which may be after Close if a call still holds the
    // object.
    if (connection) connection->EndTransfer();
}

void FileHandle::Cancel() {
    Handle::Cancel();
    if (connection) connection->AbandonTransfer();
}

HINTERNET Register(const std::shared_ptr<Handle>& handle, const std::shared_ptr<Handle>& parent) {
    Table& t = TheTable();
    const HINTERNET number = t.next++;
    t.handles.emplace(number, handle);
    if (parent) parent->children.push_back(handle);
    return number;
}

std::shared_ptr<Handle> Lookup(HINTERNET number, Kind kind) {
    const auto& handles = TheTable().handles;
    const auto it = handles.find(number);
    if (it == handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (it->second->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<Handle> LookupAny(HINTERNET number) {
    const auto& handles = TheTable().handles;
    const auto it = handles.find(number);
    if (it == handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

bool Close(HINTERNET number) {
    auto& handles = TheTable().handles;
    const auto it = handles.find(number);
    if (it == handles.end()) return false;
    // The object is moved out before the erase, so that it survives its table entry until Cancel
    // has run. Children are cancelled but keep their own numbers, which have to be closed
    // separately.
    std::shared_ptr<Handle> handle = std::move(it->second);
    handles.erase(it);
    handle->Cancel();
    return true;
}

void Environment::Yield() {
    QCoreApplication::processEvents();
}

int64_t Environment::Milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Environment::Notify(Notice, const QByteArray&) {}

void InternetSetEnvironment(Environment* environment) {
    InstalledEnvironment() = environment;
}

Environment& CurrentEnvironment() {
    Environment* e = InstalledEnvironment();
    return e ? *e : DefaultEnvironment();
}

Timeouts& DefaultTimeouts() {
    static Timeouts t;
    return t;
}

void InternetSetCertificateAuthorities(const QString& pemFile) {
    Authorities() = pemFile;
}

const QString& ExtraAuthorities() {
    return Authorities();
}

void SetLastResponse(int code, const QByteArray& text) {
    TheLastResponse() = {code, text};
}

bool InternetGetLastResponseInfoA(uint32_t* error, char* buffer, uint32_t* length) {
    const LastResponse& r = TheLastResponse();
    if (error) *error = static_cast<uint32_t>(r.code);
    if (!length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const auto needed = static_cast<uint32_t>(r.text.size());
    // A length equal to the text is enough: 5 bytes fit a length of 5 without a NUL, and a length
    // of 6 adds one. A null buffer with a non-empty text ends here too, which lets a caller ask
    // for the size first.
    if (*length < needed || (!buffer && needed > 0)) {
        *length = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    if (buffer) {
        std::copy(r.text.cbegin(), r.text.cend(), buffer);
        if (*length > needed) buffer[needed] = '\0';
    }
    *length = needed;
    SetLastError(ERROR_SUCCESS);
    return true;
}

} // namespace inet
