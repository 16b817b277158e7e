#pragma once
// The values the card back-end reads of the subsystems around it (the settings window's controls, the
// cue editor, the pitch window, the GPIO card), which their owners keep up to date, and the cart
// table as the back-ends read it. What the back-ends ask of those subsystems is in voisins_audio.h.

#include "audio/voisins_audio.h"
#include "foundation/colonnes_cartouches.h"

#include <QString>
#include <array>
#include <cstdint>

// The settings the card back-end reads (controls of the settings window).
struct ReglagesCarte {
    std::array<bool, 4> CheckSortieNumerique{};     // the pipe feeds a digital output
    std::array<int, 4> ComboSortieNumeriqueClock{}; // list indexes
    std::array<int, 4> ComboClockNoBoardOut{};
    std::array<int, 4> ComboClockUEROut{};
    // ListeFormats: [0] record formats, [1] output formats; six items each, selected or not.
    std::array<std::array<bool, 6>, 2> ListeFormats{
        {{false, true, false, false, false, false}, {false, true, false, false, false, false}}};
    std::array<int, 4> CheckUsePCCodec{1, 1, 1, 1}; // 1 ticked
    bool JouerCompletSiNonLiee = false;             // behaviour item 6 ("PlayAll")
    int ComboEntreeeNumeriqueClock = -1;
    int ComboDigitalInputSource = -1;
};
inline ReglagesCarte Reglages;

// Cue editor, pitch window and GPIO state read by the card back-end.
inline bool FrmStartOuvert = false;
inline bool FrmPitchVisible = false;
inline std::array<int, 4> SliderPitch{};
// The digital I/O card was found at its last start and no poll has failed since: its relays follow
// their boxes (the GPIO card writes it).
inline bool CarteP8R8Active = false;
inline int32_t SortieSendOnEnCours = 0;
inline int64_t DebutImpulsionSendOn = 0;

// Card triggers per pipe 0 to 3, stream 0 to 23 and kind 0 to 5 (ms, 0 none), and the output of each
// stream's send-on trigger; the cart state machine fills them.
inline std::array<std::array<std::array<int32_t, 6>, 24>, 4> TableTriggers{};
inline std::array<std::array<int32_t, 24>, 4> TableTriggersSortie{};

// The cart table through CartouchesAudio, its columns by their names (ColCart).
QString CelluleCarte(int lig, int col);
void EcritCelluleCarte(int lig, int col, const QString& texte);
// The cart table's data rows: 0 until the table is made, so that nothing reads a row it does not hold.
int LignesCarte();
// "code:title" of a cart row (Morceau and Titre, each trimmed).
QString TitreCartouche(int lig);
// A cart row's cart as the wall names it ("A1").
QString NomCartouche(int lig);
// The first data row holding the stream (Pipe and Stream equal to the numbers as text), 0 when none.
int LigneDuFlux(int16_t pipe, int16_t flux);
