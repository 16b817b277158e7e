#include "gpio/lien_wheatstone.h"

#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "network/messages_udp.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gpio {

namespace {

constexpr int kLignesListeWheatstone = 1000;
constexpr int kBoitesWheatstone = 32;
// The SLIO lines the program has a use for (its contact tables and combos): no more are subscribed,
// whatever count the desk answers.
constexpr int32_t kLignesSLIO = NbEntreesWheatstone;
constexpr int64_t kAttenteMs = 5000;
constexpr int kPeriodeMaintien = 30000;
// A message without its ">" is dropped once it reaches this size.
constexpr int kLongueurMaxMessage = 4096;
// Messages handled between two turns of the event loop: a few milliseconds of work.
constexpr int kMessagesParTranche = 200;
constexpr int32_t kNoirWheatstone = 0;
constexpr int32_t kRougeWheatstone = 255;
constexpr int32_t kErreurIgnoree = 11103;

void LogWheatstone(const QString& texte, bool versIncidents = false) {
    TraceLog(-1, -1, -1, texte, versIncidents, true);
}

// The leading decimal number of a text, blanks ignored; 0 when there is none. A number beyond the
// 32-bit range is held at its nearest end, so that no text the desk sends overflows the conversion.
int32_t Nombre(const QString& texte) {
    const double valeur = Val(texte);
    if (!std::isfinite(valeur)) return 0;
    return static_cast<int32_t>(std::clamp(valeur, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

} // namespace

LienWheatstone::LienWheatstone() : recus_(kMessagesParTranche, [this](Recu& r) { Traite(r); }) {
    timer_.setInterval(kPeriodeMaintien);
    connect(&timer_, &QTimer::timeout, this, &LienWheatstone::TimerWheatstone_Timer);
    connect(&socket_, &sockets::Winsock::Connexion, this, [this] { EtatChange(Connecte); });
    // The desk's closing comes after the messages it sent before.
    connect(&socket_, &sockets::Winsock::Fermeture, this, [this] {
        recus_.Ajoute(Recu{Recu::Genre::Fermeture, {}});
        recus_.Traite();
    });
    connect(&socket_, &sockets::Winsock::Error, this, &LienWheatstone::SocketError);
    connect(&socket_, &sockets::Winsock::DataArrival, this, [this] { Receive(); });
    Setup().LabelEtatWheatstone.Definit(QStringLiteral("Déconnecté"), kRougeWheatstone);
}

LienWheatstone::~LienWheatstone() {
    socket_.disconnect(this);
}

LienWheatstone::Etat LienWheatstone::EtatConnexion() const {
    switch (socket_.State()) {
    case sockets::EtatSocket::Connecte:
        return Connecte;
    case sockets::EtatSocket::Resolution:
    case sockets::EtatSocket::Connexion:
        return Connexion;
    case sockets::EtatSocket::Fermeture:
        return Fermeture;
    default:
        return Ferme;
    }
}

void LienWheatstone::CheckGPIOWheatstone_Click() {
    FrmSetup& s = Setup();
    const bool actif = s.CheckGPIOWheatstone[0].Cochee();
    for (Controle& c : s.CommandGPIOWheatstone)
        c.DefinitActive(actif);
    for (ControleTexte& t : s.TexteGPIOWheatstone)
        t.DefinitActive(actif);
}

void LienWheatstone::CommandGPIOWheatstone_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:CommandGPIOWheatstone_Click"));
    FrmSetup& s = Setup();
    if (!s.CheckGPIOWheatstone[0].Cochee()) return;
    switch (index) {
    case 0:
        Connecter();
        break;
    case 1:
        p.Etape(20, [&] { Envoie(s.TexteGPIOWheatstone[2].Texte()); });
        break;
    case 2:
        Deconnecter();
        break;
    default:
        break;
    }
}

void LienWheatstone::Envoie(const QString& texte) {
    socket_.SendData(texte + QStringLiteral("\r\n"));
}

void LienWheatstone::Deconnecter() {
    Procedure p(QStringLiteral("FrmSetup:CommandGPIOWheatstone_Click"), Procedure::Trace::Aucune);
    const bool ouvert = socket_.State() != sockets::EtatSocket::Ferme;
    // The desk's messages still waiting are not acted on once the operator closed the link.
    recus_.Vide();
    p.Etape(10, [&] { socket_.Close(); });
    connecte_ = false;
    if (ouvert) EtatChange(Ferme);
    Setup().LabelEtatWheatstone.Definit(QStringLiteral("Déconnecté"), kRougeWheatstone);
    LogWheatstone(QStringLiteral("Wheatstone: Blade: Disconnected"));
    timer_.stop();
}

void LienWheatstone::Connecter() {
    Procedure p(QStringLiteral("FrmSetup:CommandGPIOWheatstone_Click"), Procedure::Trace::Aucune);
    FrmSetup& s = Setup();
    if (connecte_) Deconnecter();
    Cede();
    const QString adresse = s.TexteGPIOWheatstone[0].Texte();
    const QString port = s.TexteGPIOWheatstone[1].Texte();
    LogWheatstone(QStringLiteral("Wheatstone: Blade: Try to connect: ") + adresse + u':' + port);
    if (adresse.trimmed().isEmpty()) return;
    // A socket left in its error state by a failed attempt, or closed by the peer, is closed first.
    if (socket_.State() != sockets::EtatSocket::Connexion && socket_.State() != sockets::EtatSocket::Connecte)
        p.Etape(40, [&] { socket_.Close(); });
    if (p.Etape(50, [&] { socket_.Connect(adresse.trimmed(), Nombre(port)); })) EtatChange(Connexion);
    int64_t t0 = GetTickCount64();
    while (!connecte_) {
        CedeJusqua(t0 + kAttenteMs + 1);
        if (GetTickCount64() - t0 > kAttenteMs) {
            LogWheatstone(QStringLiteral("Wheatstone: Err: Blade: 0: TimeOut"));
            break;
        }
    }
    if (!connecte_) {
        LogWheatstone(QStringLiteral("Wheatstone: Err: Blade: Unable to connect: ") + adresse + u':' + port,
                      true);
        return;
    }
    timer_.start();
    s.LabelEtatWheatstone.Definit(QStringLiteral("Connecté"), kNoirWheatstone);
    nbLignes_ = 0;
    p.Etape(90, [&] { Envoie(QStringLiteral("<SYS?SLIO>")); });
    t0 = GetTickCount64();
    while (nbLignes_ <= 0 && connecte_) {
        CedeJusqua(t0 + kAttenteMs + 1);
        if (GetTickCount64() - t0 > kAttenteMs) break;
    }
    const int32_t lignes = std::min(nbLignes_, kLignesSLIO);
    for (int32_t n = 1; n <= lignes; ++n)
        if (!p.Etape(110, [&] { Envoie(QStringLiteral("<SLIOSUB:%1|LVL:1>").arg(n)); })) break;
}

void LienWheatstone::TimerWheatstone_Timer() {
    Procedure p(QStringLiteral("FrmSetup:TimerWheatstone_Timer"), Procedure::Trace::Aucune);
    const Etat etat = EtatConnexion();
    if (etat == Ferme || etat == Fermeture) {
        CommandGPIOWheatstone_Click(0);
        return;
    }
    p.Etape(20, [&] { Envoie(QStringLiteral("<SYS?SLIO>")); });
}

void LienWheatstone::EtatChange(Etat etat) {
    QString message;
    switch (etat) {
    case Ferme:
        connecte_ = false;
        message = QStringLiteral("Status changed: Closed");
        break;
    case Connexion:
        connecte_ = false;
        message = QStringLiteral("Status changed: Connecting");
        break;
    case Connecte:
        connecte_ = true;
        reste_.clear();
        pair_ = socket_.RemoteHostIP();
        message = QStringLiteral("Status changed: Connected to ") + pair_;
        break;
    case Fermeture:
        connecte_ = false;
        message = QStringLiteral("Status changed: Closing");
        break;
    default:
        break;
    }
    // The status label follows the connection: a connection that drops by itself is shown as such.
    if (etat == Ferme && Setup().LabelEtatWheatstone.Texte() != QStringLiteral("Déconnecté"))
        Setup().LabelEtatWheatstone.Definit(QStringLiteral("Déconnecté"), kRougeWheatstone);
    if (!message.isEmpty()) AjouteListe(message);
}

void LienWheatstone::SocketError(int32_t numero, const QString& description) {
    if (numero == kErreurIgnoree) return;
    const QString texte = QStringLiteral("Err: %1: %2").arg(numero).arg(description);
    LogWheatstone(QStringLiteral("Wheatstone: ") + texte, true);
    AjouteListe(texte);
    // A refused or timed-out attempt leaves the socket closed.
    if (socket_.State() != sockets::EtatSocket::Connecte) EtatChange(Ferme);
}

void LienWheatstone::AjouteListe(const QString& texte) {
    ControleListe& liste = Setup().ListeWheatstone;
    if (liste.NbItems() > kLignesListeWheatstone) liste.Vide();
    liste.AjouteItem(TimingMilliSec() + QStringLiteral(": ") + texte);
    liste.DefinitSelectionne(liste.NbItems() - 1, true);
}

void LienWheatstone::Receive() {
    if (!LitAttente()) return;
    // A slice now; a longer read goes on at the next turns of the event loop.
    recus_.Traite();
    // What came while the slice yielded is announced by no further event: read now, behind the rest.
    if (LitAttente()) recus_.Programme();
}

bool LienWheatstone::LitAttente() {
    Procedure p(QStringLiteral("FrmSetup:TelnetWheatstone_Receive"), Procedure::Trace::Aucune);
    QString recu;
    if (!p.Etape(10, [&] { socket_.GetData(recu); }) || recu.isEmpty()) return false;
    QString texte = reste_ + recu;
    reste_.clear();
    for (QChar& c : texte)
        if (c.unicode() < 32) c = u' ';
    // Every complete message in order; the piece after the last ">" waits for the next read.
    qsizetype debut = 0;
    for (;;) {
        const qsizetype ouverture = texte.indexOf(u'<', debut);
        if (ouverture < 0) break;
        const qsizetype fin = texte.indexOf(u'>', ouverture);
        if (fin < 0) {
            reste_ = texte.mid(ouverture);
            if (reste_.size() >= kLongueurMaxMessage) reste_.clear();
            break;
        }
        recus_.Ajoute(Recu{Recu::Genre::Message, texte.mid(ouverture, fin - ouverture + 1)});
        debut = fin + 1;
    }
    recus_.Ajoute(Recu{Recu::Genre::FinLecture, recu.trimmed()});
    return true;
}

void LienWheatstone::Traite(Recu& recu) {
    Procedure p(QStringLiteral("FrmSetup:TelnetWheatstone_Receive"), Procedure::Trace::Aucune);
    switch (recu.genre) {
    case Recu::Genre::Message: {
        // A desk in a loop must not fill the disk: the lines an event causes count against the desk.
        const PorteeExpediteur portee(pair_);
        p.Etape(20, [&] { LitMessage(recu.texte); });
        break;
    }
    case Recu::Genre::FinLecture:
        if (!recu.texte.isEmpty()) AjouteListe(QStringLiteral("Receive: ") + TexteEchappe(recu.texte));
        break;
    case Recu::Genre::Fermeture:
        EtatChange(Ferme);
        break;
    }
}

void LienWheatstone::LitCompte(const QString& valeur) {
    // A negative answer counts as no line.
    const int32_t compte = std::max(Nombre(valeur), 0);
    if (compte <= kLignesSLIO) {
        nbLignes_ = compte;
        compteSignale_.clear();
        return;
    }
    // The keep-alive asks again every 30 s: the same answer is logged once.
    const QString texte = TexteEchappe(valeur.trimmed());
    if (texte != compteSignale_)
        LogWheatstone(
            QStringLiteral("Wheatstone: Err: Blade: SLIO count %1 beyond the %2 lines used: %2 subscribed")
                .arg(texte)
                .arg(kLignesSLIO));
    compteSignale_ = texte;
    nbLignes_ = kLignesSLIO;
}

void LienWheatstone::LitMessage(const QString& message) {
    if (message.contains(QStringLiteral("<SYS|SLIO:"), Qt::CaseInsensitive)) {
        LitCompte(ExtraireBalise(message, QStringLiteral("<SYS|SLIO:")));
        return;
    }
    if (!message.contains(QStringLiteral("<SLIOEVENT:"), Qt::CaseInsensitive)) return;
    const QString v = ExtraireBalise(message, QStringLiteral("<SLIOEVENT:"));
    const qsizetype barre = v.indexOf(u'|');
    if (barre < 1) return;
    const int32_t n = Nombre(v.left(barre));
    const qsizetype lvl = v.indexOf(QStringLiteral("|LVL:"), 0, Qt::CaseInsensitive);
    const int32_t niveau = lvl < 0 ? 0 : Nombre(v.mid(lvl + 5));
    if (n < 1 || n > kBoitesWheatstone) return;
    Setup().CheckGPIOInOutWheatstone[static_cast<size_t>(n - 1)].DefinitValeur(niveau == 1 ? 1 : 0);
}

} // namespace Gpio
