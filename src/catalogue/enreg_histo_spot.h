#pragma once
// Records written by the station's planning and playout programs: the day's running order (FRAD035),
// the broadcast times of each song (FRAD047) and the advert headers (FRAD006).

#include "catalogue/tampon_enreg.h"

#include <QDateTime>
#include <QList>

class EnregHistoEvenement : public TamponEnreg {
public:
    EnregHistoEvenement();

    static constexpr ChampTexte DateEvenement{1, 8}; // key 0 = 1 to 19
    static constexpr ChampTexte HeureEvenement{9, 2};
    static constexpr ChampTexte TypeEvenement{11, 3}; // the running order reads "BL "
    static constexpr ChampTexte MinuteEvenement{14, 2};
    static constexpr ChampTexte SecondeEvenement{16, 2};
    static constexpr ChampTexte Reserve018{18, 2}; // the end of key 0
    static constexpr ChampTexte Reserve020{20, 5};
    static constexpr ChampTexte Reserve025{25, 1};
    static constexpr ChampTexte DureeEvenement{26, 6};
    static constexpr ChampTexte CleElement0{32, 3}; // "Son", "Evt", "Pub"
    static constexpr ChampTexte CleElement1{35, 3}; // "Opt", "OpD", "TMa"
    static constexpr ChampTexte CleElement2{38, 8};
    static constexpr ChampTexte CleElement3{46, 10};
    static constexpr ChampTexte CleElement4{56, 13}; // a sound's song code in its first 8 characters
    static constexpr ChampTexte Reserve069{69, 2};
    static constexpr ChampTexte Reserve071{71, 2};
    static constexpr ChampTexte Reserve073{73, 6};
    static constexpr ChampTexte Reserve079{79, 1};
    static constexpr ChampTexte NatureEvenement{80, 40};
    static constexpr ChampTexte TitreEvenement{120, 60};
    static constexpr ChampTexte Reserve180{180, 3};
    static constexpr ChampTexte Reserve183{183, 5};
    static constexpr ChampTexte Reserve188{188, 5};
    static constexpr ChampTexte Reserve193{193, 5};
    static constexpr ChampTexte Reserve198{198, 10};
    static constexpr ChampTexte Reserve208{208, 10};
    static constexpr ChampTexte Reserve218{218, 10};
    static constexpr ChampTexte Reserve228{228, 10};
    static constexpr ChampTexte Reserve238{238, 10};
    static constexpr ChampTexte Reserve248{248, 5};
    static constexpr ChampTexte Reserve253{253, 6}; // key 1
    static constexpr ChampTexte Reserve259{259, 6};
    static constexpr ChampTexte Reserve265{265, 1};
    static constexpr ChampTexte Reserve266{266, 1};
    static constexpr ChampEntier16 Reserve267{267};
    static constexpr ChampTexte Reserve269{269, 1, 3};
    static constexpr ChampAlignement Alignement272{272, 1};
    static constexpr ChampEntier16 Reserve273{273, 2};
    static constexpr ChampTexte Reserve277{277, 1, 5};
    static constexpr ChampTexte Reserve282{282, 8};
    static constexpr ChampTexte Reserve290{290, 5};
    static constexpr ChampTexte Reserve295{295, 5};
    static constexpr ChampTexte Reserve300{300, 1, 8};
    static constexpr ChampTexte Reserve308{308, 8};
    static constexpr ChampTexte Reserve316{316, 10};
    static constexpr ChampTexte Reserve326{326, 1};
    static constexpr ChampTexte Reserve327{327, 2};
    static constexpr ChampTexte Reserve329{329, 1};
    static constexpr ChampTexte PointeursDebut{330, 1}; // "O": the three start points are set
    static constexpr ChampAlignement Alignement331{331, 2};
    static constexpr ChampEntier32 PosDebut{333};
    static constexpr ChampEntier32 PosFadeIn{337};
    static constexpr ChampEntier32 PosIntro{341};
    static constexpr ChampTexte PointeursFin{345, 1}; // "O": the three end points are set
    static constexpr ChampAlignement Alignement346{346, 3};
    static constexpr ChampEntier32 PosFin{349};
    static constexpr ChampEntier32 PosFadeOut{353};
    static constexpr ChampEntier32 PosEnchainement{357};
    static constexpr ChampEntier32 Reserve361{361};
    static constexpr ChampTexte Reserve365{365, 5};
    static constexpr ChampTexte Reserve370{370, 5};
    static constexpr ChampTexte Reserve375{375, 5};
    static constexpr ChampTexte Reserve380{380, 1};
    static constexpr ChampTexte Reserve381{381, 1};
    static constexpr ChampTexte Reserve382{382, 25}; // its first 19 characters are stored
    static constexpr ChampAlignement Alignement407{407, 2};
};

class EnregHistoDiffusion : public TamponEnreg {
public:
    EnregHistoDiffusion();

    static constexpr ChampTexte TypeHisto{1, 1}; // "M" for a song; key 0 = 1 to 11
    static constexpr ChampTexte CleHisto{2, 10}; // the song code blank-filled to 10
    static constexpr ChampTexte Reserve012{12, 1};
    static constexpr ChampTexte Reserve013{13, 1};
    static constexpr ChampAlignement Alignement014{14, 1};
    static constexpr ChampEntier16 NombreDates{15};
    static constexpr ChampTexte DatesDiffusion{17, 6, 672};
    static constexpr ChampTexte Reserve4049{4049, 37}; // its first 34 characters are stored
    static constexpr ChampAlignement Alignement4086{4086, 1};

    // A broadcast time: six characters whose codes minus 32 are the year minus 2000, the month, the day,
    // the hour, the minute and the second, read by ConvertHisto2Date: parts out of range carry over as
    // dates do.
    QDateTime DateDiffusion(int index) const;
    void EcritDateDiffusion(int index, const QDateTime& moment);
    // The first NombreDates times (none for a count of 0 or less; at most the 672 stored).
    QList<QDateTime> DatesLues() const;
};

class EnregEnteteSpot : public TamponEnreg {
public:
    EnregEnteteSpot();

    static constexpr ChampTexte CleSpotDebut{1, 6}; // key 0 = 1 to 8
    static constexpr ChampTexte CleSpotFin{7, 2};
    static constexpr ChampTexte Reserve009{9, 40}; // key 1 = 9 to 18, any case
    static constexpr ChampTexte Reserve049{49, 10};
    static constexpr ChampTexte Reserve059{59, 30};
    static constexpr ChampEntier16 Reserve089{89, 2};
    static constexpr ChampTexte Reserve093{93, 1};
    static constexpr ChampAlignement Alignement094{94, 1};
    static constexpr ChampEntier16 Reserve095{95};
    static constexpr ChampTexte Reserve097{97, 8, 5};
    static constexpr ChampTexte Reserve137{137, 8, 5};
    static constexpr ChampTexte Reserve177{177, 8, 5};
    static constexpr ChampTexte Reserve217{217, 8, 5};
    static constexpr ChampTexte Reserve257{257, 8, 5};
    static constexpr ChampEntier16 Reserve297{297};
    static constexpr ChampEntier16 Reserve299{299, 5};
    static constexpr ChampEntier16 Reserve309{309, 2};
    static constexpr ChampTexte Reserve313{313, 2};
    static constexpr ChampTexte Reserve315{315, 10};
    static constexpr ChampReel32 DureeSpot{325};       // seconds
    static constexpr ChampTexte TypeDureeSpot{329, 1}; // "R" measured; "T" 30 s in place of a short sound
    static constexpr ChampTexte Reserve330{330, 1};
    static constexpr ChampEntier16 Reserve331{331};
    static constexpr ChampTexte Reserve333{333, 1};
    static constexpr ChampAlignement Alignement334{334, 3};
    static constexpr ChampEntier32 Reserve337{337};
    static constexpr ChampEntier32 Reserve341{341};
    static constexpr ChampTexte Reserve345{345, 20};
    static constexpr ChampTexte Reserve365{365, 1};
    static constexpr ChampTexte Reserve366{366, 2};
    static constexpr ChampTexte Reserve368{368, 1};
    static constexpr ChampEntier32 Reserve369{369};
    static constexpr ChampTexte Reserve373{373, 32}; // its first 28 characters are stored

    // The advert's duration from its measured sound: a sound of 1000 ms or less counts as 30 s ("T"),
    // any other its own length in seconds ("R").
    void EcritDureeMesuree(int32_t millisecondes);
};
