#pragma once
// One client's connection to a PostgreSQL server holding record-manager files (libpq). The files of
// the client on that server share it: its prepared statements, and one server transaction for the
// client's transaction. A connection found lost is made again by the next call. What the loss cut
// before its COMMIT was sent, the server rolled back: a write, or the client's transaction, is sent
// again once on the new connection. A loss while COMMIT's answer is awaited is the one case where the
// station cannot know: the transaction's id, read before COMMIT was sent, is asked of the server.

#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct LibereResultatPg {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultatPg = std::unique_ptr<PGresult, LibereResultatPg>;

// The parameters of one statement. Byte strings go as bytea and integers as int8, both in binary: a
// key's or a record's bytes never pass through a text form.
class ParametresGardes;

class ParametresPg {
public:
    void Octets(const void* octets, size_t longueur);
    void Octets(const std::string& octets) { Octets(octets.data(), octets.size()); }
    void Entier(int64_t valeur);
    // A text (our own names), in text form.
    void Texte(const std::string& texte);
    int Nombre() const { return static_cast<int>(valeurs_.size()); }
    const char* const* Valeurs() const { return valeurs_.data(); }
    const int* Longueurs() const { return longueurs_.data(); }
    const int* Formats() const { return formats_.data(); }
    // The values copied, for the statement sent again after the caller's buffers have changed.
    ParametresGardes Garde() const;

private:
    std::vector<const char*> valeurs_;
    std::vector<int> longueurs_;
    std::vector<int> formats_;
    std::deque<std::array<char, 8>> entiers_; // a deque: the values' addresses stay put
};

class ParametresGardes {
public:
    // The parameters as they were given, on these copies (which must outlive them).
    ParametresPg Pg() const;

private:
    friend class ParametresPg;
    std::vector<std::string> valeurs_;
    std::vector<int> formats_;
};

// An int8 in the server's binary form (8 bytes, most significant first).
std::string EntierBinairePg(int64_t valeur);

// A bytea array in the server's binary form (one dimension, no null), for a parameter `= ANY($n)`.
std::string TableauOctetsPg(const std::vector<std::string>& valeurs);

// A column of a binary result.
int64_t EntierPg(const PGresult* r, int ligne, int colonne);
void OctetsPg(const PGresult* r, int ligne, int colonne, std::string& sortie);

class QSocketNotifier;

// One connection attempt to the server of a libpq connection string, with the layer's defaults before
// the string's own (a server that does not answer costs 5 s; keepalives find a vanished one), driven
// to its end without libpq's own blocking wait, which knows no bound of ours: the connection, or null
// with ServeurInjoignable or AccesRefuse (a login the server refuses: its password, role, database, the
// client's address) in `statut` and libpq's message in `pourquoi`. `abandon`, when given, ends the
// attempt as soon as it is set (a probe on a thread of its own, at the program's end).
PGconn* TenteConnexionPg(const std::string& connexion, std::chrono::steady_clock::time_point limite,
                         int16_t& statut, QString& pourquoi, const std::atomic<bool>* abandon = nullptr);

// A login that the server refused, said in the log once, and again only when its reason changes or
// after a login it took (OublieRefusLogin): a station left with a wrong password says it at its start,
// not at every attempt of the night.
void SignaleRefusLogin(const std::string& connexion, const QString& serveur, const QString& pourquoi);
void OublieRefusLogin(const std::string& connexion);

class ConnexionServeur {
public:
    explicit ConnexionServeur(std::string connexion);
    ~ConnexionServeur();
    ConnexionServeur(const ConnexionServeur&) = delete;
    ConnexionServeur& operator=(const ConnexionServeur&) = delete;

    // The connection up before a call: made again when it was lost or the server closed it while it
    // stood idle (a restart for maintenance, a pooler's or a firewall's idle timeout: a server not yet
    // back is asked again for 2 s). 0, ServeurInjoignable when it cannot be made, or AccesRefuse when
    // the server refuses the login (its password, role, database or the client's address: a setting
    // to mend, not a network failure).
    int16_t Pret();

    // Runs a statement of our own text, prepared at its first use on the connection (`format` 1 binary
    // results, 0 text); 0 with its result, or the status of its failure: busy answers 85 for a
    // file-wide step (`surFichier`), 84 for a record, a missing table 12. Inside a transaction it runs
    // under a savepoint, so that its failure leaves the transaction as it was; a write (`ecriture`)
    // in a transaction that the lost connection cut answers ConnexionPerdue. A read outside a
    // transaction whose connection the server closed under it is run again once on a new connection
    // (made within 2 s of the loss); a write, or anything inside a transaction, never is.
    int16_t Execute(const std::string& texte, const ParametresPg& p, ResultatPg& resultat, bool surFichier,
                    bool ecriture, int format = 1);
    // A read that a hint asks for, held back until the connection's next statement or EnvoieDifferees,
    // so that the hints made meanwhile, on every file of the server, share one round trip. Its
    // parameters are binary values (bytea, int8 as 8 bytes); `recoit` takes its rows. Never inside a
    // transaction: dropped there (ticket 0). Its ticket, for Attends.
    uint64_t Differe(const void* auteur, const std::string& texte, std::vector<std::string> parametres,
                     std::function<void(ResultatPg)> recoit);
    // The held-back reads of `auteur` dropped, and the answers of those sent not handed to it (its reads
    // ended, it closes).
    void Abandonne(const void* auteur);
    // The held-back reads sent together, in one round trip, without waiting for their answers: each is
    // taken in, its `recoit` run, when a caller waits for it (Attends) or for a later one, or before the
    // connection serves anything else, so that the program handles the first answers while the server
    // runs the next. A failure drops them (the reads then ask for themselves).
    void EnvoieDifferees();
    // The held-back read of this ticket sent when it was not, and its answer taken in when it is still
    // to come (with those sent before it); nothing for a ticket already answered, dropped or unknown.
    void Attends(uint64_t ticket);
    // The answers of the held-back reads sent that have come taken in (every one, waiting for those
    // still on their way, with `attendre`): the change notices that came behind them are read then.
    void PrendArrivees(bool attendre);
    // A read sent ahead without waiting for its rows: the server runs it and they travel while the
    // program handles those it has. One at a time on the connection: any other statement first takes
    // its rows in, kept for its ticket until asked for or forgotten. Only outside a transaction and for
    // a statement already prepared on the connection; 0 when it was not sent.
    uint64_t Devance(const std::string& texte, const ParametresPg& p);
    // The rows of a read sent ahead, waited for when they are still on their way; false when it failed,
    // was forgotten or the connection was lost since: the caller then reads for itself, and meets the
    // failure there.
    bool Recoit(uint64_t ticket, ResultatPg& resultat);
    void Oublie(uint64_t ticket);
    // A statement of our own text without parameters, run once (its result kept when asked for).
    int16_t ExecuteTexte(const std::string& sql, bool surFichier, ResultatPg* resultat = nullptr);

    // A file of the client joins its transaction: the server's transaction begins with the first one,
    // then `verrou` (the file's lock statement) runs under a savepoint. 0 or the status that refused it.
    int16_t Rejoint(const std::string& verrou);
    // The client's transaction ends; nothing when it never began here. A transaction that the lost
    // connection cut, and that could not be sent again, answers ConnexionPerdue when it was to be kept.
    int16_t Termine(bool valider);
    bool EnTransaction() const { return enTransaction_; }
    // Cut by a lost connection and not to be sent again: nothing of it can be kept.
    bool TransactionPerdue() const { return perdue_ && rejouee_; }

    // A name of ours quoted for the server; empty when the connection is not up.
    std::string Identifiant(const std::string& nom) const;
    // A text of ours as a quoted literal; empty when the connection is not up.
    std::string Litteral(const std::string& texte) const;
    // How log lines name the server: host, port and database, or the service (never a password).
    const QString& Serveur() const { return serveur_; }
    const std::string& Chaine() const { return connexion_; }

    // Change notices. A file's table tells every listening connection of each commit that changed it
    // (a notice on its schema's channel naming the table), so that rows read before a yield can answer
    // after it when no notice came for their file: a walk then costs no round trip at each yield.
    // Listening starts on this connection now, or when its transaction ends, and again after every
    // reconnection.
    void Ecoute(const std::string& canal);
    // What the connection knows of a file's changes: equal before and after a yield, no commit changed
    // the file in between (as far as its notices have reached this machine). `ecoute` false: the
    // channel is not listened to, so nothing can be known.
    struct EtatAvis {
        uint64_t connexion = 0; // the connection's number: a new connection missed the notices meanwhile
        uint64_t avis = 0;      // the notices received for the file
        bool ecoute = false;
        bool operator==(const EtatAvis&) const = default;
    };
    EtatAvis Avis(const std::string& canal, const std::string& table);
    // A new yield: the notices that reached the socket are read at the next Avis, once for the yield.
    static void NouvellePause();
    // The layer's own connection, which no file's reads depend on, never listens: nothing would read
    // its notices, and the server keeps its queue for a listener that lags.
    void NEcoutePas() { avisPermis_ = false; }

private:
    using Instant = std::chrono::steady_clock::time_point;
    // A new connection; `limite` bounds the wait for a server that does not answer, within the
    // connection string's connect_timeout. `insiste`: a server that refuses connections (being
    // restarted) is asked again until `limite`. Its failure logged: away once until it is back, a
    // refused login once a minute.
    int16_t Connecte(Instant limite, bool insiste);
    // One attempt (TenteConnexionPg), kept as the connection when it succeeded.
    int16_t Tente(Instant limite, QString& pourquoi);
    // A connection the server closed, made again within 2 s.
    int16_t Reconnecte();
    // The statement on the connection as it is.
    int16_t Lance(const std::string& nom, const std::string& texte, const ParametresPg& p,
                  ResultatPg& resultat, bool surFichier, int format);
    // The read sent ahead, taken in before the connection serves anything else.
    void Acheve();
    bool Vivante();
    // The notices libpq holds, counted; `lire` reads the socket first when something came. False when
    // the connection is gone, or going: its server said it ends the session.
    bool RecoitAvis(bool lire);
    // What the server says outside any statement (libpq's notice receiver). Its FATAL message is the
    // end of the session (a shutdown, a terminated session, an idle timeout), sent just before it
    // closes the connection: a statement sent after it, but before the closing shows, would be lost.
    static void AvisHorsRequete(void* connexion, const PGresult* r);
    void ActiveEcoutes();
    // The connection is gone: closed on our side, its transaction marked cut. ConnexionPerdue.
    int16_t Perte(const QString& pourquoi);
    // The status of a finished statement; 0 when it succeeded.
    int16_t Statut(const PGresult* r, bool surFichier);
    int16_t AppliqueDelai();
    // What a transaction of the server is known by, read before its COMMIT is sent: its id, and the
    // session that runs it.
    struct IdentiteTransaction {
        std::string xid, pid;
    };
    // From the answer to kIdentiteTransaction; empty when it is not one.
    static void IdentiteDe(const PGresult* r, IdentiteTransaction& identite);
    // What frames a statement in its pipeline: nothing; a savepoint inside the client's transaction, so
    // that its failure leaves the transaction as it was; or a transaction of its own (a write outside
    // the client's), whose identity `identite` takes and whose COMMIT goes apart.
    enum class Cadre { Aucun, PointDeSauvegarde, TransactionPropre };
    // The statement in its frame, and its preparation at first use, in one round trip.
    int16_t EnPipeline(const std::string& nom, const std::string& texte, const ParametresPg& p,
                       ResultatPg& resultat, bool surFichier, int format, Cadre cadre,
                       IdentiteTransaction* identite = nullptr);
    // A write outside the client's transaction, in a transaction of its own: sent again once when the
    // loss cut it before COMMIT, and settled by the transaction's id when the loss took COMMIT's answer.
    int16_t EcritSeule(const std::string& nom, const std::string& texte, const ParametresPg& p,
                       ResultatPg& resultat, bool surFichier, int format);
    // What became of a transaction whose COMMIT's answer the lost connection took, asked of the server on
    // a new connection: kept, rolled back, or not to be known.
    enum class Issue { Gardee, Annulee, Inconnue };
    Issue IssueDe(const IdentiteTransaction& t);
    // The server's transaction for the client's begins: BEGIN, and its identity read.
    int16_t Commence();
    // The client's transaction that the lost connection cut, sent again on the present connection: the
    // files' locks and every write, each of which must do what it did the first time (the same number
    // of records); once a transaction. False when it could not be: nothing of it is kept.
    bool Rejoue();
    int16_t Valide();
    // A statement of the client's transaction that went through, kept to be sent again.
    void Garde(const std::string& nom, const std::string& texte, const ParametresPg& p, const ResultatPg& r,
               bool surFichier, int format);

    struct Differee {
        const void* auteur;
        std::string nom, texte;
        std::vector<std::string> parametres;
        std::function<void(ResultatPg)> recoit;
        uint64_t ticket = 0;
    };
    const std::string& NomDe(const std::string& texte);

    std::vector<Differee> differees_;
    // The answers still to come of the held-back reads sent, in the order they come: a statement's
    // preparation (`prepare` names it) or a read, whose `recoit` takes its rows.
    struct Attendue {
        std::string prepare;
        const void* auteur = nullptr;
        std::function<void(ResultatPg)> recoit;
        uint64_t ticket = 0;
    };
    std::deque<Attendue> attendues_;
    // Takes in the answers sent for, in order, up to that of `ticket` (every one when 0), and ends the
    // pipeline once the last has come.
    void LitAttendues(uint64_t ticket);
    // The next answer taken in; false when the connection failed.
    bool LitAttendue(uint64_t& ticket);
    uint64_t enRoute_ = 0; // the ticket of the read sent ahead whose rows are still to come, or 0
    bool enRouteOublie_ = false;
    uint64_t tickets_ = 0;
    std::vector<std::pair<uint64_t, ResultatPg>> arrivees_; // rows of reads sent ahead, not yet asked for
    std::string connexion_;
    QString serveur_;
    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> noms_; // statement text -> its name, for the process's life
    std::unordered_set<std::string> prepares_;          // the names prepared on the present connection
    int delaiApplique_ = -1;
    bool enTransaction_ = false;
    int membres_ = 0;      // the files that joined the transaction
    bool perdue_ = false;  // the client's transaction was cut by a lost connection
    bool rejouee_ = false; // it was sent again already (or could not be)
    IdentiteTransaction transaction_;
    struct Gardee {
        std::string nom, texte;
        ParametresGardes parametres;
        bool surFichier;
        int format;
        std::string lignes; // the records it wrote, as the server counted them
    };
    std::vector<Gardee> gardees_;
    // What they hold. A transaction that writes more (a whole file copied in one) is not kept: cut, it
    // answers ConnexionPerdue, as a copy's does, which is run again.
    size_t octetsGardes_ = 0;
    static constexpr size_t kOctetsGardesMax = 32u << 20;
    bool absentSignale_ = false; // the log says the server is away, until it is back
    bool panne_ = false;  // a call met the server away or its connection lost: the next connection says so
    uint64_t pertes_ = 0; // connections lost
    bool finAnnoncee_ = false;                       // the server said it ends the session
    std::set<std::string> canaux_;                   // the channels the files opened here listen to
    std::set<std::string> ecoutes_;                  // those listened to on the present connection
    std::unordered_map<std::string, uint64_t> avis_; // channel NUL table -> notices received
    uint64_t numeroConnexion_ = 0;
    uint64_t pauseLue_ = 0;
    bool avisPermis_ = true;
    // Reads the notices while the program stands idle in its event loop, so that they never pile up
    // on the socket or in the server's queue.
    std::unique_ptr<QSocketNotifier> veille_;
};

// The connection that the layer's own work outside any client uses (creating a file, reading its
// description, testing that it exists), one for each connection string, kept for the process's life.
ConnexionServeur& ConnexionOutils(const std::string& connexion);
