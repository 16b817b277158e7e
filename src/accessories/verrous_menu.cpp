/*
 * Sets a password lock that is off and lifts one that is on, for an option kind or for a single
 * bank. MnU09Lock_Click checks its arguments, reads the lock's flag in memory and goes to Pose or
 * Leve. Both ask for the password, write the lock's value through Stocke, then have GestionLock
 * change the lock and show the text it returns. An empty answer ends either path with nothing
 * written.
 */
#include "accessories/verrous_menu.h"

#include "foundation/boites_messages.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/mot_de_passe.h"
#include "foundation/registre.h"
#include "foundation/seams.h"
#include "foundation/verrous.h"
#include "platform/registry/registry.h"

namespace {

const QString TitreSaisie = QStringLiteral("Mot de passe");
const QString ValeurMotDePasse = QStringLiteral("PW");

void Message(const QString& texte, int icone) {
    MessageBoiteSimple(texte, BoutonsMsg::OK | icone | BoutonsMsg::PremierPlan, TitreFenetrePrincipale());
}

// Writes the lock's stored value; a refusal of the store is reported as the command's error, the one
// the disk gives included: the command waits for its write, the wall going on meanwhile.
void Stocke(const QString& cle, const QString& valeur) {
    EcrituresAttendues attente = EcrituresAttendues::DuNatif(FichierRegistre());
    int32_t code =
        Reg_SetValue(registry::HKEY_LOCAL_MACHINE, cle, ValeurMotDePasse, valeur, registry::REG_SZ);
    // Attend() is called only when Reg_SetValue gave 0; a failed wait becomes ERROR_CANTWRITE, so
    // both kinds of refusal leave by the same throw.
    if (code == 0 && !attente.Attend()) code = registry::ERROR_CANTWRITE;
    if (code != 0)
        throw ErreurVB(code, QStringLiteral("Registre: écriture de ") + cle + QStringLiteral(" refusée"));
}

void Pose(Procedure& p, int16_t quoi, int16_t banque, const QString& cle) {
    QString premiere, seconde;
    p.Etape(10, [&] {
        premiere = InputBoxPW(QStringLiteral("Saisissez le mot de passe\nCe mot de passe sera demandé pour "
                                             "déverrouiller\nMémorisez le correctement"),
                              TitreSaisie);
    });
    if (premiere.trimmed().isEmpty()) return;
    p.Etape(20, [&] { seconde = InputBoxPW(QStringLiteral("Confirmez votre saisie"), TitreSaisie); });
    // "*" is the value Leve stores for a lifted lock, so it is not taken as a password. A
    // confirmation made of spaces is not empty here and goes on to the comparison, which reports
    // it as different.
    if (seconde.isEmpty() || premiere.trimmed() == u"*") return;
    if (premiere.trimmed() != seconde.trimmed()) {
        p.Etape(30, [] {
            Message(QStringLiteral("Erreur de mot de passe: confirmation différente du mot de passe saisi"),
                    BoutonsMsg::Critique);
        });
        return;
    }
    // The store is written before the flag; a failed write is reported and the lock holds for the run.
    p.Etape(40, [&] { Stocke(cle, VerificateurMotDePasse(premiere)); });
    p.Etape(50, [&] { Message(GestionLock(quoi, banque, true), BoutonsMsg::Information); });
}

void Leve(Procedure& p, int16_t quoi, int16_t banque, const QString& cle) {
    QString stocke, saisie;
    p.Etape(60, [&] { Reg_GetValue(registry::HKEY_LOCAL_MACHINE, cle, ValeurMotDePasse, stocke); });
    p.Etape(70, [&] {
        saisie = InputBoxPW(
            QStringLiteral(
                "Saisissez le mot de passe mémorisé\nCe mot de passe est nécessaire pour déverrouiller"),
            TitreSaisie);
    });
    if (saisie.trimmed().isEmpty()) return;
    // What Pose stored is the result of VerificateurMotDePasse, not the password, so the entry
    // cannot simply be compared with it as text.
    if (!MotDePasseCorrespond(saisie, stocke)) {
        p.Etape(80, [] { Message(QStringLiteral("Erreur de mot de passe"), BoutonsMsg::Critique); });
        return;
    }
    // The store is written before the lock changes, in the same order as in Pose.
    p.Etape(90, [&] { Stocke(cle, QStringLiteral("*")); });
    p.Etape(100, [&] { Message(GestionLock(quoi, banque, false), BoutonsMsg::Information); });
}

} // namespace

void MnU09Lock_Click(int16_t index, int16_t banque) {
    Procedure p(QStringLiteral("FrmMenu:MnU09Lock_Click"));
    // This range check must come before index is used in VerrousOptions and in the key.
    if (index < GenreVerrou::Options || index > GenreVerrou::Banque) return;
    const bool parBanque = index == GenreVerrou::Banque;
    if (parBanque && (banque < 0 || banque >= int16_t(VerrousBanques.size()))) return;
    // The bank counts only for a bank lock; for the other kinds it is neither checked nor used,
    // and 0 keeps their key the same whatever bank is passed.
    const int16_t b = parBanque ? banque : int16_t(0);
    const bool pose = parBanque ? VerrousBanques[size_t(b)] : VerrousOptions[size_t(index)];
    const QString cle = CleVerrou(index, b);
    if (pose)
        Leve(p, index, b, cle);
    else
        Pose(p, index, b, cle);
}
