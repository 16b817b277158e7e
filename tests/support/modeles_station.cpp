/*
 * Lays out a demo station by running the tool once into a model folder, then copying that folder
 * into each root that asks for the same station. The models and the table that finds them are
 * static in LaisseStationDemo, so its calls share them for the life of the process. Both steps run
 * a child program, wait for it and give the reason for a failure in `erreur`.
 */
#include "support/modeles_station.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

namespace {

bool LanceOutil(const QString& outil, const QString& racine, const QStringList& options, QString& erreur) {
    QProcess processus;
    processus.start(outil, QStringList{racine} + options);
    // The bound only ends a failing test.
    if (!processus.waitForFinished(300000)) {
        processus.kill();
        processus.waitForFinished();
        erreur = QStringLiteral("the demo tool did not end: ") + processus.errorString();
        return false;
    }
    if (processus.exitStatus() != QProcess::NormalExit || processus.exitCode() != 0) {
        erreur = QStringLiteral("the demo tool ended with %1: ").arg(processus.exitCode()) +
                 QString::fromLocal8Bit(processus.readAllStandardError());
        return false;
    }
    return true;
}

// Copies the folder's content into `vers` as it stands: modes and dates kept, the links as links.
bool Copie(const QString& de, const QString& vers, QString& erreur) {
    QProcess cp;
    // The path ends in "/.", so cp copies what the folder holds, hidden files included, and not
    // the folder itself as a subfolder.
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), QDir(de).filePath(QStringLiteral(".")), vers});
    if (!cp.waitForFinished(300000) || cp.exitStatus() != QProcess::NormalExit || cp.exitCode() != 0) {
        erreur = QStringLiteral("the demo station could not be copied: ") +
                 QString::fromLocal8Bit(cp.readAllStandardError()) + cp.errorString();
        return false;
    }
    return true;
}

} // namespace

bool LaisseStationDemo(const QString& outil, const QString& racine, const QStringList& options,
                       QString& erreur) {
    if (options.contains(QStringLiteral("--catalogue-serveur")))
        return LanceOutil(outil, racine, options, erreur);
    // The running order starts on the day the tool runs: a station laid out on another day is another.
    static QTemporaryDir modeles(QDir::tempPath() + QStringLiteral("/zq3-modeles-XXXXXX"));
    static QHash<QString, QString> faits;
    // The same options in another order make another key, hence another model.
    const QString cle = QDate::currentDate().toString(Qt::ISODate) + QLatin1Char('\n') +
                        outil + QLatin1Char('\n') + options.join(QLatin1Char('\n'));
    auto modele = faits.constFind(cle);
    if (modele == faits.constEnd()) {
        if (!modeles.isValid()) return LanceOutil(outil, racine, options, erreur);
        // Entries are never removed, so their count is a free folder name: 0, then 1. A failed run
        // adds no entry, and its folder is removed so that the next try finds that name empty.
        const QString dossier = modeles.filePath(QString::number(faits.size()));
        if (!QDir().mkpath(dossier)) {
            erreur = QStringLiteral("the folder %1 could not be made").arg(dossier);
            return false;
        }
        if (!LanceOutil(outil, dossier, options, erreur)) {
            QDir(dossier).removeRecursively();
            return false;
        }
        modele = faits.insert(cle, dossier);
    }
    return Copie(*modele, racine, erreur);
}
