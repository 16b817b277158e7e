#pragma once
// The web stream: an internet radio played on a stream of one player-control pipe reserved for it,
// from a panel of the main window's left column (a list of ten addresses, play, pause and stop, a
// title, a chrono and a VU meter). The panel is plain state here; the main window shows it.
//
// In-band tags as the player control gives them: kind 0 is the station's name (the "icy-name"
// header, or the stream's title tag), kind 2 every tag as "key=value" (the icy headers and the
// container's tags), kind 3 the title now playing (the last "StreamTitle" of the icy metadata).

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

struct PanneauFluxWeb {
    bool Visible = false; // the eleven controls together
    int32_t CouleurFond = 0;
    int32_t CouleurTitre = 0;
    int32_t CouleurChrono = 0;
    // Each image of the three pairs (grey, yellow): shown or hidden, grey while idle; the grey pause
    // and stop enabled.
    bool PlayGris = true, PlayJaune = false;
    bool PauseGris = true, PauseJaune = false;
    bool StopGris = true, StopJaune = false;
    bool PauseGrisActif = false, StopGrisActif = false;
    QString Titre; // plain text: it can come from the radio's server
    QString Chrono = QStringLiteral("0:00");
    int VuHauteurTwips = 0;
    int32_t VuFond = 0;
    QPointer<QWidget> HoteVuMetre; // PictureDirectXFluxWebLevel, the main window's
};
inline PanneauFluxWeb PanneauWeb;

// The tick at which the web stream started playing, -1 when it does not play.
inline int64_t DebutFluxWeb = -1;
// The reserved stream's set-up was tried (once a run).
inline bool InitFluxWebFaite = false;

void InitGeneralFluxWeb(int16_t n);
void ComboFluxWeb_Click(int16_t Index);
// The web-stream codes 19 to 24 of the wall's button dispatcher.
void GestionBtnFluxWeb(int16_t Index, int16_t code);
// The player control's events of internet streams.
void Amp3dj1_DownloadBuffering(int16_t Index, int16_t flux, int32_t etat);
void Amp3dj1_StreamLoaded(int16_t Index, int16_t flux, int32_t resultat);
void Amp3dj1_DownloadComplete(int16_t Index, int16_t flux);
void Amp3dj1_MetaTagChanged(int16_t Index, int16_t flux);
// The main timer's duty: the chrono while the stream plays and is not paused.
void ChronoFluxWeb();
// The shutdown's stop of the web stream.
void ArretFluxWebFermeture();
// The web stream's player was bound again (a pipe's sound engine re-initialised): the stream went with
// the old binding, and the panel goes back to stopped, as after a stop, logged. Nothing for a web
// stream without a stream, inactive or off the player pipes.
void FluxWebApresReInit();
// Ties the player controls' internet events to the handlers above.
void LieEvenementsFluxWeb();
// A radio's text made fit for the log and a label: no control character or line break, at most
// 255 characters.
QString TexteRadioPropre(const QString& texte);
