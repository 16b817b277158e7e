#pragma once
// One record-manager file held on a PostgreSQL server: a table of its folder's schema, reached through
// the client's connection to that server. Records are kept as their byte images (bytea) and each key
// as a bytea column of its sorted value, which the server compares byte by byte as SQLite does.
//
// A walk along a key reads ahead in batches (a keyset query from the record it stands on) and answers
// from them until the client writes the file, opens a transaction or ends its reads: one round trip
// serves many get next. When the reads end at a yield, what was read ahead is kept if the file's
// change notices say that no commit changed it since (no other client of this program wrote it either):
// a new read would have found the same rows.

#include "platform/recordmanager/connexion_serveur.h"
#include "platform/recordmanager/fichier_rm.h"
#include "platform/recordmanager/lieu_fichier.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The version of the tables' layout this program reads (rm_file.layout).
constexpr int32_t kVersionFormatServeur = 1;

class FichierServeur final : public FichierRM {
public:
    // Opens an existing file through `connexion`; 0 or the status that refuses it (12 missing, 30 not
    // a file of ours, a network status). `nom` names it in the log.
    static int16_t Ouvre(ConnexionServeur& connexion, const LieuServeur& lieu, const QString& nom,
                         std::unique_ptr<FichierServeur>& sortie);

    int16_t Cherche(LectureSql lecture, int cle, const std::string& valeur, LigneRM& ligne,
                    uint64_t curseur) override;
    int16_t ParPosition(int64_t id, int cle, LigneRM& ligne) override;
    int16_t Voisin(const PlaceRM& depuis, bool suivant, LigneRM& ligne) override;
    int16_t Insere(const uint8_t* image, const std::vector<std::string>& valeurs,
                   RetourEcritureRM& retour) override;
    int16_t MetAJour(const uint8_t* image, const std::vector<std::string>& valeurs, int64_t id,
                     int64_t version, RetourEcritureRM& retour) override;
    int16_t Supprime(int64_t id, int64_t version, bool& supprime) override;
    int16_t PrepareEcriture(bool transaction) override;
    int16_t TermineTransaction(bool valider) override;
    bool EnTransaction() const override { return enTransaction_; }
    bool TransactionPerdue() const override { return enTransaction_ && connexion_.TransactionPerdue(); }
    void TermineLecture() override;
    void FinLecturesPartagees() override;
    void FinLecturesCession() override;
    ~FichierServeur() override;
    int16_t AnnonceEgales(int cle, const std::vector<std::string>& valeurs) override;
    int16_t AnnonceDepuis(int cle, const std::string& valeur, int32_t lignes) override;
    void LuesDAvance(uint64_t curseur, std::vector<std::string>& images, size_t debut,
                     size_t longueur) override;
    void AnnonceJusqua(uint64_t curseur, int cle, const std::string& valeur) override;
    void AnnonceDebut(uint64_t curseur, int cle, const std::string& valeur) override;

private:
    FichierServeur(ConnexionServeur& connexion, const QString& nom) : FichierRM(nom), connexion_(connexion) {}
    int16_t ChargeDescription(const std::string& schema, const std::string& nom, std::string& motif);
    int16_t VerifieTable(std::string& motif);
    const std::string& Lecture(LectureSql lecture, int cle);
    // A walk's batch read from the row it stands on, along the key one way.
    const std::string& TexteLot(int cle, bool suivant);
    int16_t Prend(const ResultatPg& r, int rangee, LigneRM& ligne) const;

    // Rows read ahead for one cursor's walk, and the one it last answered.
    struct Lot {
        uint64_t curseur = 0;
        int cle = -1;
        bool suivant = true;
        ResultatPg rangees;
        int courant = 0;
        int64_t taille = 0;    // rows asked for: fewer came when the file ended there
        int remis = 0;         // the rows from here on not yet handed out by LuesDAvance
        int64_t repondues = 0; // rows the walk answered from its batches since the reads began
        uint64_t devance = 0;  // the connection's ticket for the next batch, asked for ahead
    };
    Lot* LotDe(uint64_t curseur);
    // The cursor's batch, emptied (a new one when it has none).
    Lot& NouveauLot(uint64_t curseur);
    // A search at or past a value that starts a walk this cursor made before and whose end it announced:
    // the walk's first batch is read from there, of the size the last walk answered, so that its get
    // next and its read-ahead go on in it. -1 when it is not such a walk.
    int16_t DebutMarche(uint64_t curseur, int cle, const std::string& valeur, LigneRM& ligne);
    // The size of that first batch, nothing when the walk is not such a walk.
    std::optional<int64_t> TailleMarche(uint64_t curseur, int cle) const;
    // A walk's first batch asked for ahead (AnnonceDebut), on its way or come: the connection's ticket.
    struct DebutAnnonce {
        uint64_t curseur = 0;
        int cle = -1;
        std::string valeur;
        int64_t taille = 0;
        uint64_t ticket = 0;
    };
    std::optional<DebutAnnonce> debutAnnonce_;
    void OublieDebut();
    // A long walk asks for its next batch as it starts answering from this one, so that the server
    // reads it and its rows travel while the program handles these.
    void Devance(Lot& lot);
    void Lache(Lot& lot);
    bool SurPlace(const Lot& lot, const PlaceRM& depuis) const;

    // How many rows a walk answered before its reads last ended, so that when it goes on it reads at once
    // what it will most likely answer before they end again (a listing that yields every twenty rows
    // reads its twenty by one query, not sixteen and then more).
    struct Reprise {
        uint64_t curseur = 0;
        int cle = -1;
        bool suivant = true;
        int64_t repondues = 0;
    };
    int64_t TailleReprise(const PlaceRM& depuis, bool suivant) const;

    // Rows read ahead up a key from a search's value (`bas`): every row whose value lies from `bas` to
    // the last one's is among them, and past it too when fewer came than were asked for. A later
    // search up the same key whose answer lies inside is answered from them, until the reads end, as
    // a walk's batches are: a bank's carts read each song's cue pointers by a search per kind, and
    // nearby songs one after the other.
    struct Plage {
        int cle = -1;
        std::string bas;
        bool jusquAuBout = false;
        ResultatPg rangees;
    };
    // 0 with the row, FinDeFichier when the answer is known to be none, -1 when no range knows it.
    int16_t DansPlages(LectureSql lecture, int cle, const std::string& valeur, LigneRM& ligne) const;
    int16_t LitPlage(int cle, const std::string& valeur);
    // The statement of those rows on a key, made at its first use.
    const std::string& TexteDepuis(int cle);
    // Up to `lignes` rows up the key from the value on, as a search at or past it reads them.
    int16_t LitDepuis(int cle, const std::string& valeur, int64_t lignes, ResultatPg& r);
    void GardePlage(int cle, const std::string& bas, bool jusquAuBout, ResultatPg rangees);

    // Rows read for values announced by get equal (AnnonceEgales), in key order with every duplicate: a
    // get equal of one of the values is answered from them, found or not.
    struct HachageTexte {
        using is_transparent = void;
        size_t operator()(std::string_view texte) const { return std::hash<std::string_view>{}(texte); }
    };
    struct Annonce {
        int cle = -1;
        ResultatPg rangees; // none until their answer is taken in (ConnexionServeur::Attends)
        uint64_t numero = 0;
        uint64_t attente = 0; // the connection's ticket for them
        // Each value announced, to the first of its rows (-1: none): a listing's row finds its record in
        // one step.
        std::unordered_map<std::string, int, HachageTexte, std::equal_to<>> premieres;
    };
    bool Annoncee(int cle, const std::string& valeur) const;
    // 0 with the row, FinDeFichier when the value was announced and has no record, -1 when not announced.
    int16_t DansAnnonces(int cle, const std::string& valeur, LigneRM& ligne) const;

    // What is known of the file's changes when the rows kept were first read: the same at a yield, they
    // are still what the file holds.
    struct Marque {
        ConnexionServeur::EtatAvis avis;
        uint64_t locaux = 0; // writes of this program's clients
        bool operator==(const Marque&) const = default;
    };
    Marque MarqueActuelle();
    // Before a read whose rows are kept: the state they belong to, when none is noted yet.
    void NoteLecture();
    // At a yield: the rows kept go on answering unless the file changed since they were read.
    void FinLectures();
    // What was read ahead goes when the file changed since, without waiting for the reads to end.
    void OublieSiChange();
    // A write of this client went through (or its transaction ended): this program's other clients
    // read the file again.
    void Ecrit();

    ConnexionServeur& connexion_;
    DialecteSql dialecte_;
    std::string canal_, tableAvis_; // the notices' channel (the schema) and table, unquoted
    bool surveille_ = false;        // the table sends change notices
    std::shared_ptr<uint64_t> ecrituresLocales_;
    std::optional<Marque> marque_;
    std::string sequence_; // the ranks' sequence, quoted
    std::string verrou_;
    std::vector<std::array<std::string, static_cast<size_t>(LectureSql::Nombre_)>> lectures_;
    std::vector<std::array<std::string, 2>> textesLots_; // per key: before, after
    std::string insertion_, miseAJour_, suppression_;
    std::vector<Lot> lots_;
    std::vector<Plage> plages_;
    std::vector<uint64_t> plagesAttendues_; // the connection's tickets of the ranges announced
    std::vector<std::string> textesPlages_; // per key
    std::vector<Reprise> reprises_;
    // Where the walks of a few cursors end (AnnonceJusqua): no batch past it is asked for ahead.
    struct Borne {
        uint64_t curseur = 0;
        int cle = -1;
        std::string valeur;
    };
    std::vector<Borne> bornes_;
    std::vector<Annonce> annonces_;
    uint64_t annoncesFaites_ = 0;
    std::vector<std::string> textesAnnonces_; // per key
    bool enTransaction_ = false;
};

// The records table's columns (name, type as the server names it) and its unique indexes' columns
// ("k1,d1"), as a new file gets them and an opening checks them.
std::vector<std::pair<std::string, std::string>> ColonnesServeur(const std::vector<CleRM>& cles);
std::vector<std::string> IndexServeur(const std::vector<CleRM>& cles);

// The quoted names of a file's table and of its ranks' sequence in the folder's schema.
struct NomsServeur {
    std::string schema, table, sequence;
};
NomsServeur NomsDe(const ConnexionServeur& connexion, const LieuServeur& lieu);

// 0 when the quoted table is on the server, 12 when not, or a network status.
int16_t TablePresente(ConnexionServeur& connexion, const std::string& table);
