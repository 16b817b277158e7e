#include "foundation/lignes_expediteur.h"

#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/texte_journal.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

constexpr int64_t SecondeMs = 1000;
// The stamp and the three empty tag fields in front of every line, with its CR LF.
constexpr int64_t OctetsAutourLigne = 24;
// Senders followed one by one; beyond them (a flood from many addresses) the others share one count.
constexpr int ExpediteursSuivis = 256;
const QString AutresExpediteurs = QStringLiteral("*");
// Kinds named in one summary; the others are only counted.
constexpr int GenresNommes = 8;
constexpr qsizetype LongueurMaxGenre = 40;

struct Seconde {
    int64_t debut = 0; // the tick of its first line
    int lignes = 0;    // written
    int64_t octets = 0;
    int64_t omises = 0;
    QStringList genres;
    int64_t autresGenres = 0;
    bool incident = false; // a line left out was meant for the incident list too
    int commandes = 0;     // carried out, their lines all written
};

// A sender's allowance over the seconds; a sender without one has it whole.
struct Reserve {
    double octets = ReserveOctetsExpediteur;
    int64_t tick = 0; // when it was last brought up to date
};

// A line held back past the bound, until its message is known to be a command carried out.
struct Retenue {
    LigneRetenue faite;
    bool versIncidents = false;
    QString genre;
    QString message;     // the text of its message, or empty
    uint64_t portee = 0; // the scope it was logged in
    int64_t tick = 0;
    int64_t octets = 0;
    bool trace = false; // an entry trace: never counted
};

struct Etat {
    QHash<QString, Seconde> secondes;        // by sender's address
    QHash<QString, Reserve> reserves;        // by the same keys, while not whole
    QHash<QString, QList<Retenue>> retenues; // by the same keys, while any
    const PorteeExpediteur* courante = nullptr;
    bool resumeEnCours = false; // a summary's own line is never counted
    uint64_t portees = 0;       // scopes opened since the start
};

Etat& E() {
    static Etat etat;
    return etat;
}

QString Adresse(const QString& expediteur) {
    const QString t = expediteur.trimmed();
    // "a.b.c.d:port" or "[v6]:port" names the address; a bare address stays as it is.
    if (t.count(u':') == 1 || t.startsWith(u'[')) return t.section(u':', 0, -2).remove(u'[').remove(u']');
    return t;
}

void Omet(Seconde& s, const QString& genre, bool versIncidents);

// The lines held back a second ago or more, that no command claimed: left out, in the summary.
void LaisseRetenues(const QString& cle, Seconde& s) {
    const auto it = E().retenues.find(cle);
    if (it == E().retenues.end()) return;
    const int64_t maintenant = GetTickCount64();
    QList<Retenue>& liste = *it;
    while (!liste.isEmpty() && maintenant - liste.front().tick >= SecondeMs) {
        Omet(s, liste.front().genre, liste.front().versIncidents);
        liste.removeFirst();
    }
    if (liste.isEmpty()) E().retenues.erase(it);
}

void EcritResume(const QString& adresse, Seconde& s) {
    LaisseRetenues(adresse, s);
    if (s.omises > 0) {
        QStringList genres = s.genres;
        if (s.autresGenres > 0) genres << QStringLiteral("%1 other kinds").arg(s.autresGenres);
        E().resumeEnCours = true;
        TraceLog(-1, -1, -1,
                 QStringLiteral("Log: %1 more lines from %2 not logged in one second: %3")
                     .arg(NombreEnMilliers(s.omises), adresse, genres.join(QStringLiteral(", "))),
                 s.incident, true);
        E().resumeEnCours = false;
    }
    s = Seconde{};
}

// The allowance grown back since it was last used, never beyond its whole.
void RemetAJour(Reserve& r, int64_t maintenant) {
    const double repousse =
        double(maintenant - r.tick) * double(OctetsSoutenusExpediteur) / double(SecondeMs);
    r.octets = std::min<double>(double(ReserveOctetsExpediteur), r.octets + std::max(repousse, 0.0));
    r.tick = maintenant;
}

// A line left out: counted, by kind, for the second's summary.
void Omet(Seconde& s, const QString& genre, bool versIncidents) {
    ++s.omises;
    s.incident = s.incident || versIncidents;
    if (s.genres.contains(genre)) return;
    if (s.genres.size() < GenresNommes)
        s.genres << genre;
    else
        ++s.autresGenres;
}

Seconde& SecondeDe(const QString& adresse, QString& cle) {
    QHash<QString, Seconde>& secondes = E().secondes;
    cle = adresse;
    if (!secondes.contains(cle) && secondes.size() >= ExpediteursSuivis) cle = AutresExpediteurs;
    return secondes[cle];
}

} // namespace

PorteeExpediteur::PorteeExpediteur(const QString& expediteur, const QString& message)
    : adresse_(Adresse(expediteur)), message_(message), numero_(++E().portees), englobante_(E().courante) {
    E().courante = adresse_.isEmpty() ? nullptr : this;
}

PorteeExpediteur::~PorteeExpediteur() {
    E().courante = englobante_;
}

PorteeExpediteur::Suspension::Suspension() : avant_(E().courante) {
    E().courante = nullptr;
}

PorteeExpediteur::Suspension::~Suspension() {
    E().courante = avant_;
}

namespace {

// The sender's current second, the summary of the one before written once it is over.
Seconde& SecondeCourante(const QString& adresse, QString& cle, int64_t maintenant) {
    Seconde& s = SecondeDe(adresse, cle);
    if (s.lignes == 0 && s.omises == 0 && s.commandes == 0) s.debut = maintenant;
    if (maintenant - s.debut >= SecondeMs) {
        EcritResume(cle, s);
        s.debut = maintenant;
    }
    return s;
}

// A line of a command carried out, written whatever the bound: it still draws on the sender's second
// and allowance, so that the lines of its other messages make room for it.
void CompteLigneObeie(const QString& cle, Seconde& s, int64_t octets, int64_t maintenant) {
    Reserve& r = E().reserves[cle];
    RemetAJour(r, maintenant);
    r.octets -= double(octets);
    ++s.lignes;
    s.octets += octets;
}

} // namespace

bool AdmetLigneExpediteur(const QString& texte, bool versIncidents, bool trace, const LigneRetenue& faite) {
    Etat& e = E();
    if (!e.courante || e.resumeEnCours) return true;
    QString cle;
    const int64_t maintenant = GetTickCount64();
    Seconde& s = SecondeCourante(e.courante->adresse_, cle, maintenant);
    const int64_t octets = texte.size() + OctetsAutourLigne;
    if (e.courante->obei_) {
        if (!trace) CompteLigneObeie(cle, s, octets, maintenant);
        return true;
    }
    // Past the bound, a message's line waits for what the message turns out to be.
    const auto laisse = [&](const QString& genre) {
        if (faite.ligne.isEmpty() || e.courante->message_.isEmpty()) {
            Omet(s, genre, versIncidents);
            return false;
        }
        // The oldest goes first: the newest lines are those of a message still on its way.
        QList<Retenue>& retenues = e.retenues[cle];
        if (retenues.size() >= LignesRetenuesExpediteur) {
            Omet(s, retenues.front().genre, retenues.front().versIncidents);
            retenues.removeFirst();
        }
        retenues.append(Retenue{faite, versIncidents, genre, e.courante->message_, e.courante->numero_,
                                maintenant, octets, trace});
        return false;
    };
    // What the engineer turned the traces on to see: a message's traces go with its own lines.
    if (trace) {
        if (s.omises == 0 && !e.retenues.contains(cle)) return true;
        return laisse(QStringLiteral("Debug"));
    }
    if (s.lignes < LignesParSecondeExpediteur && s.octets + octets <= OctetsParSecondeExpediteur) {
        Reserve& r = e.reserves[cle];
        RemetAJour(r, maintenant);
        if (r.octets >= double(octets)) {
            r.octets -= double(octets);
            ++s.lignes;
            s.octets += octets;
            return true;
        }
    }
    return laisse(GenreLigneLog(texte));
}

void CommandeExpediteurExecutee() {
    Etat& e = E();
    const PorteeExpediteur* c = e.courante;
    if (!c || c->obei_ || e.resumeEnCours) return;
    QString cle;
    const int64_t maintenant = GetTickCount64();
    Seconde& s = SecondeCourante(c->adresse_, cle, maintenant);
    // A peer in a loop whose every command is carried out must not fill the disk either.
    if (s.commandes >= CommandesParSecondeExpediteur) return;
    ++s.commandes;
    c->obei_ = true;
    const auto it = e.retenues.find(cle);
    if (it == e.retenues.end()) return;
    // Its own lines, and those of its receipt: the oldest receipt held back of the same text (one
    // message's lines, never those of every datagram of a loop that sends the same text).
    uint64_t reception = 0;
    for (const Retenue& r : *it)
        if (r.portee != c->numero_ && !c->message_.isEmpty() && r.message == c->message_) {
            reception = r.portee;
            break;
        }
    QList<Retenue> siennes;
    for (auto r = it->begin(); r != it->end();) {
        if (r->portee == c->numero_ || (reception != 0 && r->portee == reception)) {
            siennes.append(std::move(*r));
            r = it->erase(r);
        } else {
            ++r;
        }
    }
    if (it->isEmpty()) e.retenues.erase(it);
    for (const Retenue& r : siennes) {
        if (!r.trace) CompteLigneObeie(cle, s, r.octets, maintenant);
        EcritLigneLog(r.faite.ligne, r.versIncidents, r.faite.peutEcrire);
    }
}

void ResumeExpediteurs() {
    Etat& e = E();
    if (e.secondes.isEmpty() && e.reserves.isEmpty() && e.retenues.isEmpty()) return;
    const int64_t maintenant = GetTickCount64();
    QStringList finies;
    for (auto it = e.secondes.cbegin(); it != e.secondes.cend(); ++it)
        if (maintenant - it->debut >= SecondeMs) finies << it.key();
    // A sender whose second is over and who left nothing out is forgotten: its next line starts afresh.
    for (const QString& cle : finies) {
        Seconde s = e.secondes.take(cle);
        EcritResume(cle, s);
    }
    // Lines still held back from a sender whose second was summed up already.
    for (const QString& cle : e.retenues.keys())
        if (!e.secondes.contains(cle)) {
            Seconde s;
            EcritResume(cle, s);
        }
    // An allowance grown back whole is the same as none.
    for (auto it = e.reserves.begin(); it != e.reserves.end();) {
        RemetAJour(*it, maintenant);
        it = it->octets >= double(ReserveOctetsExpediteur) ? e.reserves.erase(it) : std::next(it);
    }
}

QString GenreLigneLog(const QString& texte) {
    static const QRegularExpression erreur(QStringLiteral("^Err:-?[0-9]+"));
    static const QRegularExpression valeur(QStringLiteral("[<|'(\"0-9]"));
    static const QRegularExpression balise(QStringLiteral("^<[A-Za-z_]+:?"));
    if (const auto m = erreur.match(texte); m.hasMatch()) return m.captured();
    const qsizetype fin = texte.indexOf(valeur);
    QString genre = fin < 0 ? texte : texte.left(fin);
    if (fin >= 0 && texte.at(fin) == u'<') genre += balise.match(texte.mid(fin, LongueurMaxGenre)).captured();
    genre = TexteEchappe(genre.left(LongueurMaxGenre)).trimmed();
    return genre.isEmpty() ? QStringLiteral("?") : genre;
}

void RemetExpediteursAZero() {
    E() = Etat{};
}
