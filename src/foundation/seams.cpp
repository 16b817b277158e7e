/*
 * Holds the replaceable services behind the accessors. Each accessor asks Choisi for the installed
 * double or, without one, the real implementation. The base Horloge also supplies the real waiting
 * methods.
 */
#include "foundation/seams.h"

#include "foundation/seams_reels.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
Horloge* g_horloge = nullptr;
FautesFichiers* g_fautes = nullptr;
Dialogues* g_dialogues = nullptr;
Processus* g_processus = nullptr;

// The real object is built at the first call, even when a double is installed, and then lives
// until the program ends.
template <class Interface, class Reel> Interface& Choisi(Interface* installe) {
    static Reel reel;
    return installe ? *installe : reel;
}
} // namespace

void Horloge::Dors(int32_t millisecondes) {
    if (millisecondes > 0) QThread::msleep(static_cast<unsigned long>(millisecondes));
}

void Horloge::AttendEvenements(int32_t millisecondes) {
    // Without an event loop nothing can wake the thread: it sleeps its time.
    if (!QAbstractEventDispatcher::instance()) {
        Dors(millisecondes);
        return;
    }
    // The wake-up is an event of its own, so that the loop stops blocking at the latest then.
    QTimer reveil;
    // Without this timer, WaitForMoreEvents could block well past the requested time when no event
    // arrives. A duration of zero or less starts no timer and only handles what is pending.
    reveil.setSingleShot(true);
    reveil.setTimerType(Qt::PreciseTimer);
    if (millisecondes > 0) reveil.start(millisecondes);
    QCoreApplication::processEvents(millisecondes > 0 ? QEventLoop::WaitForMoreEvents
                                                      : QEventLoop::AllEvents);
}

Horloge& HorlogeCourante() { return Choisi<Horloge, HorlogeSysteme>(g_horloge); }
FautesFichiers& FautesCourantes() { return Choisi<FautesFichiers, AucuneFauteFichier>(g_fautes); }
Dialogues& DialoguesCourants() { return Choisi<Dialogues, DialoguesQt>(g_dialogues); }
Processus& ProcessusCourant() { return Choisi<Processus, ProcessusSysteme>(g_processus); }

// Only the pointer is kept, so a double must outlive its use or be replaced first.
void InstalleHorloge(Horloge* horloge) { g_horloge = horloge; }
void InstalleFautesFichiers(FautesFichiers* fautes) { g_fautes = fautes; }
void InstalleDialogues(Dialogues* dialogues) { g_dialogues = dialogues; }
void InstalleProcessus(Processus* processus) { g_processus = processus; }
