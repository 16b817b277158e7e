#pragma once
// A test file of a hundred records on the tests' PostgreSQL server, codes "0000" to "0099" (kind "JIN"
// for the even ones, "MUS" for the odd ones), with the record manager's log lines kept for the test.

#include "fichier_essai.h"

#include <string>

// The code of record i: four digits.
std::string CodeCent(int i);

class SurServeur : public TestFichierRM {
protected:
    MoteurRM Moteur() const override { return MoteurRM::Serveur; }
    void SetUp() override;
    void TearDown() override;
    int LignesAvec(const QString& texte) const {
        return static_cast<int>(journal.lignes.filter(texte).size());
    }
    std::string Journal() const { return journal.lignes.join('\n').toStdString(); }

    JournalEspion journal;
};
