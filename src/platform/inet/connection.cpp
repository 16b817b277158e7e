/*
 * Runs an FTP session on one libcurl easy handle inside a multi handle, so that waits can yield to
 * the program and be cancelled. A whole request goes through Prepare, Begin, Drive and Finish:
 * options set, old state cleared, the transfer driven until it ends or a condition holds, the
 * result turned into the last error. Replies and data arrive in the static callbacks, which choose
 * by mode_ where data goes. An open read is handed to a pump thread, which owns the libcurl
 * handles until StopPump joins it; its bytes cross to the caller through stream_ under
 * streamMutex_.
 */
#include "platform/inet/connection.h"

#include "platform/inet/errors.h"
#include "platform/inet/listing.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace inet {

namespace {

// A wait polls the sockets (or waits for the pump) this long before it yields again.
constexpr long kPollMs = 10;
// Bytes received ahead of the reader: the pump waits above kHigh, and a read that must wait lets kFill
// gather, so that a reader of small blocks does not wait for each one.
constexpr qsizetype kHigh = 8 << 20;
constexpr qsizetype kFill = 64 << 10;
// libcurl's receive buffer: the network is read in pieces of up to this much.
constexpr long kReceiveBuffer = 512 << 10;
// The pump's longest wait on the sockets between two looks at a stop (a stop wakes it sooner).
constexpr int kPumpPollMs = 1000;
// A folder's listing is kept in memory whole: a server that sends more than this (some 300 000
// entries) is cut off and the listing fails, rather than let it take the memory.
constexpr qsizetype kListingMax = 32 << 20;

// The local static makes the initialization run once, even when several threads create connections
// together.
void GlobalInit() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// Slashes stay, so the path keeps its folders; a percent sign is encoded too: "a b%" becomes
// "a%20b%25".
QByteArray PercentEncoded(const QByteArray& path) {
    return path.toPercentEncoding("/", {}, '%');
}

// The folder of a PWD reply: 257 "<path>" with "" standing for a quote inside it.
std::optional<QByteArray> PwdPath(const QByteArray& line) {
    // The reply 257 "/a""b" gives /a"b. Text without a quote, an empty path or a missing closing
    // quote gives none.
    const qsizetype open = line.indexOf('"');
    if (open < 0) return std::nullopt;
    QByteArray path;
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line[i] != '"') {
            path += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            path += '"';
            ++i;
        } else {
            return path.isEmpty() ? std::nullopt : std::optional<QByteArray>(path);
        }
    }
    return std::nullopt;
}

// An IPv6 address such as ::1 needs brackets in a URL, or its colons would be taken for the port
// separator.
QByteArray HostForUrl(const QByteArray& server) {
    return server.contains(':') && !server.startsWith('[') ? '[' + server + ']' : server;
}

// Rounds up, so that a limit below one second does not become 0: 1 gives 1, 1500 gives 2.
long Seconds(uint32_t milliseconds) {
    return static_cast<long>((milliseconds + 999) / 1000);
}

} // namespace

// Sets the options that hold for the connection's whole life; those that differ between requests
// are set in Prepare. The callbacks receive this as their context, so the object must stay where
// it is while easy_ lives.
Connection::Connection(const Timeouts& timeouts, QByteArray server, uint16_t port, QByteArray user,
                       QByteArray password, bool passive)
    : Handle(Kind::Connection), server_(std::move(server)), user_(std::move(user)),
      password_(std::move(password)), passive_(passive), timeouts_(timeouts) {
    GlobalInit();
    urlPrefix_ = "ftp://" + HostForUrl(server_) + ':' + QByteArray::number(port) + '/';
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // Never on: its trace would show the password.
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "ftp");
    // Together with the empty proxy below this keeps proxies named in environment variables out of
    // use.
    curl_easy_setopt(easy_, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    if (!user_.isEmpty()) {
        curl_easy_setopt(easy_, CURLOPT_USERNAME, user_.constData());
        curl_easy_setopt(easy_, CURLOPT_PASSWORD, password_.constData());
    }
    // TLS is asked for, but a server that refuses it is still used in clear; Login learns from the
    // replies which of the two came about.
    curl_easy_setopt(easy_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(easy_, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray authorities = ExtraAuthorities().toLocal8Bit();
    if (!authorities.isEmpty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, authorities.constData());
    // Each command names the full path without a CWD before it, so a transfer does not depend on
    // the server's current folder.
    curl_easy_setopt(easy_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // Without this libcurl would fold "/./" and "/../" out of the path before the server sees it.
    curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);
    // The data connection goes to the control connection's host, whatever address the PASV reply
    // names; a server behind address translation may name one that cannot be reached.
    curl_easy_setopt(easy_, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(easy_, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Connection::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Connection::OnWrite);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &Connection::OnRead);
    curl_easy_setopt(easy_, CURLOPT_READDATA, this);
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &Connection::OnOpenSocket);
    curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, &Connection::OnCloseSocket);
    curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, this);
    SetTimeouts(timeouts_);
}

Connection::~Connection() {
    // Must come first: it joins the pump, which uses both handles, and takes the easy handle out
    // of the multi handle before either is freed.
    Abort();
    // libcurl keeps the list's pointer, not a copy, so the option is cleared before the list is
    // freed.
    curl_easy_setopt(easy_, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote_);
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}

void Connection::SetTimeouts(const Timeouts& timeouts) {
    timeouts_ = timeouts;
    // The libcurl handle is the pump's while it runs: its stop applies them.
    if (!pump_.joinable()) ApplyTimeouts();
}

// Called only while no pump runs, by SetTimeouts or by StopPump after its join, so that one thread
// at a time touches the handle.
void Connection::ApplyTimeouts() {
    // libcurl's own limits, on the real clock, only bound the few waits it does without yielding.
    curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     Seconds(std::max(timeouts_.connect, timeouts_.receive)));
    curl_easy_setopt(easy_, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(timeouts_.receive));
}

// With cwd_ "/" the name "a" gives "/a", not "//a"; with "/pub" it gives "/pub/a". Dots in the
// name are left to the server.
QByteArray Connection::Resolve(const QByteArray& name) const {
    if (name.startsWith('/')) return name;
    return cwd_ == "/" ? '/' + name : cwd_ + '/' + name;
}

// The folder "/pub/a b" becomes the prefix followed by "%2Fpub/a%20b/". The closing slash makes
// libcurl list a folder instead of fetching a file.
QByteArray Connection::UrlFor(const QByteArray& absolutePath, bool directory) const {
    // "%2F" makes the path absolute for libcurl, which then names it whole in each command.
    QByteArray url =
        urlPrefix_ + "%2F" + PercentEncoded(absolutePath.mid(absolutePath.startsWith('/') ? 1 : 0));
    if (directory && !url.endsWith('/')) url += '/';
    return url;
}

void Connection::Touch() {
    // The pump never reads the program's clock: the caller's wait notes the time of what it counted.
    if (pumping_) {
        // Relaxed order is enough: Await only asks whether the count changed and reads no other
        // data on the strength of it.
        pumpActivity_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    lastActivity_ = CurrentEnvironment().Milliseconds();
}

qsizetype Connection::Inbound() const {
    std::lock_guard lock(streamMutex_);
    return streamBytes_;
}

// Copies up to size bytes and drops the pieces used up; streamFront_ counts the bytes already
// given from the front piece. With pieces of 5 and 4 bytes a read of 7 drops the first, sets
// streamFront_ to 2 and leaves 2 bytes.
qsizetype Connection::TakeStream(char* buffer, qsizetype size) {
    qsizetype taken = 0;
    {
        std::lock_guard lock(streamMutex_);
        while (taken < size && !stream_.empty()) {
            const QByteArray& piece = stream_.front();
            const qsizetype k = std::min(size - taken, piece.size() - streamFront_);
            std::memcpy(buffer + taken, piece.constData() + streamFront_, static_cast<size_t>(k));
            taken += k;
            streamFront_ += k;
            if (streamFront_ == piece.size()) {
                stream_.pop_front();
                streamFront_ = 0;
            }
        }
        streamBytes_ -= taken;
    }
    // There may be room again: this wakes a pump that waits in OnWrite on a full queue.
    if (pumping_) streamChanged_.notify_all();
    return taken;
}

// Gathers the server's lines into whole replies. openCode_ is the code of a multi-line reply still
// open, 0 when none is: "211-Features" opens one, the lines after it are collected, and "211 End"
// closes it and sets lastCode_ to 211.
size_t Connection::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* c = static_cast<Connection*>(self);
    const size_t n = size * count;
    QByteArray line(data, static_cast<qsizetype>(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    c->Touch();
    c->anyActivity_ = true;
    // replies_ keeps every line of the request for Login and ChangeDirectory to search; partial_
    // holds only the reply being gathered.
    c->replies_.append(line);
    const bool coded = line.size() >= 3 && std::isdigit(static_cast<uchar>(line[0])) &&
                       std::isdigit(static_cast<uchar>(line[1])) && std::isdigit(static_cast<uchar>(line[2]));
    const int code = coded ? line.left(3).toInt() : 0;
    c->partial_.append(line);
    if (c->openCode_ == 0) {
        if (!coded) return n;
        if (line.size() > 3 && line[3] == '-') {
            c->openCode_ = code;
            return n;
        }
    } else if (!(code == c->openCode_ && (line.size() == 3 || line[3] == ' '))) {
        return n;
    }
    c->lastCode_ = code;
    c->lastReply_ = c->partial_.join("\r\n") + "\r\n";
    c->partial_.clear();
    c->openCode_ = 0;
    // A 1xx reply says that the transfer is starting and that another reply will follow it;
    // BeginTransfer waits for this.
    if (code / 100 == 1) c->preliminary_ = true;
    return n;
}

size_t Connection::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* c = static_cast<Connection*>(self);
    const size_t n = size * count;
    c->Touch();
    c->anyActivity_ = true;
    switch (c->mode_) {
    case Mode::ToBuffer:
        // Compared with the room left, so that no sum can overflow. Returning 0 makes libcurl end
        // with a write error; the flag lets List tell this case from others.
        if (static_cast<qsizetype>(n) > kListingMax - c->inbound_.size()) {
            c->listingTooLarge_ = true;
            return 0;
        }
        c->inbound_.append(data, static_cast<qsizetype>(n));
        return n;
    case Mode::ToDevice:
        // A short write counts as a failure: any count other than n ends the transfer.
        return c->device_->write(data, static_cast<qint64>(n)) == static_cast<qint64>(n) ? n : 0;
    case Mode::StreamIn: {
        std::unique_lock lock(c->streamMutex_);
        if (c->pumping_) {
            // On the pump: a full queue waits for the reader, a stop ends the transfer.
            c->streamChanged_.wait(lock, [c] { return c->streamBytes_ < kHigh || c->pumpStop_; });
            if (c->pumpStop_) return 0;
        } else if (c->streamBytes_ >= kHigh) {
            // Without a pump this runs on the caller's own thread, where a wait would never end,
            // as nobody else empties the queue. libcurl keeps the piece and delivers it again
            // after Resume.
            c->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        // Room is checked before the append, so the queue may exceed kHigh by one piece.
        c->stream_.emplace_back(data, static_cast<qsizetype>(n));
        c->streamBytes_ += static_cast<qsizetype>(n);
        lock.unlock();
        if (c->pumping_) c->streamChanged_.notify_all();
        return n;
    }
    default:
        return n;
    }
}

size_t Connection::OnRead(char* data, size_t size, size_t count, void* self) {
    auto* c = static_cast<Connection*>(self);
    const size_t n = size * count;
    switch (c->mode_) {
    case Mode::FromDevice: {
        const qint64 got = c->device_->read(data, static_cast<qint64>(n));
        // A failed read aborts the upload, while a read of 0 bytes ends it normally.
        if (got < 0) return CURL_READFUNC_ABORT;
        if (got > 0) c->Touch();
        return static_cast<size_t>(got);
    }
    case Mode::StreamOut: {
        // An empty buffer means the end only once EndTransfer has set outboundEnd_; before that
        // the upload pauses until Write brings more.
        if (c->outbound_.isEmpty()) {
            if (c->outboundEnd_) return 0;
            c->paused_ = true;
            return CURL_READFUNC_PAUSE;
        }
        const auto k = std::min<qsizetype>(static_cast<qsizetype>(n), c->outbound_.size());
        std::memcpy(data, c->outbound_.constData(), static_cast<size_t>(k));
        c->outbound_.remove(0, k);
        c->Touch();
        return static_cast<size_t>(k);
    }
    default:
        return 0;
    }
}

// Notes every socket libcurl opens, for control and data alike, so that ShutSockets can reach
// them. SOCK_CLOEXEC keeps child processes from inheriting them.
curl_socket_t Connection::OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
    auto* c = static_cast<Connection*>(self);
    const curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (s != CURL_SOCKET_BAD) c->sockets_.push_back(s);
    return s;
}

int Connection::OnCloseSocket(void* self, curl_socket_t socket) {
    auto* c = static_cast<Connection*>(self);
    // Removed before the close, because the system may hand out the same number again right after
    // it.
    c->sockets_.erase(std::remove(c->sockets_.begin(), c->sockets_.end(), socket), c->sockets_.end());
    return ::close(socket);
}

// Sets each option that may differ between requests, because the easy handle keeps its options: a
// custom command or upload size left from the last request would spoil the next. Callers make
// their own additions, such as device_, after this call.
void Connection::Prepare(const QByteArray& url, Mode mode, bool noBody, bool ascii,
                         const QList<QByteArray>& quote) {
    curl_easy_setopt(easy_, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy_, CURLOPT_NOBODY, noBody ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_UPLOAD, mode == Mode::FromDevice || mode == Mode::StreamOut ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(easy_, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    // "-" asks for an active data connection from the default local address, null for a passive
    // one.
    curl_easy_setopt(easy_, CURLOPT_FTPPORT, passive_ ? nullptr : "-");
    curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    // A read kept open is bounded by its caller, who stops it: the server's SIZE is not asked, so that a
    // server that does not answer it still serves the file and one that answers a false size moves no
    // bound.
    curl_easy_setopt(easy_, CURLOPT_IGNORE_CONTENT_LENGTH, mode == Mode::StreamIn ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote_);
    quote_ = nullptr;
    for (const QByteArray& command : quote)
        quote_ = curl_slist_append(quote_, command.constData());
    curl_easy_setopt(easy_, CURLOPT_QUOTE, quote_);
    mode_ = mode;
    device_ = nullptr;
}

// Clears what the last request left behind, before the handle joins the multi handle and callbacks
// can fill these fields again. No pump may be running, since it would be using the same fields.
void Connection::Begin() {
    replies_.clear();
    partial_.clear();
    openCode_ = 0;
    lastCode_ = 0;
    lastReply_.clear();
    preliminary_ = false;
    result_ = CURLE_OK;
    anyActivity_ = false;
    paused_ = false;
    inbound_.clear();
    {
        std::lock_guard lock(streamMutex_);
        stream_.clear();
        streamFront_ = 0;
        streamBytes_ = 0;
    }
    listingTooLarge_ = false;
    outbound_.clear();
    outboundEnd_ = false;
    abandoned_ = false;
    Touch();
    curl_multi_add_handle(multi_, easy_);
    inMulti_ = true;
}

// Drives the request on the caller's thread until it ends, the condition holds, time runs out or
// it is cancelled. The condition is asked before the end is reported, so a transfer that meets it
// and finishes in the same step gives Reached.
Connection::Outcome Connection::Drive(const std::function<bool()>& until) {
    Touch(); // the time-outs count from each wait's start
    for (;;) {
        if (until && until()) return Outcome::Reached;
        if (!inMulti_) return Outcome::Done;
        int running = 0;
        Collect(curl_multi_perform(multi_, &running));
        if (!inMulti_) return until && until() ? Outcome::Reached : Outcome::Done;
        if (until && until()) return Outcome::Reached;
        // Until the first reply or byte the connect limit counts, then the receive limit. Each
        // Touch restarts the clock, so this bounds silence and not the length of a transfer.
        const int64_t limit = anyActivity_ ? timeouts_.receive : timeouts_.connect;
        if (CurrentEnvironment().Milliseconds() - lastActivity_ > limit) {
            Abort();
            result_ = CURLE_OPERATION_TIMEDOUT;
            return Outcome::TimedOut;
        }
        curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
        CurrentEnvironment().Yield();
        // Asked right after the yield, so that a cancel raised meanwhile stops the request before
        // libcurl runs again.
        if (cancelled || abandoned_) {
            Abort();
            result_ = CURLE_ABORTED_BY_CALLBACK;
            return Outcome::Cancelled;
        }
    }
}

void Connection::Collect(CURLMcode performed) {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
            // Read before the handle is removed, since the removal invalidates the message. A
            // later Begin can add the handle again only once it is out.
            result_ = message->data.result;
            curl_multi_remove_handle(multi_, easy_);
            inMulti_ = false;
        }
    }
    // The multi handle itself failed and may never report an end, so the request is ended here
    // with an error instead of being driven on.
    if (performed != CURLM_OK && inMulti_) {
        ShutSockets();
        curl_multi_remove_handle(multi_, easy_);
        inMulti_ = false;
        result_ = CURLE_FAILED_INIT;
    }
}

// Shuts but does not close: the descriptors stay libcurl's, which closes them through
// OnCloseSocket. Reads and writes on them no longer wait for the server.
void Connection::ShutSockets() {
    for (const curl_socket_t s : sockets_)
        ::shutdown(s, SHUT_RDWR);
}

void Connection::StartPump() {
    {
        std::lock_guard lock(streamMutex_);
        pumpStop_ = false;
        pumpDone_ = false;
    }
    // Set before the thread starts, so that the callbacks on it already see the pumped state.
    pumping_ = true;
    pump_ = std::thread([this] { Pump(); });
}

void Connection::Pump() {
    // The wait that opened the transfer may have paused it on a full queue: resumed here, so that what
    // libcurl held back waits on the pump for room rather than pausing it again.
    Resume();
    for (;;) {
        {
            std::lock_guard lock(streamMutex_);
            if (pumpStop_) break;
        }
        int running = 0;
        const CURLMcode performed = curl_multi_perform(multi_, &running);
        {
            // Stopped meanwhile: the caller ends the request, its sockets shut first.
            std::lock_guard lock(streamMutex_);
            if (pumpStop_) break;
        }
        Collect(performed);
        if (!inMulti_) break;
        curl_multi_poll(multi_, nullptr, 0, kPumpPollMs, nullptr);
    }
    {
        // Set on every way out of the loop. Await takes it to mean that no more bytes will come,
        // and then joins.
        std::lock_guard lock(streamMutex_);
        pumpDone_ = true;
    }
    streamChanged_.notify_all();
}

// Returns at once when no pump runs. The request may still be in the multi handle afterwards; a
// caller that does not want it to go on follows with Abort.
void Connection::StopPump() {
    if (!pump_.joinable()) return;
    {
        std::lock_guard lock(streamMutex_);
        pumpStop_ = true;
    }
    // Two wake-ups, because the pump may be asleep in either of two places: on streamChanged_ in
    // OnWrite or in curl_multi_poll.
    streamChanged_.notify_all();
    curl_multi_wakeup(multi_);
    pump_.join();
    // Only after the join, because the callbacks on the pump read this flag without the lock.
    pumping_ = false;
    // Brings in limits that SetTimeouts held back while the pump ran.
    ApplyTimeouts();
}

// The counterpart of Drive for a pumped read: it waits in short steps and keeps the time-out,
// yield and cancel checks on the caller's thread. Done can leave fewer bytes than wanted in the
// queue, and result_ then tells whether the transfer failed.
Connection::Outcome Connection::Await(qsizetype wanted) {
    lastActivity_ = CurrentEnvironment().Milliseconds(); // the time-out counts from the wait's start
    uint64_t seen = pumpActivity_.load(std::memory_order_relaxed);
    for (;;) {
        bool done = false;
        {
            std::unique_lock lock(streamMutex_);
            const auto ready = [this, wanted] { return streamBytes_ >= wanted || pumpDone_; };
            streamChanged_.wait_for(lock, std::chrono::milliseconds(kPollMs), ready);
            if (streamBytes_ >= wanted) return Outcome::Reached;
            done = pumpDone_;
        }
        if (done) {
            StopPump();
            return Outcome::Done;
        }
        // A changed count means that the pump has received something since the last step, so the
        // silence is measured anew.
        const uint64_t activity = pumpActivity_.load(std::memory_order_relaxed);
        if (activity != seen) {
            seen = activity;
            lastActivity_ = CurrentEnvironment().Milliseconds();
        }
        // The server accepted the transfer before the pump started: it is past its greeting.
        if (CurrentEnvironment().Milliseconds() - lastActivity_ > timeouts_.receive) {
            Abort();
            // Set after Abort, since the pump may still write result_ until it is joined.
            result_ = CURLE_OPERATION_TIMEDOUT;
            return Outcome::TimedOut;
        }
        CurrentEnvironment().Yield();
        if (cancelled || abandoned_) {
            Abort();
            result_ = CURLE_ABORTED_BY_CALLBACK;
            return Outcome::Cancelled;
        }
    }
}

// The order matters: the pump is joined before its sockets and handles are touched, and the
// sockets are shut before the request is removed. result_ is not set here, so callers store their
// reason afterwards. Without a running request it still shuts a control connection that was kept
// open.
void Connection::Abort() {
    StopPump();
    ShutSockets();
    if (inMulti_) {
        curl_multi_remove_handle(multi_, easy_);
        inMulti_ = false;
    }
}

// The outcome itself is not used, as result_ already holds the reason. Clearing device_ ends the
// hold on a device the caller only lent.
bool Connection::Finish(Outcome) {
    curl_easy_setopt(easy_, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote_);
    quote_ = nullptr;
    mode_ = Mode::None;
    device_ = nullptr;
    // Also noted on failure, so that the server's refusal can be read. Without one complete reply
    // the earlier response stands.
    if (lastCode_ != 0) SetLastResponse(lastCode_, lastReply_);
    if (result_ == CURLE_OK) {
        SetLastError(ERROR_SUCCESS);
        return true;
    }
    SetLastError(ErrorFromCurl(result_, lastCode_));
    return false;
}

void Connection::Resume() {
    if (paused_ && inMulti_) {
        // Cleared before the call, because curl_easy_pause may run OnWrite or OnRead at once, and
        // these may pause again and set it.
        paused_ = false;
        curl_easy_pause(easy_, CURLPAUSE_CONT);
    }
}

// Opens the session and learns from the replies what the server can do. A leading "*" on a command
// tells libcurl to go on when the server refuses it, so a missing FEAT does not fail the login.
bool Connection::Login() {
    CallGuard guard(*this);
    // FEAT tells whether the server takes UTF-8 names and lists with MLSD; a server without it still serves.
    Prepare(urlPrefix_, Mode::None, true, false, {"*FEAT"});
    Begin();
    if (!Finish(Drive(nullptr))) return false;
    const QList<QByteArray> replies = replies_;
    bool utf8Offered = false;
    for (const QByteArray& line : replies) {
        const QByteArray feature = line.trimmed().toUpper();
        // 234 is the server's consent to AUTH TLS.
        if (line.startsWith("234")) tls_ = true;
        if (feature == "UTF8") utf8Offered = true;
        // A server announces MLSD through the MLST feature line (RFC 3659).
        if (feature.startsWith("MLST")) mlsd_ = true;
        // The 257 line answers the PWD that libcurl sends at login and gives the starting folder.
        // Once cwd_ is something other than "/", later lines leave it alone.
        if (line.startsWith("257") && cwd_ == "/")
            if (const auto path = PwdPath(line)) cwd_ = *path;
    }
    if (!tls_) CurrentEnvironment().Notify(Environment::Notice::ClearLogin, server_);
    if (tls_ && !passive_) {
        // Debian 12's libcurl hangs on TLS over an active data connection.
        passive_ = true;
        CurrentEnvironment().Notify(Environment::Notice::ActiveRunsPassive, server_);
    }
    // A server that announces UTF8 takes UTF-8 names (RFC 2640); some want OPTS UTF8 ON first, others
    // refuse it as needless.
    utf8_ = utf8Offered;
    if (utf8Offered) {
        Prepare(urlPrefix_ + "%2F", Mode::None, true, false, {"*OPTS UTF8 ON"});
        Begin();
        if (!Finish(Drive(nullptr))) return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool Connection::ChangeDirectory(const QByteArray& directory) {
    CallGuard guard(*this);
    // The first CWD returns to cwd_, so that a relative name counts from there. No command has a
    // "*": one refusal fails the request, and cwd_ stays as it was.
    Prepare(urlPrefix_ + "%2F", Mode::None, true, false, {"CWD " + cwd_, "CWD " + directory, "PWD"});
    Begin();
    if (!Finish(Drive(nullptr))) return false;
    std::optional<QByteArray> path;
    // Searched from the end, because an earlier 257 may belong to the PWD of a fresh login within
    // the same request.
    for (auto it = replies_.crbegin(); it != replies_.crend() && !path; ++it)
        if (it->startsWith("257")) path = PwdPath(*it);
    cwd_ = path ? *path : Resolve(directory);
    return true;
}

// The commands run in order, and the first refusal stops the rest unless that command starts with
// "*".
bool Connection::Commands(const QList<QByteArray>& commands) {
    CallGuard guard(*this);
    Prepare(urlPrefix_ + "%2F", Mode::None, true, false, commands);
    Begin();
    return Finish(Drive(nullptr));
}

bool Connection::List(const QByteArray& directory, QList<WIN32_FIND_DATAA>& entries) {
    CallGuard guard(*this);
    Prepare(UrlFor(directory, true), Mode::ToBuffer, false, false);
    // Set after Prepare, which clears the custom command.
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, mlsd_ ? "MLSD" : "LIST");
    Begin();
    if (!Finish(Drive(nullptr))) {
        inbound_.clear();
        // libcurl reports the cut-off only as a write error, so the last error set by Finish is
        // replaced.
        if (listingTooLarge_) SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
        return false;
    }
    entries = mlsd_ ? ParseMlsd(inbound_) : ParseList(inbound_, QDateTime::currentSecsSinceEpoch());
    inbound_.clear();
    return true;
}

bool Connection::Download(const QByteArray& path, QIODevice& target, bool ascii) {
    CallGuard guard(*this);
    Prepare(UrlFor(path, false), Mode::ToDevice, false, ascii);
    device_ = &target;
    Begin();
    return Finish(Drive(nullptr));
}

bool Connection::Upload(const QByteArray& path, QIODevice& source, qint64 size, bool ascii) {
    CallGuard guard(*this);
    Prepare(UrlFor(path, false), Mode::FromDevice, false, ascii);
    // Replaces the unknown size of -1 that Prepare has set.
    curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    device_ = &source;
    Begin();
    return Finish(Drive(nullptr));
}

// Returns once the transfer is under way instead of waiting for its end. A read goes on in the
// pump; a write has none and moves on only inside Write and EndTransfer.
bool Connection::BeginTransfer(const QByteArray& path, bool writing, bool ascii) {
    CallGuard guard(*this);
    Prepare(UrlFor(path, false), writing ? Mode::StreamOut : Mode::StreamIn, false, ascii);
    Begin();
    // Any of three signs will do: a 1xx reply, first bytes in the queue, or a pause, as when an
    // upload asks for data before Write has given some.
    const Outcome outcome = Drive([this] { return preliminary_ || Inbound() > 0 || paused_; });
    if (outcome == Outcome::Reached || (outcome == Outcome::Done && result_ == CURLE_OK)) {
        transferOpen_ = true;
        if (!writing && inMulti_) StartPump();
        SetLastError(ERROR_SUCCESS);
        return true;
    }
    return Finish(outcome);
}

// True with 0 bytes is the end of the file. Bytes that came before a failure are handed out first;
// the error shows on the call that finds the queue empty.
bool Connection::Read(char* buffer, uint32_t size, uint32_t* got) {
    CallGuard guard(*this);
    *got = 0;
    if (Inbound() < static_cast<qsizetype>(size) && pump_.joinable()) {
        // A read of 100 bytes with 40 queued waits for 65536 or for the end of the transfer, and
        // then takes its 100.
        const Outcome outcome = Await(std::max<qsizetype>(size, kFill));
        if (outcome == Outcome::Cancelled || outcome == Outcome::TimedOut) return Finish(outcome);
    }
    // The request's state is the pump's until it is joined.
    if (Inbound() == 0 && !pump_.joinable() && !inMulti_ && result_ != CURLE_OK) return Finish(Outcome::Done);
    const qsizetype k = TakeStream(buffer, size);
    *got = static_cast<uint32_t>(k);
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool Connection::Write(const char* buffer, uint32_t size) {
    CallGuard guard(*this);
    if (!inMulti_) {
        if (result_ == CURLE_OK) result_ = CURLE_SEND_ERROR; // the server ended the transfer early
        return Finish(Outcome::Done);
    }
    outbound_.append(buffer, static_cast<qsizetype>(size));
    Resume();
    // Waits until libcurl has taken the whole block, so blocks do not pile up. The server's final
    // word on the file comes only in EndTransfer.
    const Outcome outcome = Drive([this] { return outbound_.isEmpty(); });
    if (outcome == Outcome::Reached) {
        SetLastError(ERROR_SUCCESS);
        return true;
    }
    if (result_ == CURLE_OK) result_ = CURLE_SEND_ERROR;
    return Finish(outcome);
}

bool Connection::EndTransfer() {
    // A second call, or one without an open transfer, succeeds and does nothing.
    if (!transferOpen_) return true;
    transferOpen_ = false;
    CallGuard guard(*this);
    if (mode_ == Mode::StreamOut) {
        if (inMulti_ && !cancelled && !abandoned_) {
            // Set before Resume, which may call OnRead at once: with the flag it reports the end
            // of the data instead of pausing again.
            outboundEnd_ = true;
            Resume();
            return Finish(Drive(nullptr));
        }
        if (inMulti_) {
            Abort();
            result_ = CURLE_ABORTED_BY_CALLBACK;
        }
        // Reports how an upload ended that was already over, or the abort just above.
        return Finish(Outcome::Done);
    }
    // A read left before its end: the rest is not wanted.
    StopPump();
    // This shuts the control connection too, since sockets_ holds both kinds.
    if (inMulti_) Abort();
    mode_ = Mode::None;
    return true;
}

} // namespace inet
