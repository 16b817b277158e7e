#pragma once
// Another program of the machine on a record-manager file on disk: the sqlite3 tool.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <memory>

// The sqlite3 tool on a file, as another program of the machine: it keeps the file open from its first
// statement until it ends (its input closed, when it goes) or is killed.
class OutilSqlite {
public:
    explicit OutilSqlite(const QString& chemin);
    ~OutilSqlite();
    OutilSqlite(const OutilSqlite&) = delete;
    OutilSqlite& operator=(const OutilSqlite&) = delete;
    // Runs the statements and waits until they ran; false when the tool did not answer.
    bool Execute(const QByteArray& sql);
    // Killed as it stands: nothing of its connection is closed.
    void Tue();

private:
    std::unique_ptr<QProcess> processus_;
    int executions_ = 0;
};

// The SQLite file as a program killed while it had written to it leaves it: its log beside it, with a
// write's frames that no connection folded into the file, and the log's index. False when it failed.
bool LaisseCommeUnProgrammeTue(const QString& chemin);
