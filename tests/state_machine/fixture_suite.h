#pragma once
// The playing-cart procedures on a real cart table, with the player back-end on the offline audio
// device or the card back-end on a simulated card, both driven by the test's own clock; the first
// half of the state machine (on-air start and stop, arming, queues) is replaced by spies.

#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "carts/tableur_cartouches.h"
#include "fixtures/sons_test.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/soundcard/sim_card_tools.h"
#include "state_machine/machine_etats.h"
#include "state_machine/voisins_machine.h"
#include "support/racine_temporaire.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>

class Amp3dj;

class SuiteTest : public TestAvecRacine {
protected:
    void SetUp() override;
    void TearDown() override;

    // The five player instances on one offline device; pipes 0 to 3 are player pipes.
    void Players();
    Amp3dj& Player(int i);
    // Renders `ms` of every player, then lets queued events arrive.
    void RendPlayers(double ms);
    // A simulated card, registered, pipe 0 allocated as a card pipe.
    void Carte();
    // Renders `ms` of the card, moving the program's clock with it.
    void RendCarte(double ms);
    // A sound file under the site root: its path text "C:\Sons\<nom>".
    QString Son(const QString& nom, const sons_test::Signal& signal);
    // A cart row: pipe, stream (empty when below 0), state, then other cells.
    void Cartouche(int lig, int pipe, int flux, int etat, const QMap<int, QString>& cellules = {});
    QString Cel(int lig, int col) const;
    // Behaviour options of the settings (items of ListeComportement) and the link mode.
    static void Comportement(int item, bool coche);
    static void ModeLink(int index);

    // The state machine's commands and the GPIO's end of a contact, noting their calls.
    class Espions final : public MachineEtats, public GPIOMachine {
    public:
        explicit Espions(SuiteTest& t) : test(t) {}
        bool CartoucheONAIR_On(int16_t c, int16_t p, int16_t f, bool stop, const QString& sub) override;
        void CartoucheONAIR_Off(int16_t c, int16_t p, int16_t f, int32_t fondu, bool seul,
                                const QString& sub) override;
        int16_t CartoucheArmer(int16_t lig, int16_t c, int16_t f, bool look) override;
        QList<int16_t> ListeArmement(int16_t p) override;
        void GestionEtatCartoucheLastOnAir(int16_t p) override;
        void GestionEtatCartouche(int16_t c, int16_t e, bool look) override;
        void GestionFinContactContinu(int16_t p, int16_t f, int16_t lig, const QString& sub) override;
        SuiteTest& test;
        // In place of the note of an on-air start, when set; the start then succeeds.
        std::function<void(int16_t c)> surOn;
        // In place of the note of an off-air call, when set.
        std::function<void(int16_t c, int16_t p, int16_t f, const QString& sub)> surOff;
    };
    Espions espions{*this};

    QStringList appels;              // calls into the spies, as "Name(args)"
    QMap<int, QList<int16_t>> files; // the armed queues the spy hands out
    bool demarrageReussi = true;     // what the on-air start spy answers
    audioengine::ManualClock horlogeMoteur;
    std::unique_ptr<audioengine::Engine> engine;
    std::shared_ptr<audioengine::OfflineDevice> device;
    // The card has an engine of its own: the players' mixers keep a reference to theirs until
    // they are freed, so a test that builds both must not replace one engine with the other.
    std::unique_ptr<audioengine::Engine> moteurCarte;
    std::unique_ptr<soundcard::SimCardTools> carte;
};
