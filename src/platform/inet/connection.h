#pragma once
// One FTP connection: a libcurl easy handle that keeps the control channel, driven through a multi handle
// of its own so that every wait yields to the program. Requests run one at a time; each ends in a result
// that sets the layer's last error (and the last response when the server replied).
//
// A remote file open for reading is driven, once the server accepted it, on a thread of its own (the
// pump), which reads the network in large pieces into a queue that Read takes from: the network and the
// caller's writes go on side by side. The caller's thread keeps the time-outs (on the program's clock)
// and the cancel, and touches libcurl again only once the pump has stopped.
//
// Every remote path handed to libcurl is absolute (the connection keeps its current folder itself), so
// libcurl never changes the server's folder on its own; the only CWD sent are those of
// ChangeDirectory.

#include "platform/inet/handles.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <curl/curl.h>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace inet {

class Connection : public Handle {
public:
    Connection(const Timeouts& timeouts, QByteArray server, uint16_t port, QByteArray user,
               QByteArray password, bool passive);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects, logs in and learns the server's features; false with the last error set.
    bool Login();

    // True while a call runs on the connection or a remote file is open on it.
    bool Busy() const { return inCall_ || transferOpen_; }

    // The absolute path of a name given relative to the current folder (or already absolute).
    QByteArray Resolve(const QByteArray& name) const;
    const QByteArray& CurrentDirectory() const { return cwd_; }
    bool NamesAreUtf8() const { return utf8_; }

    // One-call operations; each false with the last error set.
    bool ChangeDirectory(const QByteArray& directory);
    bool Commands(const QList<QByteArray>& commands);
    bool List(const QByteArray& directory, QList<WIN32_FIND_DATAA>& entries);
    bool Download(const QByteArray& path, QIODevice& target, bool ascii);
    bool Upload(const QByteArray& path, QIODevice& source, qint64 size, bool ascii);

    // A transfer kept open across calls (FtpOpenFileA): started once the server accepted it.
    bool BeginTransfer(const QByteArray& path, bool writing, bool ascii);
    bool Read(char* buffer, uint32_t size, uint32_t* got);
    bool Write(const char* buffer, uint32_t size);
    // The open transfer's handle was closed: a wait for it ends as cancelled.
    void AbandonTransfer() { abandoned_ = true; }
    // Ends the open transfer: a write waits for the server's verdict, an unfinished read is abandoned.
    bool EndTransfer();

    void SetTimeouts(const Timeouts& timeouts);
    const Timeouts& GetTimeouts() const { return timeouts_; }

private:
    enum class Mode { None, ToBuffer, ToDevice, StreamIn, FromDevice, StreamOut };
    enum class Outcome { Reached, Done, Cancelled, TimedOut };

    struct CallGuard {
        explicit CallGuard(Connection& c) : c_(c) { c_.inCall_ = true; }
        ~CallGuard() { c_.inCall_ = false; }
        Connection& c_;
    };

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static size_t OnRead(char* data, size_t size, size_t count, void* self);
    static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int OnCloseSocket(void* self, curl_socket_t socket);

    QByteArray UrlFor(const QByteArray& absolutePath, bool directory) const;
    void Prepare(const QByteArray& url, Mode mode, bool noBody, bool ascii,
                 const QList<QByteArray>& quote = {});
    void Begin();
    Outcome Drive(const std::function<bool()>& until);
    // After a pass of curl_multi_perform: the request's end and its result, or a failed pass ended.
    void Collect(CURLMcode performed);
    // The pump of an open read: started once the server accepted it, stopped (and joined) before
    // anything else touches libcurl or the request's state.
    void StartPump();
    void Pump();
    void StopPump();
    // The caller's wait for the pump: until wanted bytes are queued or the transfer ended, yielding.
    Outcome Await(qsizetype wanted);
    // Ends the request under way; the sockets are shut first, so that libcurl's goodbye to the server
    // never waits for a server that stopped answering.
    void Abort();
    void ShutSockets();
    bool Finish(Outcome outcome);
    void Resume();
    void Touch();
    void ApplyTimeouts();
    qsizetype Inbound() const;
    // Moves up to size queued bytes of an open read into the buffer; their count.
    qsizetype TakeStream(char* buffer, qsizetype size);

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* quote_ = nullptr;
    std::vector<curl_socket_t> sockets_;

    QByteArray server_;
    QByteArray urlPrefix_; // "ftp://host:port/"
    QByteArray user_;
    QByteArray password_;
    bool passive_;
    bool tls_ = false;
    bool utf8_ = false;
    bool mlsd_ = false;
    QByteArray cwd_ = "/";
    Timeouts timeouts_;

    bool inCall_ = false;
    bool transferOpen_ = false;

    // The request under way.
    Mode mode_ = Mode::None;
    bool inMulti_ = false;
    int result_ = 0;
    bool anyActivity_ = false;
    int64_t lastActivity_ = 0;
    int openCode_ = 0;          // code of a multi-line reply being read
    QList<QByteArray> partial_; // its lines so far
    QList<QByteArray> replies_; // every reply line of the request
    int lastCode_ = 0;
    QByteArray lastReply_;
    bool preliminary_ = false; // a 1xx reply: the server accepted the transfer
    QIODevice* device_ = nullptr;
    QByteArray inbound_;
    bool listingTooLarge_ = false; // the listing passed what is kept of one and was cut off
    QByteArray outbound_;
    bool outboundEnd_ = false;
    bool paused_ = false;
    bool abandoned_ = false;

    // The open read's queue, filled by the pump (or by the wait that opened it) and emptied by Read.
    mutable std::mutex streamMutex_;
    std::condition_variable streamChanged_;
    std::deque<QByteArray> stream_;
    qsizetype streamFront_ = 0; // bytes of the first piece already taken
    qsizetype streamBytes_ = 0;
    bool pumpStop_ = false;
    bool pumpDone_ = false;
    std::thread pump_;
    bool pumping_ = false; // set before the pump starts and cleared once it is joined
    std::atomic<uint64_t> pumpActivity_{0};
};

} // namespace inet
