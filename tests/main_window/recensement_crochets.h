#pragma once
// Every way by which a subsystem reaches one above it or one built later, as the running program holds
// it: one entry per hook, per method of a neighbour interface and per installable handler, with
// whether the program filled it. The census test compares this list with its table of owners.

#include <QString>
#include <vector>

struct Crochet {
    QString nom;
    bool rempli;
};

// The program's hooks as they stand now.
std::vector<Crochet> RecenseCrochets();
