#pragma once
// The texts of the log lines written with empty tag fields, without their stamp, as tests compare them.

#include "foundation/log_lignes.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <utility>

// Buffered log lines (LogActif must be set) after "HH:MM:SS:mmm : : : :".
inline QStringList TextesLog() {
    QStringList sortie;
    for (const QString& l : ListeLog().Items())
        sortie << l.mid(QStringLiteral("14:05:09:042 : : : :").size());
    return sortie;
}

// The bytes the buffered log lines take in the file, each with its CR LF.
inline qsizetype OctetsLignesLog() {
    qsizetype octets = 0;
    for (const QString& l : ListeLog().Items())
        octets += l.size() + 2;
    return octets;
}

// A log line's text after its stamp and its three tag fields, whatever the fields hold.
inline QString TexteLigneLog(const QString& ligne) {
    // "HH:MM:SS:mmm :" then three tag fields each closed by ":".
    qsizetype pos = ligne.indexOf(QStringLiteral(" :")) + 2;
    for (int i = 0; i < 3 && pos > 1; ++i)
        pos = ligne.indexOf(QLatin1Char(':'), pos) + 1;
    return ligne.mid(pos);
}

// The buffered lines' texts that contain the text, whatever their tag fields.
inline QStringList TextesLogAvec(const QString& texte) {
    QStringList sortie;
    for (const QString& l : ListeLog().Items())
        if (TexteLigneLog(l).contains(texte)) sortie << TexteLigneLog(l);
    return sortie;
}

// Incident lines after "dd/MM HH:MM:SS:mmm : : : :".
inline QStringList TextesIncidents() {
    QStringList sortie;
    for (const QString& l : ListeIncidents().Items())
        sortie << l.mid(QStringLiteral("26/12 14:05:09:042 : : : :").size());
    return sortie;
}

// The procedure an entry-trace line names ("HH:MM:SS:mmm :Debug:     Module:Procedure", written while
// TraceProcLog is set), empty for any other line.
inline QString ProcedureTracee(const QString& ligne) {
    const qsizetype debut = ligne.indexOf(QStringLiteral(" :Debug:"));
    return debut < 0 ? QString() : ligne.mid(debut + 8).trimmed();
}

// The entry traces the buffered log holds of the procedures named, in order: what a test reads to see
// which of its neighbours' procedures a caller ran.
inline QStringList ProceduresTracees(const QStringList& noms) {
    QStringList sortie;
    for (const QString& l : ListeLog().Items())
        if (const QString nom = ProcedureTracee(l); noms.contains(nom)) sortie << nom;
    return sortie;
}

// Every line the log takes, as it takes it (appended, or put back at its head after a failed write):
// the log's list loses its first lines whenever they are written to the file, so that a reading of the
// list between two polls could miss a line that came and went meanwhile on a busy machine.
class LignesSuivies {
public:
    LignesSuivies() {
        connexion_ = QObject::connect(&ListeLog(), &QAbstractItemModel::rowsInserted,
                                      [this](const QModelIndex&, int premiere, int derniere) {
                                          for (int i = premiere; i <= derniere; ++i)
                                              nouvelles_ << TexteLigneLog(ListeLog().Item(i));
                                      });
    }
    ~LignesSuivies() { QObject::disconnect(connexion_); }
    LignesSuivies(const LignesSuivies&) = delete;
    LignesSuivies& operator=(const LignesSuivies&) = delete;
    // The lines taken since the last call.
    QStringList Prend() { return std::exchange(nouvelles_, {}); }

private:
    QMetaObject::Connection connexion_;
    QStringList nouvelles_;
};
