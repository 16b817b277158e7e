#pragma once
// Small rules on file names: a title or an artist made usable as a file name, a server path ended
// with "/". Neither writes an entry trace or reports.

#include <QString>

// Blanks every "\", "/", ":", "*", "?", double quote, "<", ">", "|", then "...", then "..", then "%"
// (in that order), and trims the result: four dots in a row leave a blank and a dot.
QString NettoieNomFichier(const QString& texte);

// The path ending with "/"; an empty text stays empty.
QString AjouteSlash(const QString& chemin);
