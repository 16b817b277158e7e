/*
 * Fills the hook tables VoisinsAudio, VoisinsPlayers and VoisinsMachine, and the duration probe's
 * hook, with thin lambdas that forward to the playing-cart procedures. The hooks are assigned
 * outright, replacing what they held, except the two cart-table cell hooks, which are filled only
 * while they are empty.
 */
#include "main_window/installation_suite.h"

#include "audio/declencheurs.h"
#include "audio/voisins_carte.h"
#include "audio/voisins_players.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "main_window/armement.h"
#include "main_window/declencheurs_cue.h"
#include "main_window/demarrage_antenne.h"
#include "main_window/duree_son.h"
#include "main_window/enchainement.h"
#include "main_window/etats_cartouche.h"
#include "main_window/evenements_lecteurs.h"
#include "main_window/voisins_suite.h"

void InstalleMachineEtatsSuite() {
    // The frequency is handed on by reference, so what the probe writes there reaches the caller's
    // own variable.
    VerificationDureeSon = [](const QString& fichier, int32_t& frequence) {
        return FrmMain::VerificationDureeSon(fichier, frequence);
    };
    VoisinsAudio.TriggerRemove = [](int16_t p, int16_t s, int16_t k, bool raz, const QString& sub) {
        TriggerRemove(p, s, k, raz, sub);
    };
    VoisinsAudio.PlayNext = [](int16_t p, int16_t c, const QString& sub) { PlayNext(p, c, sub); };
    VoisinsAudio.CartoucheONAIR_OnTrigger = [](int16_t lig, int16_t p, int16_t s) {
        CartoucheONAIR_OnTrigger(lig, p, s);
    };
    VoisinsAudio.CheckStreamStatus = [](int16_t p, int16_t s, int16_t st, const QString& sub) {
        CheckStreamStatus(p, s, st, sub);
    };
    VoisinsPlayers.Amp3dj1_SoundStopped = [](int16_t i, int16_t s) { Amp3dj1_SoundStopped(i, s); };
    VoisinsPlayers.Amp3dj1_TriggerReached = [](int16_t i, int16_t s, int16_t k) {
        Amp3dj1_TriggerReached(i, s, k);
    };
    VoisinsPlayers.Amp3dj1_RangeLoopDone = [](int16_t i, int16_t s, int32_t v) {
        Amp3dj1_RangeLoopDone(i, s, v);
    };
    // The first half of the state machine: starts, arming, the armed queues and the states.
    VoisinsMachine.CartoucheONAIR_On = [](int16_t c, int16_t p, int16_t s, bool stopper, const QString& sub) {
        return FrmMain::CartoucheONAIR_On(c, p, s, stopper, sub);
    };
    // FrmMain::CartoucheArmer answers with a number, and only -1 counts as success here. The
    // hook's fourth argument is dropped: true is passed in its place whatever the caller gave.
    VoisinsMachine.CartoucheArmer = [](int16_t lig, int16_t c, int16_t s, int16_t) {
        return FrmMain::CartoucheArmer(lig, c, s, true) == -1;
    };
    // The list holds at most one cart, the head of the pipe's queue; a negative head gives an
    // empty list. A caller must not take its length for the length of the queue.
    VoisinsMachine.ListeArmement = [](int16_t p) {
        const int16_t tete = FrmMain::TeteListeArmement(p);
        return tete >= 0 ? QList<int16_t>{tete} : QList<int16_t>{};
    };
    VoisinsMachine.GestionEtatCartoucheLastOnAir = [](int16_t p) {
        FrmMain::GestionEtatCartoucheLastOnAir(p);
    };
    VoisinsMachine.GestionEtatCartouche = [](int16_t c, int16_t e, bool look) {
        FrmMain::GestionEtatCartouche(c, e, look);
    };
    // The card back-end reads and writes the cart table through these.
    if (!VoisinsAudio.Cellule)
        VoisinsAudio.Cellule = [](int lig, int col) { return Tableur().TextMatrix(lig, col); };
    // Tested apart from the read hook, so one set earlier is kept even when the other is still to
    // be filled.
    if (!VoisinsAudio.EcritCellule)
        VoisinsAudio.EcritCellule = [](int lig, int col, const QString& t) {
            Tableur().DefinitTextMatrix(lig, col, t);
        };
}
