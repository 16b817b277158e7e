#pragma once
// Inside a client: the files it has open, the cursors its position blocks stand for, its
// transaction, its connections to servers, and the operations on them.

#include "platform/recordmanager/connexion_serveur.h"
#include "platform/recordmanager/fichier_rm.h"
#include "platform/recordmanager/record_manager.h"

#include <map>
#include <random>
#include <string>
#include <unordered_map>

// Where a position block stands in its file.
struct Curseur {
    enum class Etat { SansPosition, SurEnregistrement, ApresSuppression };
    FichierRM* fichier = nullptr;
    uint64_t controle = 0; // copied into the block: a forged or stale block does not match
    Etat etat = Etat::SansPosition;
    int cle = -1; // the key the position was taken on
    int64_t id = 0;
    int64_t version = 0; // the record's version when it was read: a later change by anyone gives 80
    std::string valeur;  // sorted key value and duplicate rank: the place in the key's order, kept
    int64_t rang = 0;    // after a delete so that next and previous go on from there
};

// The arguments of one call.
struct ArgumentsRM {
    char* bloc;
    char* donnees;
    int32_t& longueurDonnees;
    char* cle;
    int longueurCle;
    int16_t numeroCle;
};

struct ClientRM::Session {
    Session();
    ~Session();

    // Opening and closing (session_ouverture.cpp).
    int16_t Ouvre(ArgumentsRM& a);
    int16_t Ferme(ArgumentsRM& a);
    Curseur* Trouve(const char* bloc);

    // Reads (session_lectures.cpp).
    int16_t Lit(Curseur& c, ArgumentsRM& a, LectureSql lecture, int16_t siAucun);
    int16_t Voisin(Curseur& c, ArgumentsRM& a, bool suivant);
    int16_t Position(Curseur& c, ArgumentsRM& a);
    int16_t Directe(Curseur& c, ArgumentsRM& a);

    // Writes (session_ecritures.cpp).
    int16_t Insere(Curseur& c, ArgumentsRM& a);
    int16_t MetAJour(Curseur& c, ArgumentsRM& a);
    int16_t Supprime(Curseur& c);

    // Transactions (session_transactions.cpp).
    int16_t DebutTransaction();
    int16_t FinTransaction(bool valider);
    // Every write goes through here: the file's shared read ends, and it joins an open transaction.
    int16_t RejointTransaction(FichierRM& f);

    void Relache(FichierRM* f);
    // Every file's shared read ended (session_transactions.cpp).
    void TermineLectures();
    // The program yields: every file's shared read ends, or goes on where its back-end knows nothing
    // was written since (session_transactions.cpp).
    void Cede();
    // The same at a yield within an operation (CedeLecturesRM).
    void CedeLectures();
    // This client calls: the other clients' shared reads end, so that each sees what the others wrote.
    void Active();

    // Places a found row under the cursor and hands it to the caller (session_lectures.cpp).
    int16_t Prend(Curseur& c, ArgumentsRM& a, int numeroCle);

    uint32_t numeroClient;
    uint32_t prochainCurseur = 1;
    std::mt19937_64 alea;
    // Before the files, which use them: destroyed after them.
    std::map<std::string, std::unique_ptr<ConnexionServeur>> connexions; // by connection string
    std::map<std::string, std::unique_ptr<FichierRM>> fichiers;          // by canonical path or place
    std::unordered_map<uint32_t, Curseur> curseurs;
    bool transaction = false;
    LigneRM ligne; // the row of the call under way, its room kept from call to call
};

// Writes the record's key as stored over the start of the caller's key buffer.
void RendCle(const CleRM& cle, const uint8_t* image, ArgumentsRM& a);

bool CleValide(const Curseur& c, int numeroCle);
