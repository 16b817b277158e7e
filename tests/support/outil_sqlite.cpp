#include "support/outil_sqlite.h"

#include <QFileInfo>

OutilSqlite::OutilSqlite(const QString& chemin) : processus_(std::make_unique<QProcess>()) {
    // Interactive: each answer is written out at once, not when the tool ends.
    processus_->start("sqlite3", {"-interactive", chemin});
    processus_->waitForStarted(30000);
}

OutilSqlite::~OutilSqlite() {
    if (processus_->state() == QProcess::NotRunning) return;
    processus_->closeWriteChannel();
    if (!processus_->waitForFinished(30000)) Tue();
}

bool OutilSqlite::Execute(const QByteArray& sql) {
    if (processus_->state() != QProcess::Running) return false;
    const QByteArray marque = "fait " + QByteArray::number(++executions_);
    processus_->write(sql + "\n.print " + marque + "\n");
    QByteArray sortie;
    while (!sortie.contains(marque) && processus_->waitForReadyRead(30000))
        sortie += processus_->readAllStandardOutput();
    return sortie.contains(marque);
}

void OutilSqlite::Tue() {
    processus_->kill();
    processus_->waitForFinished(30000);
}

bool LaisseCommeUnProgrammeTue(const QString& chemin) {
    OutilSqlite outil(chemin);
    // A value changed and put back: the page goes to the log all the same, and nothing else changes.
    const bool ecrit = outil.Execute("PRAGMA wal_autocheckpoint = 0;\nBEGIN;\n"
                                     "UPDATE rm_file SET record_length = record_length + 1;\n"
                                     "UPDATE rm_file SET record_length = record_length - 1;\nCOMMIT;");
    outil.Tue();
    return ecrit && QFileInfo(chemin + "-wal").size() > 0;
}
