#pragma once
// The record input's controls of the settings window's recorder page that the settings store does
// not hold (the store has ComboNatureIn, ComboInputFormats and the card's clock, board and forced-board
// lists): the device, channel, quality and characteristics lists with their labels, the quality
// retry timer, the card's re-init button, the input level sliders and the digital input's box and
// lists. One object for the run, like the store; the card set-up (device lists, card-only controls)
// works on the same controls.

#include "foundation/controles.h"
#include "settings/controles_setup.h"

#include <QTimer>
#include <cstdint>
#include <functional>

// A timer control: while enabled it runs its handler every interval, by the program's clock (so a test
// clock drives it). A 100 ms timer looks; tests call Verifie after moving the clock.
class MinuterieControle {
public:
    explicit MinuterieControle(int32_t intervalle);
    bool Enabled() const { return enabled_; }
    // Switching on (again) starts a full interval.
    void DefinitEnabled(bool enabled);
    int32_t Interval() const { return intervalle_; }
    // Runs the handler when an interval has passed.
    void Verifie();
    std::function<void()> SurTimer;

private:
    int32_t intervalle_;
    bool enabled_ = false;
    uint32_t depart_ = 0;
    QTimer regard_;
};

struct ControlesEntree {
    ControleCombo ComboPeripheriqueIn; // input devices of the recorder control, or the card's inputs
    ControleCombo ComboCanalIn;
    ControleCombo ComboInputQuality;
    ControleCombo ComboFormatCaracteristiques;
    Controle LabelCanal;
    Controle LabelFormat;
    Controle LabelQualite;
    Controle LabelCaracteristiques;
    MinuterieControle TimerFormat{4000};
    Controle CommandReInitPipeIn; // "Re-Init carte PCX"
    ControleCurseur SliderAnalogLevelIn{-100, 0};
    ControleCurseur SliderDigitalLevelIn{-110, 18};
    ControleCase CheckNumeriqueIn; // "Actif"
    ControleCombo ComboDigitalInputSource;
    ControleCombo ComboEntreeeNumeriqueClock;

    // The card set-up's procedures for the record input, installed by it: lists the card's inputs in
    // ComboPeripheriqueIn; enables or disables the card-only controls; allocates the record pipe again
    // and sets its levels.
    std::function<void()> InitZEDOvudaIn;
    std::function<void(bool active)> GestionCartesPCXIn;
    std::function<void(int16_t recorder)> InitGeneralZEDOvudaPipeIn;
};

// The controls of the run, with their handlers tied (created at first use).
ControlesEntree& PageEntree();
// A fresh set (tests).
void RemiseAZeroPageEntree();
