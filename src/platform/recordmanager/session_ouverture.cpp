/*
 * Opens and closes a client's files and ties the position blocks its caller holds to the cursors
 * the session keeps. An open finds or creates one FichierRM per place, shared by the session's
 * cursors on it and counted in its references, then fills the block from which Trouve finds the
 * cursor again. A close erases the cursor before giving up its reference, and a file still in a
 * transaction outlives its last cursor. The list of sessions and the active one belong to the
 * whole process, so that a change of client can end the reads of every session.
 */
#include "platform/recordmanager/chemin_rm.h"
#include "platform/recordmanager/fichier_serveur.h"
#include "platform/recordmanager/fichier_sqlite.h"
#include "platform/recordmanager/lieu_fichier.h"
#include "platform/recordmanager/session_rm.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr char kMarque[8] = {'Z', 'Q', '3', 'R', 'M', 'P', 'B', '1'};
// After the 8-byte mark: client number in bytes 8 to 11, cursor number in 12 to 15, control value
// in 16 to 23.
constexpr size_t kPlaceClient = 8, kPlaceCurseur = 12, kPlaceControle = 16;

std::atomic<uint32_t> clientsCrees{0};

template <class T> void EcritBloc(char* bloc, size_t place, T valeur) {
    for (size_t i = 0; i < sizeof(T); ++i)
        bloc[place + i] = static_cast<char>((static_cast<uint64_t>(valeur) >> (8 * i)) & 0xFF);
}

template <class T> T LitBloc(const char* bloc, size_t place) {
    uint64_t v = 0;
    // Lowest byte first, as EcritBloc wrote it. The cast to uint8_t matters: a signed char above
    // 0x7F would otherwise fill the higher bytes with ones.
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(static_cast<uint8_t>(bloc[place + i])) << (8 * i);
    return static_cast<T>(v);
}

} // namespace

std::vector<ClientRM::Session*>& SessionsRM() {
    static std::vector<ClientRM::Session*> sessions;
    return sessions;
}

namespace {
ClientRM::Session* sessionActive = nullptr;
}

ClientRM::Session::Session() : numeroClient(++clientsCrees), alea(std::random_device{}()) {
    SessionsRM().push_back(this);
}

ClientRM::Session::~Session() {
    auto& sessions = SessionsRM();
    // Off the list first, so that no pass over the sessions reaches one that is being destroyed.
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
    if (sessionActive == this) sessionActive = nullptr;
    // Cursors point into the files, and the files use the connections: the order of these three
    // must stay.
    curseurs.clear();
    fichiers.clear(); // closing a connection rolls back a transaction left open
    connexions.clear();
}

namespace {

// The file a client's open names: the one it has open already under the same canonical path or server
// place, or a new one. 0 or the status that refuses it.
int16_t OuvreFichier(ClientRM::Session& s, const std::string& tampon, FichierRM*& sortie) {
    if (tampon.empty()) return StatutRM::NomFichierInvalide;
    const QString natif = QFile::decodeName(tampon.c_str());
    std::string cle;
    std::unique_ptr<FichierRM> nouveau;
    if (const auto lieu = LieuSurServeur(natif)) {
        if (const int16_t refus = RefusDuLieu(*lieu)) return refus;
        if (lieu->nom.empty()) return StatutRM::NomFichierInvalide;
        cle = "\n" + lieu->connexion + "\n" + lieu->schema + "\n" + lieu->nom;
        if (s.fichiers.count(cle) == 0) {
            // The connection is kept even if the open below fails; the next file with the same
            // connection string takes it up again.
            auto& connexion = s.connexions[lieu->connexion];
            if (!connexion) connexion = std::make_unique<ConnexionServeur>(lieu->connexion);
            std::unique_ptr<FichierServeur> f;
            if (const int16_t statut = FichierServeur::Ouvre(*connexion, *lieu, natif, f)) return statut;
            nouveau = std::move(f);
        }
    } else {
        if (const int16_t statut = VerifieFichierExistant(tampon, cle)) return statut;
        if (s.fichiers.count(cle) == 0) {
            std::unique_ptr<FichierSqlite> f;
            if (const int16_t statut = FichierSqlite::Ouvre(cle, DelaiOccupationRM(), f)) return statut;
            nouveau = std::move(f);
        }
    }
    // The entry is made only once the open has succeeded: a refused one would leave a null file
    // that the loops over fichiers dereference.
    auto& place = s.fichiers[cle];
    if (nouveau) place = std::move(nouveau);
    sortie = place.get();
    return StatutRM::Succes;
}

} // namespace

int16_t ClientRM::Session::Ouvre(ArgumentsRM& a) {
    if (!a.bloc) return StatutRM::FichierNonOuvert;
    FichierRM* fichier = nullptr;
    if (const int16_t s = OuvreFichier(*this, CheminDeTampon(a.cle, a.longueurCle), fichier)) return s;
    fichier->references++;
    const uint32_t numero = prochainCurseur++;
    Curseur c;
    c.fichier = fichier;
    c.controle = alea();
    curseurs.emplace(numero, c);
    std::memset(a.bloc, 0, TailleBlocPosition);
    std::memcpy(a.bloc, kMarque, sizeof kMarque);
    EcritBloc(a.bloc, kPlaceClient, numeroClient);
    EcritBloc(a.bloc, kPlaceCurseur, numero);
    EcritBloc(a.bloc, kPlaceControle, c.controle);
    return StatutRM::Succes;
}

// A closed block still carries its mark and numbers, but its cursor has left the map and
// prochainCurseur has moved on, so it finds nothing. The pointer holds until that cursor is
// erased, even if other opens make the map grow.
Curseur* ClientRM::Session::Trouve(const char* bloc) {
    if (!bloc || std::memcmp(bloc, kMarque, sizeof kMarque) != 0 ||
        LitBloc<uint32_t>(bloc, kPlaceClient) != numeroClient)
        return nullptr;
    const auto place = curseurs.find(LitBloc<uint32_t>(bloc, kPlaceCurseur));
    if (place == curseurs.end() || place->second.controle != LitBloc<uint64_t>(bloc, kPlaceControle))
        return nullptr;
    return &place->second;
}

int16_t ClientRM::Session::Ferme(ArgumentsRM& a) {
    Curseur* c = Trouve(a.bloc);
    if (!c) return StatutRM::FichierNonOuvert;
    FichierRM* f = c->fichier;
    f->TermineLecture();
    curseurs.erase(LitBloc<uint32_t>(a.bloc, kPlaceCurseur));
    Relache(f);
    return StatutRM::Succes;
}

void ClientRM::Session::Relache(FichierRM* f) {
    // Opened twice, a file goes from 2 to 1 here and stays. At 0 within a transaction it stays
    // too, and FinTransaction erases it.
    if (--f->references > 0 || f->EnTransaction()) return;
    for (auto it = fichiers.begin(); it != fichiers.end(); ++it)
        if (it->second.get() == f) {
            fichiers.erase(it);
            return;
        }
}

void ClientRM::Session::Active() {
    if (sessionActive == this) return;
    TermineLecturesRM();
    sessionActive = this;
}

void TermineLecturesRM() {
    ConnexionServeur::NouvellePause();
    for (ClientRM::Session* s : SessionsRM())
        s->Cede();
}

void CedeLecturesRM() {
    ConnexionServeur::NouvellePause();
    for (ClientRM::Session* s : SessionsRM())
        s->CedeLectures();
}
