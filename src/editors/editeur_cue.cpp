/*
 * Keeps at most one editor window alive and passes the program's requests on to it. A guarded
 * pointer holds the instance, and the label, play and stop functions look it up on each call,
 * doing nothing to a window that is not loaded, so callers need no test of their own.
 */
#include "editors/editeur_cue.h"

#include "editors/frm_start.h"
#include "foundation/fenetres.h"
#include "wall/appels_interaction.h"

#include <QPointer>

namespace {

QPointer<FrmStart>& Instance() {
    static QPointer<FrmStart> fenetre;
    return fenetre;
}

} // namespace

FrmStart* FenetreEditeur() {
    return Instance().data();
}

void ChargeEditeur() {
    if (Instance()) return;
    auto* fenetre = new FrmStart(FenetrePrincipale());
    // Stored before Form_Load, so code run by the load already finds the window.
    Instance() = fenetre;
    fenetre->Form_Load();
    fenetre->show();
}

void DechargeEditeur() {
    FrmStart* fenetre = Instance().data();
    if (!fenetre) return;
    // Cleared first, so a second unload request made during Form_Unload returns at once.
    Instance() = nullptr;
    fenetre->Form_Unload();
    fenetre->hide();
    fenetre->deleteLater();
}

void LabelEditeurModifie(const QString& label, const QString& texte) {
    if (FrmStart* f = FenetreEditeur()) f->LabelModifie(label, texte);
}

void EcritTeteLecture(const QString& texte) {
    // The mailbox is written even when no window is loaded.
    Mur::FrmStart.LabelTeteLecture = texte;
    LabelEditeurModifie(QStringLiteral("LabelTeteLecture"), texte);
}

bool PreEcouteEditeurEnCours() {
    const FrmStart* f = FenetreEditeur();
    return f && f->StopMontre(0);
}

void PlaySongEditeur(int16_t index, int32_t debut) {
    if (FrmStart* f = FenetreEditeur()) f->PlaySong(index, debut);
}

void StopSongEditeur() {
    if (FrmStart* f = FenetreEditeur()) f->StopSong();
}
