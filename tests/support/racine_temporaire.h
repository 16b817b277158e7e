#pragma once
// A site root in a temporary folder: VELMORA_ROOT points at it for the test's length, so that "C:\"
// is <root>/C; and the program-wide state is put back as at start.

#include "support/impression_qt.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Puts the foundation's program-wide state back as at start (flags, lists, caches, doubles).
void RemetEtatAZero();

class RacineTemporaire {
public:
    RacineTemporaire();
    ~RacineTemporaire();
    const QString& Racine() const { return racine_; }
    // Native path of a path text under this root ("C:\A\b.txt" -> <root>/C/A/b.txt), no case matching.
    QString Natif(const QString& texte) const;
    // Writes a native file, creating its folders.
    void EcritFichier(const QString& texte, const QByteArray& contenu) const;
    QByteArray LitFichier(const QString& texte) const;
    bool Existe(const QString& texte) const;
    void CreeDossier(const QString& texte) const;

private:
    QTemporaryDir dossier_;
    QString racine_;
    QByteArray ancienne_;
    bool avaitAncienne_;
    // The desktop's configuration folder (autostart entries) as it was before the test.
    QByteArray ancienneConfig_;
    bool avaitAncienneConfig_;
};

// A test that starts from a clean program state on its own site root.
class TestAvecRacine : public ::testing::Test {
protected:
    void SetUp() override { RemetEtatAZero(); }
    void TearDown() override { RemetEtatAZero(); }
    RacineTemporaire racine;
};
