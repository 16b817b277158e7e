#pragma once
// A test of the main settings file under its own site root, with the log on.

#include "foundation/log_lignes.h"
#include "support/racine_temporaire.h"

#include <QStringList>

class FichierIniTest : public TestAvecRacine {
protected:
    inline static const QString kFichier =
        QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Rotalier\\ZQ3_Rotalier.Ini");

    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
    void Ecrit(const QByteArray& octets) const { racine.EcritFichier(kFichier, octets); }
    QByteArray Contenu() const { return racine.LitFichier(kFichier); }
    QString Natif() const { return racine.Natif(kFichier); }
    // The log lines that hold the text.
    static QStringList LignesLog(const QString& texte) {
        QStringList r;
        for (const QString& ligne : ListeLog().Items())
            if (ligne.contains(texte)) r << ligne;
        return r;
    }
    static bool LogContient(const QString& texte) { return !LignesLog(texte).isEmpty(); }
};
