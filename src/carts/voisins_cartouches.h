#pragma once
// What the cart table and the cart loading ask of the subsystems above them, one class per answering
// subsystem, each method named as the procedure it stands for. The answering subsystem derives from the
// class and installs its object once at start-up with InstalleVoisin (foundation/voisins.h); until then
// each method logs one line the first time it is called and does what its comment says.
//
//   MachineCartouches     the cart state machine (InstalleMachineEtatsCartouches)
//   MurCartouches         the wall (InstalleMur)
//   FenetreCartouches     the main window (its load, with the wall's wiring)
//   AudioCartouches       the audio set-up (the main window's services, from the settings' audio)
//   ReseauCartouches      the station network (InstalleReseau)
//   ListesCartouches      the song lists (InstalleListesMorceaux)
//   EnregistreurCartouches the recorder panel (InstalleEnregistreur)
//   ConversionCartouches  the sound import's conversion (InstalleConversion)
// The values the carts share with those subsystems are in services_cartouches.h.

#include "foundation/voisins.h"

#include <QString>
#include <cstdint>

struct TextesFace;
struct MarqueNote;

// The cart state machine.
class MachineCartouches {
public:
    virtual ~MachineCartouches() = default;
    // The sound file's duration in ms (0 when it cannot be read), its sample rate set; 0 unanswered.
    virtual int32_t VerificationDureeSon(const QString& fichier, int32_t& frequence);
    // Applies a state (0 empty, 1 loaded, 2 armed, 3 on air, 4 played) to the cart. Unanswered, the
    // state and its label are written into columns 11 and 12.
    virtual void GestionEtatCartouche(int indexCartouche, int16_t etat);
    // The always-armed arming of a cart just filled on a card pipe: armed, never started.
    virtual void ArmeSansDemarrer(int indexCartouche);
    // Shows the recording marker on the carts holding the recorder panel's song.
    virtual void AnalyseMorceauInRecorder(int recorder);
};

// The wall.
class MurCartouches {
public:
    virtual ~MurCartouches() = default;
    // A cart's level loaded with its cue points: the level knob moved to the level and the text
    // (rounded to two decimals, "." separator) written into the cart's level mailbox.
    virtual void AfficheNiveauCartouche(int indexCartouche, float niveau, const QString& texte);
    // The cart's play time shown again from its row.
    virtual void AfficheDureeDeJeuCartouche(int indexCartouche);
    // The cart's Solo label takes the text colour of a colour slot (20 off, 21 on).
    virtual void CouleurLabelSolo(int indexCartouche, int slotCouleur);
    // A cart's button action: 1 Edit, 2 Eject, 3 Auto, 4 Loop, 5 Hook, 6 Solo, 7 Link, 8 eject the cart,
    // 25 Intro. Unanswered, an option's column is switched over ("1" and empty), Edit marks this cart
    // alone in column 22 and the cart's eject empties it through its code mailbox.
    virtual void GestionBtn(int indexCartouche, int16_t code);
    // The text colour of a song's nature, or the default colour (the default unanswered).
    virtual uint32_t CouleurArtisteTitre(const QString& codeMorceau, uint32_t defaut);
    // A cart's face after a fill: captions of the title, artist and chrono (already fitted by the wall),
    // the text colour; the note marks of both labels are undone.
    virtual void AfficheFaceCartouche(int indexCartouche, const TextesFace& textes);
    // The cue markers drawn again from the cart's row.
    virtual void AffichePointeurs(int indexCartouche);
    // The cart face drawn again from the cart's row (true: with its waveform).
    virtual void AfficherSpectreSpecifique(int indexCartouche, bool avecSpectre);
    // The loop and hook marks of the cart face.
    virtual void AfficheMarquesCartouche(int indexCartouche, bool loop, bool hook);
    // A note mark on the title (or artist) label: hand cursor, tool tip, italic, underline and colour.
    virtual void MarqueNoteCartouche(int indexCartouche, const MarqueNote& marque);
};

// The main window.
class FenetreCartouches {
public:
    virtual ~FenetreCartouches() = default;
    // The main window takes the focus when it is shown and not minimised.
    virtual void ActiveFenetrePrincipale();
};

// The audio set-up.
class AudioCartouches {
public:
    virtual ~AudioCartouches() = default;
    // Output type of a pipe: 1 the player, 2 the sound card, 0 not set up (unanswered).
    virtual int TypeSortiePipeAudio(int pipe);
    // The card's sample rate of a pipe (Hz), 0 or -1 while not set (unanswered: 0).
    virtual int32_t FrequencePipe(int pipe);
};

// The station network.
class ReseauCartouches {
public:
    virtual ~ReseauCartouches() = default;
    // The cart's state to the status peer ("A1", 0 empty ...).
    virtual void SendUDPStatus(const QString& idCartouche, int16_t etat);
    // "Load", "Unload" or "Change" (of bank) to the slave stations of the cart's pipe.
    virtual void GestionMaitreEsclave(int indexCartouche, const QString& action, int16_t banque);
};

// The song lists.
class ListesCartouches {
public:
    virtual ~ListesCartouches() = default;
    // The first row showing the song code gets the duration text and the title; later rows with the
    // same code are left as they are.
    virtual void MAJLigneListeMorceaux(const QString& codeMorceau, const QString& texteDuree,
                                       const QString& titre);
};

// The recorder panel.
class EnregistreurCartouches {
public:
    virtual ~EnregistreurCartouches() = default;
    // The code of the song it holds (empty when none), its chrono's text and its title label.
    virtual QString CodeMorceauEnregistreur();
    virtual void AfficheChronoEnregistreur(const QString& texte);
    virtual void AfficheTitreEnregistreur(const QString& titre);
};

// The sound import's conversion.
class ConversionCartouches {
public:
    virtual ~ConversionCartouches() = default;
    // The title and artist of an MPEG file's tags (ID3v1 or ID3v2); false (nothing read) unanswered.
    virtual bool GetID3v1(const QString& fichier, QString& titre, QString& artiste);
    // The title and artist of a ".wma" file's tags; false (nothing read) unanswered.
    virtual bool GetWMATags(const QString& fichier, QString& titre, QString& artiste);
    // Converts an outside sound for a cart's pipe; the source comes back naming the file to play.
    // The conversion subsystem answers it; unanswered, the sound is not converted.
    virtual void ConvertSonInit(int indexCartouche, int pipe, QString& source);
};
