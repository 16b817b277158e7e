/*
 * Holds the recorder page's one set of controls and ties the input controls to their handlers.
 * PageEntree creates the set at first use and has BrancheEntree connect both the set and the
 * settings store's controls. The timer control polls the program's clock instead of relying on its
 * own Qt timer for the interval.
 */
#include "audio/controles_entree.h"

#include "audio/init_carte.h"
#include "audio/peripheriques_carte.h"
#include "audio/setup_entree.h"
#include "foundation/seams.h"
#include "settings/setup.h"

#include <memory>

namespace {

std::unique_ptr<ControlesEntree> page;

// How often a timer control looks at the clock.
constexpr int kRegardMs = 100;

} // namespace

// Created switched off. The connection captures this, so the object must stay at its address.
MinuterieControle::MinuterieControle(int32_t intervalle) : intervalle_(intervalle) {
    regard_.setInterval(kRegardMs);
    QObject::connect(&regard_, &QTimer::timeout, [this] { Verifie(); });
}

// The start time is taken again even if the timer was already running, which is how a second call
// postpones the next run by a full interval.
void MinuterieControle::DefinitEnabled(bool enabled) {
    enabled_ = enabled;
    depart_ = HorlogeCourante().Tick32();
    enabled ? regard_.start() : regard_.stop();
}

void MinuterieControle::Verifie() {
    if (!enabled_) return;
    const uint32_t maintenant = HorlogeCourante().Tick32();
    // The unsigned difference stays right when the tick count wraps: from 4294967000 to 704 gives
    // 1000 ms, so a 4000 ms timer is not yet due.
    if (maintenant - depart_ < uint32_t(intervalle_)) return;
    // Moved before the handler runs, so a handler that switches the timer off or on again has the
    // last word.
    depart_ = maintenant;
    if (SurTimer) SurTimer();
}

ControlesEntree& PageEntree() {
    if (!page) {
        // Must be stored before BrancheEntree, which calls PageEntree again and would otherwise
        // recurse without end.
        page = std::make_unique<ControlesEntree>();
        BrancheEntree();
    }
    return *page;
}

// References obtained from PageEntree before this call are dangling afterwards.
void RemiseAZeroPageEntree() {
    page.reset();
    PageEntree();
}

// The handlers capture nothing from the page, so those left in the store's controls stay valid
// when the page is replaced.
void BrancheEntree() {
    ControlesEntree& e = PageEntree();
    FrmSetup& s = Setup();
    s.ComboPeripheriqueIn.SurClick = [] { ComboPeripheriqueIn_Click(); };
    s.ComboCanalIn.SurClick = [] { ComboCanalIn_Click(); };
    s.ComboInputQuality.SurClick = [] { ComboInputQuality_Click(); };
    s.ComboFormatCaracteristiques.SurClick = [] { ComboFormatCaracteristiques_Click(); };
    e.TimerFormat.SurTimer = [] { TimerFormat_Timer(); };
    // These handlers mark the settings as changed themselves, as the store's own handler did.
    s.SliderAnalogLevelIn.SurScroll = [] { SliderAnalogLevelIn_Scroll(); };
    s.SliderDigitalLevelIn.SurClick = [] { SliderDigitalLevelIn_Click(); };
    s.CommandReInitPipeIn.SurClick = [] { CommandReInitPipeIn_Click(0); };
    s.CheckNumeriqueIn.SurClick = [] { CheckNumeriqueIn_Click(); };
    s.ComboDigitalInputSource.SurClick = [] { ComboDigitalInputSource_Click(); };
    s.ComboEntreeeNumeriqueClock.SurClick = [] { ComboEntreeeNumeriqueClock_Click(); };
    s.ComboInputFormats.SurClick = [] { ComboInputFormats_Click(); };
    e.InitZEDOvudaIn = [] { InitZEDOvudaIn(); };
    e.GestionCartesPCXIn = [](bool actif) { ::GestionCartesPCXIn(actif); };
    e.InitGeneralZEDOvudaPipeIn = [](int16_t recorder) { InitGeneralZEDOvudaPipeIn(recorder); };
}
