/*
 * Adds a hundred records to the base fixture's new file, under a journal that TearDown removes.
 */
#include "sur_serveur.h"

#include <cstdio>

std::string CodeCent(int i) {
    char texte[8];
    std::snprintf(texte, sizeof texte, "%04d", i);
    return texte;
}

void SurServeur::SetUp() {
    TestFichierRM::SetUp();
    if (HasFatalFailure()) return;
    InstalleJournalRM(&journal);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(f.Insere(Enreg(CodeCent(i), "g", "n", i % 2 ? "MUS" : "JIN")), 0);
    TermineLecturesRM();
}

void SurServeur::TearDown() {
    // The journal dies with the fixture, so its address must be withdrawn first.
    InstalleJournalRM(nullptr);
    FixeDelaiOccupationRM(100);
}
