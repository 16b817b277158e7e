// The cue editor's pre-listen: the start, the end, the loop or the hook of the edited cart with the
// working cue values, on the cart's pipe, a chosen pipe or the pre-listen player; the 100 ms timer that
// follows it, ends it and moves the play head; the stop.

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/erreurs_player.h"
#include "audio/flux_carte.h"
#include "audio/flux_libre.h"
#include "audio/init_lecteurs.h"
#include "audio/lecteurs.h"
#include "audio/lib_directx.h"
#include "audio/niveaux_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "carts/selection_fichier_son.h"
#include "carts/tableur_cartouches.h"
#include "editors/controles_editeur.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "platform/player/amp3dj.h"
#include "platform/soundcard/card_tools.h"
#include "state_machine/lignes_cartouches.h"
#include "wall/appels_interaction.h"

#include <QCheckBox>
#include <QTimer>
#include <algorithm>

namespace {

// Passed on by the yellow button and by the timer, so both kinds of stop appear under the same
// name in the log lines and errors.
const QString NomStop = QStringLiteral("FrmStart:ImagePlayJaune_Click");
constexpr int32_t FonduEntreeFin = 200;
constexpr int32_t AvantStartNext = 5000;
constexpr int32_t FonduCrochetDebut = 96;
// The hook's fade-out is added after FinHook, so the hook itself is heard at full length.
constexpr int32_t FonduCrochetFin = 512;

// What a button plays, in ms of the sound file; an end of 0 is the file's end.
struct Plage {
    int32_t debut = 0, fonduEntree = 0, fin = 0, fonduSortie = 0;
    int32_t debutBoucle = 0, finBoucle = 0; // a card stream's loop (0 and 0: none)
    bool boucle = false;
    // Kept because a card stream reports the time left to the end of its range, while the play
    // head is placed from the end of the file.
    int32_t dureeApresFin = 0;
};

// Takes 64 bits so that the difference of two 32-bit cue values cannot wrap before it is held at
// 0.
int32_t AuMoins0(int64_t v) {
    return int32_t(std::max<int64_t>(0, v));
}

// A depart of 0 or more counts for button 0 only; a negative one means the cart's own start.
// Button 2 is the hook when crochet is set, else the loop.
Plage PlageDuBouton(const ModeleEditeur& m, int16_t bouton, int32_t depart, bool crochet) {
    const PointsEditeur& e = m.PtxEdites;
    Plage r;
    if (bouton == 0 && depart >= 0) {
        r.debut = depart;
    } else if (bouton == 1) {
        // With StartNext 180000, EndPos 185000, FinFadeOut 187000 and a sound of 200000 ms, the
        // range runs from 175000 to 187000, fades over its last 2000 and leaves 13000 after it. A
        // FinFadeOut before EndPos gives no fade, and the range ends at EndPos.
        r.debut = AuMoins0(int64_t(e.StartNext) - AvantStartNext);
        r.fonduEntree = FonduEntreeFin;
        r.fonduSortie = AuMoins0(int64_t(e.FinFadeOut) - e.EndPos);
        r.fin = AuMoins0(int64_t(e.EndPos) + r.fonduSortie);
        r.dureeApresFin = m.LongueurSon - r.fin;
    } else if (bouton == 2 && crochet) {
        r.debut = e.DebutHook;
        r.fonduEntree = FonduCrochetDebut;
        r.fin = e.FinHook + FonduCrochetFin;
        r.fonduSortie = FonduCrochetFin;
        r.dureeApresFin = m.LongueurSon - r.fin;
    } else {
        // Serves the start button and the loop. The end stays 0, so the sound runs on to the end
        // of the file, and the loop is entered from StartPos, not from DebutLoop.
        r.debut = e.StartPos;
        r.fonduEntree = AuMoins0(int64_t(e.FinFadeIn) - e.StartPos);
        if (bouton == 2) {
            r.boucle = true;
            r.debutBoucle = e.DebutLoop;
            r.finBoucle = e.FinLoop;
        }
    }
    return r;
}

// The range test must come before the table is read: IndexPreEcoute is accepted first, and a
// negative pipe number must not index TypeSortiePipe.
bool SurLecteur(int16_t sortie) {
    return sortie == IndexPreEcoute ||
           (sortie >= 0 && sortie < NbPipesSortie && TypeSortiePipe[size_t(sortie)] == 1);
}

// Also false while there is no card object, which is why the code behind this test uses
// HandleZEDOvuda without checking it again.
bool SurCarte(int16_t sortie) {
    return sortie >= 0 && sortie < NbPipesSortie && TypeSortiePipe[size_t(sortie)] == 2 && HandleZEDOvuda;
}

// A player set up at its first use (the settings' deferred activation) is set up before it pre-listens.
void MiseEnPlaceDifferee(int16_t sortie) {
    if (!ReglagesPlayers.DirectXActivationDifferee) return;
    if (sortie == IndexPreEcoute && !PreEcouteDisponible) InitDirectXPreEcoute(true);
    if (sortie >= 0 && sortie < NbPipesSortie && !DirectXPlayer[size_t(sortie)].Initialise)
        InitDirectXOut(sortie, true);
}

void Refus(const QString& texte, const QString& titre) {
    MessageBoiteSimple(texte, BoutonsMsg::OK | BoutonsMsg::Critique, titre);
}

} // namespace

// stops_ is the record of which button is playing: StopSong and the timer both read it, so it must
// change together with the two images.
void FrmStart::MontreStop(int k, bool stop) {
    stops_.at(size_t(k)) = stop;
    imagesJaunes_.at(size_t(k))->setVisible(stop);
    imagesGris_.at(size_t(k))->setVisible(!stop);
}

// Stops what is playing, picks an output and a stream, loads the button's range, then starts it.
// Each stage returns early when it fails, and the timer runs only once a start has succeeded.
void FrmStart::PlaySong(int16_t Index, int32_t SpecificStartPos) {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmStart:PlaySong"));
    if (Index < 0 || Index > 2) {
        p.Signale(2, NumErreur::IndiceHorsLimites);
        return;
    }
    ModeleEditeur& m = modele_;
    const int ligne = NoLigne();
    if (m.LongueurSon < 1) return;
    int16_t etat = 0;
    // etat stays 0 when the cell cannot be read, so the cart is then refused as empty.
    p.Etape(40, [&] { etat = int16_t(Val(Tableur().TextMatrix(ligne, ColCart::Etat))); });
    if (etat == 0) {
        Refus(QStringLiteral("Impossible d'écouter: Cartouche vide"), windowTitle());
        return;
    }
    if (etat == 3) {
        Refus(QStringLiteral("Impossible d'écouter: Cartouche ON AIR"), windowTitle());
        return;
    }
    // Must come before the pair below is reset: the stop finds the old stream through NoPipeEcoute
    // and NoStreamEcoute.
    StopSong();
    // From here the pair names only a stream this pre-listen takes: a stop after a start that found
    // none acts on no stream (the one an earlier pre-listen gave back may be a cart's by now).
    m.NoPipeEcoute = -1;
    m.NoStreamEcoute = -1;
    MontreStop(Index, true);
    m.DureeApresFinEcoute = 0;
    // A stop position left by an earlier pre-listen of the end would otherwise cut this one short.
    m.PositionArretEcoute = 0;
    p.Etape(80, [&] {
        bool relire = false;
        m.FichierSon = SelectionFichierSon(int16_t(ligne), false, relire);
    });
    if (!File_Exist(m.FichierSon, p.Nom(), true)) return;
    int16_t sortie = IndexPreEcoute, flux = 0;
    p.Etape(90, [&] {
        // Option 0 takes the cart's own pipe and option 1 the pipe chosen in the settings, each
        // with a stream searched for. With any other option the pre-listen player is used on
        // stream 0.
        if (ReglagesPlayers.OptionPreEcoute == 0 || ReglagesPlayers.OptionPreEcoute == 1) {
            sortie = ReglagesPlayers.OptionPreEcoute == 0
                         ? int16_t(Val(Tableur().TextMatrix(ligne, ColCart::Pipe)))
                         : int16_t(ReglagesPlayers.ComboPipePreEcoute);
            flux = RechercheStreamLibre(sortie, false);
        }
    });
    LabelNoPipePreEcoute = QString::number(sortie);
    if (flux < 0) return;
    // Noted before the load, so that a later stop can reach the stream even when loading or
    // starting it fails.
    m.NoPipeEcoute = sortie;
    m.NoStreamEcoute = flux;
    LabelNoStreamPreEcoute = QString::number(flux);

    const bool crochet = checkHook_->isChecked();
    const Plage r = PlageDuBouton(m, Index, SpecificStartPos, crochet);
    m.DureeApresFinEcoute = r.dureeApresFin;
    float niveau = 0;
    p.Etape(110, [&] { niveau = float(Val(Tableur().TextMatrix(ligne, ColCart::Level))); });
    bool charge = false;
    p.Etape(120, [&] {
        if (SurLecteur(sortie)) {
            MiseEnPlaceDifferee(sortie);
            charge = DirectXOutLoadSound(int16_t(ligne), sortie, flux, m.FichierSon, r.debut, r.fonduEntree,
                                         niveau, r.fonduSortie);
            // The player is loaded without an end, so the timer has to stop it at EndPos.
            if (Index == 1) m.PositionArretEcoute = m.PtxEdites.EndPos;
        } else if (SurCarte(sortie)) {
            bool enregistrement = false;
            int32_t fin = r.fin, fonduSortie = r.fonduSortie, debutBoucle = r.debutBoucle,
                    finBoucle = r.finBoucle;
            // The hook bounds are 0 even for the hook button, because PlageDuBouton has already
            // made the hook the range to play.
            int32_t debutCrochet = 0, finCrochet = 0;
            // Only what this button plays loops, whatever the cart's Loop option.
            charge = ZEDOvudaOutLoadSound(int16_t(ligne), sortie, flux, m.FichierSon, r.debut, r.fonduEntree,
                                          niveau, enregistrement, fin, fonduSortie, debutBoucle, finBoucle,
                                          debutCrochet, finCrochet, false) == -1;
        }
    });
    if (!charge) return;
    bool demarre = false;
    p.Etape(130, [&] {
        if (SurLecteur(sortie)) {
            Amp3dj* lecteur = Amp3dj1(sortie);
            const QString membre =
                r.boucle ? QStringLiteral("PlaySoundRangeLoop") : QStringLiteral("PlaySound");
            // A missing player gets an error code of its own and is reported like a failed call.
            // Here 0 means success, whereas the card's call below returns 0 on failure.
            const int32_t code =
                !lecteur   ? CodesPlayer::JoueurInvalide
                : r.boucle ? lecteur->PlaySoundRangeLoop(flux, m.PtxEdites.DebutLoop, m.PtxEdites.FinLoop, -1)
                           : lecteur->PlaySound(flux);
            if (code != 0) {
                AfficherErreurRURidaza(code, sortie, flux, membre, p.Nom(), false);
            } else {
                demarre = true;
                // On a player the timer counts the time left to the end of the whole file, so
                // nothing has to be taken off for the play head.
                m.DureeApresFinEcoute = 0;
            }
        } else {
            // Only a card output can get here: charge is true only if one of the two load branches
            // ran, and the player case is handled above.
            const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(sortie)];
            RetourTOOL = HandleZEDOvuda->TOOLStreamStart(pipe.PipeHandle, 0, pipe.StreamHwnd[size_t(flux)]);
            if (RetourTOOL == 0)
                GestionErreurZEDOvuda(sortie, p.Nom(), QStringLiteral("TOOLStreamStart |OUT"));
            else
                demarre = true;
        }
    });
    if (demarre) timerPreEcoute_->start();
}

void FrmStart::StopSong() {
    // One stop resets all three buttons, so the first one found playing is enough.
    for (int k : {0, 1, 2})
        if (stops_[size_t(k)]) {
            ImagePlayJaune_Click(int16_t(k));
            return;
        }
}

void FrmStart::ImagePlayGris_Click(int16_t Index) {
    PlaySong(Index, -1);
}

void FrmStart::ImagePlayJaune_Click(int16_t Index) {
    // All three buttons share one stream, so which one was clicked makes no difference.
    Q_UNUSED(Index);
    Arrete(NomStop);
}

// Can be called with nothing playing: a negative stream skips the output calls, and the buttons,
// labels and play head are still reset.
void FrmStart::Arrete(const QString& appelant) {
    Procedure p(NomStop);
    ModeleEditeur& m = modele_;
    for (int k : {0, 1, 2})
        MontreStop(k, false);
    // Stopped before the output is touched, so that no further tick follows a stream being closed.
    timerPreEcoute_->stop();
    const int16_t sortie = m.NoPipeEcoute, flux = m.NoStreamEcoute;
    p.Etape(30, [&] {
        if (flux < 0) return;
        if (SurLecteur(sortie)) {
            TraceLog(-1, sortie, flux, QStringLiteral("StopSound: Start |Sub: ") + appelant, false, true);
            Amp3dj* lecteur = Amp3dj1(sortie);
            const int32_t code = lecteur ? lecteur->StopSound(flux) : CodesPlayer::JoueurInvalide;
            TraceLog(-1, sortie, flux, QStringLiteral("StopSound: End |Sub: ") + appelant, false, true);
            if (code != 0)
                AfficherErreurRURidaza(code, sortie, flux, QStringLiteral("StopSound"), appelant, false);
        } else if (SurCarte(sortie)) {
            const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(sortie)];
            const int32_t masque = pipe.StreamHwnd[size_t(flux)];
            if (!PipeSansNiveauNumerique(sortie))
                HandleZEDOvuda->TOOLStreamSetDigitalLevel(pipe.PipeHandle, masque, -110.0f);
            RetourTOOL = HandleZEDOvuda->TOOLStreamStop(pipe.PipeHandle, 0, masque, 200);
            if (RetourTOOL == 0) GestionErreurZEDOvuda(sortie, appelant, QStringLiteral("TOOLStreamStop"));
        }
    });
    LabelNoPipePreEcoute.clear();
    LabelNoStreamPreEcoute.clear();
    // The edited cart's play head on air is placed from the whole length again.
    m.DureeApresFinEcoute = 0;
    // Comes after the reset above, since the play head is computed from both. An empty text counts
    // as 0, which hides it.
    EcritTeteLecture(QString());
}

void FrmStart::PictureBMPTravail_DblClick(int16_t Index) {
    Procedure p(QStringLiteral("FrmStart:PictureBMPTravail_DblClick"));
    int32_t t = 0;
    // A wrong view or a click position that does not fit in 32 bits fails the step, and nothing is
    // played. At 0.004 pixels per ms, a click at x 420 starts at 105000 ms.
    if (!p.Etape(10, [&] {
            VerifieVue(Index);
            t = Pos2Tps(modele_, Index, Entier32(modele_.XDernierClic));
        }))
        return;
    PlaySong(0, t);
}

void FrmStart::CheckLoop_Click(int16_t Index) {
    Q_UNUSED(Index);
    // Only the hover text changes here. Button 2 plays the hook or the loop according to the hook
    // box alone, read when it is pressed.
    if (checkLoop_->isChecked()) imagesGris_[2]->setToolTip(QStringLiteral("Ecouter le Loop"));
}

void FrmStart::CheckHook_Click(int16_t Index) {
    Q_UNUSED(Index);
    if (checkHook_->isChecked()) imagesGris_[2]->setToolTip(QStringLiteral("Ecouter le Hook"));
}

void FrmStart::TimerPreEcoute_Timer() {
    Procedure p(QStringLiteral("FrmStart:TimerPreEcoute_Timer"), Procedure::Trace::Aucune);
    // A tick that arrives after a stop must not write the play head again.
    if (!stops_[0] && !stops_[1] && !stops_[2]) return;
    ModeleEditeur& m = modele_;
    const int16_t sortie = m.NoPipeEcoute, flux = m.NoStreamEcoute;
    int32_t position = 0, reste = 0;
    bool fini = false;
    p.Etape(20, [&] {
        if (flux < 0) return;
        if (SurLecteur(sortie)) {
            position = lignes::PositionPlayer(sortie, flux);
            reste = m.LongueurSon - position;
            // Nothing on the player ends the hook, so it is ended here, from the box and FinHook
            // as they stand at this tick.
            fini = stops_[2] && checkHook_->isChecked() && position >= m.PtxEdites.FinHook;
        } else if (SurCarte(sortie)) {
            const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(sortie)];
            std::array<char, soundcard::CardTools::kFileNameSize> nom{};
            // Cut one short of the buffer, so that at least one zero remains after the name.
            const QByteArray fichier = m.FichierSon.toLocal8Bit().left(int(nom.size()) - 1);
            std::copy(fichier.begin(), fichier.end(), nom.begin());
            int32_t dernier = 0;
            RetourTOOL = HandleZEDOvuda->TOOLStreamGetInfo(pipe.PipeHandle, 0, pipe.StreamHwnd[size_t(flux)],
                                                           position, reste, nom, dernier);
            if (RetourTOOL == 0) {
                GestionErreurZEDOvuda(sortie, p.Nom(), QStringLiteral("TOOLStreamGetInfo"));
                return;
            }
            // The card counts to the loop's end, so the sound after it is added. In a sound of
            // 200000 ms with FinLoop at 60000, 5000 left becomes 145000, which puts the head at
            // 55000.
            if (stops_[2] && !checkHook_->isChecked()) reste += m.LongueurSon - m.PtxEdites.FinLoop;
            fini = StreamGetStatus(sortie, flux, 0, p.Nom()) == 1;
        }
    });
    if (fini) Arrete(NomStop);
    EcritTeteLecture(QString::number(reste));
    // Stops up to 20 ms early rather than a whole tick late: an EndPos of 185000 is reached from
    // 184980 on. Only the end button on a player sets this position.
    if (m.PositionArretEcoute >= 1 && position >= m.PositionArretEcoute - 20) Arrete(NomStop);
}

void FrmStart::LabelTeteLecture_Change(int16_t Index) {
    Procedure p(QStringLiteral("FrmStart:LabelTeteLecture_Change"), Procedure::Trace::Aucune);
    // A wrong view fails the step before the marker is touched; the view is redrawn all the same.
    p.Etape(10, [&] {
        VerifieVue(Index);
        CalculeTeteLecture();
    });
    RedessineVue();
}

void FrmStart::CalculeTeteLecture() {
    ModeleEditeur& m = modele_;
    // The text holds the time left, not the position, so a value of 0 or no text means there is no
    // head to show.
    const double v = Val(Mur::FrmStart.LabelTeteLecture);
    LigneMarqueur& tete = m.LineTeteLecture;
    if (v == 0) {
        tete.Visible = false;
        return;
    }
    // With a length of 200000, 13000 after the range and 7000 left, the head is at 180000 ms, x
    // 720 at 0.004 pixels per ms. X is set before Visible, so an overflow leaves the marker as it
    // was.
    tete.X = Entier32(double(m.EchellePixelMs) * ((double(m.LongueurSon) - m.DureeApresFinEcoute) - v));
    tete.Visible = true;
}
