/*
 * Relays connections from a thread that polls a stop pipe, the listening socket and both sockets
 * of each connection. The station's bytes are gathered into whole messages so that a COMMIT can be
 * recognised and an armed cut applied; the server's bytes go straight back unless a cut holds
 * them. The test's thread and the relay's share the armed cut, under a mutex, and an atomic count
 * of cuts. The constructor starts the thread last, and the destructor joins it before it closes
 * the sockets.
 */
#include "support/relais_pg.h"

#include "support/serveur_pg.h"

#include <QFile>
#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Reads four bytes, highest first: 0, 0, 1, 2 give 258. The caller makes sure that they are there.
// The cast to uint8_t keeps a byte above 127 from being extended as a negative char.
uint32_t Entier32(const std::string& octets, size_t place) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<uint8_t>(octets[place + i]);
    return v;
}

// What a connection's start sends before its typed messages: SSL and GSS encryption requests, which the
// server answers by one byte, then the startup message.
constexpr uint32_t kDemandeSsl = 80877103, kDemandeGss = 80877104;

// One relayed connection. The station's bytes are passed on message by message, so that a COMMIT is
// seen whole; the server's are passed as they come, until a cut holds them back.
struct Liaison {
    int station = -1, serveur = -1;
    bool demarree = false; // the startup message went: every message from here on is typed
    std::string recu;      // the station's bytes not yet passed on
    bool retient = false;  // the server's answer is held back until its ReadyForQuery, then the link cut
    std::string retenu;    // the server's bytes held back

    bool Ouverte() const { return station >= 0; }
    // Closes both ends and marks them -1, so a second call does nothing and Ouverte() turns false;
    // the entry itself stays in the list until Tourne removes it.
    void Ferme() {
        for (int* fd : {&station, &serveur})
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
    }
};

// send may take just a part, so it is repeated on the rest. MSG_NOSIGNAL makes a peer that has
// gone an error here instead of a SIGPIPE that would end the test program.
bool EnvoieTout(int fd, const char* octets, size_t n) {
    while (n > 0) {
        const ssize_t envoye = send(fd, octets, n, MSG_NOSIGNAL);
        if (envoye <= 0) return false;
        octets += envoye;
        n -= static_cast<size_t>(envoye);
    }
    return true;
}

} // namespace

struct RelaisPgEssai::Etat {
    QTemporaryDir dossier;
    QString motDePasse; // the relay's own password file
    int ecoute = -1;
    int port = 0;
    // A pipe: one byte written to its second end wakes the thread's poll and ends its loop.
    int arret[2] = {-1, -1};
    bool pret = false;
    std::mutex mutex;
    int coupure = -1; // the armed cut (Coupure), -1 none
    std::atomic<int> coupures{0};
    std::vector<Liaison> liaisons;
    std::thread fil;

    void Accepte() {
        Liaison l;
        l.station = accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC);
        if (l.station < 0) return;
        l.serveur = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(ServeurPgEssai::Partage().Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(l.serveur, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            l.Ferme();
            return;
        }
        liaisons.push_back(l);
    }

    // The station's whole messages passed on; false when the link is to be cut.
    bool PasseMessages(Liaison& l) {
        for (;;) {
            size_t taille = 0;
            char type = 0;
            // Before the startup message there is no type byte: the length, which counts itself,
            // comes first and the code follows, hence the 8 bytes needed. An encryption request
            // leaves `demarree` false, since another untyped message comes after it.
            if (!l.demarree) {
                if (l.recu.size() < 8) return true;
                taille = Entier32(l.recu, 0);
                const uint32_t code = Entier32(l.recu, 4);
                if (l.recu.size() < taille) return true;
                if (code != kDemandeSsl && code != kDemandeGss) l.demarree = true;
            } else {
                if (l.recu.size() < 5) return true;
                type = l.recu[0];
                // The length leaves out the type byte. A COMMIT query is 1 + 4 + 7 = 12 bytes and
                // announces 11.
                taille = 1 + Entier32(l.recu, 1);
                if (l.recu.size() < taille) return true;
            }
            const std::string message = l.recu.substr(0, taille);
            l.recu.erase(0, taille);
            // The text must be exactly COMMIT and its final zero; the explicit 7 keeps that zero
            // in the compared string. Other spellings are relayed without a cut.
            if (type == 'Q' && message.compare(5, std::string::npos, std::string("COMMIT\0", 7)) == 0) {
                std::lock_guard<std::mutex> verrou(mutex);
                if (coupure == static_cast<int>(Coupure::AvantCommit)) {
                    coupure = -1;
                    ++coupures;
                    return false;
                }
                // Here the COMMIT still goes to the server below; just the answer is held back.
                // Disarming at once makes each arming cut a single COMMIT.
                if (coupure == static_cast<int>(Coupure::ApresCommit)) {
                    coupure = -1;
                    ++coupures;
                    l.retient = true;
                }
            }
            if (!EnvoieTout(l.serveur, message.data(), message.size())) return false;
        }
    }

    // The server's answer held back: the link is cut once its ReadyForQuery came whole.
    static bool FinDeReponse(const std::string& octets) {
        // Walks message by message from the start, since a 'Z' inside a message's body means
        // nothing. With a 12-byte CommandComplete and a 6-byte ReadyForQuery, 17 bytes give false
        // and 18 give true.
        size_t place = 0;
        while (octets.size() >= place + 5) {
            const size_t taille = 1 + Entier32(octets, place + 1);
            if (octets.size() < place + taille) return false;
            if (octets[place] == 'Z') return true;
            place += taille;
        }
        return false;
    }

    void Tourne() {
        for (;;) {
            // The order sets the indexes used below: 0 the stop pipe, 1 the listener, then
            // connection i at 2 + 2i and 3 + 2i.
            std::vector<pollfd> attentes{{arret[0], POLLIN, 0}, {ecoute, POLLIN, 0}};
            for (const Liaison& l : liaisons) {
                attentes.push_back({l.station, POLLIN, 0});
                attentes.push_back({l.serveur, POLLIN, 0});
            }
            if (poll(attentes.data(), attentes.size(), -1) < 0) continue;
            if (attentes[0].revents) return;
            for (size_t i = 0; i < liaisons.size(); ++i) {
                Liaison& l = liaisons[i];
                const short station = attentes[2 + 2 * i].revents, serveur = attentes[3 + 2 * i].revents;
                char tampon[65536];
                // Hang-ups and errors are taken too, not just POLLIN: read then returns 0 or less
                // and the link is closed.
                if (station && l.Ouverte()) {
                    const ssize_t lu = read(l.station, tampon, sizeof tampon);
                    if (lu <= 0) {
                        l.Ferme();
                    } else {
                        l.recu.append(tampon, static_cast<size_t>(lu));
                        if (!PasseMessages(l)) l.Ferme();
                    }
                }
                // Tested again because the station's side may have closed the link just above.
                if (serveur && l.Ouverte()) {
                    const ssize_t lu = read(l.serveur, tampon, sizeof tampon);
                    if (lu <= 0) {
                        l.Ferme();
                    } else if (l.retient) {
                        l.retenu.append(tampon, static_cast<size_t>(lu));
                        if (FinDeReponse(l.retenu)) l.Ferme();
                    } else if (!EnvoieTout(l.station, tampon, static_cast<size_t>(lu))) {
                        l.Ferme();
                    }
                }
            }
            // Removal and accepting wait until the loop is over: a list changed earlier would no
            // longer match the indexes of `attentes`.
            std::erase_if(liaisons, [](const Liaison& l) { return !l.Ouverte(); });
            if (attentes[1].revents) Accepte();
        }
    }
};

RelaisPgEssai::RelaisPgEssai() : etat_(std::make_unique<Etat>()) {
    Etat& e = *etat_;
    e.ecoute = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof a;
    // The port is left at 0, so the system picks a free one and getsockname reads it back. Any
    // failure leaves `pret` false and no thread started.
    if (bind(e.ecoute, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(e.ecoute, 16) != 0 ||
        getsockname(e.ecoute, reinterpret_cast<sockaddr*>(&a), &longueur) != 0 ||
        pipe2(e.arret, O_CLOEXEC) != 0)
        return;
    e.port = ntohs(a.sin_port);
    // The server's password, for the relay's port: the line of the tests' password file.
    QFile fichier(qEnvironmentVariable("PGPASSFILE"));
    if (!e.dossier.isValid() || !fichier.open(QIODevice::ReadOnly)) return;
    const QByteArray ligne = fichier.readLine().trimmed();
    // The password is what follows the last colon: "h:1:*:*:abc" gives "abc".
    const QByteArray mot = ligne.mid(ligne.lastIndexOf(':') + 1);
    e.motDePasse = e.dossier.filePath(QStringLiteral("pgpass"));
    QFile propre(e.motDePasse);
    if (!propre.open(QIODevice::WriteOnly)) return;
    propre.write("127.0.0.1:" + QByteArray::number(e.port) + ":*:*:" + mot + "\n");
    propre.close();
    // libpq ignores a password file that the group or others can read.
    propre.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    e.pret = true;
    e.fil = std::thread([&e] { e.Tourne(); });
}

RelaisPgEssai::~RelaisPgEssai() {
    Etat& e = *etat_;
    if (e.fil.joinable()) {
        // The thread must have ended before the links are closed, as it uses them without a lock.
        [[maybe_unused]] const ssize_t n = write(e.arret[1], "x", 1);
        e.fil.join();
    }
    for (Liaison& l : e.liaisons)
        l.Ferme();
    for (int fd : {e.ecoute, e.arret[0], e.arret[1]})
        if (fd >= 0) close(fd);
}

bool RelaisPgEssai::Pret() const {
    return etat_->pret;
}

QString RelaisPgEssai::Connexion() const {
    // Encryption is turned off so that the relay can read the messages.
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=essai sslmode=disable "
                          "gssencmode=disable passfile=%2")
        .arg(etat_->port)
        .arg(etat_->motDePasse);
}

// Arming again before a COMMIT replaces the cut that was waiting.
void RelaisPgEssai::Arme(Coupure coupure) {
    std::lock_guard<std::mutex> verrou(etat_->mutex);
    etat_->coupure = static_cast<int>(coupure);
}

int RelaisPgEssai::Coupures() const {
    return etat_->coupures;
}
