// A pipe's back-end and device chosen on the audio page, and the re-initialisation of its engine.

#include "audio/choix_sorties.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/flux_web.h"
#include "audio/init_carte.h"
#include "audio/init_lecteurs.h"
#include "audio/lecteurs.h"
#include "audio/lib_directx.h"
#include "audio/peripheriques_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"

#include <QWidget>
#include <vector>

namespace {

const QString kReInit = QStringLiteral("FrmSetup:CommandReInitPipeOut_Click");
constexpr int kOuiNonQuestion = BoutonsMsg::OuiNon | BoutonsMsg::Question;

// Yes alone counts as consent; any other answer stops the caller.
bool Confirme(const QString& question) {
    return MessageBoiteSimple(question, kOuiNonQuestion, TitreSetup()) == ReponseMsg::Oui;
}

// A cart on air, paused on air included: the reset would cut it without a word.
bool UneCartoucheJoue() {
    for (int lig = 1; lig <= 32; ++lig) {
        const QString statut = CelluleCarte(lig, ColCart::Statut);
        if (statut == u"13" || statut == u"3" || statut == u"15") return true;
    }
    return false;
}

// Resets one player's engine and binds the players again. Nothing is touched until the on-air
// check and both questions have passed. Then the order matters: the pipe's streams are stopped,
// the engine reset, the output players bound again, then the pre-listen player, and last come the
// web stream and the bank list.
void ReInitLecteur(Procedure& p, int16_t Index) {
    if (UneCartoucheJoue()) {
        p.Etape(10, [&] {
            FeuillesPremierPlan(-1);
            MessageBoiteSimple(
                QStringLiteral("Cartouche en cours de jeu: Impossible de réinitialiser le moteur son."),
                BoutonsMsg::Exclamation, TitreSetup());
            FeuillesPremierPlan(0);
        });
        return;
    }
    if (!Confirme(QStringLiteral("Voulez-vous réinitialiser le moteur son ?"))) return;
    if (!Confirme(QStringLiteral("Ceci risque va couper les sons en cours de jeu. Continuer quand même ?")))
        return;
    // The four streams of this pipe are stopped before its engine is reset under them.
    for (int16_t s = 0; s < 4; ++s)
        p.Etape(40, [&] { DirectXOutStopSound(Index, s, 0); });
    // Declared outside the step that reads them because a later step binds the pre-listen player
    // with them. If nothing is saved they are device 0 and an empty name.
    int16_t preEcoute = 0;
    QString nomPreEcoute;
    p.Etape(50, [&] {
        preEcoute = int16_t(Val(LectureIni(NomFichierSettings(), QStringLiteral("PreEcoute"),
                                           QStringLiteral("Device"), QStringLiteral("0"))));
        nomPreEcoute = LectureIni(NomFichierSettings(), QStringLiteral("PreEcoute"),
                                  QStringLiteral("DeviceName"), QString());
    });
    const QString egal = QStringLiteral("=");
    TraceLogEncadre(-1, Index, -1, QStringLiteral("DirectX: ResetEngine |ResetControl |InitDJSystem: Start"),
                    egal, false);
    const quintptr fenetre = quintptr(FenetrePrincipale());
    // The reset is for the chosen pipe's engine, but the loop that follows covers all the output
    // pipes, not just this one.
    p.Etape(70, [&] {
        if (Amp3dj* a = Amp3dj1(Index)) a->ResetEngine();
    });
    // Each player binds again on its device by name, wherever the list has it now (or on the null
    // device standing in for the one it waits for).
    for (int16_t i = 0; i < NbPipesSortie; ++i)
        p.Etape(80, [&] {
            // Pipes on another back-end, or whose player was not initialised, are left alone.
            if (TypeSortiePipe[size_t(i)] == 1 && DirectXPlayer[size_t(i)].Initialise)
                if (Amp3dj* a = Amp3dj1(i)) RelieLecteur(*a, i, fenetre);
        });
    p.Etape(90, [&] {
        if (Amp3dj* a = Amp3dj1(IndexPreEcoute)) {
            // The saved name wins, because a device's number can change when the list does. The
            // number is used when no name was saved.
            if (nomPreEcoute.isEmpty())
                a->ResetControl(2, fenetre, preEcoute, preEcoute, preEcoute, preEcoute);
            else
                a->ResetControlNamed(2, fenetre, nomPreEcoute);
        }
    });
    // The reset player and every bound one were bound again: a web stream on one went with it.
    p.Etape(95, [&] {
        // A negative pipe matches neither test, and the range is checked before the table is
        // indexed. With the web stream on pipe 2 and a reset of pipe 0, the handling runs if
        // player 2 is initialised, since the loop above bound it again too.
        const int16_t web = PipeFluxWeb.Pipe;
        if (web == Index || (web >= 0 && web < NbPipesSortie && DirectXPlayer[size_t(web)].Initialise))
            FluxWebApresReInit();
    });
    p.Etape(100, [&] { Voisin<FenetreAudio>().ComboBanque_Click(); });
    TraceLogEncadre(-1, Index, -1, QStringLiteral("DirectX: ResetEngine |ResetControl |InitDJSystem: End"),
                    egal, false);
}

// The carts armed or on air on the pipe: their streams go with the old pipe.
std::vector<int16_t> CartouchesDuPipe(int16_t pipe) {
    // Rows run from 1 to 32 and carts from 0 to 31, hence the row less one: row 5 gives cart 4.
    // The pipe is compared as text because the cells hold text, and a blank stream cell means that
    // the cart has no stream there.
    std::vector<int16_t> cartes;
    const QString numero = QString::number(pipe);
    for (int lig = 1; lig <= 32; ++lig)
        if (CelluleCarte(lig, ColCart::Pipe) == numero &&
            !CelluleCarte(lig, ColCart::Stream).trimmed().isEmpty())
            cartes.push_back(int16_t(lig - 1));
    return cartes;
}

// Releases and allocates again one card pipe, with the carts on it disarmed before and, if the
// setting asks for it, armed again after. Both questions come before any change.
void ReInitCarte(Procedure& p, int16_t Index) {
    if (!Confirme(QStringLiteral("Voulez-vous réinitialiser le pipe ?"))) return;
    if (!Confirme(QStringLiteral("Ceci risque de couper des sons en cours de jeu. Continuer quand même ?")))
        return;
    TraceLog(-1, Index, -1, QStringLiteral("ReInit Pipe |OUT"), false, true);
    // Taken before the disarming, since the same list serves to arm the carts again at the end.
    const std::vector<int16_t> cartes = CartouchesDuPipe(Index);
    // The carts must leave the pipe before it is released, as their streams belong to it.
    for (int16_t c : cartes)
        p.Etape(35, [&] { Voisin<MachineAudio>().CartoucheDesarmer(c); });
    PCXPipeOutRecord& pipe = PCXPipeOut[size_t(Index)];
    // A pipe that is not allocated has nothing to release and goes straight to the new allocation,
    // so this command can also bring up a pipe whose earlier allocation failed.
    if (pipe.PipeAlloue) {
        p.Etape(40, [&] { RetourTOOL = HandleZEDOvuda->TOOLReleasePipe(pipe.PipeHandle, 0); });
        // Zero is the failure status. The function then stops with the pipe still marked as
        // allocated and its handle kept, and the carts of the list stay disarmed.
        if (RetourTOOL == 0) {
            GestionErreurZEDOvuda(Index, kReInit, QStringLiteral("TOOLReleasePipe |OUT"));
            return;
        }
        // Cleared at once so that the released handle is not taken for a live one.
        pipe.PipeAlloue = false;
        pipe.PipeHandle = 0;
    }
    p.Etape(60, [&] { InitGeneralZEDOvudaPipeOut(Index); });
    p.Etape(70, [&] {
        // The allocation reports its outcome through PipeAlloue alone, so the flag is read again
        // here, after the step above.
        if (PCXPipeOut[size_t(Index)].PipeAlloue) InitGeneralZEDOvudaPipeOutSoundInit(Index);
    });
    // Without this box ticked the carts stay disarmed and the operator arms them again.
    if (!Setup().CheckComportement[1].Cochee()) return;
    for (int16_t c : cartes)
        p.Etape(80, [&] { Voisin<MachineAudio>().CartoucheArmer(c); });
}

} // namespace

// Falls back to a fixed title while the settings window does not exist, so the message boxes have
// a caption in either case.
QString TitreSetup() {
    QWidget* f = Setup().Fenetre;
    return f ? f->windowTitle() : QStringLiteral("Setup");
}

// Starts the set-up of the back-end picked in the pipe's list: position 1 is the player, 2 the
// card. Any other position, no selection included, goes to the default branch. The index is
// checked first because the tables are indexed without a check.
void ComboNatureTranche_Click(int16_t Index) {
    Procedure p(QStringLiteral("FrmSetup:ComboNatureTranche_Click"));
    if (Index < 0 || Index > 3) return;
    FrmSetup& s = Setup();
    switch (s.ComboNatureTranche[size_t(Index)].ListIndex()) {
    case 1:
        // Item 7 of the behaviour list is loaded from the settings before the player set-up runs.
        // A missing key reads as 0, which leaves the item unselected.
        p.Etape(10, [&] {
            s.ListeComportement.DefinitSelectionne(
                7, Val(LectureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                                  QStringLiteral("DirectXActivationDifferee"), QStringLiteral("0"))) != 0);
        });
        p.Etape(11, [&] { InitDirectXOut(Index, false); });
        break;
    case 2:
        p.Etape(20, [&] { InitZEDOvudaOut(Index); });
        break;
    default:
        p.Etape(30, [&] { GestionCartesPCXOut(Index, false); });
        break;
    }
}

// Notes the position picked in the device list, in the table of the back-end shown. No player or
// card call is made here.
void ComboPeripherique_Click(int16_t Index) {
    Procedure p(QStringLiteral("FrmSetup:ComboPeripherique_Click"));
    if (Index < 0 || Index > 3) return;
    FrmSetup& s = Setup();
    const int16_t position = int16_t(s.ComboPeripherique[size_t(Index)].ListIndex());
    switch (s.ComboNatureTranche[size_t(Index)].ListIndex()) {
    case 1:
        // Another device chosen ends the wait for the saved one: the save then keeps the choice.
        if (position != DirectXPlayer[size_t(Index)].NoPeripherique)
            DirectXPlayer[size_t(Index)].PeripheriqueAttendu.clear();
        // Stored after the comparison above: the other way round the two would always be equal and
        // the awaited device would never be cleared.
        DirectXPlayer[size_t(Index)].NoPeripherique = position;
        break;
    case 2:
        PeripheriquePCXOut[size_t(Index)] = position;
        break;
    default:
        break;
    }
}

// Goes by the back-end recorded in TypeSortiePipe, not by the position shown in the page's list. A
// pipe of any other type, or a card pipe without its library, is left as it is.
void CommandReInitPipeOut_Click(int16_t Index) {
    Procedure p(kReInit);
    if (Index < 0 || Index > 3) return;
    if (TypeSortiePipe[size_t(Index)] == 1)
        ReInitLecteur(p, Index);
    else if (TypeSortiePipe[size_t(Index)] == 2 && ZEDOvudaDisponible && HandleZEDOvuda)
        ReInitCarte(p, Index);
}
