#pragma once
// One open record-manager file as the client's cursors use it, whatever holds it: an SQLite database
// on this machine's disk (fichier_sqlite.h) or a table on a PostgreSQL server (fichier_serveur.h). The
// client's session keeps positions, key buffers and statuses; a back-end only finds, walks and writes
// rows, and answers what the record manager's statuses mean for them.

#include "platform/recordmanager/description_fichier.h"
#include "platform/recordmanager/requetes_sql.h"

#include <QString>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A record as a back-end hands it over: its identity and version, its image, and its place in the
// order of the key read (the sorted value and the duplicate rank, 0 on a unique key). The strings keep
// their room from one row to the next.
struct LigneRM {
    int64_t id = 0;
    int64_t version = 0;
    std::string image;
    std::string valeur;
    int64_t rang = 0;
};

// Where a walk goes on from: the cursor (its control number), the key and the place in its order.
struct PlaceRM {
    uint64_t curseur = 0;
    int cle = -1;
    const std::string* valeur = nullptr;
    int64_t rang = 0;
};

// What an insert or update leaves: the record's id (insert) or new version (update), then each key's
// duplicate rank.
using RetourEcritureRM = std::vector<int64_t>;

class FichierRM {
public:
    virtual ~FichierRM() = default;
    FichierRM(const FichierRM&) = delete;
    FichierRM& operator=(const FichierRM&) = delete;

    const DescriptionFichierRM& Description() const { return description_; }
    const std::vector<CleRM>& Cles() const { return cles_; }
    int32_t LongueurEnregistrement() const { return description_.longueurEnregistrement; }

    // The first record of a read along key `cle` (`valeur` its sorted search value, unused by first and
    // last) for the cursor `curseur`: 0 with the row, FinDeFichier when there is none, or the status of
    // the failure.
    virtual int16_t Cherche(LectureSql lecture, int cle, const std::string& valeur, LigneRM& ligne,
                            uint64_t curseur) = 0;
    // The record of an id, its place taken on key `cle`; FinDeFichier when there is none.
    virtual int16_t ParPosition(int64_t id, int cle, LigneRM& ligne) = 0;
    // The next (or previous) record along the place's key, strictly after (before) the place;
    // FinDeFichier at the end. A walk that goes on from the row it last answered for the same cursor
    // costs no new search.
    virtual int16_t Voisin(const PlaceRM& depuis, bool suivant, LigneRM& ligne) = 0;

    // Writes, each key's sorted value in `valeurs`. Insert: 0 and the id and ranks, 5 on a duplicate.
    virtual int16_t Insere(const uint8_t* image, const std::vector<std::string>& valeurs,
                           RetourEcritureRM& retour) = 0;
    // Update of the record read at `version`: 0 and the new version and ranks; 0 with nothing
    // returned when another program changed or deleted it since.
    virtual int16_t MetAJour(const uint8_t* image, const std::vector<std::string>& valeurs, int64_t id,
                             int64_t version, RetourEcritureRM& retour) = 0;
    // `supprime` false when another program changed or deleted it since it was read.
    virtual int16_t Supprime(int64_t id, int64_t version, bool& supprime) = 0;

    // Every write of the client calls this first: the file's shared reads end, and when the client's
    // transaction is open (`transaction`) the file joins it.
    virtual int16_t PrepareEcriture(bool transaction) = 0;
    // The client's transaction ends: its writes kept (`valider`) or undone; 0 or the status of a
    // failed end. Nothing when the file never joined it.
    virtual int16_t TermineTransaction(bool valider) = 0;
    virtual bool EnTransaction() const = 0;
    // The transaction cannot be kept whatever its end asks: the server rolled it back.
    virtual bool TransactionPerdue() const { return false; }
    // The shared reads end: what other programs wrote since is seen next.
    virtual void TermineLecture() = 0;
    // The program yields (TermineLecturesRM, or another client calls): the shared reads end, unless the
    // back-end knows that nothing was written since, when what it read ahead may go on answering.
    virtual void FinLecturesPartagees() { TermineLecture(); }
    // The same at a yield within an operation (CedeLecturesRM).
    virtual void FinLecturesCession() { FinLecturesPartagees(); }

    // Hints (ClientRM::AnnonceEgales, AnnonceDepuis, LuesDAvance, AnnonceJusqua, AnnonceDebut), for a
    // back-end whose reads cost a round trip: the records of these sorted values are about to be read by
    // get equal on key `cle`; searches up the key from this value are; the images of the rows a cursor's
    // walk read ahead, from the one it last answered, each handed out once; a cursor's walk up key `cle`
    // ends past this sorted value's start (empty: no end); a cursor's walk will begin at this sorted
    // value. Nothing here.
    virtual int16_t AnnonceEgales(int /*cle*/, const std::vector<std::string>& /*valeurs*/) { return 0; }
    virtual int16_t AnnonceDepuis(int /*cle*/, const std::string& /*valeur*/, int32_t /*lignes*/) {
        return 0;
    }
    virtual void LuesDAvance(uint64_t /*curseur*/, std::vector<std::string>& /*images*/, size_t /*debut*/,
                             size_t /*longueur*/) {}
    virtual void AnnonceJusqua(uint64_t /*curseur*/, int /*cle*/, const std::string& /*valeur*/) {}
    virtual void AnnonceDebut(uint64_t /*curseur*/, int /*cle*/, const std::string& /*valeur*/) {}

    // A row whose image is not of the record length: never handed back, in part or whole, and logged
    // the first time this file meets it.
    bool EnregistrementAbime(const LigneRM& ligne);

    int references = 0;

protected:
    explicit FichierRM(QString nom) : nom_(std::move(nom)) {}
    // The keys of a loaded description; false when it cannot make a file.
    bool PrendDescription(const DescriptionFichierRM& description);

    DescriptionFichierRM description_;
    std::vector<CleRM> cles_;

private:
    QString nom_; // how log lines name the file
    std::set<int64_t> abimesSignales_;
};
