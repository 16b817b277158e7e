#pragma once
// The record input's state of the settings window's recorder set-up that the settings store does not
// hold: the quality retry timer and the card set-up's procedures. The store holds the controls
// (ComboNatureIn, ComboInputFormats, the device list ComboPeripheriqueIn, the recorder control's
// channel, quality and characteristics lists with their labels, the levels, the card's re-init
// button, the digital input box and lists, the card's clock, board and forced-board lists): the card
// set-up and the recorder page work on those same controls. One object for the run, like the store.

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
    MinuterieControle TimerFormat{4000};

    // The card set-up's procedures for the record input (tests replace them): lists the card's inputs
    // in the store's ComboPeripheriqueIn; enables or disables the card-only controls; allocates the
    // record pipe again and sets its levels.
    std::function<void()> InitZEDOvudaIn;
    std::function<void(bool active)> GestionCartesPCXIn;
    std::function<void(int16_t recorder)> InitGeneralZEDOvudaPipeIn;
};

// The controls of the run, with their handlers tied (created at first use).
ControlesEntree& PageEntree();
// A fresh set (tests).
void RemiseAZeroPageEntree();
