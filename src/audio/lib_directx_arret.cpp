// Stopping and closing player-control streams, and the end of their sound.

#include "audio/erreurs_player.h"
#include "audio/lib_directx.h"
#include "audio/lib_directx_commun.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"

using namespace Lib_DirectX;

// A stop has two outcomes: without a fade the stream is closed before the return, with one only
// the request and its due time are recorded. If the control refuses the stop, no close is asked
// for at all.
bool DirectXOutStopSound(int16_t NoPipe, int16_t NoStream, int32_t FadeOutDuration) {
    const QString sub = QStringLiteral("Lib_DirectX:DirectXOutStopSound");
    Procedure p(sub);
    if (!FluxValide(NoPipe, NoStream, false, sub)) return false;
    Log(NoPipe, NoStream, QStringLiteral("StopSound: Start |Sub: ") + sub);
    // The control fades the stream out over the cart's fade-out itself, as a card pipe does.
    const int32_t r =
        Appel(NoPipe, [&](Amp3dj& a) { return a.StopSound(NoStream, std::max(FadeOutDuration, 0)); });
    Log(NoPipe, NoStream, QStringLiteral("StopSound: End |Sub: ") + sub);
    if (r != 0) {
        // ErreurInconnue is the one code kept out of the error report; the procedure still answers
        // false for it.
        if (r != CodesPlayer::ErreurInconnue)
            AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("StopSound"), sub, true);
        return false;
    }
    if (!ApplicationEnFermeture)
        Log(NoPipe, NoStream,
            QStringLiteral("Sound stopped |FadeOutDuration:") + QString::number(FadeOutDuration) +
                QStringLiteral(" ms"));
    if (FadeOutDuration >= 1) {
        // A tick of 0 means that no close is waiting. A second stop during the fade moves the due
        // time without counting the stream twice: a stop at tick 10000 with a 2000 ms fade is due
        // at 12000, another at 11000 with 500 ms makes it 11500, and NbFermeturesEnAttente has
        // gone up by one only.
        int64_t& tick = TickFermetureStream[size_t(NoPipe)][size_t(NoStream)];
        const bool dejaEnAttente = tick != 0;
        tick = GetTickCount64() + FadeOutDuration;
        FermetureDemandee[size_t(NoPipe)][size_t(NoStream)] = true;
        if (!dejaEnAttente) ++NbFermeturesEnAttente;
    } else {
        // The request must be set before the call, since DirectXOutCloseSound returns at once
        // without it. The result of that close is not passed on: the stop itself has succeeded.
        FermetureDemandee[size_t(NoPipe)][size_t(NoStream)] = true;
        DirectXOutCloseSound(NoPipe, NoStream);
    }
    return true;
}

bool DirectXOutCloseSound(int16_t NoPipe, int16_t NoStream) {
    const QString sub = QStringLiteral("Lib_DirectX:DirectXOutCloseSound");
    Procedure p(sub);
    if (!FluxValide(NoPipe, NoStream, false, sub)) return false;
    // Having nothing to close counts as success, so callers may ask again freely.
    if (!FermetureDemandee[size_t(NoPipe)][size_t(NoStream)]) return true;
    bool resultat = true;
    Log(NoPipe, NoStream, QStringLiteral("CloseSound: Start |Sub: ") + sub);
    const int32_t r = Appel(NoPipe, [&](Amp3dj& a) { return a.CloseSound(NoStream); });
    Log(NoPipe, NoStream, QStringLiteral("CloseSound: End |Sub: ") + sub);
    if (r != 0) {
        resultat = false;
        // While the program shuts down a refused close goes unreported, though the answer is still
        // false.
        if (!ApplicationEnFermeture)
            AfficherErreurRURidaza(r, NoPipe, NoStream, QStringLiteral("CloseSound"), sub, false);
    } else {
        Log(NoPipe, NoStream, QStringLiteral("Close Sound"));
        if (!ApplicationEnFermeture) Voisin<EditeurAudio>().RAZTeteDeLectureStartForm(-1, NoPipe, NoStream);
    }
    // Cleared after a failure as well: the close is not tried again until another stop asks for
    // it.
    FermetureDemandee[size_t(NoPipe)][size_t(NoStream)] = false;
    return resultat;
}

void DirectXOutSoundDone(int16_t NoPipe, int16_t NoStream) {
    const QString sub = QStringLiteral("Lib_DirectX:DirectXOutSoundDone");
    Procedure p(sub);
    if (!FluxValide(NoPipe, NoStream, false, sub)) return;
    Lib_DirectX::CheckStreamStatus(NoPipe, NoStream, 16, sub);
    const int lig = LigneDuFlux(NoPipe, NoStream);
    // The stream may belong to no cart; the status line above is then all that its end leaves.
    if (lig < 1) return;
    const int16_t cartouche = int16_t(lig - 1);
    EcritCelluleCarte(lig, ColCart::Contact, QString());
    Voisin<MurAudio>().AfficheDureeDeJeuCartouche(cartouche);
    Voisin<MachineAudio>().CartoucheONAIR_Off(cartouche, NoPipe, NoStream, 0, false, sub);
    // The cart has left the air by now, linked or not; what follows only decides whether the next
    // one starts from here.
    if (CelluleCarte(lig, ColCart::Link) != QLatin1String("1")) return;
    // For the end and start-next points, 0 means none was set. With a duration of 180000, an end
    // of 0 or 180000 and a start-next of 0 chain here; a start-next of 175000 does not, because
    // the next cart was due before the sound ended.
    const double duree = Val(CelluleCarte(lig, ColCart::Duree));
    const double fin = Val(CelluleCarte(lig, ColCart::EndPos));
    const double suivant = Val(CelluleCarte(lig, ColCart::StartNext));
    // A cart with an earlier end or start-next point is chained by its triggers instead.
    if ((fin == 0 || fin == duree) && (suivant == 0 || suivant == duree))
        Voisin<MachineAudio>().PlayNext(NoPipe, cartouche, sub);
}

namespace Lib_DirectX {

// The code only picks the text of a log line; no cart or stream state changes here.
void CheckStreamStatus(int16_t NoPipe, int16_t NoStream, int16_t statut, const QString& appelant) {
    Procedure p(appelant + QStringLiteral(":Lib_DirectX:CheckStreamStatus"));
    if (NoPipe == IndexPreEcoute && NoStream == 0) return;
    QString texte;
    switch (statut) {
    case 3:
    case 13:
        texte = QStringLiteral("Sound playing |Sub: ");
        break;
    case 11:
        texte = QStringLiteral("Sound closed |Sub: ");
        break;
    case 12:
        texte = QStringLiteral("Sound loaded |Sub: ");
        break;
    case 15:
        texte = QStringLiteral("Sound paused |Sub: ");
        break;
    case 16:
        texte = QStringLiteral("Sound done |Sub: ");
        break;
    case 17:
        texte = QStringLiteral("Stream stopped |Sub: ");
        break;
    default:
        return;
    }
    Log(NoPipe, NoStream, texte + appelant);
}

} // namespace Lib_DirectX
