#pragma once
// The song record of the songs file FRAD022: code, artists, title, classification codes, durations,
// validity rules and dates. 900 stored bytes; the buffer has 908, the last field lying beyond the
// stored record (kept in the buffer only). Fields the program does not interpret are named by their
// position (ReserveNNN): other programs of the station fill them and an update keeps their bytes.

#include "catalogue/tampon_enreg.h"

#include <QDate>

class EnregMorceau : public TamponEnreg {
public:
    // The buffer's bytes: the stored record's 900 and the field kept beyond it.
    static constexpr int TailleImage = 908;

    EnregMorceau();

    static constexpr ChampTexte CodeMorceau{1, 8};      // key 0: music 8 digits, else "JIN" ... + 5
    static constexpr ChampTexte CodesArtistes{9, 5, 2}; // first (key 1) and second artist
    static constexpr ChampTexte CodeAlbum{19, 5};       // key 2
    static constexpr ChampTexte TitreMorceau{24, 40};   // key 5: its first 20 characters, any case
    static constexpr ChampTexte Reserve064{64, 5};      // key 3
    static constexpr ChampTexte CodeCategorie{69, 5};   // key 4; the first 3 characters are the nature
    static constexpr ChampTexte Reserve074{74, 5};
    static constexpr ChampTexte CodesVoix{79, 1, 5};
    static constexpr ChampTexte CodesSonorites{84, 1, 5};
    static constexpr ChampTexte Reserve089{89, 3};
    static constexpr ChampTexte Reserve092{92, 1};
    static constexpr ChampTexte Reserve093{93, 1, 3};
    static constexpr ChampTexte Reserve096{96, 1};
    static constexpr ChampTexte Reserve097{97, 1};
    static constexpr ChampTexte Reserve098{98, 1, 3};
    static constexpr ChampTexte Bpm{101, 3};
    static constexpr ChampTexte DureeSecondesBas{104, 4}; // last 4 of the 6 digits of the duration
    static constexpr ChampTexte StatutMorceau{108, 1};    // "O", "1", "N" or "-"
    static constexpr ChampTexte CodeExclusion{109, 5};    // an "EXCLU" entry of FRAD021; blank = none
    static constexpr ChampTexte CodesSujets{114, 5, 15};
    static constexpr ChampTexte Annee{189, 4};
    static constexpr ChampTexte DureeIntro{193, 3}; // seconds
    static constexpr ChampTexte Reserve196{196, 5};
    static constexpr ChampTexte Reserve201{201, 5};
    static constexpr ChampTexte Reserve206{206, 1};
    static constexpr ChampTexte Reserve207{207, 1};
    static constexpr ChampTexte IndicateurSon{208, 1}; // "E": the measured sound is longer than 1000 ms
    static constexpr ChampTexte Reserve209{209, 10};
    static constexpr ChampTexte Reserve219{219, 5};
    static constexpr ChampTexte Reserve224{224, 5};
    static constexpr ChampTexte Reserve229{229, 30};
    static constexpr ChampTexte Reserve259{259, 1, 100};
    static constexpr ChampTexte SemainesValidite{359, 1, 53}; // week w at index w - 1; "O"/"Y" = playable
    static constexpr ChampTexte Reserve412{412, 1};
    static constexpr ChampTexte Reserve413{413, 4};
    static constexpr ChampTexte Reserve417{417, 8, 2};
    static constexpr ChampTexte Reserve433{433, 1};
    static constexpr ChampTexte ValiditeParDates{434, 1};
    static constexpr ChampTexte ValiditeParSemaines{435, 1};
    static constexpr ChampTexte Reserve436{436, 1};
    static constexpr ChampTexte Reserve437{437, 1};
    static constexpr ChampTexte Reserve438{438, 8};
    static constexpr ChampTexte DateChangementSon{446, 8};
    static constexpr ChampTexte ZonesStations{454, 5};
    static constexpr ChampTexte Reserve459{459, 1};
    static constexpr ChampTexte HeureChangementSon{460, 6};
    static constexpr ChampTexte DureeSecondesHaut{466, 2};  // first 2 of the 6 digits of the duration
    static constexpr ChampTexte DiffusionsComptees{468, 1}; // "O": CompteurDiffusions counts broadcasts
    static constexpr ChampTexte Reserve469{469, 1};
    static constexpr ChampTexte CompteurDiffusions{470, 1};
    static constexpr ChampTexte Reserve471{471, 8};
    static constexpr ChampTexte CodesInterpretes{479, 5, 10};
    static constexpr ChampTexte DateSaisie{529, 8};
    static constexpr ChampTexte FormatSon{537, 3};
    static constexpr ChampTexte Reserve540{540, 8};
    static constexpr ChampTexte Permanent{548, 1}; // "O": valid at every date
    static constexpr ChampTexte DateDebutValidite{549, 8};
    static constexpr ChampTexte DateFinValidite{557, 8};
    static constexpr ChampTexte DateCreation{565, 8};
    static constexpr ChampTexte Reserve573{573, 1};
    static constexpr ChampTexte Reserve574{574, 1};
    static constexpr ChampTexte Reserve575{575, 8};
    static constexpr ChampTexte Reserve583{583, 8};
    static constexpr ChampTexte Reserve591{591, 15};
    static constexpr ChampTexte Reserve606{606, 15};
    static constexpr ChampTexte Reserve621{621, 15};
    static constexpr ChampTexte Reserve636{636, 9};
    static constexpr ChampTexte Reserve645{645, 1};
    static constexpr ChampTexte Reserve646{646, 8, 5};
    static constexpr ChampTexte Reserve686{686, 1};
    static constexpr ChampTexte Reserve687{687, 2};
    static constexpr ChampTexte Reserve689{689, 2};
    static constexpr ChampTexte Reserve691{691, 2};
    static constexpr ChampTexte Reserve693{693, 1};
    static constexpr ChampTexte CodesAuteurs{694, 5, 10};
    static constexpr ChampTexte CodesCompositeurs{744, 5, 10};
    static constexpr ChampTexte Reserve794{794, 2};
    static constexpr ChampTexte Reserve796{796, 10};
    static constexpr ChampTexte VersionTitre{806, 20};
    static constexpr ChampTexte Reserve826{826, 1};
    static constexpr ChampTexte Reserve827{827, 20};
    static constexpr ChampTexte JourDiffusions{847, 8};
    static constexpr ChampEntier16 NombreDiffusionsJour{855};
    static constexpr ChampTexte AncienStatut{857, 1}; // "O" is carried into StatutMorceau on every read
    static constexpr ChampTexte Reserve858{858, 1};
    static constexpr ChampEntier16 Reserve859{859};
    static constexpr ChampTexte Reserve861{861, 1};
    static constexpr ChampTexte Reserve862{862, 10, 3};
    static constexpr ChampTexte DateModification{892, 8};
    static constexpr ChampTexte Reserve900{900, 1};
    static constexpr ChampTexte Reserve901{901, 8}; // beyond the stored record: never stored nor read

    // The duration in whole seconds: the six digits DureeSecondesHaut + DureeSecondesBas.
    int32_t DureeSecondes() const;
    // Writes the six digits (a longer number keeps its rightmost six).
    void EcritDureeSecondes(int32_t secondes);

    // What a read hands back, whatever the stored bytes: blank or unknown zones read "22222", a zero high
    // duration "00", the old status flag carried into StatutMorceau, an unknown status "N".
    void NormaliseApresLecture();

    // The values the song editor gives a new song apart from what the operator enters (code, artist,
    // title, category, voices and sonorities): the fixed texts of every other field, blanks in the
    // fields it does not set, the current year and the day of entry.
    void PrepareNouveau(const QDate& aujourdhui);
};
