#pragma once
// Every way by which a subsystem reaches one above it or one built later, as the running program holds
// it: one entry per hook, per method of a neighbour interface, per installable handler and per one-slot
// source or installer (a "Definit...", "Installe..." or "Fixe..." function whose answer lives in
// another folder), with whether the program filled it. The census test compares this list with its
// table of owners.

#include <QString>
#include <vector>

struct Crochet {
    QString nom;
    bool rempli;
};

// The program's hooks as they stand now.
std::vector<Crochet> RecenseCrochets();

// A one-slot source or installer that the census reads, and how to leave it empty.
struct Emplacement {
    QString nom;
    void (*vide)();
    // The start fills it again once emptied (the record manager's journal is installed once a process,
    // at the catalogue's first call).
    bool remplieAuDemarrage;
};
std::vector<Emplacement> EmplacementsLus();
// Empties every one the start fills, so that what the census finds filled is the start's doing.
void VideEmplacementsAvantDemarrage();
