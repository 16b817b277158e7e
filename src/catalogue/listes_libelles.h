#pragma once
// One table of the tables file offered for choosing: its labels in alphabetical order in one combo,
// their codes item for item in the other, each list starting with an item of its own ("_" and five
// blanks).

#include <QString>

class ControleCombo;

// entete: the record type (5 characters). Whatever the combos held is replaced.
void LireAELDFLD(const QString& entete, ControleCombo& comboLib, ControleCombo& comboKey);
