#pragma once
// The stored form of a lock's password. Setting a lock stores a verifier: a fresh random salt and a
// PBKDF2 digest of the password, in one text that names its scheme,
//   pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>
// so that a verifier is never taken for a password as typed. A value stored by older versions as the
// password typed is still accepted. "*" (lifted) and an empty value mean that the lock is free.

#include <QString>

// A new verifier of the password exactly as typed (blanks included).
QString VerificateurMotDePasse(const QString& motDePasse);

// True when the text is a well-formed verifier.
bool EstVerificateur(const QString& valeur);

// True when the typed text matches the stored value: against a verifier by its digest, against any
// other value by exact equality; both compared in constant time.
bool MotDePasseCorrespond(const QString& saisie, const QString& stocke);

// True when a stored value, trimmed, is neither empty nor "*": the lock is set.
bool VerrouStockeActif(const QString& stocke);
