#pragma once
// Clicks on the main window's labels and pictures (its own and the panels' the features own): a left-button
// release on the control calls the handler with the control's index, as a control array's Click would. A
// disabled control takes none.

#include <cstdint>
#include <functional>

class QWidget;

void ClicSurControle(QWidget* controle, std::function<void(int16_t index)> clic, int16_t index);
