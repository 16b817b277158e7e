#pragma once
// The one dispatcher behind every cart, recorder and web-stream button (the wall's answer to
// MurCartouches::GestionBtn and MurMachine::GestionBtn, through which the cart table and the state
// machine reach it): a cart (or panel) index and a
// button code. Codes 1 to 10 and 25 act on a cart, 11 to 15 drive the recorder, 17 and 18 pause and
// resume a cart, 19 to 24 the web stream; 16 and any other code do nothing.

#include <cstdint>

namespace CodeBtn {
constexpr int16_t Edit = 1, Eject = 2, Auto = 3, Loop = 4, Hook = 5, Solo = 6, Link = 7, Ejecter = 8,
                  PlayJaune = 9, PlayGris = 10, Intro = 25;
}

void GestionBtnMur(int16_t noCartouche, int16_t noTypeBtn);

// The option colours of the settings (slot 21 on, slot 20 off) and the cart-id colour (slot 19).
uint32_t CouleurOptionActive();
uint32_t CouleurOptionInactive();
uint32_t CouleurIdCartouche();
