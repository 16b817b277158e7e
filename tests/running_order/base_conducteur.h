#pragma once
// The song lists' base and main window, with writers of the records the running order reads and
// writes: running-order lines of file 35 as the planning software stores them, and readers of the
// broadcast events of file 28. The clock is the fake one, still between yields.

#include "catalogue_listes.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class BaseConducteur : public CatalogueListes {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Ligne {
        QDateTime timing;
        QString type = QStringLiteral("BL ");
        QString genre = QStringLiteral("Son"); // "Key 0"
        QString sousGenre = QStringLiteral("   ");
        QString cle4{}; // a song's code in its first 8 characters
        QString titre{};
        QString duree = QStringLiteral("000300");
        QString suffixe = QStringLiteral("00"); // the key's last two characters
        QString debut = QStringLiteral(" ");    // "O": the three start points are set
        QString fin = QStringLiteral(" ");
        int32_t points[6] = {0, 0, 0, 0, 0, 0};
    };
    // Inserts one record of file 35 through the database layer.
    void AjouteLigne(const Ligne& l);

    // The broadcast events of file 28, in key order (150-byte images).
    QList<QByteArray> Evenements();
};
