#pragma once
// What the audio back-ends (the card, the player controls, the web stream, the output pipes' set-up)
// ask of the subsystems above them, one class per answering subsystem, each method named as the
// procedure it stands for. The answering subsystem derives from the class and installs its object
// once at start-up with InstalleVoisin (foundation/voisins.h); until then each method logs one line the
// first time it is called and does nothing (a question answers "no", an empty text or 0).
//
//   CartouchesAudio  the cart table and loading: installed by the state machine, which sees both
//   MachineAudio     the cart state machine (InstalleMachineEtatsCartouches)
//   MurAudio         the wall (InstalleMur)
//   FenetreAudio     the main window (its load, with the wall's wiring)
//   GPIOAudio        the GPIO and console links (Gpio::InstalleGPIO)
//   EditeurAudio     the cue editor (InstalleEditeurs)
//   ServicesAudio    the audio subsystem's own player controls and recorder, which the card back-end
//                    and the state machine reach through this seam (InstalleAudio)

#include "foundation/voisins.h"

#include <QString>
#include <cstdint>

// The cart table and the cart loading. The table's rows are 1 to 32 (row = cart index + 1).
class CartouchesAudio {
public:
    virtual ~CartouchesAudio() = default;
    // The table's data rows (none before the table is made; 32 while nothing answers).
    virtual int NbLignes();
    virtual QString Cellule(int lig, int col);
    virtual void EcritCellule(int lig, int col, const QString& texte);
    // The song code in the cart's code mailbox, and in the recorder panel's.
    virtual QString LabelCartoucheCode(int cartouche);
    virtual QString LabelRecordCode();
    // The row's sound file, found again (on the server when forced); relireDuree set when the duration
    // must be read again.
    virtual QString SelectionFichierSon(int16_t lig, bool forcerServeur, bool& relireDuree);
};

// The cart state machine.
class MachineAudio {
public:
    virtual ~MachineAudio() = default;
    virtual void TriggerRemove(int16_t pipe, int16_t flux, int16_t genre, bool razData, const QString& sub);
    virtual void PlayNext(int16_t pipe, int16_t cartouche, const QString& sub);
    virtual void CartoucheONAIR_Off(int16_t cartouche, int16_t pipe, int16_t flux, int32_t fondu,
                                    bool fadeSeul, const QString& sub);
    virtual void CartoucheONAIR_OnTrigger(int16_t lig, int16_t pipe, int16_t flux);
    virtual void CheckStreamStatus(int16_t pipe, int16_t flux, int16_t statut, const QString& sub);
    virtual void GestionEtatCartouche(int16_t cartouche, int16_t etat, bool changerLook);
    virtual void StopperPlayers(int16_t pipe, int16_t ligAGarder, const QString& sub);
    // The pipe's on-air output released at a cue point (the GPIO procedure, through the state machine).
    virtual void GestionFinContactContinu(int16_t pipe, int16_t flux, int16_t lig, const QString& sub);
    // The player events that belong to the state machine.
    virtual void Amp3dj1_SoundStopped(int16_t instance, int16_t flux);
    virtual void Amp3dj1_TriggerReached(int16_t instance, int16_t flux, int16_t genre);
    virtual void Amp3dj1_RangeLoopDone(int16_t instance, int16_t flux, int32_t valeur);
    // An output pipe's re-initialisation: an armed cart back to loaded or an on-air one off the air
    // (its stream released), then a loaded cart armed again on its pipe.
    virtual void CartoucheDesarmer(int16_t cartouche);
    virtual void CartoucheArmer(int16_t cartouche);
};

// The wall.
class MurAudio {
public:
    virtual ~MurAudio() = default;
    // The cart's play time shown again from its row.
    virtual void AfficheDureeDeJeuCartouche(int16_t cartouche);
};

// The main window.
class FenetreAudio {
public:
    virtual ~FenetreAudio() = default;
    // Reloads the bank shown (the bank list's click), after an output pipe's re-initialisation.
    virtual void ComboBanque_Click();
    // The web-stream data tab is open (its tag reads "ON").
    virtual bool OngletDataOuvert();
};

// The GPIO and console links.
class GPIOAudio {
public:
    virtual ~GPIOAudio() = default;
    // The digital I/O card's relay of a send-on trigger opened again at the end of its pulse.
    virtual void FermeRelaisP8R8(int32_t sortie);
};

// The cue editor.
class EditeurAudio {
public:
    virtual ~EditeurAudio() = default;
    // The editor's play-head label.
    virtual void LabelTeteLecture(const QString& texte);
    // Clears the editor's play head for the stream's cart (cart -1: found from the stream).
    virtual void RAZTeteDeLectureStartForm(int16_t cartouche, int16_t pipe, int16_t flux);
};

// The audio subsystem's own player controls and recorder.
class ServicesAudio {
public:
    virtual ~ServicesAudio() = default;
    // Deferred set-up of a player control at its first use (force flag set).
    virtual void InitDirectXOut(int16_t pipe, bool forcer);
    virtual void InitGeneralDirectX(bool forcer);
    virtual void InitDirectXPreEcoute(bool forcer);
    // A player stream's volume: the control's answer, 0 done.
    virtual int32_t StreamVolumeSet(int16_t pipe, int16_t flux, float volume);
    // A failed player-control call reported with its pipe, stream, member and caller.
    virtual void AfficherErreurRURidaza(int32_t code, int16_t pipe, int16_t flux, const QString& membre,
                                        const QString& appelant, bool incident);
    // The recorder's input level (0 to 100).
    virtual void NiveauEntreeRecorder(int16_t recorder, int16_t niveau);
};
