#include "platform/recordmanager/syncs_differes.h"

#include "platform/recordmanager/fichier_sqlite.h"
#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/record_manager.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace {

// Whatever the thread must say goes to the main thread, where the program's log is written.
void Dit(const QString& ligne) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        JournalDuRM().Ecrit(ligne);
        return;
    }
    QMetaObject::invokeMethod(
        application, [ligne] { JournalDuRM().Ecrit(ligne); }, Qt::QueuedConnection);
}

// The log folded into the file by a connection of the thread's own, closed at once: no other program
// sees this one's file held open longer. Every sync of a checkpoint is SQLite's own.
void Checkpoint(const std::string& chemin) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(chemin.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, 100);
        // The main thread's connection keeps the log; this one never folds it on its close.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        int pages = 0, copiees = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages, &copiees);
        if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY)
            Dit(QStringLiteral("Record manager: the log of %1 could not be folded into the file (%2); it is "
                               "tried again as it grows")
                    .arg(QString::fromStdString(chemin), QString::fromUtf8(sqlite3_errstr(rc))));
        // The whole log folded: the next write starts it again from its head, and SQLite syncs a new
        // head before the frames behind it. That write is made here (the file's layout version written
        // back as it is), so that the sync is this thread's; a reader of the log at that moment leaves it
        // to the next writer.
        if (rc == SQLITE_OK && pages > 0 && copiees == pages) {
            int64_t version = 0;
            if (LitEntierSql(db, "PRAGMA user_version", version) == SQLITE_ROW)
                sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr,
                             nullptr, nullptr);
        }
    }
    sqlite3_close(db);
}

// The file's log on the disk; its error number, 0 when done (or when there is no log: the last
// connection's close folded it in, synced).
int SyncJournal(const std::string& chemin) {
    const std::string journal = chemin + "-wal";
    const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    int erreur = 0;
    while (::fdatasync(fd) != 0) {
        if (errno == EINTR) continue;
        erreur = errno;
        break;
    }
    ::close(fd);
    return erreur;
}

class FilSyncs {
public:
    void Demande(const std::string& chemin, bool checkpoint) {
        std::lock_guard garde(verrou_);
        // One sync of a file covers every write made to it before: a file already waiting is not
        // asked for twice.
        const auto place =
            std::find_if(file_.begin(), file_.end(), [&](const Sync& s) { return s.chemin == chemin; });
        if (place == file_.end())
            file_.push_back({chemin, checkpoint});
        else
            place->checkpoint = place->checkpoint || checkpoint;
        if (!fil_.joinable()) fil_ = std::thread([this] { Travaille(); });
        reveil_.notify_all();
    }

    // The file closes: its sync waited for, so that no connection of the thread ever opens a file the
    // program let go of (another may take it, rename it, set it aside).
    void Lache(const std::string& chemin) {
        std::unique_lock verrou(verrou_);
        fini_.wait(verrou, [&] {
            return courant_ != chemin && std::none_of(file_.begin(), file_.end(),
                                                      [&](const Sync& s) { return s.chemin == chemin; });
        });
    }

    bool Attend(int delaiMs) {
        std::unique_lock verrou(verrou_);
        return fini_.wait_for(verrou, std::chrono::milliseconds(delaiMs),
                              [this] { return file_.empty() && enCours_ == 0; });
    }

    int EnAttente() {
        std::lock_guard garde(verrou_);
        return static_cast<int>(file_.size()) + enCours_;
    }

private:
    void Travaille() {
        std::unique_lock verrou(verrou_);
        for (;;) {
            reveil_.wait(verrou, [this] { return !file_.empty(); });
            const Sync sync = file_.front();
            file_.pop_front();
            courant_ = sync.chemin;
            ++enCours_;
            verrou.unlock();
            const int erreur = SyncJournal(sync.chemin);
            if (erreur)
                Dit(QStringLiteral("Err: Record manager: the disk did not keep the last writes of %1 (%2): "
                                   "a power cut now may lose them")
                        .arg(QString::fromStdString(sync.chemin),
                             QString::fromLocal8Bit(std::strerror(erreur))));
            else if (sync.checkpoint)
                Checkpoint(sync.chemin);
            verrou.lock();
            courant_.clear();
            --enCours_;
            fini_.notify_all();
        }
    }

    std::mutex verrou_;
    std::condition_variable reveil_, fini_;
    struct Sync {
        std::string chemin;
        bool checkpoint = false;
    };
    std::deque<Sync> file_;
    std::string courant_; // the file whose sync is under way
    int enCours_ = 0;
    std::thread fil_;
};

// Never destroyed: the program's end waits for the queue (AttendSyncsRM); a sync still running when the
// process ends leaves its writes to the system, which puts them on the disk by itself.
FilSyncs& Fil() {
    static auto* fil = new FilSyncs;
    return *fil;
}

} // namespace

void DemandeSyncRM(const std::string& chemin, bool checkpoint) {
    Fil().Demande(chemin, checkpoint);
}

bool AttendSyncsRM(int delaiMs) {
    return Fil().Attend(delaiMs);
}

void LacheSyncsRM(const std::string& chemin) {
    Fil().Lache(chemin);
}

int SyncsEnAttenteRM() {
    return Fil().EnAttente();
}
