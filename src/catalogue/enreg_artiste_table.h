#pragma once
// The artist record (FRAD020) and the record of the tables file (FRAD021), whose record type selects
// what the code, label and data mean ("CATEG", "THEME", "VOIX ", "SONOR", "EXCLU", "LISTE" ...).

#include "catalogue/tampon_enreg.h"

class EnregArtiste : public TamponEnreg {
public:
    EnregArtiste();

    static constexpr ChampTexte CodeArtiste{1, 5};       // key 0
    static constexpr ChampTexte CleArtiste{6, 10};       // key 1
    static constexpr ChampTexte NomArtisteEnreg{16, 30}; // key 2: its first 20 characters, any case
    static constexpr ChampTexte AMorceaux{46, 1}; // "O" when NombreMorceaux is not 0; key 3 with the name
    static constexpr ChampTexte NombreMorceaux{47, 4};
    static constexpr ChampTexte DureeTotale{51, 8}; // seconds
    static constexpr ChampTexte Reserve059{59, 1};
    static constexpr ChampTexte Reserve060{60, 2};
    static constexpr ChampTexte Reserve062{62, 2};
    static constexpr ChampTexte Reserve064{64, 2};
    static constexpr ChampTexte Reserve066{66, 80};
    static constexpr ChampTexte AncienIndicateur{146,
                                                 1}; // "1" or "2", carried into IndicateurArtiste on read
    static constexpr ChampTexte Reserve147{147, 30};
    static constexpr ChampTexte Reserve177{177, 2};
    static constexpr ChampTexte Reserve179{179, 12};
    static constexpr ChampTexte DiffusionsValides{191, 1}; // "O": NombreDiffusionsArtiste is a valid count
    static constexpr ChampAlignement Alignement192{192, 1};
    static constexpr ChampEntier16 NombreDiffusionsArtiste{193};
    static constexpr ChampTexte Reserve195{195, 32};
    static constexpr ChampTexte Reserve227{227, 1};
    static constexpr ChampTexte Reserve228{228, 5};
    static constexpr ChampTexte Reserve233{233, 1};
    static constexpr ChampTexte Reserve234{234, 2};
    static constexpr ChampTexte Reserve236{236, 2};
    static constexpr ChampTexte Reserve238{238, 2};
    static constexpr ChampTexte Reserve240{240, 5, 5};
    static constexpr ChampTexte IndicateurArtiste{265, 1}; // "1" or "O"
    static constexpr ChampTexte Reserve266{266, 1, 5};
    static constexpr ChampTexte Reserve271{271, 1, 5};
    static constexpr ChampTexte Reserve276{276, 5, 5};

    // What a read hands back: the old flag "1" becomes IndicateurArtiste "1", "2" becomes "O"; the old
    // flag is then blank.
    void NormaliseApresLecture();

    // One more broadcast of the artist: the count starts at 1 when it was not valid; otherwise a count
    // above 32500 comes back to 32500 and any other gets 1 added; 8224 (two blank bytes) is never kept.
    void CompteDiffusion();
};

class EnregTable : public TamponEnreg {
public:
    EnregTable();

    static constexpr ChampTexte TypeTable{1, 5}; // key 0 = type + code
    static constexpr ChampTexte CodeTable{6, 5};
    static constexpr ChampTexte LibelleTable{11, 30}; // key 1 = type + its first 10 characters, any case
    static constexpr ChampTexte Donnees{41, 940};     // character n of the data is record position 40 + n

    // Parts of Donnees by record type (record positions).
    static constexpr ChampTexte CategActive{40 + 622, 1};       // "CATEG": "O" or "Y", any case
    static constexpr ChampTexte CategAffichee{40 + 660, 1};     // "CATEG": "N" = kept out of the lists
    static constexpr ChampTexte NombreMorceaux{40 + 637, 4};    // "CATEG", "THEME"
    static constexpr ChampTexte DureeTotale{40 + 641, 8};       // "CATEG", "THEME": seconds
    static constexpr ChampTexte CategStations{40 + 809, 1, 10}; // "CATEG": station s at s - 1; "N" = off
    static constexpr ChampTexte HeuresExclues{40 + 1, 1, 168};  // "EXCLU": Monday 00:00 first
    static constexpr ChampTexte ListeMode{40 + 1, 2};           // "LISTE": "00" all rules, "01" any rule
    static constexpr ChampTexte ListeNatures{40 + 3, 1, 5};     // music, jingle, liner, rubric, information
    static constexpr ChampTexte ListeNombreRegles{40 + 8, 2};   // 1 to 10
    static constexpr ChampTexte ListeRegles{40 + 10, 64, 10};   // one rule per 64 characters
    static constexpr int MaxReglesListe = 10;

    // A rule of a saved search list, as it is stored.
    struct RegleListe {
        QString critere;     // 2 digits
        QString operation;   // 2 digits
        QString valeur;      // 30 characters
        QString valeurHaute; // 30 characters
    };
    RegleListe Regle(int index) const;
    void EcritRegle(int index, const RegleListe& regle);

    // "CATEG": the category is active, on every station and on the given one (1 to 10).
    bool CategorieActive() const;
    bool CategorieActiveSurStation(int station) const;
    // "EXCLU": songs must not play in this hour (day 1 = Monday to 7, hour 0 to 23).
    bool HeureExclue(int jour, int heure) const;
};
