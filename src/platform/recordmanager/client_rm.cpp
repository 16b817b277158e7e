/*
 * Takes record operations as flat arguments, routes each to a session method and hands the outcome
 * back as a status. Opening and transaction operations go straight to the session, while the
 * others first look up the cursor by its position block, so a file must be opened before it is
 * read, written or hinted at. The hint entry points follow the same lookup but pass the sorted
 * form of a key to the cursor's file. The free functions at the end share a single client, and so
 * its session, its open blocks and its transaction.
 */
#include "platform/recordmanager/session_rm.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <exception>

namespace {

// The shared reads end before the event loop waits: a handler's reads never hold a snapshot past it.
void SurveilleBoucleEvenements() {
    // QPointer turns null when its dispatcher is destroyed, so a new one that happens to get the
    // same address is still connected. Repeated calls under one dispatcher connect once; without
    // the test each record call would add another slot.
    static QPointer<QAbstractEventDispatcher> suivi;
    QAbstractEventDispatcher* boucle = QAbstractEventDispatcher::instance();
    if (!boucle || boucle == suivi) return;
    suivi = boucle;
    QObject::connect(boucle, &QAbstractEventDispatcher::aboutToBlock, [] { TermineLecturesRM(); });
}

// In milliseconds, and atomic so that one thread may set it while another reads it.
std::atomic<int> delaiOccupation{100};

// The range test relies on the numeric order of the OperationRM constants. A number inside the
// range that names no operation passes here and is refused by the default case of SurCurseur.
bool SurUnFichierOuvert(int16_t operation) {
    return (operation >= OperationRM::Fermeture && operation <= OperationRM::LectureDernier) ||
           operation == OperationRM::LecturePosition || operation == OperationRM::LectureDirecte;
}

// Reads differ by their comparison and by the status given when no record fits: an equal read
// answers CleIntrouvable, the ordered, first and last reads FinDeFichier.
int16_t SurCurseur(ClientRM::Session& s, Curseur& c, int16_t operation, ArgumentsRM& a) {
    using namespace OperationRM;
    switch (operation) {
    case Fermeture:
        return s.Ferme(a);
    case Insertion:
        return s.Insere(c, a);
    case MiseAJour:
        return s.MetAJour(c, a);
    case Suppression:
        return s.Supprime(c);
    case LectureEgale:
        return s.Lit(c, a, LectureSql::Egale, StatutRM::CleIntrouvable);
    case LectureSuivante:
        return s.Voisin(c, a, true);
    case LecturePrecedente:
        return s.Voisin(c, a, false);
    case LectureSuperieure:
        return s.Lit(c, a, LectureSql::Superieure, StatutRM::FinDeFichier);
    case LectureSuperieureOuEgale:
        return s.Lit(c, a, LectureSql::SuperieureOuEgale, StatutRM::FinDeFichier);
    case LectureInferieure:
        return s.Lit(c, a, LectureSql::Inferieure, StatutRM::FinDeFichier);
    case LectureInferieureOuEgale:
        return s.Lit(c, a, LectureSql::InferieureOuEgale, StatutRM::FinDeFichier);
    case LecturePremier:
        return s.Lit(c, a, LectureSql::Premiere, StatutRM::FinDeFichier);
    case LectureDernier:
        return s.Lit(c, a, LectureSql::Derniere, StatutRM::FinDeFichier);
    case LecturePosition:
        return s.Position(c, a);
    case LectureDirecte:
        return s.Directe(c, a);
    default:
        return StatutRM::OperationInvalide;
    }
}

} // namespace

ClientRM::ClientRM() : session_(std::make_unique<Session>()) {}
// Defined here because the unique_ptr needs the complete Session type to delete it.
ClientRM::~ClientRM() = default;

// Built on first use; the language makes that first construction happen once even when threads
// race for it.
ClientRM& ClientRM::ParDefaut() {
    static ClientRM client;
    return client;
}

int16_t ClientRM::Appel(int16_t operation, char* blocPosition, char* donnees, int32_t& longueurDonnees,
                        char* cle, int longueurCle, int16_t numeroCle) {
    ArgumentsRM a{blocPosition, donnees, longueurDonnees, cle, longueurCle, numeroCle};
    try {
        session_->Active();
        SurveilleBoucleEvenements();
        switch (operation) {
        case OperationRM::Ouverture:
            // Handled before the cursor lookup, since the block is not yet tied to an open file.
            return session_->Ouvre(a);
        case OperationRM::DebutTransaction:
        // Both ways of beginning a transaction lead to the same call; the concurrent one gets no
        // separate treatment.
        case OperationRM::DebutTransactionConcurrente:
            return session_->DebutTransaction();
        case OperationRM::FinTransaction:
            return session_->FinTransaction(true);
        case OperationRM::AbandonTransaction:
            return session_->FinTransaction(false);
        default:
            break;
        }
        // Tested before the block, so an unknown operation answers OperationInvalide whether or
        // not the block is open.
        if (!SurUnFichierOuvert(operation)) return StatutRM::OperationInvalide;
        Curseur* c = session_->Trouve(blocPosition);
        if (!c) return StatutRM::FichierNonOuvert;
        return SurCurseur(*session_, *c, operation, a);
    } catch (const std::exception&) {
        return StatutRM::ErreurEntreeSortie; // out of memory: the call fails, the program goes on
    }
}

int16_t ClientRM::AnnonceEgales(char* blocPosition, int16_t numeroCle, const std::vector<std::string>& cles) {
    try {
        Curseur* c = session_->Trouve(blocPosition);
        if (!c) return StatutRM::FichierNonOuvert;
        // Must come before numeroCle is used as an index into Cles(). Standing ahead of the early
        // success too, it reports a wrong key number even for an empty list or inside a
        // transaction.
        if (!CleValide(*c, numeroCle)) return StatutRM::NumeroCleInvalide;
        // A transaction's reads see its own writes: what they would answer is theirs to ask.
        if (session_->transaction || cles.empty()) return StatutRM::Succes;
        const CleRM& cle = c->fichier->Cles()[static_cast<size_t>(numeroCle)];
        // One value per requested key, in the same order; duplicates are kept.
        std::vector<std::string> valeurs(cles.size());
        for (size_t i = 0; i < cles.size(); ++i)
            ValeurCherchee(cle, cles[i].data(), static_cast<int>(cles[i].size()), valeurs[i]);
        return c->fichier->AnnonceEgales(numeroCle, valeurs);
    } catch (const std::exception&) {
        return StatutRM::ErreurEntreeSortie;
    }
}

namespace {

// A hint on one value of a key of the file of a block, given the key's sorted value of `cle`: 3 for a
// block no open returned, 6 for a key the file has not; nothing inside a transaction, whose reads see
// its own writes.
template <class F>
int16_t AnnonceDeValeur(ClientRM::Session& session, char* blocPosition, int16_t numeroCle,
                        const std::string& cle, F&& annonce) {
    try {
        Curseur* c = session.Trouve(blocPosition);
        if (!c) return StatutRM::FichierNonOuvert;
        if (!CleValide(*c, numeroCle)) return StatutRM::NumeroCleInvalide;
        if (session.transaction) return StatutRM::Succes;
        std::string valeur;
        ValeurCherchee(c->fichier->Cles()[static_cast<size_t>(numeroCle)], cle.data(),
                       static_cast<int>(cle.size()), valeur);
        // The value lives only for this call, so the callback gets it by reference and is run
        // before the return. Its exceptions are caught here as well.
        return annonce(*c, valeur);
    } catch (const std::exception&) {
        return StatutRM::ErreurEntreeSortie;
    }
}

} // namespace

int16_t ClientRM::AnnonceDepuis(char* blocPosition, int16_t numeroCle, const std::string& cle,
                                int32_t lignes) {
    return AnnonceDeValeur(*session_, blocPosition, numeroCle, cle,
                           [&](Curseur& c, const std::string& valeur) {
                               return c.fichier->AnnonceDepuis(numeroCle, valeur, lignes);
                           });
}

// Reports no status: a block that is not open simply leaves the hint without effect. No
// transaction test is made at this level, unlike in the hints on a key's value.
void ClientRM::LuesDAvance(char* blocPosition, std::vector<std::string>& images, size_t debut,
                           size_t longueur) {
    try {
        if (Curseur* c = session_->Trouve(blocPosition))
            c->fichier->LuesDAvance(c->controle, images, debut, longueur);
    } catch (const std::exception&) {
        // A hint less: the reads ask for themselves.
    }
}

// Does not go through AnnonceDeValeur, because an empty bound must stay empty and the hint is
// passed on during a transaction too.
int16_t ClientRM::AnnonceJusqua(char* blocPosition, int16_t numeroCle, const std::string& cle) {
    try {
        Curseur* c = session_->Trouve(blocPosition);
        if (!c) return StatutRM::FichierNonOuvert;
        if (!CleValide(*c, numeroCle)) return StatutRM::NumeroCleInvalide;
        std::string valeur;
        if (!cle.empty()) {
            const CleRM& k = c->fichier->Cles()[static_cast<size_t>(numeroCle)];
            // If a 3-byte bound comes back as 10 bytes, the first 3 are kept; if it comes back as
            // 2, the minimum keeps it at 2 rather than padding it with NULs.
            ValeurCherchee(k, cle.data(), static_cast<int>(cle.size()), valeur);
            // Folded as a key is, then cut back to the bound's own length: a longer key above it.
            valeur.resize(std::min(valeur.size(), cle.size()));
        }
        c->fichier->AnnonceJusqua(c->controle, numeroCle, valeur);
        return StatutRM::Succes;
    } catch (const std::exception&) {
        return StatutRM::ErreurEntreeSortie;
    }
}

int16_t ClientRM::AnnonceDebut(char* blocPosition, int16_t numeroCle, const std::string& cle) {
    // The file's hint yields no status to pass on here, so the callback supplies Succes itself.
    return AnnonceDeValeur(*session_, blocPosition, numeroCle, cle,
                           [&](Curseur& c, const std::string& valeur) {
                               c.fichier->AnnonceDebut(c.controle, numeroCle, valeur);
                               return StatutRM::Succes;
                           });
}

// Works on blocks opened through BTRCALL, as both use the default client's session.
int16_t AnnonceEgalesRM(char* blocPosition, int16_t numeroCle, const std::vector<std::string>& cles) {
    return ClientRM::ParDefaut().AnnonceEgales(blocPosition, numeroCle, cles);
}

int16_t AnnonceDepuisRM(char* blocPosition, int16_t numeroCle, const std::string& cle, int32_t lignes) {
    return ClientRM::ParDefaut().AnnonceDepuis(blocPosition, numeroCle, cle, lignes);
}

void LuesDAvanceRM(char* blocPosition, std::vector<std::string>& images, size_t debut, size_t longueur) {
    ClientRM::ParDefaut().LuesDAvance(blocPosition, images, debut, longueur);
}

int16_t AnnonceJusquaRM(char* blocPosition, int16_t numeroCle, const std::string& cle) {
    return ClientRM::ParDefaut().AnnonceJusqua(blocPosition, numeroCle, cle);
}

int16_t AnnonceDebutRM(char* blocPosition, int16_t numeroCle, const std::string& cle) {
    return ClientRM::ParDefaut().AnnonceDebut(blocPosition, numeroCle, cle);
}

int16_t BTRCALL(int16_t operation, char* blocPosition, char* donnees, int32_t& longueurDonnees, char* cle,
                int longueurCle, int16_t numeroCle) {
    return ClientRM::ParDefaut().Appel(operation, blocPosition, donnees, longueurDonnees, cle, longueurCle,
                                       numeroCle);
}

void FixeDelaiOccupationRM(int millisecondes) {
    // A negative delay is stored as 0, so -5 becomes 0. The server connection raises 0 to 1 ms
    // when it sets its lock timeout, because 0 would mean waiting without limit there.
    delaiOccupation = std::max(0, millisecondes);
}
int DelaiOccupationRM() {
    return delaiOccupation;
}
