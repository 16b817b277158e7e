/*
 * Carries out the accessories' menu commands, chosen by the entry's name, and tells which of these
 * entries are shown checked. The internet check and the session lock go through interfaces held in
 * replaceable pointers; while a pointer is null, the command uses the real implementation. The
 * dispatcher's return value says whether the entry belongs here, not whether its command
 * succeeded.
 */
#include "accessories/commandes_menu.h"

#include "accessories/frm_about.h"
#include "accessories/frm_clock.h"
#include "accessories/frm_note.h"
#include "accessories/frm_pitch.h"
#include "accessories/frm_start_box.h"
#include "accessories/verrous_menu.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "mail/frm_mail.h"
#include "platform/session/session.h"

#include <QNetworkInformation>

namespace {

class SondeReelle final : public SondeInternet {
public:
    // Without a backend to ask, the station counts as online: the mail window then says what fails.
    bool Connecte() override {
        // The existing instance is tested first, so a backend is loaded only if none is there yet.
        if (!QNetworkInformation::instance() &&
            !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            TraceLog(-1, -1, -1,
                     QStringLiteral("Etat de la connexion internet inconnu: poste supposé connecté"), false,
                     true);
            return true;
        }
        // Unknown reachability counts as connected, like a missing backend. A machine that is
        // disconnected, or reaches only its local network or site, counts as offline.
        const auto etat = QNetworkInformation::instance()->reachability();
        return etat == QNetworkInformation::Reachability::Online ||
               etat == QNetworkInformation::Reachability::Unknown;
    }
};

class VerrouReel final : public VerrouSession {
public:
    // An empty string means the lock was accepted. A refusal without a reason becomes "refus", or
    // the caller would take it for success.
    QString Verrouille() override {
        const session::Answer r = session::LockSession();
        return r.accepted ? QString() : (r.error.isEmpty() ? QStringLiteral("refus") : r.error);
    }
};

// Returns the pointer by reference, so the install function can replace it and the commands read
// the current one.
SondeInternet*& Sonde() {
    static SondeInternet* sonde = nullptr;
    return sonde;
}
VerrouSession*& Verrou() {
    static VerrouSession* verrou = nullptr;
    return verrou;
}

// The index handed to MnU09Lock_Click, or -1 when the entry is not one of the locks.
int16_t IndexVerrou(const QString& entree) {
    if (entree == u"MnU09_VerrouOptions") return 0;
    if (entree == u"MnU09_VerrouImports") return 1;
    if (entree == u"MnU09_VerrouBanque") return 2;
    return -1;
}

// The entry's data: the note's code, then the caption of the cart's artist or title.
void Note(bool artiste, const QVariant& donnee) {
    // value() gives an empty string past the end of the list, so short or absent data does not
    // read out of bounds.
    const QStringList d = donnee.toStringList();
    const QString fichier = FichierNote(artiste, d.value(0));
    if (!fichier.isEmpty()) AfficherNote(d.value(1), fichier);
}

} // namespace

// Only the pointer is kept: the caller still owns the object and must keep it alive until another
// is installed. Null brings back the real check.
void InstalleSondeInternet(SondeInternet* sonde) {
    Sonde() = sonde;
}
void InstalleVerrouSession(VerrouSession* verrou) {
    Verrou() = verrou;
}

// connecte starts false, so the mail window opens only after the check has answered yes.
void Mail() {
    Procedure p(QStringLiteral("FrmMenu:Mail"));
    static SondeReelle reelle;
    bool connecte = false;
    p.Etape(10, [&] { connecte = (Sonde() ? Sonde() : &reelle)->Connecte(); });
    if (connecte)
        p.Etape(20, [] { FrmMail::Affiche(); });
    else
        p.Etape(30, [] {
            MessageBoite(QStringLiteral("Le poste n'est pas connecté à internet"), BoutonsMsg::Critique,
                         TitreFenetrePrincipale());
        });
}

// The attempt is logged before it is made, so the log shows the request even when the lock is
// refused. reel is static, which lets the captureless step below use it.
void Mnu01LockStation_Click() {
    Procedure p(QStringLiteral("FrmMenu:Mnu01LockStation_Click"));
    static VerrouReel reel;
    p.Etape(10, [] {
        TraceLogEncadre(-1, -1, -1, QStringLiteral("LockWorkStation"), QStringLiteral("="), false);
    });
    // A refusal (no session manager on the system bus, a policy) is the command's error: reported to the
    // log and to the incident list, where the operator sees that the station stayed unlocked.
    p.Etape(20, [] {
        const QString refus = (Verrou() ? Verrou() : &reel)->Verrouille();
        if (!refus.isEmpty())
            throw ErreurVB(NumErreur::PermissionRefusee, QStringLiteral("LockWorkStation refusé: ") + refus);
    });
}

// The lock entries are tried last, by index. Their data is the requested state as a number, and -1
// is passed when the entry carries none. False leaves the entry for the caller to handle
// elsewhere.
bool CommandeMenuAccessoires(const QString& entree, const QVariant& donnee) {
    if (entree == u"Mnu01_Pitch")
        Tente([] { FrmPitch::BasculeVisibilite(); });
    else if (entree == u"Mnu01_StartBox")
        FrmStartBox::MnuStartBox_Click();
    else if (entree == u"Mnu01_Horloge")
        Tente([] { FrmClock::MnuHorloge_Click(); });
    else if (entree == u"Mnu05_APropos")
        Tente([] { FrmAbout::Affiche(nullptr); });
    else if (entree == u"Mnu01_Mail")
        Mail();
    else if (entree == u"Mnu01_VerrouillerStation")
        Mnu01LockStation_Click();
    else if (entree == u"Mnu04_NotesArtiste" || entree == u"Mnu04_NotesTitre")
        Tente([&] { Note(entree == u"Mnu04_NotesArtiste", donnee); });
    else if (const int16_t verrou = IndexVerrou(entree); verrou >= 0)
        MnU09Lock_Click(verrou, static_cast<int16_t>(donnee.isValid() ? donnee.toInt() : -1));
    else
        return false;
    return true;
}

// False means either unchecked or not an entry known here; the caller cannot tell the two apart.
// The pitch window is tested for null before its visibility is read, so an unloaded one shows as
// unchecked.
bool EntreeMenuCocheeAccessoires(const QString& entree) {
    if (entree == u"Mnu01_Horloge") return HorlogeAffichee;
    if (entree == u"Mnu01_StartBox") return CocheStartBox;
    if (entree == u"Mnu01_Pitch") return FrmPitch::Chargee() && FrmPitch::Chargee()->isVisible();
    return false;
}
