#pragma once
// What the card back-end needs of the subsystems around it (cart table, cart state machine, wall,
// GPIO, cue editor, pitch window, settings window), as hooks and values that their owners install
// at start-up. Until one is installed a hook does nothing and a value keeps its default.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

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

struct VoisinsCarte {
    // Cart table: its data rows (none before the table is made; 32 when not installed), and the cells
    // of data rows 1 to 32 (row = cart index + 1).
    std::function<int()> NbLignes;
    std::function<QString(int lig, int col)> Cellule;
    std::function<void(int lig, int col, const QString& texte)> EcritCellule;
    std::function<QString(int cartouche)> LabelCartoucheCode;
    std::function<QString()> LabelRecordCode;
    std::function<QString(int16_t lig, bool forcerServeur, bool& relireDuree)> SelectionFichierSon;
    // Cart state machine.
    std::function<void(int16_t pipe, int16_t flux, int16_t genre, bool razData, const QString& sub)>
        TriggerRemove;
    std::function<void(int16_t pipe, int16_t cartouche, const QString& sub)> PlayNext;
    std::function<void(int16_t cartouche, int16_t pipe, int16_t flux, int32_t fondu, bool fadeSeul,
                       const QString& sub)>
        CartoucheONAIR_Off;
    std::function<void(int16_t lig, int16_t pipe, int16_t flux)> CartoucheONAIR_OnTrigger;
    std::function<void(int16_t pipe, int16_t flux, int16_t statut, const QString& sub)> CheckStreamStatus;
    std::function<void(int16_t cartouche, int16_t etat, bool changerLook)> GestionEtatCartouche;
    std::function<void(int16_t pipe, int16_t ligAGarder, const QString& sub)> StopperPlayers;
    // Wall, GPIO, cue editor.
    std::function<void(int16_t cartouche)> AfficheDureeDeJeuCartouche;
    std::function<void(int16_t pipe, int16_t flux, int16_t lig, const QString& sub)> GestionFinContactContinu;
    std::function<void(int32_t sortie)> FermeRelaisP8R8;
    std::function<void(const QString& texte)> LabelTeteLecture;
    // Player and recorder controls: a stream's volume (the control's answer, 0 done), the control
    // failure report, the recorder's input level (0 to 100).
    std::function<int32_t(int16_t pipe, int16_t flux, float volume)> StreamVolumeSet;
    std::function<void(int32_t code, int16_t pipe, int16_t flux, const QString& membre,
                       const QString& appelant, bool incident)>
        AfficherErreurRURidaza;
    std::function<void(int16_t recorder, int16_t niveau)> NiveauEntreeRecorder;
};
inline VoisinsCarte VoisinsAudio;

// Helpers that call a hook only when it is installed.
QString CelluleCarte(int lig, int col);
void EcritCelluleCarte(int lig, int col, const QString& texte);
// The cart table's data rows: 0 until the table is made, so that nothing reads a row it does not hold.
int LignesCarte();
// "code:title" of a cart row (columns 14 and 18, each trimmed).
QString TitreCartouche(int lig);
// The first data row holding the stream (columns 7 and 8 equal to the numbers as text), 0 when none.
int LigneDuFlux(int16_t pipe, int16_t flux);
