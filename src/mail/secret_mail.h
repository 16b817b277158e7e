#pragma once
// The mail password's own store: a file that only the workstation's user account can read, beside the
// key of the protected secrets (DossierCleSecrets(), outside the settings folder, so that neither the
// "_Mail" file nor its backup copy on the server ever holds the password). Each entry is named after a
// settings file and its key, and holds the protected form of the password (ProtegeSecret).

#include <QString>
#include <optional>

// The native path of the store.
QString FichierSecretsMail();

// The entry of the mail settings file's password.
QString EntreeSecretMail();

enum class LectureSecret { Absent, Lu, Illisible };

// The clear password of the entry. Absent when the store has no such entry; Illisible when the entry
// cannot be turned back (key of another account, damaged value): the password is then empty.
LectureSecret LitSecretMail(const QString& entree, QString& clair);

// Protects the password and writes it under the entry, replacing what was there; false (nothing
// written) when it cannot be protected or the store cannot be written.
bool EcritSecretMail(const QString& entree, const QString& clair);
