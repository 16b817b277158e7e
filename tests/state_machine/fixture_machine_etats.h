#pragma once
// The cart state machine on the real cart table and the real settings store, with its procedures
// installed and recording doubles for its neighbours: every message, output, history call and button
// action they receive is noted in `appels` as "Name(args)".

#include "foundation/log_lignes.h"
#include "support/racine_temporaire.h"
#include "voisins_factices.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class MachineEtatsTest : public TestAvecRacine {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings lists the state machine reads, filled as the settings window fills them; the
    // start/stop mode is the mouse.
    static void ListesReglages();
    // A loaded cart: song code, title, file and duration written into its row, state 1 applied.
    void Charge(int cartouche, const QString& code, const QString& fichier = {}, int32_t duree = 0);
    QString Cellule(int cartouche, int colonne) const;
    void Ecrit(int cartouche, int colonne, const QString& texte);
    // The calls noted whose text starts with the name.
    QStringList Appels(const QString& nom) const;
    // The log lines' texts (after the stamp and the three tag fields), and those containing a text.
    static QStringList Log();
    static QStringList LogAvec(const QString& texte);

    QStringList appels;
    // The state machine's neighbours, noting their calls in `appels`.
    VoisinsFactices voisins{appels};
};
