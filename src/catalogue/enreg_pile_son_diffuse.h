#pragma once
// What each station keeps next to its songs: the subject and category stacks (FRAD023, FRAD024), the
// sound table (FRAD026) and the broadcasts (FRAD028).

#include "catalogue/tampon_enreg.h"

class EnregPile : public TamponEnreg {
public:
    EnregPile();

    static constexpr ChampTexte CodeMorceau{1, 8}; // key 0, duplicates allowed
    static constexpr ChampTexte CodePile{9, 5};    // subject (file 23) or category (file 24)
    static constexpr ChampTexte Rang{14, 6};       // key 1 = CodePile + Rang; "zzzzzz" = left out
    static constexpr ChampTexte RangPrecedent{20, 6};
    static constexpr ChampTexte LibelleArtiste{26, 25};
    static constexpr ChampTexte TitreMorceau{51, 30}; // key 2 = CodePile + its first 20 characters
    static constexpr ChampTexte DureePile{81, 4};     // seconds
    static constexpr ChampTexte Reserve085{85, 8};
    static constexpr ChampTexte Reserve093{93, 2};
    static constexpr ChampTexte Reserve095{95, 6};
};

class EnregMagnetophone : public TamponEnreg {
public:
    EnregMagnetophone();

    // The song code and nature letter are repeated so that each key sorts one nature's sounds.
    static constexpr ChampTexte CodeMorceau{1, 8};  // key 0, duplicates allowed
    static constexpr ChampTexte LettreNature{9, 1}; // "*" music, "J", "L", "R", "I"; key 1 = 9 to 27
    static constexpr ChampTexte CodeArtisteSon{10, 10};
    static constexpr ChampTexte CodeMorceauCle1{20, 8};
    static constexpr ChampTexte LettreNatureCle2{28, 1}; // key 2 = 28 to 41
    static constexpr ChampTexte CodeCategorie{29, 5};
    static constexpr ChampTexte CodeMorceauCle2{34, 8};
    static constexpr ChampTexte LettreNatureCle3{42, 1}; // key 3 = 42 to 80, any case
    static constexpr ChampTexte TitreDebut{43, 30};      // title characters 1 to 30
    static constexpr ChampTexte CodeMorceauCle3{73, 8};
    static constexpr ChampTexte LibelleArtiste{81, 30};
    static constexpr ChampTexte Reserve111{111, 1};
    static constexpr ChampTexte NoDossierSon{112, 1};
    static constexpr ChampTexte IndicateurSon{113, 1}; // "E": longer than 1000 ms
    static constexpr ChampAlignement Alignement114{114, 3};
    static constexpr ChampEntier32 DureeReelle{117};      // milliseconds; 0 = not measured
    static constexpr ChampTexte EtatMagnetophone{121, 1}; // "S" once a duration is written
    static constexpr ChampTexte Reserve122{122, 3};
    static constexpr ChampTexte TitreFin{125, 10};     // title characters 31 to 40
    static constexpr ChampTexte ReferencePub{135, 15}; // characters 1-6 and 8-9: the advert header's key
    static constexpr ChampTexte Courbe{150, 1};        // fade-curve digit
    static constexpr ChampAlignement Alignement151{151, 2};

    // The code and the nature letter in each of their places.
    void EcritCodeEtNature(const QString& code, const QString& lettre);
    // The title split into its two parts, and joined back.
    void EcritTitre(const QString& titre);
    QString Titre() const;
    // The key of the song's advert header in FRAD006.
    QString CleEnteteSpot() const;

    // The values of a new song's sound record apart from its code, nature, artist, category, title and
    // names: folder "0", sound "E", duration 0, state "S".
    void PrepareNouveau();
};

class EnregDiffuse : public TamponEnreg {
public:
    EnregDiffuse();

    static constexpr ChampTexte DateDiffusion{1, 8}; // key 0 = 1 to 16
    static constexpr ChampTexte HeureDiffusion{9, 2};
    static constexpr ChampTexte MinuteDiffusion{11, 2};
    static constexpr ChampTexte SecondeDiffusion{13, 2};
    static constexpr ChampTexte NoOrdre{15, 2}; // "00" first, raised while the key exists
    static constexpr ChampTexte TitreDiffuse{17, 80};
    static constexpr ChampTexte CodeMorceau{97, 8};     // key 1
    static constexpr ChampTexte GenreDiffusion{105, 1}; // "M"
    static constexpr ChampTexte Reserve106{106, 1};
    static constexpr ChampTexte Reserve107{107, 2};        // "**"
    static constexpr ChampTexte DateDiffusionCle2{109, 8}; // key 2 = 109 to 122: copy of the start
    static constexpr ChampTexte HeureDiffusionCle2{117, 2};
    static constexpr ChampTexte MinuteDiffusionCle2{119, 2};
    static constexpr ChampTexte SecondeDiffusionCle2{121, 2};
    static constexpr ChampTexte DureeDiffusee{123, 4}; // seconds
    static constexpr ChampTexte Reserve127{127, 15};
    static constexpr ChampTexte Reserve142{142, 9};
};
