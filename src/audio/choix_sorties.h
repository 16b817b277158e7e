#pragma once
// The audio page's back-end, device and re-initialisation handlers of the output pipes.

#include <QString>
#include <cstdint>

void ComboNatureTranche_Click(int16_t Index);
void ComboPeripherique_Click(int16_t Index);
void CommandReInitPipeOut_Click(int16_t Index);
// The settings window's caption, the title of the page's questions.
QString TitreSetup();
