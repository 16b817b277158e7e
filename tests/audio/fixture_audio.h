#pragma once
// The player back-end on the offline audio device: five player instances bound to one device that
// renders only when the test asks, a cart table double of text cells, spies on the hooks of the
// subsystems around, and sound files made by the test under the site root.

#include "audio/tables_players.h"
#include "fixtures/sons_test.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "support/racine_temporaire.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <memory>

class Amp3dj;

// The cart table as the audio procedures see it: text cells by row and column, "" when never written.
struct TableCartesDouble {
    QMap<QPair<int, int>, QString> cellules;
    QString Lit(int lig, int col) const { return cellules.value({lig, col}); }
    void Ecrit(int lig, int col, const QString& texte) { cellules[{lig, col}] = texte; }
};

class AudioTest : public TestAvecRacine {
protected:
    void SetUp() override;
    void TearDown() override;

    // Player `i` with its call journal.
    Amp3dj& Player(int i);
    QStringList Journal(int i);
    void VideJournaux();
    // A sound file under the site root: its path text "C:\Sons\<nom>".
    QString Son(const QString& nom, const sons_test::Signal& signal);
    // Renders `ms` of audio on the device, then lets queued events arrive.
    void Rend(double ms);
    void Traite();
    // What player `i` played since the start.
    std::vector<float> Sortie(int i) const;
    // Sets the version the control reports and the one the program read at set-up.
    void Version(float v);
    // Log lines after their stamp and tags, and the tags alone (" :p:s:" of each line).
    static QStringList Lignes();
    static QStringList Etiquettes();

    TableCartesDouble table;
    QStringList appels; // calls into the hooks, as "Name(args)"
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::shared_ptr<audioengine::OfflineDevice> device;
};
