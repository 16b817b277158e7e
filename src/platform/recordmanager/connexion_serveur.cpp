#include "platform/recordmanager/connexion_serveur.h"

#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/recordmanager/statuts_rm.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <thread>
#include <utility>

namespace {

uint64_t pauses = 0;
uint64_t allersRetours = 0;

// What names a transaction of the server once it has begun: its id, which the server's log of commits
// keeps, and the session that runs it.
constexpr const char* kIdentiteTransaction = "SELECT pg_current_xact_id()::text, pg_backend_pid()::text";

// The server's error code of a failed statement ("23505"), empty when it has none.
std::string EtatSql(const PGresult* r) {
    const char* etat = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return etat ? etat : "";
}

// An error of a connection that is going away (shut down, terminated, lost): the next call makes it
// again.
bool EtatDeConnexion(const std::string& etat) {
    return etat.rfind("08", 0) == 0 || etat == "57P01" || etat == "57P02" || etat == "57P03";
}

// The first result of the command whose results come next, the others it gave cleared.
ResultatPg PremierResultat(PGconn* conn) {
    ResultatPg premier;
    while (PGresult* lu = PQgetResult(conn)) {
        if (!premier)
            premier.reset(lu);
        else
            PQclear(lu);
    }
    return premier;
}

QString MessageServeur(PGconn* conn, bool simplifie = true) {
    const QString message = QString::fromUtf8(conn ? PQerrorMessage(conn) : "out of memory");
    return simplifie ? message.simplified() : message;
}

// Host, port and database of a connection string, for the log.
QString NomServeur(const std::string& connexion) {
    PQconninfoOption* options = PQconninfoParse(connexion.c_str(), nullptr);
    if (!options) return QStringLiteral("(unreadable connection string)");
    QStringList parts;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        const std::string mot = o->keyword;
        if (o->val && *o->val &&
            (mot == "service" || mot == "host" || mot == "hostaddr" || mot == "port" || mot == "dbname"))
            parts << QString::fromStdString(mot) + u'=' + QString::fromUtf8(o->val);
    }
    PQconninfoFree(options);
    return parts.isEmpty() ? QStringLiteral("(libpq's defaults)") : parts.join(u' ');
}

} // namespace

uint64_t AllersRetoursServeurRM() {
    return allersRetours;
}

QString ServeurNommeRM(const QString& connexion) {
    return NomServeur(connexion.trimmed().toStdString());
}

void ParametresPg::Octets(const void* octets, size_t longueur) {
    // A zero-length value must still be a value, not the null that a null pointer stands for.
    valeurs_.push_back(octets ? static_cast<const char*>(octets) : "");
    longueurs_.push_back(static_cast<int>(longueur));
    formats_.push_back(1);
}

std::string EntierBinairePg(int64_t valeur) {
    std::string octets(8, '\0');
    for (int i = 0; i < 8; ++i)
        octets[static_cast<size_t>(i)] =
            static_cast<char>((static_cast<uint64_t>(valeur) >> (56 - 8 * i)) & 0xFF);
    return octets;
}

void ParametresPg::Entier(int64_t valeur) {
    auto& octets = entiers_.emplace_back();
    const std::string binaire = EntierBinairePg(valeur);
    std::copy(binaire.begin(), binaire.end(), octets.begin());
    valeurs_.push_back(octets.data());
    longueurs_.push_back(8);
    formats_.push_back(1);
}

void ParametresPg::Texte(const std::string& texte) {
    valeurs_.push_back(texte.c_str());
    longueurs_.push_back(0);
    formats_.push_back(0);
}

ParametresGardes ParametresPg::Garde() const {
    ParametresGardes g;
    for (size_t i = 0; i < valeurs_.size(); ++i) {
        // A text goes NUL-ended, its length unsaid; bytes go with their length.
        g.valeurs_.push_back(formats_[i] == 0 ? std::string(valeurs_[i])
                                              : std::string(valeurs_[i], static_cast<size_t>(longueurs_[i])));
        g.formats_.push_back(formats_[i]);
    }
    return g;
}

ParametresPg ParametresGardes::Pg() const {
    ParametresPg p;
    for (size_t i = 0; i < valeurs_.size(); ++i) {
        if (formats_[i] == 0)
            p.Texte(valeurs_[i]);
        else
            p.Octets(valeurs_[i]);
    }
    return p;
}

std::string TableauOctetsPg(const std::vector<std::string>& valeurs) {
    std::string tableau;
    const auto mot = [&tableau](uint32_t v) {
        for (int i = 3; i >= 0; --i)
            tableau.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    constexpr uint32_t kTypeBytea = 17;
    mot(valeurs.empty() ? 0 : 1); // dimensions: an empty array has none
    mot(0);                       // no null among the elements
    mot(kTypeBytea);              // the elements' type
    if (valeurs.empty()) return tableau;
    mot(static_cast<uint32_t>(valeurs.size()));
    mot(1); // the lower bound
    for (const std::string& v : valeurs) {
        mot(static_cast<uint32_t>(v.size()));
        tableau += v;
    }
    return tableau;
}

int64_t EntierPg(const PGresult* r, int ligne, int colonne) {
    const auto* octets = reinterpret_cast<const uint8_t*>(PQgetvalue(r, ligne, colonne));
    if (PQgetlength(r, ligne, colonne) != 8) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | octets[i];
    return static_cast<int64_t>(v);
}

void OctetsPg(const PGresult* r, int ligne, int colonne, std::string& sortie) {
    sortie.assign(PQgetvalue(r, ligne, colonne), static_cast<size_t>(PQgetlength(r, ligne, colonne)));
}

ConnexionServeur::ConnexionServeur(std::string connexion)
    : connexion_(std::move(connexion)), serveur_(NomServeur(connexion_)) {}

ConnexionServeur::~ConnexionServeur() {
    veille_.reset();
    // Closing the connection rolls back on the server a transaction left open.
    if (conn_) PQfinish(conn_);
}

namespace {

// libpq's message of a failed connection for one log line: the server's code stays ("FATAL:  28P01:
// password authentication failed ..."), the place in the server's source it adds is left out. A probe's
// thread reads messages too: each thread has its own expressions.
QString MessageConnexion(PGconn* conn) {
    static thread_local const QRegularExpression lieu(QStringLiteral("^[^\\s:]+:  \\w+, [\\w.]+:\\d+$"));
    QStringList lignes = MessageServeur(conn, false).split(u'\n', Qt::SkipEmptyParts);
    lignes.removeIf([](const QString& l) { return lieu.match(l.trimmed()).hasMatch(); });
    return lignes.join(u' ').simplified();
}

// The server refused the login rather than the connection: a password it does not take or that libpq
// has none for, a role or a database it does not have, the client's address or the role's right to
// connect refused. Told by the server's own error codes, which the verbose messages carry whatever
// the language of their text; a server starting up or shutting down (57P03), or one with too many
// clients (53300), is away for the while.
bool LoginRefuse(PGconn* conn, const QString& message) {
    if (conn && PQconnectionNeedsPassword(conn)) return true;
    static thread_local const QRegularExpression code(QStringLiteral(":\\s+([0-9A-Z]{5})(?=: )"));
    for (auto trouve = code.globalMatch(message); trouve.hasNext();) {
        const QString etat = trouve.next().captured(1);
        if (etat.startsWith(QLatin1String("28")) || etat == u"3D000" || etat == u"42501") return true;
    }
    return false;
}

// The connection string's connect_timeout in seconds (0: none), as libpq reads it.
int DelaiConnexion(PGconn* conn) {
    int secondes = 0;
    if (PQconninfoOption* options = PQconninfo(conn)) {
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (std::strcmp(o->keyword, "connect_timeout") == 0 && o->val) secondes = std::atoi(o->val);
        PQconninfoFree(options);
    }
    // libpq's own floor: one second could end an attempt that was about to succeed.
    return secondes <= 0 ? 0 : std::max(secondes, 2);
}

// The reason last said of each server's refused login, by connection string.
std::map<std::string, QString>& RefusDits() {
    static std::map<std::string, QString> dits;
    return dits;
}

} // namespace

void SignaleRefusLogin(const std::string& connexion, const QString& serveur, const QString& pourquoi) {
    auto [dit, nouveau] = RefusDits().try_emplace(connexion, pourquoi);
    if (!nouveau && dit->second == pourquoi) return;
    dit->second = pourquoi;
    JournalDuRM().Ecrit(
        QStringLiteral("Record manager: the catalogue server (%1) refused this station's login: %2; "
                       "its files answer status %3 (access denied) until the login is mended (the "
                       "password in libpq's password file, the role, the database, the server's "
                       "pg_hba.conf)")
            .arg(serveur, pourquoi)
            .arg(StatutRM::AccesRefuse));
}

void OublieRefusLogin(const std::string& connexion) {
    RefusDits().erase(connexion);
}

PGconn* TenteConnexionPg(const std::string& connexion, std::chrono::steady_clock::time_point limite,
                         int16_t& statut, QString& pourquoi, const std::atomic<bool>* abandon) {
    // The server's list of sessions names the program each comes from.
    static const std::string application = program_invocation_short_name;
    // Our defaults stand before the station's string, which overrides them: a server that does not
    // answer costs a call five seconds, and a connection whose server vanished is found out within
    // twenty rather than at the system's TCP timeout.
    const char* const mots[] = {"connect_timeout",           "keepalives",       "keepalives_idle",
                                "keepalives_interval",       "keepalives_count", "tcp_user_timeout",
                                "fallback_application_name", "dbname",           nullptr};
    const char* const valeurs[] = {"5",
                                   "1",
                                   "10",
                                   "3",
                                   "3",
                                   "10000",
                                   application.empty() ? "zq3" : application.c_str(),
                                   connexion.c_str(),
                                   nullptr};
    PGconn* conn = PQconnectStartParams(mots, valeurs, 1);
    PostgresPollingStatusType etat = PGRES_POLLING_FAILED;
    if (conn && PQstatus(conn) != CONNECTION_BAD) {
        etat = PGRES_POLLING_WRITING;
        // The server's error code in its messages: what tells a refused login.
        PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
        if (const int secondes = DelaiConnexion(conn))
            limite = std::min(limite, std::chrono::steady_clock::now() + std::chrono::seconds(secondes));
    }
    bool expire = false;
    while (etat == PGRES_POLLING_READING || etat == PGRES_POLLING_WRITING) {
        using namespace std::chrono;
        const auto reste = duration_cast<milliseconds>(limite - steady_clock::now()).count();
        if (reste <= 0 || (abandon && *abandon)) {
            expire = true;
            break;
        }
        const int socket = PQsocket(conn);
        if (socket < 0) break;
        pollfd attente{socket, static_cast<short>(etat == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // A probe looks at its abandon a few times a second.
        const int64_t tranche = abandon ? 100 : 60000;
        const int pret = poll(&attente, 1, static_cast<int>(std::min<int64_t>(reste, tranche)));
        if (pret < 0 && errno != EINTR) break;
        if (pret > 0) etat = PQconnectPoll(conn);
    }
    if (etat == PGRES_POLLING_OK) {
        PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
        statut = StatutRM::Succes;
        return conn;
    }
    pourquoi = expire ? QStringLiteral("no answer in time") : MessageConnexion(conn);
    statut = !expire && LoginRefuse(conn, pourquoi) ? StatutRM::AccesRefuse : StatutRM::ServeurInjoignable;
    if (conn) PQfinish(conn);
    return nullptr;
}

int16_t ConnexionServeur::Tente(Instant limite, QString& pourquoi) {
    int16_t statut = StatutRM::ServeurInjoignable;
    conn_ = TenteConnexionPg(connexion_, limite, statut, pourquoi);
    return statut;
}

int16_t ConnexionServeur::Connecte(Instant limite, bool insiste) {
    QString pourquoi;
    int16_t statut = Tente(limite, pourquoi);
    // A server being restarted refuses connections for a moment: asked again a little later.
    constexpr auto kPause = std::chrono::milliseconds(100);
    while (insiste && statut == StatutRM::ServeurInjoignable &&
           std::chrono::steady_clock::now() + kPause < limite) {
        std::this_thread::sleep_for(kPause);
        statut = Tente(limite, pourquoi);
    }
    if (statut == StatutRM::AccesRefuse) {
        SignaleRefusLogin(connexion_, serveur_, pourquoi);
        // The login taken at last is said as the server's return.
        panne_ = true;
        return statut;
    }
    if (statut != StatutRM::Succes) {
        if (!absentSignale_)
            JournalDuRM().Ecrit(
                QStringLiteral("Record manager: the catalogue server (%1) cannot be reached: %2; "
                               "its files answer status %3 until it is back")
                    .arg(serveur_, pourquoi)
                    .arg(StatutRM::ServeurInjoignable));
        absentSignale_ = true;
        panne_ = true;
        return statut;
    }
    PQsetNoticeReceiver(conn_, &ConnexionServeur::AvisHorsRequete, this);
    finAnnoncee_ = false;
    ++numeroConnexion_;
    if (panne_)
        JournalDuRM().Informe(
            QStringLiteral("Record manager: the catalogue server (%1) is reachable again").arg(serveur_));
    OublieRefusLogin(connexion_);
    absentSignale_ = false;
    panne_ = false;
    if (const int16_t s = AppliqueDelai()) return s;
    ActiveEcoutes();
    return StatutRM::Succes;
}

int16_t ConnexionServeur::Reconnecte() {
    return Connecte(std::chrono::steady_clock::now() + std::chrono::seconds(2), true);
}

// How long a statement waits for another program's lock: the record manager's busy delay, so that the
// call answers 84 or 85 and the caller's retries do the longer waiting. A zero delay would mean no
// limit to the server: it waits a millisecond.
int16_t ConnexionServeur::AppliqueDelai() {
    const int delai = std::max(1, DelaiOccupationRM());
    if (delai == delaiApplique_) return StatutRM::Succes;
    const int16_t s = ExecuteTexte("SET lock_timeout = " + std::to_string(delai), true);
    if (s == StatutRM::Succes) delaiApplique_ = delai;
    return s;
}

bool ConnexionServeur::Vivante() {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return false;
    // Nothing is due from an idle connection: what came is the server closing it (a shutdown, a
    // terminated session, a dropped link), or a notice to read past.
    return RecoitAvis(true);
}

bool ConnexionServeur::RecoitAvis(bool lire) {
    if (!conn_) return false;
    if (lire) {
        pollfd attente{PQsocket(conn_), static_cast<short>(POLLIN | POLLRDHUP), 0};
        if (poll(&attente, 1, 0) > 0) {
            if (attente.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return false;
            if (!PQconsumeInput(conn_)) return false;
        }
    }
    // The notices sent after a read sent ahead are read only after its rows: once they have all come,
    // they are taken in without waiting.
    if (enRoute_ && !PQisBusy(conn_)) Acheve();
    while (PGnotify* n = PQnotifies(conn_)) {
        std::string cle = n->relname;
        cle.push_back('\0');
        cle += n->extra ? n->extra : "";
        ++avis_[cle];
        PQfreemem(n);
    }
    return PQstatus(conn_) == CONNECTION_OK && !finAnnoncee_;
}

void ConnexionServeur::AvisHorsRequete(void* connexion, const PGresult* r) {
    const char* gravite = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (gravite && (std::strcmp(gravite, "FATAL") == 0 || std::strcmp(gravite, "PANIC") == 0))
        static_cast<ConnexionServeur*>(connexion)->finAnnoncee_ = true;
}

void ConnexionServeur::NouvellePause() {
    ++pauses;
}

void ConnexionServeur::Ecoute(const std::string& canal) {
    if (!avisPermis_) return;
    canaux_.insert(canal);
    ActiveEcoutes();
}

void ConnexionServeur::ActiveEcoutes() {
    if (!conn_ || enTransaction_ || ecoutes_.size() == canaux_.size()) return;
    for (const std::string& canal : canaux_) {
        if (ecoutes_.count(canal)) continue;
        const std::string nom = Identifiant(canal);
        if (nom.empty() || ExecuteTexte("LISTEN " + nom, false) != StatutRM::Succes) return;
        ecoutes_.insert(canal);
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!veille_ && conn_ && application && QThread::currentThread() == application->thread()) {
        veille_ = std::make_unique<QSocketNotifier>(PQsocket(conn_), QSocketNotifier::Read);
        QObject::connect(veille_.get(), &QSocketNotifier::activated, [this] {
            // A connection that went away is the next call's to find: the socket would stay readable.
            if (!RecoitAvis(true) && veille_) veille_->setEnabled(false);
        });
    }
}

ConnexionServeur::EtatAvis ConnexionServeur::Avis(const std::string& canal, const std::string& table) {
    if (!conn_ || !ecoutes_.count(canal)) return {};
    // The socket is read once a yield: the files that ask after it share what came.
    const bool lire = pauseLue_ != pauses;
    pauseLue_ = pauses;
    if (!RecoitAvis(lire)) return {};
    std::string cle = canal;
    cle.push_back('\0');
    cle += table;
    const auto compte = avis_.find(cle);
    return {numeroConnexion_, compte == avis_.end() ? 0 : compte->second, true};
}

int16_t ConnexionServeur::Pret() {
    Acheve();
    if (Vivante()) return AppliqueDelai();
    // Away already: one attempt, without waiting for it to come back.
    if (!conn_) return Connecte(Instant::max(), false);
    Perte(QStringLiteral("the server closed it"));
    return Reconnecte();
}

int16_t ConnexionServeur::Perte(const QString& pourquoi) {
    if (enTransaction_) {
        perdue_ = true;
        JournalDuRM().Ecrit(
            QStringLiteral("Record manager: the connection to the catalogue server (%1) was lost "
                           "inside a transaction (%2): the server rolled the transaction back; it is "
                           "sent again once on a new connection, or its end answers status %3")
                .arg(serveur_, pourquoi)
                .arg(StatutRM::ConnexionPerdue));
    } else {
        JournalDuRM().Ecrit(
            QStringLiteral("Record manager: the connection to the catalogue server (%1) was lost "
                           "(%2)")
                .arg(serveur_, pourquoi));
    }
    // The files that joined the client's transaction stay in it: it may be sent again.
    enTransaction_ = false;
    ++pertes_;
    panne_ = true;
    enRoute_ = 0;
    arrivees_.clear();
    attendues_.clear();
    // The socket's watch goes before the socket.
    veille_.reset();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    prepares_.clear();
    ecoutes_.clear();
    delaiApplique_ = -1;
    return StatutRM::ConnexionPerdue;
}

int16_t ConnexionServeur::Statut(const PGresult* r, bool surFichier) {
    const ExecStatusType etat = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (etat == PGRES_COMMAND_OK || etat == PGRES_TUPLES_OK) return StatutRM::Succes;
    const std::string code = EtatSql(r);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || EtatDeConnexion(code))
        return Perte(r ? QString::fromUtf8(PQresultErrorMessage(r)).simplified() : MessageServeur(conn_));
    if (code == "23505") return StatutRM::CleEnDouble;
    // The file's table, or its folder's schema, is not (or no longer) on the server.
    if (code == "42P01" || code == "3F000") return StatutRM::FichierIntrouvable;
    // Another program's lock held past the busy delay, or a deadlock the server broke on this side.
    if (code == "55P03" || code == "40001" || code == "40P01")
        return surFichier ? StatutRM::FichierOccupe : StatutRM::EnregistrementOccupe;
    if (code == "53100") return StatutRM::DisquePlein;
    if (code == "42501") return StatutRM::AccesRefuse;
    JournalDuRM().Ecrit(
        QStringLiteral("Record manager: the catalogue server (%1) refused a statement (%2): %3")
            .arg(serveur_, QString::fromStdString(code),
                 QString::fromUtf8(r ? PQresultErrorMessage(r) : "").simplified()));
    return StatutRM::ErreurEntreeSortie;
}

int16_t ConnexionServeur::Execute(const std::string& texte, const ParametresPg& p, ResultatPg& resultat,
                                  bool surFichier, bool ecriture, int format) {
    resultat.reset();
    EnvoieDifferees();
    if (const int16_t s = Pret()) return s;
    // Nothing of a cut transaction may go on outside it, in autocommit on the new connection: it is
    // sent again first. One that could not be refuses its writes; reads go on outside it.
    if (perdue_ && !(!rejouee_ && Rejoue()) && ecriture) return StatutRM::ConnexionPerdue;
    const std::string& nom = NomDe(texte);
    if (ecriture && !enTransaction_) {
        if (PQtransactionStatus(conn_) == PQTRANS_IDLE)
            return EcritSeule(nom, texte, p, resultat, surFichier, format);
        // Inside a transaction that the layer runs by its own statements (a file's creation): sent as it
        // is, never again.
        return Lance(nom, texte, p, resultat, surFichier, format);
    }
    const bool transaction = enTransaction_;
    const uint64_t pertes = pertes_;
    int16_t statut = Lance(nom, texte, p, resultat, surFichier, format);
    if (statut == StatutRM::ConnexionPerdue && pertes_ != pertes) {
        // The server closed the connection under the statement (a restart, a terminated session, a
        // pooler's or a firewall's idle timeout that the idle connection did not show), before any
        // COMMIT: nothing of it was kept. A read is asked again once; a statement of the client's
        // transaction, after the transaction sent again.
        if (const int16_t s = Reconnecte()) return transaction ? StatutRM::ConnexionPerdue : s;
        if (transaction && !Rejoue()) return StatutRM::ConnexionPerdue;
        statut = Lance(nom, texte, p, resultat, surFichier, format);
    }
    if (statut == StatutRM::Succes && ecriture) Garde(nom, texte, p, resultat, surFichier, format);
    return statut;
}

int16_t ConnexionServeur::EcritSeule(const std::string& nom, const std::string& texte, const ParametresPg& p,
                                     ResultatPg& resultat, bool surFichier, int format) {
    for (bool repetee = false;; repetee = true) {
        IdentiteTransaction t;
        const uint64_t pertes = pertes_;
        int16_t statut =
            EnPipeline(nom, texte, p, resultat, surFichier, format, Cadre::TransactionPropre, &t);
        if (statut == StatutRM::ConnexionPerdue && pertes_ != pertes) {
            // Cut before its COMMIT was sent: the server rolled it back, so sending it again cannot
            // write it twice.
            if (repetee) return statut;
            if (const int16_t s = Reconnecte())
                return s == StatutRM::AccesRefuse ? s : StatutRM::ConnexionPerdue;
            JournalDuRM().Informe(
                QStringLiteral("Record manager: a write cut before its commit is sent again to the "
                               "catalogue server (%1)")
                    .arg(serveur_));
            continue;
        }
        if (statut != StatutRM::Succes) return statut;
        statut = ExecuteTexte("COMMIT", surFichier);
        if (statut != StatutRM::ConnexionPerdue || pertes_ == pertes) {
            // A commit the server refused ends the transaction all the same, rolled back.
            if (statut != StatutRM::Succes && conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE)
                ExecuteTexte("ROLLBACK", surFichier);
            return statut;
        }
        const Issue issue = IssueDe(t);
        if (issue == Issue::Gardee) return StatutRM::Succes;
        if (issue == Issue::Inconnue || repetee) return StatutRM::ConnexionPerdue;
        JournalDuRM().Informe(
            QStringLiteral("Record manager: a write whose commit the catalogue server (%1) rolled back "
                           "is sent again")
                .arg(serveur_));
    }
}

ConnexionServeur::Issue ConnexionServeur::IssueDe(const IdentiteTransaction& t) {
    if (t.xid.empty() || Reconnecte() != StatutRM::Succes) {
        JournalDuRM().Ecrit(
            QStringLiteral("Record manager: the catalogue server (%1) could not be asked whether a "
                           "commit whose answer the lost connection took was kept; the write answers "
                           "status %2")
                .arg(serveur_)
                .arg(StatutRM::ConnexionPerdue));
        return Issue::Inconnue;
    }
    // The transaction's id in the server's log of commits; a session the server has not yet seen go
    // (a link cut on the way) is ended first, so that its transaction ends one way or the other.
    const uint64_t xid = std::strtoull(t.xid.c_str(), nullptr, 10);
    const std::string xid32 = std::to_string(xid & 0xFFFFFFFFu);
    bool terminee = false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
        ParametresPg p;
        p.Texte(t.xid);
        ResultatPg r;
        if (Execute("SELECT pg_xact_status($1::xid8)", p, r, false, false, 0) != StatutRM::Succes) break;
        const std::string etat = PQntuples(r.get()) == 1 ? PQgetvalue(r.get(), 0, 0) : "";
        if (etat == "committed") return Issue::Gardee;
        if (etat == "aborted") return Issue::Annulee;
        if (etat != "in progress") break;
        if (!terminee && !t.pid.empty()) {
            ParametresPg q;
            q.Texte(t.pid);
            q.Texte(xid32);
            ResultatPg fin;
            Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = $1::int AND "
                    "backend_xid::text = $2",
                    q, fin, false, false, 0);
            terminee = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < limite);
    JournalDuRM().Ecrit(QStringLiteral("Record manager: the catalogue server (%1) cannot say whether a "
                                       "commit whose answer the lost connection took was kept; the write "
                                       "answers status %2")
                            .arg(serveur_)
                            .arg(StatutRM::ConnexionPerdue));
    return Issue::Inconnue;
}

int16_t ConnexionServeur::Lance(const std::string& nom, const std::string& texte, const ParametresPg& p,
                                ResultatPg& resultat, bool surFichier, int format) {
    resultat.reset();
    if (prepares_.count(nom) > 0 && !enTransaction_) {
        ++allersRetours;
        resultat.reset(
            PQexecPrepared(conn_, nom.c_str(), p.Nombre(), p.Valeurs(), p.Longueurs(), p.Formats(), format));
        return Statut(resultat.get(), surFichier);
    }
    return EnPipeline(nom, texte, p, resultat, surFichier, format,
                      enTransaction_ ? Cadre::PointDeSauvegarde : Cadre::Aucun);
}

const std::string& ConnexionServeur::NomDe(const std::string& texte) {
    auto& nom = noms_[texte];
    if (nom.empty()) nom = "rm" + std::to_string(noms_.size());
    return nom;
}

uint64_t ConnexionServeur::Differe(const void* auteur, const std::string& texte,
                                   std::vector<std::string> parametres,
                                   std::function<void(ResultatPg)> recoit) {
    if (enTransaction_) return 0;
    differees_.push_back({auteur, NomDe(texte), texte, std::move(parametres), std::move(recoit), ++tickets_});
    return differees_.back().ticket;
}

void ConnexionServeur::Abandonne(const void* auteur) {
    std::erase_if(differees_, [auteur](const Differee& d) { return d.auteur == auteur; });
    for (Attendue& a : attendues_)
        if (a.auteur == auteur) a.recoit = nullptr;
}

void ConnexionServeur::Attends(uint64_t ticket) {
    if (!ticket) return;
    if (std::any_of(differees_.begin(), differees_.end(),
                    [ticket](const Differee& d) { return d.ticket == ticket; }))
        EnvoieDifferees();
    if (std::any_of(attendues_.begin(), attendues_.end(),
                    [ticket](const Attendue& a) { return a.ticket == ticket; }))
        LitAttendues(ticket);
}

bool ConnexionServeur::LitAttendue(uint64_t& ticket) {
    Attendue a = std::move(attendues_.front());
    attendues_.pop_front();
    ticket = a.ticket;
    ResultatPg premier = PremierResultat(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The connection is in no state to go on: the next statement finds it so and reports it.
        attendues_.clear();
        Statut(nullptr, false);
        return false;
    }
    const bool reussi = premier && (PQresultStatus(premier.get()) == PGRES_COMMAND_OK ||
                                    PQresultStatus(premier.get()) == PGRES_TUPLES_OK);
    if (!a.prepare.empty()) {
        if (reussi) prepares_.insert(a.prepare);
    } else if (reussi && a.recoit) {
        a.recoit(std::move(premier));
    }
    if (attendues_.empty()) {
        ResultatPg fin(PQgetResult(conn_));
        if (!fin || PQresultStatus(fin.get()) != PGRES_PIPELINE_SYNC || PQexitPipelineMode(conn_) != 1) {
            Statut(nullptr, false);
            return false;
        }
    }
    return true;
}

void ConnexionServeur::LitAttendues(uint64_t ticket) {
    uint64_t lu = 0;
    while (!attendues_.empty() && LitAttendue(lu))
        if (ticket && lu == ticket) return;
}

void ConnexionServeur::PrendArrivees(bool attendre) {
    if (attendues_.empty() || !conn_) return;
    if (attendre) {
        LitAttendues(0);
        return;
    }
    if (!PQconsumeInput(conn_)) return; // the next statement finds out why and reports it
    uint64_t lu = 0;
    while (!attendues_.empty() && !PQisBusy(conn_) && LitAttendue(lu)) {
    }
}

void ConnexionServeur::EnvoieDifferees() {
    if (differees_.empty()) return;
    std::vector<Differee> lot = std::move(differees_);
    differees_.clear();
    if (enTransaction_ || Pret() != StatutRM::Succes || !PQenterPipelineMode(conn_)) return;
    // Each answer to come: a statement's preparation when it is new on the connection, then the read.
    std::vector<std::string> nouveaux;
    bool envoye = true;
    for (Differee& d : lot) {
        if (prepares_.count(d.nom) == 0 &&
            std::find(nouveaux.begin(), nouveaux.end(), d.nom) == nouveaux.end()) {
            envoye &= PQsendPrepare(conn_, d.nom.c_str(), d.texte.c_str(), 0, nullptr) == 1;
            nouveaux.push_back(d.nom);
            attendues_.push_back({d.nom, nullptr, nullptr, 0});
        }
        std::vector<const char*> valeurs;
        std::vector<int> longueurs, formats;
        for (const std::string& v : d.parametres) {
            valeurs.push_back(v.data());
            longueurs.push_back(static_cast<int>(v.size()));
            formats.push_back(1);
        }
        envoye &= PQsendQueryPrepared(conn_, d.nom.c_str(), static_cast<int>(valeurs.size()), valeurs.data(),
                                      longueurs.data(), formats.data(), 1) == 1;
        attendues_.push_back({{}, d.auteur, std::move(d.recoit), d.ticket});
    }
    envoye &= PQpipelineSync(conn_) == 1;
    ++allersRetours;
    if (!envoye) {
        // The connection is in no state to go on: the next statement finds it so and reports it.
        attendues_.clear();
        Statut(nullptr, false);
    }
}

uint64_t ConnexionServeur::Devance(const std::string& texte, const ParametresPg& p) {
    if (enTransaction_ || !conn_) return 0;
    // The hints' rows are wanted before these.
    EnvoieDifferees();
    Acheve();
    // A connection made again meanwhile has not the statement prepared: the walk reads for itself.
    const std::string& nom = NomDe(texte);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || prepares_.count(nom) == 0) return 0;
    if (PQsendQueryPrepared(conn_, nom.c_str(), p.Nombre(), p.Valeurs(), p.Longueurs(), p.Formats(), 1) != 1)
        return 0; // the connection's next statement finds out why and reports it
    ++allersRetours;
    enRoute_ = ++tickets_;
    enRouteOublie_ = false;
    return enRoute_;
}

void ConnexionServeur::Acheve() {
    if (!attendues_.empty()) LitAttendues(0);
    if (!enRoute_) return;
    const uint64_t ticket = std::exchange(enRoute_, 0);
    ResultatPg premier = PremierResultat(conn_);
    // A failure is left to the read made again in its place, which reports it: a connection gone bad
    // is found by the next statement's check.
    if (enRouteOublie_ || !premier || PQresultStatus(premier.get()) != PGRES_TUPLES_OK) return;
    // Reads whose walk went elsewhere are not kept for ever.
    if (arrivees_.size() >= 16) arrivees_.erase(arrivees_.begin());
    arrivees_.emplace_back(ticket, std::move(premier));
}

bool ConnexionServeur::Recoit(uint64_t ticket, ResultatPg& resultat) {
    if (ticket != 0 && ticket == enRoute_) Acheve();
    const auto trouve = std::find_if(arrivees_.begin(), arrivees_.end(),
                                     [ticket](const auto& a) { return a.first == ticket; });
    if (trouve == arrivees_.end()) return false;
    resultat = std::move(trouve->second);
    arrivees_.erase(trouve);
    return true;
}

void ConnexionServeur::Oublie(uint64_t ticket) {
    if (ticket != 0 && ticket == enRoute_) enRouteOublie_ = true;
    std::erase_if(arrivees_, [ticket](const auto& a) { return a.first == ticket; });
}

int16_t ConnexionServeur::EnPipeline(const std::string& nom, const std::string& texte, const ParametresPg& p,
                                     ResultatPg& resultat, bool surFichier, int format, Cadre cadre,
                                     IdentiteTransaction* identite) {
    const bool prepare = prepares_.count(nom) == 0;
    const char* avant = cadre == Cadre::PointDeSauvegarde   ? "SAVEPOINT rm"
                        : cadre == Cadre::TransactionPropre ? "BEGIN"
                                                            : nullptr;
    const char* apres = cadre == Cadre::PointDeSauvegarde   ? "RELEASE SAVEPOINT rm"
                        : cadre == Cadre::TransactionPropre ? kIdentiteTransaction
                                                            : nullptr;
    // The transaction's identity, asked after every write of its own, is prepared once on the
    // connection: the server neither parses nor plans it again at each write.
    const bool propre = cadre == Cadre::TransactionPropre;
    const std::string& nomApres = propre ? NomDe(apres) : nom;
    const bool prepareApres = propre && prepares_.count(nomApres) == 0;
    if (!PQenterPipelineMode(conn_)) return Statut(nullptr, surFichier);
    // Each command's place in the answers: what opens the frame, the preparation, the statement, the
    // preparation of what closes the frame, what closes it.
    std::vector<int> ordre;
    bool envoye = true;
    if (avant) {
        envoye &= PQsendQueryParams(conn_, avant, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        ordre.push_back(0);
    }
    if (prepare) {
        envoye &= PQsendPrepare(conn_, nom.c_str(), texte.c_str(), 0, nullptr) == 1;
        ordre.push_back(1);
    }
    envoye &= PQsendQueryPrepared(conn_, nom.c_str(), p.Nombre(), p.Valeurs(), p.Longueurs(), p.Formats(),
                                  format) == 1;
    ordre.push_back(2);
    if (prepareApres) {
        envoye &= PQsendPrepare(conn_, nomApres.c_str(), apres, 0, nullptr) == 1;
        ordre.push_back(4);
    }
    if (propre) {
        envoye &= PQsendQueryPrepared(conn_, nomApres.c_str(), 0, nullptr, nullptr, nullptr, 0) == 1;
        ordre.push_back(3);
    } else if (apres) {
        envoye &= PQsendQueryParams(conn_, apres, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        ordre.push_back(3);
    }
    envoye &= PQpipelineSync(conn_) == 1;
    ++allersRetours;
    std::array<ResultatPg, 5> reponses;
    for (int place : ordre) {
        if (!envoye) break;
        reponses[static_cast<size_t>(place)] = PremierResultat(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) envoye = false;
    }
    if (envoye) {
        ResultatPg fin(PQgetResult(conn_));
        envoye = fin && PQresultStatus(fin.get()) == PGRES_PIPELINE_SYNC && PQexitPipelineMode(conn_) == 1;
    }
    if (!envoye) return Statut(nullptr, surFichier);
    auto reussi = [&](int place) {
        const PGresult* lu = reponses[static_cast<size_t>(place)].get();
        return lu && (PQresultStatus(lu) == PGRES_COMMAND_OK || PQresultStatus(lu) == PGRES_TUPLES_OK);
    };
    if (prepare && reussi(1)) prepares_.insert(nom);
    if (prepareApres && reussi(4)) prepares_.insert(nomApres);
    // The first command that failed tells why; those after it were not run.
    int echec = -1;
    for (int place : ordre)
        if (!reussi(place)) {
            echec = place;
            break;
        }
    if (echec < 0) {
        resultat = std::move(reponses[2]);
        if (identite) IdentiteDe(reponses[3].get(), *identite);
        return StatutRM::Succes;
    }
    const int16_t statut = Statut(reponses[static_cast<size_t>(echec)].get(), surFichier);
    // The failed statement is undone alone: a transaction of the client's goes on as it stood before
    // it; one of its own ends.
    if (cadre == Cadre::PointDeSauvegarde && echec > 0 && conn_) {
        const int16_t s = ExecuteTexte("ROLLBACK TO SAVEPOINT rm; RELEASE SAVEPOINT rm", surFichier);
        if (s != StatutRM::Succes) return s;
    }
    if (cadre == Cadre::TransactionPropre && echec > 0 && conn_) ExecuteTexte("ROLLBACK", surFichier);
    return statut;
}

int16_t ConnexionServeur::ExecuteTexte(const std::string& sql, bool surFichier, ResultatPg* resultat) {
    Acheve();
    // Never a new connection here: what follows a lost statement must not run outside its transaction.
    if (!conn_) return StatutRM::ConnexionPerdue;
    ++allersRetours;
    ResultatPg r(PQexec(conn_, sql.c_str()));
    const int16_t s = Statut(r.get(), surFichier);
    if (resultat) *resultat = std::move(r);
    return s;
}

void ConnexionServeur::IdentiteDe(const PGresult* r, IdentiteTransaction& identite) {
    identite = {};
    if (!r || PQntuples(r) != 1 || PQnfields(r) != 2) return;
    identite.xid = PQgetvalue(r, 0, 0);
    identite.pid = PQgetvalue(r, 0, 1);
}

int16_t ConnexionServeur::Commence() {
    ResultatPg r;
    // Appended rather than added: GCC 12 misreads the sum's inlined copy as out of bounds.
    std::string texte = "BEGIN; ";
    texte.append(kIdentiteTransaction);
    int16_t s = ExecuteTexte(texte, true, &r);
    // Nothing of the transaction was sent yet: begun again on a new connection.
    if (s == StatutRM::ConnexionPerdue && Reconnecte() == StatutRM::Succes) s = ExecuteTexte(texte, true, &r);
    if (s != StatutRM::Succes) return s;
    enTransaction_ = true;
    IdentiteDe(r.get(), transaction_);
    return StatutRM::Succes;
}

int16_t ConnexionServeur::Rejoint(const std::string& verrou) {
    if (const int16_t s = Pret()) return s;
    if (perdue_ && !Rejoue()) return StatutRM::ConnexionPerdue;
    if (!enTransaction_) {
        if (const int16_t s = Commence()) return s;
    }
    ResultatPg r;
    const int16_t s = Execute(verrou, ParametresPg{}, r, true, true);
    if (s == StatutRM::Succes) {
        ++membres_;
    } else if (membres_ == 0 && enTransaction_) {
        // No file is in the transaction yet: the server's is not left open behind the refusal.
        enTransaction_ = false;
        delaiApplique_ = -1;
        gardees_.clear();
        octetsGardes_ = 0;
        ExecuteTexte("ROLLBACK", true);
    }
    return s;
}

void ConnexionServeur::Garde(const std::string& nom, const std::string& texte, const ParametresPg& p,
                             const ResultatPg& r, bool surFichier, int format) {
    // Sent again already, or too long to keep: a later loss is not made good.
    if (rejouee_) return;
    for (int i = 0; i < p.Nombre(); ++i)
        octetsGardes_ += static_cast<size_t>(p.Longueurs()[i]);
    if (octetsGardes_ > kOctetsGardesMax) {
        gardees_.clear();
        gardees_.shrink_to_fit();
        rejouee_ = true;
        return;
    }
    gardees_.push_back({nom, texte, p.Garde(), surFichier, format, r ? PQcmdTuples(r.get()) : ""});
}

bool ConnexionServeur::Rejoue() {
    if (rejouee_) return false;
    rejouee_ = true;
    if ((!conn_ && Reconnecte() != StatutRM::Succes) || Commence() != StatutRM::Succes) return false;
    for (const Gardee& g : gardees_) {
        const ParametresPg p = g.parametres.Pg();
        ResultatPg r;
        const uint64_t pertes = pertes_;
        const int16_t s = Lance(g.nom, g.texte, p, r, g.surFichier, g.format);
        if (s == StatutRM::Succes && PQcmdTuples(r.get()) == g.lignes) continue;
        // What it did the first time it does not do now (a record another station changed since): the
        // transaction is not kept in part.
        JournalDuRM().Ecrit(
            QStringLiteral("Record manager: the transaction that the lost connection to the "
                           "catalogue server (%1) cut could not be sent again (status %2, "
                           "%3 records where it wrote %4): nothing of it is kept")
                .arg(serveur_)
                .arg(s)
                .arg(QString::fromUtf8(r ? PQcmdTuples(r.get()) : ""), QString::fromStdString(g.lignes)));
        if (pertes_ == pertes && conn_) {
            enTransaction_ = false;
            ExecuteTexte("ROLLBACK", true);
        }
        enTransaction_ = false;
        perdue_ = true;
        return false;
    }
    perdue_ = false;
    JournalDuRM().Informe(QStringLiteral("Record manager: the transaction that the lost connection cut was "
                                         "sent again to the catalogue server (%1)")
                              .arg(serveur_));
    return true;
}

int16_t ConnexionServeur::Valide() {
    for (;;) {
        if (perdue_ && (Pret() != StatutRM::Succes || !Rejoue())) return StatutRM::ConnexionPerdue;
        const IdentiteTransaction t = transaction_;
        const uint64_t pertes = pertes_;
        enTransaction_ = false;
        const int16_t s = ExecuteTexte("COMMIT", true);
        if (s == StatutRM::Succes) return s;
        if (s != StatutRM::ConnexionPerdue || pertes_ == pertes) {
            // A commit the server refused ends the transaction all the same, rolled back.
            if (conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) ExecuteTexte("ROLLBACK", true);
            return s;
        }
        const Issue issue = IssueDe(t);
        if (issue == Issue::Gardee) return StatutRM::Succes;
        if (issue == Issue::Inconnue || rejouee_) return StatutRM::ConnexionPerdue;
        // Rolled back with the lost connection: the transaction is sent again once.
        perdue_ = true;
    }
}

int16_t ConnexionServeur::Termine(bool valider) {
    if (!enTransaction_ && !perdue_) return StatutRM::Succes;
    int16_t s = StatutRM::Succes;
    if (valider) {
        s = Valide();
    } else if (enTransaction_) {
        enTransaction_ = false;
        ExecuteTexte("ROLLBACK", true);
    }
    // A rollback also undoes a change of the busy delay made inside the transaction.
    if (!valider || s != StatutRM::Succes) delaiApplique_ = -1;
    enTransaction_ = perdue_ = rejouee_ = false;
    membres_ = 0;
    gardees_.clear();
    octetsGardes_ = 0;
    transaction_ = {};
    // A file opened inside the transaction starts listening now: LISTEN only takes effect at a commit.
    ActiveEcoutes();
    return s;
}

namespace {
// The quoted form that libpq's escaping function makes, by the connection's encoding.
std::string Echappe(PGconn* conn, char* (*echappe)(PGconn*, const char*, size_t), const std::string& texte) {
    if (!conn) return {};
    char* quote = echappe(conn, texte.c_str(), texte.size());
    std::string sortie = quote ? quote : "";
    PQfreemem(quote);
    return sortie;
}
} // namespace

std::string ConnexionServeur::Identifiant(const std::string& nom) const {
    return Echappe(conn_, &PQescapeIdentifier, nom);
}

std::string ConnexionServeur::Litteral(const std::string& texte) const {
    return Echappe(conn_, &PQescapeLiteral, texte);
}

ConnexionServeur& ConnexionOutils(const std::string& connexion) {
    static std::map<std::string, std::unique_ptr<ConnexionServeur>> connexions;
    auto& place = connexions[connexion];
    if (!place) {
        place = std::make_unique<ConnexionServeur>(connexion);
        place->NEcoutePas();
    }
    return *place;
}
