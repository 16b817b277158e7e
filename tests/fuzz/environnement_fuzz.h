#pragma once
// What every fuzz entry needs around it, set up once per process: a Qt application, a site root of its
// own in a temporary folder (VELMORA_ROOT), and question boxes that answer at once instead of waiting
// for a click. The entries run the same way under libFuzzer and under the corpus replay of the suite.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Sets everything up on the first call; later calls do nothing.
void PrepareEnvironnementFuzz();

// The site root's native folder ("C:\" is <root>/C).
const QString& RacineFuzz();

// Writes a native file, replacing it whole.
void EcritFichierFuzz(const QString& natif, const QByteArray& contenu);

// The bytes of the input.
inline QByteArray OctetsFuzz(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
