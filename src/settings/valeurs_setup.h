#pragma once
// The value forms of the settings files: every value is a text, read as its leading number where a
// number is meant (rounded half to even for a whole number), as "True"/"False" for the log options.
// A value that the form cannot hold raises the error the reporter then names.

#include <QString>
#include <cstdint>

// The leading number as a 16-bit whole number; overflow (error 6) outside its range.
int16_t Entier16(const QString& texte);

// The leading number as a 32-bit whole number; overflow (error 6) outside its range.
int32_t Entier32(const QString& texte);

// "True" or "False" (any case), or a number (true when not 0); anything else is a type mismatch (13).
bool Booleen(const QString& texte);

// A number written back as text: whole numbers without decimals, others with their decimals.
QString TexteNombre(double valeur);
