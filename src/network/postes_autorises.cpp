/*
 * Decides whether a datagram's sender belongs to a link's peers. The settings boxes are read again
 * at each check: the EntreesPostes functions give the typed entries, AdressesPostes turns them
 * into addresses, and Contient looks for the sender among them. Host names go through a cache that
 * ResoutPostes fills, so a check does not wait for a look-up, but a newly typed name matches
 * nobody until ResoutPostes has run. The cache and the refusal counts share one static EtatPostes,
 * which RemetPostesAZero replaces.
 */
#include "network/postes_autorises.h"

#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/texte_journal.h"
#include "foundation/vb.h"
#include "platform/sockets/winsock.h"
#include "settings/setup.h"

#include <QCoreApplication>
#include <QHash>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace {

const QString CePosteEntree = QStringLiteral("127.0.0.1");

// A refused sender gets one line, then one a minute at most however fast it sends.
constexpr int64_t IntervalleRefusMs = 60000;
// Senders followed one by one; beyond them (a flood from many addresses) the others share one count.
constexpr int NombreRefusesSuivis = 256;
const QString AutresRefuses = QStringLiteral("*");

struct Refuse {
    int64_t tickLigne = 0; // the tick of its last line
    qint64 tus = 0;        // datagrams dropped without a line since then
};

struct EtatPostes {
    QHash<QString, QList<QHostAddress>> noms; // a name in lower case -> its addresses
    QHash<QString, Refuse> refuses;           // senders refused so far, by address
    int generation = 0;                       // background look-ups older than this are stale
};

EtatPostes& EtatPostesAutorises() {
    static EtatPostes etat;
    return etat;
}

// This computer: every address of its interfaces (loopback 127.0.0.1 and ::1 among them) and the
// station address it gives itself.
QList<QHostAddress> CePoste() {
    QList<QHostAddress> adresses = QNetworkInterface::allAddresses();
    adresses << QHostAddress(QHostAddress::LocalHost) << QHostAddress(QHostAddress::LocalHostIPv6);
    QHostAddress propre;
    if (propre.setAddress(Setup().TexteComputerNameAdresse[1].Texte().trimmed())) adresses << propre;
    return adresses;
}

bool EstNom(const QString& entree) {
    QHostAddress a;
    return entree != CePosteEntree && !a.setAddress(entree);
}

QStringList Separe(const QString& liste) {
    static const QRegularExpression separateurs(QStringLiteral("[\\s,]+"));
    return liste.split(separateurs, Qt::SkipEmptyParts);
}

void Ajoute(QStringList& entrees, const QString& texte) {
    const QString t = TrimBlancs(texte).trimmed();
    if (!t.isEmpty()) entrees << t;
}

QStringList EntreesToutes() {
    QStringList toutes;
    for (int lien = 0; lien < 6; ++lien)
        toutes += EntreesPostesLien(lien);
    return toutes;
}

// Both sides pass through AdresseSimple before they are compared, so that they are in the same
// form. A null sender is refused before the list is looked at.
bool Contient(const QStringList& entrees, const QHostAddress& expediteur) {
    const QHostAddress e = sockets::AdresseSimple(expediteur);
    if (e.isNull()) return false;
    for (const QHostAddress& a : AdressesPostes(entrees))
        if (sockets::AdresseSimple(a) == e) return true;
    return false;
}

} // namespace

QStringList EntreesPostesLien(int lien) {
    const FrmSetup& s = Setup();
    QStringList entrees;
    if (lien < 0 || lien >= static_cast<int>(s.TexteUDPIPCible.size())) return entrees;
    // Once PostesAutorisesDefinis is set, the typed list replaces the defaults altogether, even
    // when it is empty: the link then accepts nobody.
    if (lien < static_cast<int>(s.TexteUDPPostesAutorises.size()) && s.PostesAutorisesDefinis[size_t(lien)])
        return Separe(s.TexteUDPPostesAutorises[size_t(lien)].Texte());
    Ajoute(entrees, s.TexteUDPIPCible[size_t(lien)].Texte());
    if (lien < 4) entrees += EntreesPostesPlanning();
    return entrees;
}

QStringList EntreesPostesPlanning() {
    QStringList entrees;
    for (const ControleTexte& t : Setup().TexteUDPIPCibleAvertir)
        Ajoute(entrees, t.Texte());
    return entrees;
}

QList<QHostAddress> AdressesPostes(const QStringList& entrees) {
    QList<QHostAddress> adresses;
    for (const QString& entree : entrees) {
        QHostAddress a;
        // Tested before setAddress, which would also parse this text, but as the single loopback
        // address, without the interfaces' addresses and the station's own.
        if (entree == CePosteEntree)
            adresses += CePoste();
        else if (a.setAddress(entree))
            adresses << a;
        else
            adresses += EtatPostesAutorises().noms.value(entree.toLower());
    }
    return adresses;
}

// A name is looked up once, in lower case, however many boxes hold it. A look-up that fails stores
// its empty address list over the earlier one, and the name then matches no sender.
void ResoutPostes(bool attendre) {
    QStringList noms;
    for (const QString& entree : EntreesToutes() + EntreesPostesPlanning())
        if (EstNom(entree) && !noms.contains(entree.toLower())) noms << entree.toLower();
    const int generation = ++EtatPostesAutorises().generation;
    for (const QString& nom : noms) {
        if (attendre) {
            EtatPostesAutorises().noms.insert(nom, QHostInfo::fromName(nom).addresses());
            continue;
        }
        // The answer comes later, in qApp's thread; until then the addresses found earlier stay in
        // use. An answer asked for before the newest call carries an older generation and is
        // dropped, so it cannot overwrite a newer result.
        QHostInfo::lookupHost(nom, qApp, [nom, generation](const QHostInfo& info) {
            if (generation != EtatPostesAutorises().generation) return;
            EtatPostesAutorises().noms.insert(nom, info.addresses());
        });
    }
}

bool PosteAccepte(int lien, const QHostAddress& expediteur) {
    return Contient(EntreesPostesLien(lien), expediteur);
}

bool PosteAccepteRetourPlanning(const QHostAddress& expediteur) {
    return Contient(EntreesPostesPlanning(), expediteur);
}

QStringList PairsLien(int lien) {
    QStringList pairs;
    for (const QHostAddress& a : AdressesPostes(EntreesPostesLien(lien))) {
        const QString t = sockets::AdresseSimple(a).toString();
        if (!pairs.contains(t)) pairs << t;
    }
    return pairs;
}

void JournalisePostes(int lien) {
    const QStringList pairs = PairsLien(lien);
    TraceLog(-1, -1, -1,
             QStringLiteral("UDP: Link %1 accepts: %2")
                 .arg(lien)
                 .arg(pairs.isEmpty() ? QStringLiteral("nobody") : pairs.join(QStringLiteral(", "))),
             false, true);
}

void JournaliseRefus(const QString& canal, const QString& expediteur, const QString& texte) {
    // Cuts the port off "address:port", so that a sender that changes ports keeps one count. The
    // cut is at the last colon, which leaves the colons inside an IPv6 address.
    QString adresse = expediteur.section(u':', 0, -2);
    QHash<QString, Refuse>& refuses = EtatPostesAutorises().refuses;
    // A sender already followed keeps its own count when the table is full; only a new one falls
    // to "*". The table thus holds 257 entries at most.
    if (!refuses.contains(adresse) && refuses.size() >= NombreRefusesSuivis) adresse = AutresRefuses;
    const int64_t maintenant = GetTickCount64();
    const bool premier = !refuses.contains(adresse);
    Refuse& r = refuses[adresse];
    // With a line at tick 1000, datagrams at 11000 and 21000 only raise tus to 2; one at 61000 is
    // logged, and its line adds those 2 without counting itself.
    if (!premier && maintenant - r.tickLigne < IntervalleRefusMs) {
        ++r.tus;
        return;
    }
    QString ligne = QStringLiteral("UDP: Refused (sender not accepted): %1 |From: %2 |Data: %3")
                        .arg(canal, expediteur, TexteEchappe(texte));
    if (r.tus > 0) ligne += QStringLiteral(" |%1 datagrams refused since").arg(NombreEnMilliers(r.tus));
    r = Refuse{maintenant, 0};
    TraceLog(-1, -1, -1, ligne, premier, true);
}

void RemetPostesAZero() {
    EtatPostesAutorises() = EtatPostes{};
}
