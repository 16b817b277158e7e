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
};

// A sender's allowance over the seconds; a sender without one has it whole.
struct Reserve {
    double octets = ReserveOctetsExpediteur;
    int64_t tick = 0; // when it was last brought up to date
};

struct Etat {
    QHash<QString, Seconde> secondes; // by sender's address
    QHash<QString, Reserve> reserves; // by the same keys, while not whole
    const PorteeExpediteur* courante = nullptr;
    bool resumeEnCours = false; // a summary's own line is never counted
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

void EcritResume(const QString& adresse, Seconde& s) {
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

PorteeExpediteur::PorteeExpediteur(const QString& expediteur)
    : adresse_(Adresse(expediteur)), englobante_(E().courante) {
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

bool AdmetLigneExpediteur(const QString& texte, bool versIncidents, bool trace) {
    Etat& e = E();
    if (!e.courante || e.resumeEnCours) return true;
    QString cle;
    Seconde& s = SecondeDe(e.courante->adresse_, cle);
    const int64_t maintenant = GetTickCount64();
    if (s.lignes == 0 && s.omises == 0) s.debut = maintenant;
    if (maintenant - s.debut >= SecondeMs) {
        EcritResume(cle, s);
        s.debut = maintenant;
    }
    // What the engineer turned the traces on to see: a message's traces go with its own lines.
    if (trace) {
        if (s.omises == 0) return true;
        Omet(s, QStringLiteral("Debug"), versIncidents);
        return false;
    }
    const int64_t octets = texte.size() + OctetsAutourLigne;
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
    Omet(s, GenreLigneLog(texte), versIncidents);
    return false;
}

void ResumeExpediteurs() {
    Etat& e = E();
    if (e.secondes.isEmpty() && e.reserves.isEmpty()) return;
    const int64_t maintenant = GetTickCount64();
    QStringList finies;
    for (auto it = e.secondes.cbegin(); it != e.secondes.cend(); ++it)
        if (maintenant - it->debut >= SecondeMs) finies << it.key();
    // A sender whose second is over and who left nothing out is forgotten: its next line starts afresh.
    for (const QString& cle : finies) {
        Seconde s = e.secondes.take(cle);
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
