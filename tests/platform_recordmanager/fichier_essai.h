#pragma once
// A small record-manager file for the layer's tests, and a handle that calls it through one client.
// Every test of the layer runs on both back-ends: SQLite files in a temporary folder, and the same
// folder declared held on the tests' PostgreSQL server (its own schema for each test).
//
// Records are 40 bytes: code (1-6, key 0, unique), group (7-10, case-insensitive) + name (11-14,
// case-sensitive) as key 1 with duplicates, and kind (15-19, key 2, duplicates). The rest is data.

#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/record_manager.h"
#include "support/outil_sqlite.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>

constexpr int kLongueurEssai = 40;

DescriptionFichierRM DescriptionEssai();

// A record image: each field blank-padded or cut to its width; `donnee` fills positions 20 to 40.
std::string Enreg(const std::string& code, const std::string& groupe = "", const std::string& nom = "",
                  const std::string& sorte = "", const std::string& donnee = "");

// The code (positions 1-6) of an image, blanks dropped.
std::string CodeDe(const std::string& image);

// The record manager's log lines, kept for the test to read: its faults, and its news marked "info: ".
class JournalEspion final : public JournalRM {
public:
    void Ecrit(const QString& ligne) override { lignes << ligne; }
    void Informe(const QString& ligne) override { lignes << QStringLiteral("info: ") + ligne; }
    QStringList lignes;
};

enum class MoteurRM { Sqlite, Serveur };
std::string NomMoteur(MoteurRM moteur);
inline auto DeuxMoteurs() {
    return ::testing::Values(MoteurRM::Sqlite, MoteurRM::Serveur);
}

// Where a test's files live: a temporary folder, declared held on the tests' server for the server's
// back-end, in a schema of its own that goes with it.
class DossierEssai {
public:
    explicit DossierEssai(MoteurRM moteur);
    ~DossierEssai();
    DossierEssai(const DossierEssai&) = delete;
    DossierEssai& operator=(const DossierEssai&) = delete;
    // False when the folder could not be made or declared (the server did not start).
    bool Pret() const { return pret_; }
    QString filePath(const QString& nom) const { return dossier_.filePath(nom); }
    QString path() const { return dossier_.path(); }
    MoteurRM Moteur() const { return moteur_; }
    const QString& Schema() const { return schema_; }
    // The quoted name of a file's table on the server.
    std::string Table(const QString& nomFichier) const;

private:
    MoteurRM moteur_;
    QTemporaryDir dossier_;
    QString schema_;
    bool pret_ = false;
};

// Another program on a test's file through the store's own SQL (SQLite's own, or the server's), as a
// planning program would write beside the station's.
class AutreProgramme {
public:
    AutreProgramme(const DossierEssai& dossier, const QString& nomFichier);
    ~AutreProgramme();
    // Runs SQL on the file's records table: `sqlite` as SQLite reads it (table "rec"), `serveur` as
    // the server does, "{t}" standing for the file's table. True when it ran.
    bool Execute(const std::string& sqlite, const std::string& serveur);
    // Rewrites the image of the records whose image is `avant` (their data, so that their key columns
    // stay right), as a new version; how many were rewritten, or -1.
    int Remplace(const std::string& avant, const std::string& apres);
    // Holds the file-wide write lock, as another program in the middle of a long write would.
    bool Tient();
    void Relache();

private:
    struct Acces;
    std::unique_ptr<Acces> acces_;
};

// "ok" when the stored file is sound: SQLite's integrity check for a file on disk; for a file on the
// server, every whole record's key columns as its image calls for.
QString VerificationIntegrite(const DossierEssai& dossier, const QString& chemin);
// What `sqlite3 FILE 'PRAGMA integrity_check'` answers.
QString VerificationIntegrite(const QString& chemin);

// A test file of `nombre` records ("1", "2", …, group "g", kind "MUS"), written and closed.
void CreeFichierEssaiFerme(const QString& chemin, int nombre = 300);

// The file's fifth SQLite page (one that holds records) written over, its size kept.
void EcraseUnePage(const QString& chemin);

// One open file as a caller sees it: its position block, data buffer and key buffer.
class Poignee {
public:
    explicit Poignee(ClientRM& client) : client_(client) {}
    int16_t Ouvre(const QString& chemin);
    int16_t Ferme() { return Op(OperationRM::Fermeture); }
    // A call with this key buffer (its size is the key length given) and the data buffer `donnees`
    // (its size is the data length given).
    int16_t Op(int16_t operation, int numeroCle = 0, const std::string& cle = std::string(64, ' '));
    int16_t Insere(const std::string& image, int numeroCle = 0);
    int16_t MetAJour(const std::string& image, int numeroCle = 0);
    // Reads the record whose code is given, by key 0.
    int16_t LitCode(const std::string& code);

    std::string donnees = std::string(kLongueurEssai, ' ');
    int32_t longueurDonnees = kLongueurEssai;
    std::string cleRendue; // the key buffer after the call
    char bloc[TailleBlocPosition] = {};

private:
    ClientRM& client_;
};

// Ends the reads (TermineLecturesRM) until `vu` holds, as a program that goes on yielding would: another
// program's write is seen at the first end on SQLite, and on a server at the first end after its
// change notice came, a moment after its commit. How many ends it took; 0 when it was never seen
// within a minute.
int FinsDesLecturesJusqua(const std::function<bool()>& vu);

// The codes met walking a key from its first record with get next (or from the last with previous).
std::vector<std::string> Parcours(Poignee& p, int numeroCle, bool versLAvant = true);

// A test on one back-end, with a folder of its own.
class TestMoteurRM : public ::testing::Test {
protected:
    virtual MoteurRM Moteur() const = 0;
    void SetUp() override;
    QString Chemin(const QString& nom) const { return dossier->filePath(nom); }

    std::unique_ptr<DossierEssai> dossier;
};

// A fresh test file in the test's folder, opened through its own client.
class TestFichierRM : public TestMoteurRM {
protected:
    void SetUp() override;
    std::vector<std::string> Parcours(Poignee& p, int numeroCle, bool versLAvant = true) {
        return ::Parcours(p, numeroCle, versLAvant);
    }
    QString Integrite() const { return VerificationIntegrite(*dossier, chemin); }

    QString chemin;
    ClientRM client;
    Poignee f{client};
};

// The fixture `Base` on the back-end of the test's parameter.
template <class Base> class SurMoteur : public Base, public ::testing::WithParamInterface<MoteurRM> {
protected:
    MoteurRM Moteur() const override { return this->GetParam(); }
};

// The fixture `Base` on each case of a table, on the back-end paired with it.
template <class Base, class Cas>
class CasSurMoteur : public Base, public ::testing::WithParamInterface<std::tuple<Cas, MoteurRM>> {
protected:
    MoteurRM Moteur() const override { return std::get<1>(this->GetParam()); }
    const Cas& LeCas() const { return std::get<0>(this->GetParam()); }
};

// Test names: the case's name (`nom`) and the back-end.
struct NomDuMoteur {
    std::string operator()(const ::testing::TestParamInfo<MoteurRM>& info) const {
        return NomMoteur(info.param);
    }
};
struct NomDuCas {
    template <class Cas>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Cas, MoteurRM>>& info) const {
        return std::string(std::get<0>(info.param).nom) + "_" + NomMoteur(std::get<1>(info.param));
    }
};

// A case table on both back-ends, or on one.
template <class Cas, size_t N> auto CasSurDeuxMoteurs(const Cas (&cas)[N]) {
    return ::testing::Combine(::testing::ValuesIn(cas), DeuxMoteurs());
}
template <class Cas, size_t N> auto CasSurLeMoteur(const Cas (&cas)[N], MoteurRM moteur) {
    return ::testing::Combine(::testing::ValuesIn(cas), ::testing::Values(moteur));
}
