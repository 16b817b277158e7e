// The web stream's panel, transport and events.

#include "audio/flux_web.h"

#include "audio/curseurs_niveaux.h"
#include "audio/erreurs_player.h"
#include "audio/flux_libre.h"
#include "audio/lecteurs.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"

#include <QObject>
#include <cmath>

namespace {

// Runs one web stream on a player pipe: its panel, its buttons and the events the player sends
// back. The set-up call picks the pipe and reserves a stream once, and buttons then pass through
// GestionBtnFluxWeb. Playing has two stages: the button asks for the address to be loaded, and the
// StreamLoaded event starts the sound and the chrono. PipeFluxWeb, PanneauWeb and DebutFluxWeb
// hold the shared state. The player's events reach these handlers once LieEvenementsFluxWeb has
// connected them, and the player's commands answer 0 for success.
const QString kGestionBtn = QStringLiteral("FrmMain:GestionBtn");
constexpr int kLongueurTexteRadio = 255;

int32_t Rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

QString FichierFluxWeb() {
    return NomFichierSettings(QStringLiteral("_FluxWeb"));
}

void Ligne(const QString& texte) {
    TraceLog(-1, PipeFluxWeb.Pipe, PipeFluxWeb.Stream, texte, false, true);
}

// The web stream can be driven: active, on a player-control pipe, with its stream.
bool Utilisable() {
    const int16_t pipe = PipeFluxWeb.Pipe;
    return Setup().CheckFluxWebActif.Cochee() && pipe >= 0 && pipe < NbPipesSortie &&
           TypeSortiePipe[size_t(pipe)] == 1 && PipeFluxWeb.Stream >= 0;
}

ControleCombo& Liste() {
    return Voisin<ListesFenetrePrincipale>().ComboFluxWeb();
}

Amp3dj* Lecteur() {
    return Amp3dj1(PipeFluxWeb.Pipe);
}

void PasDeSelection() {
    MessageBoite(QStringLiteral("Vous n'avez pas sélectionné de Flux Web"), BoutonsMsg::Exclamation,
                 TitreFenetrePrincipale());
}

QString AdresseChoisie() {
    const int i = Liste().ListIndex();
    // Empty for no selection or an index past the ten addresses; callers must expect that.
    return i >= 0 && i < 10 ? Setup().TexteFluxWebAdresse[size_t(i)].Texte() : QString();
}

// Only the web's own schemes reach the player: a local file or a command is never opened from here.
bool AdresseWeb(const QString& adresse) {
    // Trimmed and lowered for the test alone, so an upper-case scheme passes and the address
    // itself keeps its case.
    const QString a = adresse.trimmed().toLower();
    return a.startsWith(QStringLiteral("http://")) || a.startsWith(QStringLiteral("https://"));
}

void Echec(int32_t code, const QString& membre, const QString& appelant, bool incident) {
    AfficherErreurRURidaza(code, PipeFluxWeb.Pipe, PipeFluxWeb.Stream, membre, appelant, incident);
}

// Puts the panel at rest. DebutFluxWeb at -1 also stops ChronoFluxWeb, which would otherwise
// overwrite the 0:00.
void RemetPanneau() {
    PanneauWeb.Titre.clear();
    PanneauWeb.StopGris = PanneauWeb.PlayGris = PanneauWeb.PauseGris = true;
    PanneauWeb.StopJaune = PanneauWeb.PlayJaune = PanneauWeb.PauseJaune = false;
    DebutFluxWeb = -1;
    PanneauWeb.Chrono = QStringLiteral("0:00");
}

// Only asks for the load; the sound starts later, in Amp3dj1_StreamLoaded. Selection, usability,
// address and scheme are checked in turn before the player is touched, and the volume is set once
// the load is accepted.
void Joue(Procedure& p) {
    if (Liste().ListIndex() < 0) {
        p.Etape(10, [] { PasDeSelection(); });
        return;
    }
    if (!Utilisable()) return;
    const QString adresse = AdresseChoisie();
    if (adresse.trimmed().isEmpty()) {
        Ligne(QStringLiteral("LoadInternetStream: unknow address: ") + adresse);
        return;
    }
    if (!AdresseWeb(adresse)) {
        TraceLog(-1, PipeFluxWeb.Pipe, PipeFluxWeb.Stream,
                 QStringLiteral("LoadInternetStream: address refused (http or https only): ") +
                     TexteRadioPropre(adresse),
                 true, true);
        return;
    }
    Amp3dj* a = Lecteur();
    if (!a) return;
    const int32_t r = a->LoadInternetStream(PipeFluxWeb.Stream, adresse.trimmed());
    if (r != 0) return Echec(r, QStringLiteral("LoadInternetStream"), kGestionBtn, true);
    Ligne(QStringLiteral("LoadInternetStream: ") + adresse);
    PanneauWeb.PlayJaune = true;
    PanneauWeb.PlayGris = false;
    // With true, the search gives back the web stream's own number instead of a free one, or -1 if
    // the program is closing.
    const int16_t flux = RechercheStreamLibre(PipeFluxWeb.Pipe, true);
    if (flux < 0) return;
    const int volume = Setup().SliderVolumeFluxWeb[0].Valeur();
    const int32_t v = VersionControleDirectX >= 5.0f ? a->StreamVolumeSet(flux, float(volume), 1)
                                                     : a->StreamVolumeSetLegacy(flux, float(volume), 1);
    if (v != 0) return Echec(v, QStringLiteral("StreamVolumeSet"), kGestionBtn, true);
    Ligne(QStringLiteral("Analog Level set to: %1").arg(volume));
    Setup().SliderVolumeFluxWeb[0].DefinitTexte(QString::number(volume));
}

// One button for several states: the player's status decides whether it pauses (1), resumes (2) or
// starts again (3). On a failed call the panel stays as it was.
void Pause(Procedure& p) {
    if (!Setup().CheckFluxWebActif.Cochee()) return;
    if (Liste().ListIndex() < 0) {
        p.Etape(10, [] { PasDeSelection(); });
        return;
    }
    if (!Utilisable()) return;
    Amp3dj* a = Lecteur();
    if (!a) return;
    const int16_t s = PipeFluxWeb.Stream;
    const QString adresse = AdresseChoisie();
    switch (a->GetStreamStatus(s)) {
    case 1:
        if (int32_t r = a->PauseSound(s)) return Echec(r, QStringLiteral("PauseSound"), kGestionBtn, true);
        Ligne(QStringLiteral("PauseSound: ") + adresse);
        PanneauWeb.PauseJaune = true;
        // While PauseGris is false the chrono stands still, since ChronoFluxWeb tests it.
        PanneauWeb.PauseGris = false;
        break;
    case 2:
        if (int32_t r = a->ResumeSound(s)) return Echec(r, QStringLiteral("ResumeSound"), kGestionBtn, true);
        Ligne(QStringLiteral("ResumeSound: ") + adresse);
        PanneauWeb.PauseGris = true;
        PanneauWeb.PauseJaune = false;
        break;
    case 3:
        if (int32_t r = a->PlaySound(s)) return Echec(r, QStringLiteral("PlaySound"), kGestionBtn, true);
        Ligne(QStringLiteral("PlaySound: ") + adresse);
        PanneauWeb.PlayJaune = true;
        PanneauWeb.PlayGris = false;
        DebutFluxWeb = GetTickCount64();
        break;
    default:
        break;
    }
}

// Stops the player where a stream is selected and usable. The panel goes back to rest in the other
// cases too, even after a failed stop.
void Arret(Procedure& p) {
    PanneauWeb.StopJaune = true;
    PanneauWeb.StopGris = false;
    if (Setup().CheckFluxWebActif.Cochee()) {
        if (Liste().ListIndex() < 0) {
            p.Etape(10, [] { PasDeSelection(); });
        } else if (Utilisable()) {
            p.Etape(20, [] {
                Amp3dj* a = Lecteur();
                if (!a) return;
                Ligne(QStringLiteral("StopSound: Start |Sub: ") + kGestionBtn);
                const int32_t r = a->StopSound(PipeFluxWeb.Stream, 0);
                Ligne(QStringLiteral("StopSound: End |Sub: ") + kGestionBtn);
                if (r != 0)
                    Echec(r, QStringLiteral("StopSound"), kGestionBtn, true);
                else
                    Ligne(QStringLiteral("StopSound: ") + AdresseChoisie());
            });
        }
    }
    RemetPanneau();
}

void Titre(const QString& texte) {
    PanneauWeb.Titre = TexteRadioPropre(texte);
}

} // namespace

// Makes outside text fit one log line or title: control characters and line separators become
// spaces, runs of spaces shrink to one, and the rest is cut at 255 characters. A name and a title
// split by CR LF come out with one space between them.
QString TexteRadioPropre(const QString& texte) {
    QString propre;
    propre.reserve(texte.size());
    for (QChar c : texte)
        propre += (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                   c == QChar::ParagraphSeparator)
                      ? QChar(u' ')
                      : c;
    return propre.simplified().left(kLongueurTexteRadio);
}

// Sets visibility at each call and the colours while the panel is visible, but the stream, meter
// and level once. A number other than 0 returns at once.
void InitGeneralFluxWeb(int16_t n) {
    Procedure p(QStringLiteral("FrmMain:InitGeneralFluxWeb"));
    if (ApplicationEnFermeture || n != 0) return;
    FrmSetup& s = Setup();
    const bool ouvert = Voisin<FenetreAudio>().OngletDataOuvert();
    PanneauWeb.Visible = s.CheckFluxWebActif.Cochee() && (ouvert || !s.CheckOngletsMenu[0].Cochee());
    // Leaving here does not mark the set-up as done, so it still runs when the panel is first
    // shown.
    if (!PanneauWeb.Visible) return;
    PanneauWeb.CouleurFond = s.TexteCouleur[37].Couleur();
    PanneauWeb.CouleurTitre = s.TexteCouleur[38].Couleur();
    PanneauWeb.CouleurChrono = s.TexteCouleur[39].Couleur();
    if (InitFluxWebFaite) return;
    // The destructor sets InitFluxWebFaite on each way out from here on, so a failed set-up is not
    // tried again at the next call.
    struct Fait {
        ~Fait() { InitFluxWebFaite = true; }
    } fait;
    PipeFluxWeb.Pipe = int16_t(s.ComboFluxWebNoPipe.ListIndex());
    // Cleared before the search, because a number of 0 or more would count as held by the web
    // stream. Once set, that same rule keeps other searches off it.
    PipeFluxWeb.Stream = -1;
    DebutFluxWeb = -1;
    p.Etape(70, [&] { PipeFluxWeb.Stream = RechercheStreamLibre(PipeFluxWeb.Pipe, false); });
    if (PipeFluxWeb.Stream < 0) {
        TraceLog(-1, PipeFluxWeb.Pipe, -1,
                 QStringLiteral("FrmMain:InitGeneralFluxWeb: Unable to find a stream"), false, true);
        return;
    }
    const QString nom = QStringLiteral("FrmMain:InitGeneralFluxWeb");
    PanneauWeb.VuHauteurTwips = 1455;
    PanneauWeb.VuFond = Rgb(28, 0, 0);
    Amp3dj* a = Lecteur();
    if (!a) return;
    const int16_t flux = PipeFluxWeb.Stream;
    if (int32_t r = a->VUMeter().Create(flux, PanneauWeb.HoteVuMetre))
        return Echec(r, QStringLiteral("VUMeter.Create"), nom, false);
    Ligne(nom + QStringLiteral(": VUMeter.Create"));
    a->VUMeter().SetBackColor(flux, uint32_t(Rgb(28, 0, 0)));
    a->VUMeter().SetBarColor(flux, uint32_t(Rgb(245, 213, 0)));
    a->VUMeter().SetPeakColor(flux, uint32_t(Rgb(205, 92, 92)));
    if (int32_t r = a->VUMeter().Show(flux, 1)) return Echec(r, QStringLiteral("VUMeter.Show"), nom, false);
    Ligne(nom + QStringLiteral(": VUMeter.Show"));
    // Placed, not moved: the volume reaches the player at the next play or the operator's move.
    p.Etape(90, [&] {
        const double niveau = Val(LectureIni(FichierFluxWeb(), QStringLiteral("Flux"),
                                             QStringLiteral("Level_0"), QStringLiteral("30")));
        PlaceCurseur(s.SliderVolumeFluxWeb[0], niveau);
    });
}

// Keeps the choice in the settings file, even if the web stream cannot be driven now. A stream
// that plays or is paused is stopped and loaded again, so the new address replaces the old one.
void ComboFluxWeb_Click(int16_t Index) {
    Procedure p(QStringLiteral("FrmMain:ComboFluxWeb_Click"));
    if (ApplicationEnFermeture) return;
    p.Etape(20, [&] {
        EcritureIni(FichierFluxWeb(), QStringLiteral("Flux"), QStringLiteral("Idx_%1").arg(Index),
                    QString::number(Liste().ListIndex()));
    });
    if (!Utilisable()) return;
    Amp3dj* a = Lecteur();
    const int16_t statut = a ? a->GetStreamStatus(PipeFluxWeb.Stream) : 0;
    if (statut == 1 || statut == 2) {
        // Code 23 stops and 19 plays; the stop must come first, since it puts the panel at rest
        // and would wipe the lights set by the play.
        GestionBtnFluxWeb(0, 23);
        GestionBtnFluxWeb(0, 19);
    }
}

// Button codes come in here: 19 plays, 20 and 23 stop, 21 and 22 pause or resume, 24 only turns
// off the stop light. Nothing is done once the program is closing.
void GestionBtnFluxWeb(int16_t Index, int16_t code) {
    Procedure p(QStringLiteral("FrmMain:GestionBtn"));
    if (ApplicationEnFermeture || Index + 1 > 32) return;
    switch (code) {
    case 19:
        Joue(p);
        break;
    case 20:
    case 23:
        Arret(p);
        break;
    case 21:
    case 22:
        Pause(p);
        break;
    case 24:
        PanneauWeb.StopGris = true;
        PanneauWeb.StopJaune = false;
        break;
    default:
        break;
    }
}

void FluxWebApresReInit() {
    if (!Utilisable()) return;
    Ligne(QStringLiteral("Web: stream stopped by the re-initialisation of its pipe"));
    RemetPanneau();
}

void Amp3dj1_DownloadBuffering(int16_t Index, int16_t flux, int32_t etat) {
    const bool attente = etat == 0;
    TraceLog(-1, Index, flux,
             attente ? QStringLiteral("Web: Buffering...") : QStringLiteral("Web: Stream loaded..."), false,
             true);
    PanneauWeb.Titre = attente ? QStringLiteral("Buffering...") : QStringLiteral("Stream loaded...");
}

// Second stage of the play button. A result other than 1 is logged and nothing is played.
void Amp3dj1_StreamLoaded(int16_t Index, int16_t flux, int32_t resultat) {
    Procedure p(QStringLiteral("FrmMain:Amp3dj1_StreamLoaded"));
    if (resultat != 1) {
        TraceLog(-1, Index, flux, QStringLiteral("Invalid URL or stream actually not available, retry later"),
                 false, true);
        return;
    }
    PanneauWeb.PauseGrisActif = true;
    PanneauWeb.StopGrisActif = true;
    Amp3dj* a = Amp3dj1(Index);
    // A missing player becomes an error code and takes the same error path as a refused play.
    const int32_t r = a ? a->PlaySound(flux) : CodesPlayer::JoueurInvalide;
    if (r != 0) {
        AfficherErreurRURidaza(r, Index, flux, QStringLiteral("PlaySound"),
                               QStringLiteral("FrmMain:Amp3dj1_StreamLoaded"), false);
        return;
    }
    // The chrono counts only a stream that plays.
    DebutFluxWeb = GetTickCount64();
}

void Amp3dj1_DownloadComplete(int16_t Index, int16_t flux) {
    Procedure p(QStringLiteral("FrmMain:Amp3dj1_DownloadComplete"));
    Amp3dj* a = Amp3dj1(Index);
    if (!a) return;
    if (int32_t r = a->ReadSoundInfo(flux)) {
        AfficherErreurRURidaza(r, Index, flux, QStringLiteral("ReadSoundInfo"),
                               QStringLiteral("FrmMain:Amp3dj1_DownloadComplete"), true);
        return;
    }
    // The title changes only if a tag of kind 0 exists, so an untagged stream keeps the text it
    // had.
    if (a->GetTagCount(flux, 0) > 0) Titre(a->GetTagText(flux, 0));
}

// Logs the new tags without touching the panel's title: the first of kind 3, then those of kind 2.
void Amp3dj1_MetaTagChanged(int16_t Index, int16_t flux) {
    Procedure p(QStringLiteral("FrmMain:Amp3dj1_MetaTagChanged"));
    Amp3dj* a = Amp3dj1(Index);
    if (!a) return;
    if (int32_t r = a->ReadSoundInfo(flux)) {
        AfficherErreurRURidaza(r, Index, flux, QStringLiteral("ReadSoundInfo"),
                               QStringLiteral("FrmMain:Amp3dj1_MetaTagChanged"), false);
        return;
    }
    if (a->GetTagCount(flux, 3) > 0)
        TraceLog(-1, Index, flux, TexteRadioPropre(a->GetTagText(flux, 3, 0)), false, true);
    // Indexes 0 to count - 1: nothing past the last tag is asked for.
    const int32_t nombre = a->GetTagCount(flux, 2);
    for (int16_t i = 0; i < nombre; ++i)
        TraceLog(-1, Index, flux, TexteRadioPropre(a->GetTagText(flux, 2, i)), false, true);
}

// Runs only between a successful start and a pause or stop. Seconds are padded and minutes are not
// turned into hours: 125400 ms gives 2:05, and 3725 s gives 62:05.
void ChronoFluxWeb() {
    if (!Setup().CheckFluxWebActif.Cochee() || PipeFluxWeb.Stream < 0 || DebutFluxWeb <= 0 ||
        !PanneauWeb.PauseGris)
        return;
    const int64_t secondes = int64_t(ArrondiPair(double(GetTickCount64() - DebutFluxWeb) / 1000.0));
    PanneauWeb.Chrono =
        QStringLiteral("%1:%2").arg(secondes / 60).arg(secondes % 60, 2, 10, QLatin1Char('0'));
}

void ArretFluxWebFermeture() {
    if (!Utilisable()) return;
    Amp3dj* a = Lecteur();
    const int16_t statut = a ? a->GetStreamStatus(PipeFluxWeb.Stream) : 0;
    Ligne(QStringLiteral("Unload: Stop Stream. Status: %1").arg(statut));
    // The stop itself, not through the dispatcher, which returns at once once the closing began.
    Procedure p(QStringLiteral("FrmMain:Form_Unload"));
    if (statut == 1 || statut == 2) Arret(p);
}

// Call once for each set of players: Qt keeps duplicate connections, so a second call would run
// the handlers twice per event. Pipes without a player are skipped and stay unconnected.
void LieEvenementsFluxWeb() {
    for (int16_t i = 0; i < NbPipesSortie; ++i) {
        Amp3dj* a = Amp3dj1(i);
        if (!a) continue;
        QObject::connect(a, &Amp3dj::DownloadBuffering, &Amp3dj1_DownloadBuffering);
        QObject::connect(a, &Amp3dj::StreamLoaded, &Amp3dj1_StreamLoaded);
        QObject::connect(a, &Amp3dj::DownloadComplete, &Amp3dj1_DownloadComplete);
        QObject::connect(a, &Amp3dj::MetaTagChanged, &Amp3dj1_MetaTagChanged);
    }
}
