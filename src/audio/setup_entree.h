#pragma once
// The recorder page's input set-up: the recording back-end (none, the recorder control, the card's
// record pipe), the recorder control's initialisation and lists (device, channel, format, quality,
// characteristics) kept in DirectXRecorder, the 4000 ms retry of the quality list, the card record
// pipe's re-initialisation, and the input levels and digital input. Handlers of the settings window,
// on the main thread; setting a list from code runs its handler, and the lists chain: back-end, device,
// channel, formats and qualities, characteristics.

#include "settings/voisins_setup.h"

#include <cstdint>

// The recorder's part of the audio set-up that the settings store calls; the whole audio set-up
// derives from it.
class SetupEntreeRecorder : public AudioSetup {
public:
    void ComboNatureIn_Click() override;
};

// Initialises the recorder control, reads its version and lists its input devices.
void InitDirectXIn();
// The back-end list (the store's ComboNatureIn) was set; the store then marks the settings changed.
void ComboNatureIn_Click();
void ComboPeripheriqueIn_Click();
void DirectXUpdateInputCombos(int16_t NoRecorder);
void DirectXUpdateInputFormats(int16_t NoRecorder);
void TimerFormat_Timer();
void ComboCanalIn_Click();
void ComboInputFormats_Click();
void ComboInputQuality_Click();
void ComboFormatCaracteristiques_Click();
void CommandReInitPipeIn_Click(int16_t index);

// Input levels and digital input.
void SliderAnalogLevelIn_Scroll();
void SliderDigitalLevelIn_Click();
void CheckNumeriqueIn_Click();
void ComboDigitalInputSource_Click();
void ComboEntreeeNumeriqueClock_Click();

// Ties the handlers above to their controls (the page's and the store's ComboInputFormats).
void BrancheEntree();
