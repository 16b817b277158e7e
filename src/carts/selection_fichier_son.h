#pragma once
// The file a player opens for a cart: its local copy when there is one and it exists, else the server
// file. On request the server file's date is compared with the one the row was filled with; a change
// of more than 5 s answers with the server file and asks the caller to read the duration again.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// The last server file whose date was read, that date and when it was read: repeated checks of the
// same file within 5 s do not go to the server again.
struct CacheDateFichierSon {
    QString DernierFichierVerifie;
    QDateTime DateDernierFichierVerifie;
    QDateTime HeureDerniereVerification;
};
inline CacheDateFichierSon CacheFichierSon;

// noLig: the cart's row (cart index + 1). Empty for a row outside the table (relireDuree untouched).
QString SelectionFichierSon(int16_t noLig, bool forcerLaVerificationSonDuServeur, bool& relireDuree);

// The date-time text of a cart row's date column in the program's own form, and its reading back; a
// text that is no date reads as nothing.
QString TexteDateCartouche(const QDateTime& date);
std::optional<QDateTime> LitDateCartouche(const QString& texte);
