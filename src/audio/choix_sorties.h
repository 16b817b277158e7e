#pragma once
// The audio page's back-end, device and re-initialisation handlers of the output pipes.

#include <QString>
#include <cstdint>
#include <functional>

// What the re-initialisation needs of the cart wall and the cart state machine.
struct VoisinsReInit {
    // Reloads the bank shown (the wall's bank list click).
    std::function<void()> ComboBanque_Click;
    // Takes an armed cart back to loaded, or an on-air one off the air (its stream is released).
    std::function<void(int16_t cartouche)> CartoucheDesarmer;
    // Arms a loaded cart again on its pipe.
    std::function<void(int16_t cartouche)> CartoucheArmer;
};
inline VoisinsReInit VoisinsReInitPipe;

void ComboNatureTranche_Click(int16_t Index);
void ComboPeripherique_Click(int16_t Index);
void CommandReInitPipeOut_Click(int16_t Index);
// The settings window's caption, the title of the page's questions.
QString TitreSetup();
