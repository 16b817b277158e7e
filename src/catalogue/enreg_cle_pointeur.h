#pragma once
// The index of songs by secondary keys, which also stores the banks' cart positions (FRAD029), and the
// songs' cue points (FRAD031).

#include "catalogue/tampon_enreg.h"

class EnregCleMorceau : public TamponEnreg {
public:
    EnregCleMorceau();

    static constexpr ChampTexte TypeCle{
        1, 5}; // "DISKS", "ARTIS", "ANNEE", "VOIX ", "SONOR", "DUREE", "MURA" + letter
    static constexpr ChampTexte SousCle{6, 5};      // key 0 = 1 to 18, duplicates allowed
    static constexpr ChampTexte CodeMorceau{11, 8}; // key 2
    static constexpr ChampTexte TexteCle{19, 40};   // key 1 = 1 to 10 + its first 20 characters, any case
    static constexpr ChampTexte OptionsCartouche{59, 42}; // a bank's cart position: its options and level
};

class EnregPointeur : public TamponEnreg {
public:
    EnregPointeur();

    static constexpr ChampTexte CodeMorceau{1, 8}; // key 0 = 1 to 11, unique
    // "0" fade in, "1" fade out, "2" hook, "3" step, "4" intro, "5" start next, "6" send, "8" volume,
    // "9" loop, "D" pitch.
    static constexpr ChampTexte TypePointeur{9, 1};
    static constexpr ChampTexte NoSequence{10, 2}; // "00" to "99"; the lowest is used
    static constexpr ChampTexte Valeur1{12, 10};   // ms, hundredths of a dB or of a percent
    static constexpr ChampTexte Valeur2{22, 10};   // a length in ms
    static constexpr ChampTexte Complement{32, 2}; // "--" = negative; a send point's text
    static constexpr ChampTexte Reserve034{34, 1};
    static constexpr ChampTexte Reserve035{35, 10};
    static constexpr ChampTexte Reserve045{45, 6};
};
