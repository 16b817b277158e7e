#pragma once
// What the wall (its buttons, banks, faders, mouse, drops, recorder panel and left column) asks of the
// subsystems above it, one class per answering subsystem, each method named as the procedure it stands
// for. The answering subsystem derives from the class and installs its object once at start-up with
// InstalleVoisin (foundation/voisins.h); until then each method logs one line the first time it is
// called and does what its comment says.
//
//   FrmMainMur       the main window (InstalleEntretienFenetre, in the main window's load); FenetreMur()
//                    (etat_mur.h) is the wall's copy of the window's measures
//   MenusMur         the menu window and the incident list's menu (InstalleAccessoiresFenetre)
//   AudioMur         the audio back-ends' levels, bound by the main window (BrancheMur)
//   EditeurMur       the cue-point editor (InstalleEditeurs)
//   EnregistreurMur  the recorder (InstalleEnregistreur)
//   ConversionMur    the conversion (InstalleConversion)
//   ReseauMur        the station network (InstalleReseau)
//   ConducteurMur    the running order (InstalleConducteur)
//   CodesMur         the button dispatcher's recorder and web-stream codes (InstalleMur)

#include "foundation/voisins.h"

#include <QString>
#include <cstdint>

class QMenu;
class QPoint;

// The main window.
class FrmMainMur {
public:
    virtual ~FrmMainMur() = default;
    // The cart that holds the keyboard focus mark, -1 when none (and unanswered).
    virtual int16_t CartoucheFocusCourante();
    // Moves the keyboard focus mark: off the cart that holds it, onto the given cart unless it held it.
    virtual void MettreFocusSurCartouche(int indexCartouche);
    // The keyboard focus goes back to the song list.
    virtual void SetFocusOnList();
    // The bank list's index (0 to 89; unanswered, the last bank loaded), and its setting by code,
    // which runs the bank change again.
    virtual int16_t IndexListeBanques();
    virtual void DefinitIndexListeBanques(int16_t index);
    // Confines the mouse cursor to the cart's level track (and releases it).
    virtual void GestionCurseur(int indexCartouche);
    virtual void LibereCurseur();
    // The cart menu, prepared for the cart and popped up at the mouse (the main window's menus own it);
    // its commands act on the cart noted as the menu's (CartoucheMenu04).
    virtual void AfficherMenu04(int16_t cartouche);
    // The web-stream panel's set-up, run by every layout of the left column unless the players'
    // activation is deferred.
    virtual void InitFluxWeb();
    // True while the main window's start-up runs (unanswered: false).
    virtual bool DemarrageEnCours();
};

// The menu window and the program's menus.
class MenusMur {
public:
    virtual ~MenusMur() = default;
    // The incident list's menu at a screen point; unanswered, the wall pops up its one entry itself.
    virtual void AfficherMenuIncidents(const QPoint& ecran);
    // The menu window shown floating, or unloaded.
    virtual void MenuFenetreFlottante(bool flottant);
};

// The audio back-ends' levels.
class AudioMur {
public:
    virtual ~AudioMur() = default;
    // A player stream's volume (the cart's level plus the pipe's analog output level): 0 on success,
    // the back-end reporting its own failure (0 unanswered).
    virtual int32_t VolumeFluxLecteur(int pipe, int stream, float niveau);
    // A card stream's digital level: true on success, the back-end reporting its own failure (true
    // unanswered).
    virtual bool NiveauNumeriqueFluxCarte(int pipe, int stream, float niveau);
    // True when the card of the pipe's first output takes no digital level (false unanswered).
    virtual bool CarteSansNiveauNumerique(int pipe);
};

// The cue-point editor window. It is loaded while FrmStartOuvert (audio/voisins_carte.h) is raised.
class EditeurMur {
public:
    virtual ~EditeurMur() = default;
    // Loads and shows the editor (its load raises FrmStartOuvert), and unloads it (its unload empties
    // every cart's "Fade" column, turns every Edit label off and lowers FrmStartOuvert).
    virtual void ChargeFrmStart();
    virtual void DechargeFrmStart();
    // Told after each write of the editor's labels (Mur::FrmStart): the label's name ("LabelNoPipe" ...)
    // and its new text; the song code's change makes the editor load the song.
    virtual void LabelFrmStartModifie(const QString& label, const QString& texte);
};

// The recorder.
class EnregistreurMur {
public:
    virtual ~EnregistreurMur() = default;
    // The new recording's path (also written into the panel's file label); false when the operator
    // refuses to overwrite an existing file (and unanswered).
    virtual bool DetermineNomDuFichierAEnregistrer(int16_t recorder, QString& fichier);
    // The card record pipe: format, arming into a file, pipe start, stream start and stop; true on
    // success, each reporting its own failure (false unanswered).
    virtual bool ZEDOvudaInSetRecordFormat(int16_t recorder, int16_t flux);
    virtual bool ZEDOvudaInRecordFile(int16_t recorder, int16_t flux, const QString& fichier);
    virtual bool ZEDOvudaInPipeStart(int16_t recorder);
    virtual bool ZEDOvudaInStreamStart(int16_t recorder, int16_t flux);
    virtual bool ZEDOvudaInStopPipe(int16_t recorder);
    // The recorder's two meter bars, in dB (-110 empties them).
    virtual void AfficherVuMetre(int16_t recorder, int16_t genre, float gauche, float droite);
};

// The conversion.
class ConversionMur {
public:
    virtual ~ConversionMur() = default;
    // Converts a sound file into MPEG Layer II through the outside converter; true on success. With
    // attendre, the conversion has finished when it returns. The conversion subsystem answers it;
    // unanswered, nothing is converted (false).
    virtual bool ConvertSon(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                            bool actionPlanning);
};

// The station network.
class ReseauMur {
public:
    virtual ~ReseauMur() = default;
    // One datagram to a notification target (planning programs).
    virtual void SendDataUDPPlanning(const QString& hote, const QString& port, const QString& donnees);
};

// The running order.
class ConducteurMur {
public:
    virtual ~ConducteurMur() = default;
    // The dragged running-order line dropped on a cart; unanswered, the wall loads the line itself
    // (DragDropConducteurMur).
    virtual void DragDropConducteur(int16_t cartouche);
};

// The button dispatcher's codes that other parts answer: the recorder and transport codes (11 to 18,
// the wall's recorder panel) and the web-stream codes (19 to 24, the audio's web stream). Each does
// nothing until InstalleMur has run.
class CodesMur {
public:
    virtual ~CodesMur() = default;
    virtual void CodesEnregistreurTransport(int16_t noCartouche, int16_t code);
    virtual void CodesFluxWeb(int16_t noCartouche, int16_t code);
};
