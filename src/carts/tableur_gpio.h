#pragma once
// The contact tables of the three GPIO sources, shown on the detail window: grid 1 the digital I/O
// card (16 inputs), grid 3 the Axia node (40), grid 4 the Wheatstone link (128). Row n + 1 is input n:
// its number, its mode and pipe from the settings, and per pipe the cart that a contact of it holds or
// started (written by the contact handlers).

// Grid number and input count of each source, in the order they are created.
struct SourceGPIO {
    int grille;
    int entrees;
};
inline constexpr SourceGPIO SourcesGPIO[] = {{1, 16}, {3, 40}, {4, 128}};

// Creates the three grids once at start-up, after the settings are loaded (they fill the input tables
// EntreesGPIO*) and the cart table exists. Each statement is guarded: one that fails is reported and
// the next one runs.
void InitGeneralTableurGPIO();
