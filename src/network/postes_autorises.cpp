#include "network/postes_autorises.h"

#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "platform/sockets/winsock.h"
#include "settings/setup.h"

#include <QCoreApplication>
#include <QHash>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString CePosteEntree = QStringLiteral("127.0.0.1");

struct Etat {
    QHash<QString, QList<QHostAddress>> noms; // a name in lower case -> its addresses
    QSet<QString> refuses;                    // senders already reported to the incident list
    int generation = 0;                       // background look-ups older than this are stale
};

Etat& E() {
    static Etat etat;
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
        if (entree == CePosteEntree)
            adresses += CePoste();
        else if (a.setAddress(entree))
            adresses << a;
        else
            adresses += E().noms.value(entree.toLower());
    }
    return adresses;
}

void ResoutPostes(bool attendre) {
    QStringList noms;
    for (const QString& entree : EntreesToutes() + EntreesPostesPlanning())
        if (EstNom(entree) && !noms.contains(entree.toLower())) noms << entree.toLower();
    const int generation = ++E().generation;
    for (const QString& nom : noms) {
        if (attendre) {
            E().noms.insert(nom, QHostInfo::fromName(nom).addresses());
            continue;
        }
        QHostInfo::lookupHost(nom, qApp, [nom, generation](const QHostInfo& info) {
            if (generation != E().generation) return;
            E().noms.insert(nom, info.addresses());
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
    const QString adresse = expediteur.section(u':', 0, -2);
    const bool premier = !E().refuses.contains(adresse);
    E().refuses.insert(adresse);
    TraceLog(-1, -1, -1,
             QStringLiteral("UDP: Refused (sender not accepted): %1 |From: %2 |Data: %3")
                 .arg(canal, expediteur, TexteEchappe(texte)),
             premier, true);
}

void RemetPostesAZero() {
    E() = Etat{};
}
