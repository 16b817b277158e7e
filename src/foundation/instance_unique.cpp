/*
 * Lets one copy of the program run at a time by holding a lock file, and ends the program or
 * restarts the machine. TesterPrevInstance takes the lock and leaves it in a process-wide holder
 * until LibereVerrouInstance drops it, which the plain exit does just before terminating. The
 * restart path instead prepares the start-up shortcut, with a delay read from a replaceable
 * source, and then asks the system to restart.
 */
#include "foundation/instance_unique.h"

#include "foundation/attente.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/raccourci_demarrage.h"
#include "foundation/seams.h"
#include "foundation/vb.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <limits>
#include <memory>

namespace {

std::unique_ptr<QLockFile>& Verrou() {
    static std::unique_ptr<QLockFile> verrou;
    return verrou;
}

// Created on first use, so a source can be set early without depending on the order in which
// statics are built.
std::function<QString()>& SourceTemporisation() {
    static std::function<QString()> source;
    return source;
}

int32_t TemporisationRedemarrage() {
    const QString texte = SourceTemporisation() ? SourceTemporisation()() : QStringLiteral("10000");
    const double valeur = Val(texte);
    // Checked before the conversion, since casting a double outside the 32-bit range is undefined:
    // "3000000000" raises the overflow error here.
    if (valeur < std::numeric_limits<int32_t>::min() || valeur > std::numeric_limits<int32_t>::max())
        throw ErreurVB(NumErreur::Debordement);
    return static_cast<int32_t>(ArrondiEntier(valeur));
}

void VideLog() {
    QString date;
    TraceLogForce(date);
}

} // namespace

QString FichierVerrouInstance() {
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Copies must work out the same path, or each would lock a file of its own.
    if (dossier.isEmpty()) dossier = QDir::tempPath();
    return dossier + u'/' + NomMutexApplication + QStringLiteral(".lock");
}

bool PrendVerrouInstance() {
    auto& verrou = Verrou();
    // A second call in the same run keeps the lock already held instead of replacing it with a new
    // object.
    if (verrou && verrou->isLocked()) return true;
    verrou = std::make_unique<QLockFile>(FichierVerrouInstance());
    // Held for the whole run, however long: only a copy that is no longer running leaves a stale lock.
    verrou->setStaleLockTime(0);
    return verrou->tryLock(0);
}

void LibereVerrouInstance() {
    Verrou().reset();
}

bool TesterPrevInstance(int32_t attenteMs) {
    Procedure p(QStringLiteral("Lib_Public:TesterPrevInstance"));
    bool demarre = true;
    p.Etape(10, [&] {
        if (PrendVerrouInstance()) return;
        bool present = true;
        // One more try after the wait gives a copy that is closing time to finish; with 0 or less
        // the message comes at once.
        if (attenteMs >= 1) {
            WaitOnDuration(attenteMs);
            present = !PrendVerrouInstance();
        }
        if (!present) return;
        demarre = false;
        MessageBoiteSimple(QStringLiteral("Application encore chargée en mémoire.\r\n\r\n"
                                          "Veuillez la quitter avant de relancer une autre instance de cette "
                                          "application."),
                           BoutonsMsg::Critique, TitreFenetrePrincipale());
    });
    return demarre;
}

void ApplicationTerminate(bool redemarrer) {
    Procedure p(QStringLiteral("Lib_Public:ApplicationTerminate"));
    if (!redemarrer) {
        p.Etape(10, [] { VideLog(); });
        // The lock goes before the exit so that a copy started next can take it.
        p.Etape(20, [] {
            LibereVerrouInstance();
            ProcessusCourant().TermineProgramme(CodeSortieEchec);
        });
        return;
    }
    p.Etape(30, [] {
        TraceLogEncadre(-1, -1, -1, QStringLiteral("Reboot the Computer"), QStringLiteral("="), false);
    });
    // The shortcut comes first, as the restart may end the program before any later step.
    p.Etape(40, [] { CreateShortCutStartUp(-1, TemporisationRedemarrage(), QString()); });
    p.Etape(50, [] { ShutdownWindows(EWX_REBOOT); });
}

// Without EWX_REBOOT nothing is asked of the system and the answer stays false.
bool ShutdownWindows(int32_t drapeaux) {
    Procedure p(QStringLiteral("Lib_Systeme:ShutdownWindows"), Procedure::Trace::Aucune);
    bool accepte = false;
    p.Etape(10, [] { VideLog(); });
    p.Etape(20, [&] {
        // The only exit the program asks for is a restart; the other programs are not forced to close.
        if (drapeaux & EWX_REBOOT) accepte = ProcessusCourant().RedemarreSysteme();
        if (!accepte)
            TraceLog(-1, -1, -1,
                     QStringLiteral("Err: ShutdownWindows: the system refused to restart (flags %1)")
                         .arg(drapeaux),
                     true, true);
    });
    return accepte;
}

void DefinitSourceTemporisationRedemarrage(std::function<QString()> source) {
    SourceTemporisation() = std::move(source);
}

bool SourceTemporisationRedemarrageDefinie() {
    return static_cast<bool>(SourceTemporisation());
}
