#pragma once
// The audio set-up from settings files: a temporary site with its main settings file written by the
// test, a simulated card installed as the program's card library, the five player controls on an
// engine whose device list is the null device (0) and the offline device (1), and the settings
// store's load run as at start.

#include "fixtures/sons_test.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/soundcard/sim_card_tools.h"
#include "support/racine_temporaire.h"

#include <QRegularExpression>
#include <QStringList>
#include <memory>

class MiseEnPlaceTest : public TestAvecRacine {
protected:
    static constexpr int kNul = 0;
    static constexpr int kHorsLigne = 1;

    void SetUp() override;
    void TearDown() override;

    // One key of the main settings file.
    static void Ecrit(const QString& section, const QString& cle, const QString& valeur);
    // The back-end of each pipe ("1" player, "2" card, "" no key).
    static void Natures(const QStringList& natures);
    // The start sound in the program's folder, as the card writer makes it.
    void SonInit();
    // The settings window's load.
    void Charge();
    // The card's calls of one operation.
    QStringList Appels(const QString& operation) const {
        return carte->journal().filter(
            QRegularExpression(QStringLiteral("^") + operation + QStringLiteral("\\(")));
    }

    audioengine::ManualClock horlogeMoteur;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<soundcard::SimCardTools> carte;
};
