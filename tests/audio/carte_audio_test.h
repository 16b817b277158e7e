/*
 * Gives card tests a simulated card on an engine without real devices, with the audio code's
 * neighbours replaced by hooks. SetUp resets the card's globals, then installs hooks that serve
 * cart cells from a map and note the state machine's calls in appels. A test then calls Carte_()
 * for a card that is only installed, or CarteEnregistree() for one already registered, and reads
 * the results from appels or the card's journal.
 */
#pragma once
// The card back-end on a simulated card: a clean program state on a temporary site root, the card's
// module state reset, a cart table double and a state machine double that notes what it is asked.

#include "audio/carte_etat.h"
#include "audio/crochets_audio.h"
#include "audio/pipes_carte.h"
#include "audio/voisins_carte.h"
#include "fixtures/sons_test.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/soundcard/sim_card_tools.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <memory>

class CarteAudioTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        RAZEtatCarte();
        Reglages = ReglagesCarte{};
        // Empties the hook table, so it has to come before the hooks set below.
        RemetCrochetsAudio();
        FrmStartOuvert = false;
        FrmPitchVisible = false;
        SliderPitch = {};
        CarteP8R8Active = false;
        SortieSendOnEnCours = 0;
        TableTriggers = {};
        TableTriggersSortie = {};
        DernierJournalPitch = 0;
        // A table of 32 cart rows.
        CrochetsAudio().NbLignes = [] { return 32; };
        // Reading a cell that was never written creates it in the map and gives an empty text.
        CrochetsAudio().Cellule = [this](int lig, int col) { return cellules[{lig, col}]; };
        CrochetsAudio().EcritCellule = [this](int lig, int col, const QString& t) {
            cellules[{lig, col}] = t;
        };
        CrochetsAudio().PlayNext = [this](int16_t p, int16_t c, const QString& sub) {
            appels << QStringLiteral("PlayNext(%1,%2,%3)").arg(p).arg(c).arg(sub);
        };
        CrochetsAudio().CartoucheONAIR_Off = [this](int16_t c, int16_t p, int16_t s, int32_t f, bool seul,
                                                    const QString&) {
            // The bool is noted as -1 or 0, so a fade-only call reads for example
            // "CartoucheONAIR_Off(3,1,0,500,-1)".
            appels << QStringLiteral("CartoucheONAIR_Off(%1,%2,%3,%4,%5)")
                          .arg(c)
                          .arg(p)
                          .arg(s)
                          .arg(f)
                          .arg(seul ? -1 : 0);
        };
        // Clears the trigger's entry in the program's table as well as counting the call, so code
        // that reads the table afterwards sees the trigger gone.
        CrochetsAudio().TriggerRemove = [this](int16_t p, int16_t s, int16_t k, bool, const QString&) {
            TableTriggers[size_t(p)][size_t(s)][size_t(k)] = 0;
            ++retraitsTriggers;
        };
        CrochetsAudio().GestionFinContactContinu = [this](int16_t p, int16_t s, int16_t lig, const QString&) {
            appels << QStringLiteral("GestionFinContactContinu(%1,%2,%3)").arg(p).arg(s).arg(lig);
        };
        CrochetsAudio().CheckStreamStatus = [this](int16_t p, int16_t s, int16_t st, const QString&) {
            appels << QStringLiteral("CheckStreamStatus(%1,%2,%3)").arg(p).arg(s).arg(st);
        };
    }
    void TearDown() override {
        // The order matters: the program's pointer is cleared before the card dies, the hooks go
        // while the fixture they capture still exists, and the card goes before the engine it was
        // built on.
        HandleZEDOvuda = nullptr;
        RemetCrochetsAudio();
        carte.reset();
        engine.reset();
        TestAvecRacine::TearDown();
    }

    // A simulated card on an engine without real devices, installed as the program's card library.
    void Carte_(soundcard::CardProfile profil = soundcard::defaultCardProfile()) {
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = 1;
        o.clock = &horlogeMoteur;
        engine = std::make_unique<audioengine::Engine>(o);
        carte = std::make_unique<soundcard::SimCardTools>(*engine, std::move(profil));
        carte->setJournalEnabled(true);
        HandleZEDOvuda = carte.get();
    }
    // The card registered, with its module state as after a successful start.
    void CarteEnregistree(soundcard::CardProfile profil = soundcard::defaultCardProfile()) {
        Carte_(std::move(profil));
        carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
        // Set by hand, since the program's own start of the card is not run here.
        ZEDOvudaDisponible = true;
        InitToolsFait = true;
    }
    // The journal's calls of one operation.
    QStringList Appels(const QString& operation) const {
        // The anchor and the opening bracket make the name match whole: "Play" does not pick up
        // "PlayNext(". The name goes into the pattern unescaped.
        return carte->journal().filter(
            QRegularExpression(QStringLiteral("^") + operation + QStringLiteral("\\(")));
    }
    void Cartouche(int lig, int pipe, int flux) {
        cellules[{lig, 7}] = QString::number(pipe);
        cellules[{lig, 8}] = QString::number(flux);
        cellules[{lig, 14}] = QStringLiteral("12345");
        cellules[{lig, 18}] = QStringLiteral("Titre");
    }

    // The engine is given this clock's address. Members are destroyed in reverse order, so the
    // clock, declared first, outlives the engine, and the engine outlives the card.
    audioengine::ManualClock horlogeMoteur;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<soundcard::SimCardTools> carte;
    std::map<std::pair<int, int>, QString> cellules;
    QStringList appels;
    int retraitsTriggers = 0;
    QTemporaryDir sons;
};
