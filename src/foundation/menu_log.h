#pragma once
// The operator's command to look at a log file ("Log technique..."): the buffer is written out first,
// then the chosen file opens in the desktop's own viewer for text files.

#include <functional>

// What sets the incidents tab's label back to black; the main window installs it (nullptr: nothing).
void DefinitRemiseCouleurOngletIncidents(std::function<void()> remise);
// Whether one is installed (the start-up census reads it).
bool RemiseCouleurOngletIncidentsDefinie();

void MnuLog_Click();
