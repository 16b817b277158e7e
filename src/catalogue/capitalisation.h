#pragma once
// Artist names given one title case for display: each word starts with a capital, then a few fixed
// forms are put back.

#include <QString>

// The same length as the text: lower case, a capital at the start and after a blank, ".", "+", "-" or
// "(", then the fixed forms (only their first occurrence).
QString MettreEnMinuscule(const QString& texte);
