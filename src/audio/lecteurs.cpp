/*
 * Keeps the player controls in one static table and turns their signals into calls on the player
 * back-end, the state machine and the editor. CreeLecteurs fills the table and connects each
 * control; from then on an event has its instance and stream numbers checked before it reaches any
 * per-stream work. Four status events share the path through StatutPrincipal, the end of a sound
 * goes to DirectXOutSoundDone, and a lost device ends the carts still on air. The cart handlers
 * drop the pre-listen instance, while its stop, trigger and range-loop events are passed on.
 */
#include "audio/lecteurs.h"

#include "audio/lib_directx.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "platform/player/amp3dj.h"

#include <QCoreApplication>
#include <QEvent>
#include <array>
#include <memory>

namespace {

// Built on the first call, so no other file's static initialisation has to come first. Its slots
// start null, which is what Amp3dj1 answers until CreeLecteurs has run.
std::array<std::unique_ptr<Amp3dj>, NbLecteurs>& Instances() {
    static std::array<std::unique_ptr<Amp3dj>, NbLecteurs> instances;
    return instances;
}

// A stream number as the control gave it, checked before it indexes anything.
bool EvenementValide(int16_t instance, int16_t flux) {
    const int nb = instance == IndexPreEcoute ? NbFluxPreEcoute : NbFluxPlayer;
    return instance >= 0 && instance < NbLecteurs && flux >= 0 && flux < nb;
}

// The handler's entry trace comes first, whatever the event's player.
void StatutPrincipal(int16_t instance, int16_t flux, int16_t statut, const char* appelant) {
    const QString nom = QString::fromLatin1(appelant);
    Procedure p(nom);
    if (instance == IndexPreEcoute || !EvenementValide(instance, flux)) return;
    Voisin<MachineAudio>().CheckStreamStatus(instance, flux, statut, nom);
}

// Each control is also the context object of its own connections, so destroying it drops them all,
// the lambdas included, and no handler runs for a released instance.
void Relie(Amp3dj& a) {
    QObject::connect(&a, &Amp3dj::SoundDone, &a, &Amp3dj1_SoundDone);
    QObject::connect(&a, &Amp3dj::DeviceLost, &a, &Amp3dj1_DeviceLost);
    QObject::connect(&a, &Amp3dj::SoundPlaying, &a, &Amp3dj1_SoundPlaying);
    QObject::connect(&a, &Amp3dj::SoundPaused, &a, &Amp3dj1_SoundPaused);
    // The signal's third argument has no use in the handler; the lambda drops it.
    QObject::connect(&a, &Amp3dj::SoundLoaded, &a,
                     [](int16_t i, int16_t s, int32_t) { Amp3dj1_SoundLoaded(i, s); });
    QObject::connect(&a, &Amp3dj::SoundClosed, &a, &Amp3dj1_SoundClosed);
    QObject::connect(&a, &Amp3dj::DurationChanged, &a, &Amp3dj1_DurationChanged);
    // This event and the two below have no named handler, so the range check is made here.
    // Instance 4 passes it with a valid stream: pre-listen stops reach the state machine too.
    QObject::connect(&a, &Amp3dj::SoundStopped, &a, [](int16_t i, int16_t s) {
        if (EvenementValide(i, s)) Voisin<MachineAudio>().Amp3dj1_SoundStopped(i, s);
    });
    QObject::connect(&a, &Amp3dj::TriggerReached, &a, [](int16_t i, int16_t s, int16_t genre) {
        if (EvenementValide(i, s)) Voisin<MachineAudio>().Amp3dj1_TriggerReached(i, s, genre);
    });
    QObject::connect(&a, &Amp3dj::RangeLoopDone, &a, [](int16_t i, int16_t s, int32_t v) {
        if (EvenementValide(i, s)) Voisin<MachineAudio>().Amp3dj1_RangeLoopDone(i, s, v);
    });
}

} // namespace

Amp3dj* Amp3dj1(int16_t index) {
    return index >= 0 && index < NbLecteurs ? Instances()[size_t(index)].get() : nullptr;
}

void CreeLecteurs(audioengine::Engine& engine) {
    // Without this, a second call would build each new control while the old one of the same index
    // still lived on the engine.
    LibereLecteurs();
    for (int16_t i = 0; i < NbLecteurs; ++i) {
        Instances()[size_t(i)] = std::make_unique<Amp3dj>(i, engine);
        Relie(*Instances()[size_t(i)]);
    }
}

void LibereLecteurs() {
    // A reset slot reads as null again, so a later Appel answers JoueurInvalide instead of
    // touching a released control.
    for (auto& a : Instances())
        a.reset();
}

void TraiteEvenementsLecteur(int16_t index) {
    // The control posts its events, and the engine's, to its own object.
    if (Amp3dj* a = Amp3dj1(index)) QCoreApplication::sendPostedEvents(a, QEvent::MetaCall);
}

void Amp3dj1_SoundDone(int16_t instance, int16_t flux) {
    Procedure p(QStringLiteral("FrmMain:Amp3dj1_SoundDone"));
    if (instance == IndexPreEcoute || !EvenementValide(instance, flux)) return;
    // The cart leaves the air, and a linked cart may already have chained the next one, before the
    // editor is told.
    DirectXOutSoundDone(instance, flux);
    Voisin<EditeurAudio>().RAZTeteDeLectureStartForm(-1, instance, flux);
}

void Amp3dj1_DeviceLost(int16_t instance, const QString& device) {
    TraceLog(
        -1, instance, -1,
        QStringLiteral("Err: audio device \"%1\" lost: the player goes on the null device until it is back")
            .arg(device),
        true, true);
    // The signal names no stream, so stream 0 stands in and only the instance is really tested.
    // The loss of the pre-listen device is logged above but ends no cart.
    if (instance == IndexPreEcoute || !EvenementValide(instance, 0)) return;
    FinCartesPeripheriquePerdu(instance, NbFluxPlayer, device, QStringLiteral("FrmMain:Amp3dj1_DeviceLost"));
}

void FinCartesPeripheriquePerdu(int16_t pipe, int16_t flux, const QString& device, const QString& sub) {
    // Its streams were stopped under them (or are about to be).
    for (int16_t f = 0; f < flux; ++f) {
        const int lig = LigneDuFlux(pipe, f);
        if (lig < 1) continue;
        const QString statut = CelluleCarte(lig, ColCart::Statut);
        const bool enOnde = Val(CelluleCarte(lig, ColCart::Etat)) == 3;
        // A cart counts as on air with state 3 or with stream status 13, 3 or 15, so a paused one
        // ends too. A cart that is only loaded (12) is left alone.
        if (!enOnde && statut != u"13" && statut != u"3" && statut != u"15") continue;
        const QString cartouche = NomCartouche(lig);
        TraceLog(
            -1, pipe, f,
            QStringLiteral("Err: cart %1 ended: its audio device \"%2\" was lost").arg(cartouche, device),
            true, true);
        // Row 1 holds cart 0, hence the minus one.
        Voisin<MachineAudio>().CartoucheONAIR_Off(int16_t(lig - 1), pipe, f, 0, false, sub);
    }
}

void Amp3dj1_SoundPlaying(int16_t instance, int16_t flux) {
    StatutPrincipal(instance, flux, 13, "FrmMain:Amp3dj1_SoundPlaying");
}

void Amp3dj1_SoundPaused(int16_t instance, int16_t flux) {
    StatutPrincipal(instance, flux, 15, "FrmMain:Amp3dj1_SoundPaused");
}

void Amp3dj1_SoundLoaded(int16_t instance, int16_t flux) {
    StatutPrincipal(instance, flux, 12, "FrmMain:Amp3dj1_SoundLoaded");
}

void Amp3dj1_SoundClosed(int16_t instance, int16_t flux) {
    StatutPrincipal(instance, flux, 11, "FrmMain:Amp3dj1_SoundClosed");
}

void Amp3dj1_DurationChanged(int16_t instance, int16_t flux, int32_t secondes) {
    Procedure p(QStringLiteral("FrmMain:Amp3dj1_DurationChanged"));
    if (instance == IndexPreEcoute || !EvenementValide(instance, flux)) return;
    TraceLog(-1, instance, flux,
             QStringLiteral("Sound Duration changed to ") + QString::number(secondes) + QStringLiteral(" s."),
             false, true);
}
