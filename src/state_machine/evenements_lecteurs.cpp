/*
 * Turns the player's events into changes of the cart table and of a cart's on-air state. An event
 * names a pipe and a stream, and its cart is the row whose cells hold both. A stop writes its
 * status first, then takes the cart off the air; the end of a loop pass plays the rest of the
 * sound. Two arrays shared between calls make the stops of one pipe run one after the other.
 */
#include "state_machine/evenements_lecteurs.h"

#include "audio/erreurs_player.h"
#include "audio/lecteurs.h"
#include "audio/lib_directx_commun.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "platform/player/amp3dj.h"
#include "state_machine/declencheurs_cue.h"
#include "state_machine/lignes_cartouches.h"
#include "state_machine/machine_etats.h"
#include "state_machine/services_suite.h"

#include <QList>
#include <array>

using namespace lignes;

namespace {

const QString kArret = QStringLiteral("FrmMain:Amp3dj1_SoundStopped");
const QString kBoucle = QStringLiteral("FrmMain:Amp3dj1_RangeLoopDone");

std::array<bool, NbPipesSortie> ArretEnCoursPipe{};
// Stops of a pipe that arrived while one of its stops was being handled (the handler can yield).
std::array<QList<int16_t>, NbPipesSortie> ArretsEnAttente{};

struct TexteStatut {
    int16_t code;
    const char* colonne10; // null: column 10 kept
    const char* log;
};
constexpr TexteStatut kStatuts[] = {
    {3, "Playing", "Sound Playing |Sub:"},   {11, nullptr, "Sound Closed |Sub:"},
    {12, "Stopped", "Sound Loaded |Sub:"},   {13, "Playing", "Sound Playing |Sub:"},
    {15, "Paused", "Sound Paused |Sub:"},    {16, "Done", "Sound Done |Sub:"},
    {17, "Stopped", "Stream Stopped |Sub:"},
};

// One stop, in the steps of the handler that took it.
void TraiteArret(Procedure& p, int16_t pipe, int16_t flux) {
    p.Etape(2, [&] { CheckStreamStatus(pipe, flux, 17, kArret); });
    p.Etape(3, [&] {
        const int lig = LigneFlux(pipe, flux);
        if (lig == 0) return;
        Ecrit(lig, ColCart::Contact, QString());
        const int16_t cartouche = int16_t(lig - 1);
        services_cartes::AfficheDuree(cartouche);
        Voisin<MachineEtats>().CartoucheONAIR_Off(cartouche, pipe, flux, 0, false, kArret);
    });
}

} // namespace

void CheckStreamStatus(int16_t NoPipe, int16_t NoStream, int16_t Statut, const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:CheckStreamStatus"));
    const QString pipe = QString::number(NoPipe), flux = QString::number(NoStream),
                  code = QString::number(Statut);
    const int fin = Tableur().Rows() - 1;
    for (int lig = 1; lig <= fin; ++lig) {
        if (Cel(lig, ColCart::Pipe) != pipe || Cel(lig, ColCart::Stream) != flux) continue;
        // A row that already has the code does not end the search; the first matching row with
        // another code is written, and the return stops there.
        if (Cel(lig, ColCart::Statut) == code) continue;
        Ecrit(lig, ColCart::Statut, code);
        for (const TexteStatut& t : kStatuts) {
            if (t.code != Statut) continue;
            TraceLog(-1, NoPipe, NoStream, QLatin1String(t.log) + SubAppelant, false, true);
            if (t.colonne10) Ecrit(lig, ColCart::LibStatut, QLatin1String(t.colonne10));
        }
        return;
    }
}

void Amp3dj1_SoundStopped(int16_t Index, int16_t NoStream) {
    // Its entry is traced for every stop, the one that comes while another is handled included.
    Procedure p(kArret);
    if (Index < 0 || Index >= NbPipesSortie) return;
    bool& enCours = ArretEnCoursPipe[size_t(Index)];
    QList<int16_t>& attente = ArretsEnAttente[size_t(Index)];
    if (enCours) {
        // When stream 2 stops while stream 1 of the pipe is being handled, it is only queued: this
        // inner call returns and the outer one handles 2 once it is done with 1. A stream already
        // waiting is not queued twice.
        if (!attente.contains(NoStream)) attente.append(NoStream);
        return;
    }
    enCours = true;
    TraiteArret(p, Index, NoStream);
    // The list is tested afresh after each stop, since handling one can add others; takeFirst
    // removes the entry beforehand, so a new stop of that same stream can queue again.
    while (!attente.isEmpty())
        TraiteArret(p, Index, attente.takeFirst());
    // Cleared only once the list is empty: any earlier, a nested stop would be handled inside the
    // running one.
    enCours = false;
}

void Amp3dj1_RangeLoopDone(int16_t Index, int16_t NoStream, int32_t) {
    Procedure p(kBoucle);
    const int lig = LigneFlux(Index, NoStream);
    if (lig == 0 || Cel(lig, ColCart::Loop) == QStringLiteral("1")) return;
    Amp3dj* a = Amp3dj1(Index);
    if (!a) return;
    // With a loop end of 12000 and a duration of 30000, the stream plays on from 12000 to 30000.
    const int32_t finBoucle = Nb(lig, ColCart::LoopEnd);
    const int32_t duree = Nb(lig, ColCart::Duree);
    const bool volumes = VersionControleDirectX >= 5.0f;
    float volume = 0;
    auto ligne = [&](const QString& t) { TraceLog(-1, Index, NoStream, t, false, true); };
    if (volumes) {
        // Read before PlaySoundRange and set again after it, even when that call fails, so that
        // the stream keeps the level it had in the loop.
        volume = a->StreamVolumeGet(NoStream, 1);
        ligne(QStringLiteral("PlaySoundRange: StreamVolumeGet: ") + Lib_DirectX::TexteReel(volume));
    }
    const int32_t r = a->PlaySoundRange(NoStream, finBoucle, duree);
    if (r != 0)
        AfficherErreurRURidaza(r, Index, NoStream, QStringLiteral("PlaySoundRange"), kBoucle, true);
    else
        p.Etape(6, [&] { CartoucheONAIR_OnTrigger(int16_t(lig), Index, NoStream); });
    if (!volumes) return;
    const int32_t v = a->StreamVolumeSet(NoStream, volume, 1);
    if (v != 0)
        AfficherErreurRURidaza(v, Index, NoStream, QStringLiteral("StreamVolumeSet"), kBoucle, true);
    else
        ligne(QStringLiteral("PlaySoundRange: StreamVolumeSet: ") + Lib_DirectX::TexteReel(volume));
}

// Both are reset together: a flag left true over an empty list would make later stops of the pipe
// wait with nothing to handle them.
void RAZEvenementsLecteurs() {
    ArretEnCoursPipe = {};
    ArretsEnAttente = {};
}
