#pragma once
// A test whose log is switched on and written to the site's "C:\Logs\".

#include "foundation/log_lignes.h"
#include "support/racine_temporaire.h"

class TestAvecDossierLog : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        DossierLog = "C:\\Logs\\";
        racine.CreeDossier("C:\\Logs");
    }
};
