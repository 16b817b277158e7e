#pragma once
// What the cart table's code uses of the cart wall and the state machine, installed by the main window
// when it loads. Until then the probe finds no duration and the level display shows nothing.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The sound file's duration in ms (0 when it cannot be read), its sample rate set.
inline std::function<int32_t(const QString& fichier, int32_t& frequence)> VerificationDureeSon;

// A cart's level loaded with its cue points: the wall moves the cart's level knob to the level and
// writes the text (rounded to two decimals, "." separator) into the cart's level mailbox.
inline std::function<void(int indexCartouche, float niveau, const QString& texte)> AfficheNiveauCartouche;

// Raised by the bank change while it reloads the carts of the new bank.
inline bool BanqueEnChargement = false;

// The cart's play time shown again from its row (cart index 0 to 31).
inline std::function<void(int indexCartouche)> AfficheDureeDeJeuCartouche;

// The song lists: the first row showing the song code gets the duration text and the title; later
// rows with the same code are left as they are.
inline std::function<void(const QString& codeMorceau, const QString& texteDuree, const QString& titre)>
    MAJLigneListeMorceaux;

// The recorder panel: the code of the song it holds (empty when none), and its chrono's text.
inline std::function<QString()> CodeMorceauEnregistreur;
inline std::function<void(const QString& texte)> AfficheChronoEnregistreur;

// The wall's size as the main window keeps it: columns shown and carts per column.
inline int16_t NbTranches = 4;
inline int16_t NbCartouchesParTranche = 8;

// The list index (0 to 89) of the main window's bank selector: the bank on the wall.
inline int16_t BanqueCourante = 0;

// Raised by a cart swap or move for its whole time.
inline bool PermutationEnCours = false;

// The cart's Solo label takes the text colour of a colour slot (20 off, 21 on).
inline std::function<void(int indexCartouche, int slotCouleur)> CouleurLabelSolo;

// ---- The cart state machine --------------------------------------------------------------------
// Applies a state (0 empty, 1 loaded, 2 armed, 3 on air, 4 played) to the cart. Until the state
// machine installs its own, the state and its label are written into columns 11 and 12.
inline std::function<void(int indexCartouche, int16_t etat)> GestionEtatCartouche;
void AppliqueEtatCartouche(int indexCartouche, int16_t etat);
// The text of a state in column 12: "", "Chargé", "Armé", "On Air", "Joué".
QString LibelleEtatCartouche(int16_t etat);
// The click on a cart's idle play image, as the row filling makes it to arm a cart on a card pipe.
inline std::function<void(int indexCartouche)> ClickBtnPlayGris;
// Shows the recording marker on the carts holding the recorder panel's song.
inline std::function<void(int recorder)> AnalyseMorceauInRecorder;
// True while a cart is being started on air.
inline bool LancementEnCours = false;

// ---- The network -------------------------------------------------------------------------------
// The cart's state to the status peer ("A1", 0 empty ...).
inline std::function<void(const QString& idCartouche, int16_t etat)> SendUDPStatus;
// "Load" or "Unload" to the slave stations of the cart's pipe.
inline std::function<void(int indexCartouche, const QString& action, int16_t banque)> GestionMaitreEsclave;

// ---- The wall ------------------------------------------------------------------------------------
// A cart's button action: 1 Edit, 2 Eject, 3 Auto, 4 Loop, 5 Hook, 6 Solo, 7 Link, 25 Intro. Until the
// wall installs its own, an option's column is switched over ("1" and empty) and Edit marks this cart
// alone in column 22.
inline std::function<void(int indexCartouche, int16_t code)> GestionBtn;
void ActionBoutonCartouche(int indexCartouche, int16_t code);
// The text colour of a song's nature, or the default colour.
inline std::function<uint32_t(const QString& codeMorceau, uint32_t defaut)> CouleurArtisteTitre;
// A cart's face after a fill: captions of the title, artist and chrono (already fitted by the wall),
// the text colour; the note marks of both labels are undone.
struct TextesFace {
    QString titre, artiste, chrono;
    uint32_t couleur = 0;
};
inline std::function<void(int indexCartouche, const TextesFace& textes)> AfficheFaceCartouche;
// The cue markers drawn again from the cart's row.
inline std::function<void(int indexCartouche)> AffichePointeurs;
// The cart face drawn again from the cart's row (true: with its waveform).
inline std::function<void(int indexCartouche, bool avecSpectre)> AfficherSpectreSpecifique;
// The main window takes the focus when it is shown and not minimised.
inline std::function<void()> ActiveFenetrePrincipale;
// The loop and hook marks of the cart face.
inline std::function<void(int indexCartouche, bool loop, bool hook)> AfficheMarquesCartouche;
// A note mark on the title (or artist) label: hand cursor, tool tip, italic, underline and colour.
struct MarqueNote {
    bool titre = false;
    QString infobulle;
    bool italique = false, souligne = false;
    uint32_t couleur = 0;
};
inline std::function<void(int indexCartouche, const MarqueNote& marque)> MarqueNoteCartouche;
// The main window's caption, the title of its questions.
inline QString CaptionFenetrePrincipale;

// ---- The audio set-up and the start-up's folders -------------------------------------------------
// Output type of a pipe: 1 the player, 2 the sound card, 0 not set up.
inline std::function<int(int pipe)> TypeSortiePipeAudio;
// The local sound folder of each station slot and the notes folder of each base slot, with their
// closing "\".
inline std::array<QString, 4> DossierSonLocal;
inline std::array<QString, 4> DossierNotes;

// The recorder panel's title label.
inline std::function<void(const QString& titre)> AfficheTitreEnregistreur;

// ---- Sound import and conversion -----------------------------------------------------------------
// The ten import folders, most recent first, without their closing "\".
inline std::array<QString, 10> DossiersImport;
// The title and artist of a ".wma" file's tags (nothing until the import subsystem installs a reader).
inline std::function<bool(const QString& fichier, QString& titre, QString& artiste)> GetWMATags;
// Converts an outside sound for a cart's pipe; the source comes back naming the file to play. The
// conversion subsystem's ConvertSonImport answers it; until it is bound the sound is not converted.
inline std::function<void(int indexCartouche, int pipe, QString& source)> ConvertSonInit;
// "Toujours convertir un son importé", the pipes' digital outputs and their card frequencies.
inline bool CheckToujoursConvertir = false;
inline std::array<bool, 4> CheckSortieNumerique{};
inline std::array<int32_t, 4> FrequencePipe{};
