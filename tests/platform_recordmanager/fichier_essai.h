#pragma once
// A small record-manager file for the layer's tests, and a handle that calls it through one client.
//
// Records are 40 bytes: code (1-6, key 0, unique), group (7-10, case-insensitive) + name (11-14,
// case-sensitive) as key 1 with duplicates, and kind (15-19, key 2, duplicates). The rest is data.

#include "platform/recordmanager/record_manager.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

constexpr int kLongueurEssai = 40;

DescriptionFichierRM DescriptionEssai();

// A record image: each field blank-padded or cut to its width; `donnee` fills positions 20 to 40.
std::string Enreg(const std::string& code, const std::string& groupe = "", const std::string& nom = "",
                  const std::string& sorte = "", const std::string& donnee = "");

// The code (positions 1-6) of an image, blanks dropped.
std::string CodeDe(const std::string& image);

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

// A fresh test file in a temporary folder, opened through its own client.
class TestFichierRM : public ::testing::Test {
protected:
    void SetUp() override;
    QString Chemin(const QString& nom) const { return dossier.filePath(nom); }
    // The codes met walking a key from its first record with get next (or from the last with previous).
    std::vector<std::string> Parcours(Poignee& p, int numeroCle, bool versLAvant = true);

    QTemporaryDir dossier;
    QString chemin;
    ClientRM client;
    Poignee f{client};
};

// What `sqlite3 FILE 'PRAGMA integrity_check'` answers.
QString VerificationIntegrite(const QString& chemin);
