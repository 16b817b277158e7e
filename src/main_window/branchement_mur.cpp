#include "main_window/branchement_mur.h"

#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/erreurs_player.h"
#include "audio/flux_web.h"
#include "audio/installation_audio.h"
#include "audio/niveaux_carte.h"
#include "audio/pipes_carte.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/vb.h"
#include "main_window/appels_machine_etats.h"
#include "main_window/armement.h"
#include "main_window/arret_antenne.h"
#include "main_window/boucle_ejection.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/commandes_start_stop.h"
#include "main_window/demarrage.h"
#include "main_window/donnees_station.h"
#include "main_window/frm_main.h"
#include "main_window/initialisation_generale.h"
#include "main_window/menus_barre.h"
#include "main_window/timer_cartouches.h"
#include "main_window/voisins_demarrage.h"
#include "settings/tables_setup.h"
#include "wall/appels_interaction.h"
#include "wall/appels_souris.h"
#include "wall/banques_mur.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/face_cartouche.h"
#include "wall/mur.h"
#include "wall/spectre_cartouche.h"
#include "wall/vue_mur.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

// Width the window's side borders take, in twips: the wall's layout reads the outer size, as the
// window's own measures include its frame.
constexpr int BordsFenetre = 120;
const QString AppelantNiveau = QStringLiteral("FrmMain:LabelCartoucheLevel_Change");

// A hook takes the procedure unless a test put its own there first.
template <class Hook, class F> void InstalleSiVide(Hook& hook, F&& procedure) {
    if (!hook) hook = std::forward<F>(procedure);
}

QPointer<VueMur>& Vue() {
    static QPointer<VueMur> vue;
    return vue;
}

// The whole window laid out: the wall's values from the window's size, then the widgets follow them.
void AfficheMurFenetre() {
    Frm_Main* fenetre = FenetreFrmMain();
    if (!fenetre) return;
    RemplitFenetreMur(*fenetre);
    Mur::AfficherMur();
    PlaceColonneGauche(*fenetre);
    if (VueMur* vue = Vue()) {
        vue->DefinitOrigine(static_cast<float>(FenetreMur().LargeurMenu + 30), 0);
        vue->update();
    }
}

// The played stretch of a cart's waveform (or intro view) painted over its picture, columns de to a.
void DessineProgression(int16_t cartouche, bool intro, int32_t de, int32_t a, uint32_t couleur) {
    TuileCartouche& t = Tuile(cartouche);
    ControleTuile& image = intro ? t.PictureBMPCartoucheIntro : t.PictureBMPCartouche;
    if (image.Image.isNull() || a < de) return;
    QPainter peintre(&image.Image);
    peintre.fillRect(QRect(de, 0, a - de + 1, image.Image.height()), CouleurQt(couleur));
    peintre.end();
    SignaleTuileModifiee(cartouche);
}

// The bank list's change: the wall loads the bank, unless the settings store is refilling the list.
void ChangementBanque() {
    Mur::StationCourante = NoStationCourante;
    Mur::MiseAJourListeBanques = ComboBanqueEnMAJ;
    ::ComboBanque_Click();
}

void BrancheFenetre() {
    // Every layout of the left column sets the web-stream panel up (the stream's first time only).
    InstalleSiVide(Mur::InitFluxWeb, [] { InitGeneralFluxWeb(0); });
    InstalleSiVide(VoisinsFluxWeb.OngletDataOuvert,
                   [] { return FenetreMur().TagOngletData[0] == QLatin1String("ON"); });
    // A drop from the desktop leaves another window active: the import's messages come in front.
    InstalleSiVide(::ActiveFenetrePrincipale, [] {
        if (Frm_Main* f = FenetreFrmMain()) {
            f->raise();
            f->activateWindow();
        }
    });
    // The focus mark's hooks are the window utilities' (installed with the main timer's housekeeping).
    InstalleSiVide(Mur::IndexListeBanques, []() -> int16_t {
        Frm_Main* f = FenetreFrmMain();
        return f ? static_cast<int16_t>(f->ComboBanque().ListIndex()) : int16_t(-1);
    });
    InstalleSiVide(Mur::DefinitIndexListeBanques, [](int16_t index) {
        if (Frm_Main* f = FenetreFrmMain()) f->ComboBanque().DefinitListIndex(index);
    });
    auto& v = VoisinsFenetrePrincipale();
    InstalleSiVide(v.AfficherMur, AfficheMurFenetre);
    InstalleSiVide(v.AfficherNiveaux, [] { Mur::AfficherNiveaux(); });
    InstalleSiVide(v.ComboBanque_Click, ChangementBanque);
    InstalleSiVide(v.InitCartouches, BranchementMur::InitCartouches);
}

void BrancheMachineEtats() {
    auto afficheNiveaux = [](int c, int16_t etat) {
        Mur::AfficherNiveauxCartouche(static_cast<int16_t>(c), etat);
    };
    InstalleSiVide(::AfficherNiveauxCartouche, afficheNiveaux);
    InstalleSiVide(Mur::NiveauxCartoucheAAfficher, afficheNiveaux);
    InstalleSiVide(::EcritLabelCartoucheLevel,
                   [](int16_t c, const QString& texte) { BranchementMur::EcritNiveau(c, texte); });
    InstalleSiVide(::LabelStartCartouche_Click, [](int16_t c) { BranchementMur::ClicEdit(c); });
    InstalleSiVide(Mur::DesarmeCartouche, [](int c) {
        FrmMain::CartoucheDesarmer(static_cast<int16_t>(TableurCartouches::Ligne(c)),
                                   static_cast<int16_t>(c));
    });
    InstalleSiVide(Mur::CartoucheONAIR_Off,
                   [](int c, int pipe, int flux, int32_t fondu, bool fonduSeul, const QString& appelant) {
                       FrmMain::CartoucheONAIR_Off(static_cast<int16_t>(c), static_cast<int16_t>(pipe),
                                                   static_cast<int16_t>(flux), fondu, fonduSeul, appelant);
                   });
    InstalleSiVide(Mur::CartoucheArmer, [](int16_t ligne, int16_t c, int16_t flux, bool look) {
        return FrmMain::CartoucheArmer(ligne, c, flux, look);
    });
    InstalleSiVide(Mur::GestionListeArmement, [](int16_t pipe, int16_t c, bool ajouter) {
        FrmMain::GestionListeArmement(pipe, c, ajouter);
    });
    InstalleSiVide(Mur::PrepareMenuCartouche,
                   [](QMenu& menu, int16_t c) { FrmMain::PrepareMenuCartouche(menu, c); });
    InstalleSiVide(Mur::GestionLoop, [](int c) { ::GestionLoop(static_cast<int16_t>(c)); });
    // The id label's click and the missing sound file's "remove the cart" answer.
    InstalleSiVide(Mur::EjecterCartouche, [](int16_t c) { ::EjecterCartouche(c); });
    InstalleSiVide(Mur::ClickBtnPlayJaune, [](int c) {
        int16_t forcerStop = 0;
        FrmMain::ClickBtnPlayJaune(static_cast<int16_t>(c), forcerStop);
    });
    // The back-ends' GestionFinContactContinu already leads to the state machine's hook of that name,
    // the one place the GPIO procedure will be installed.
    InstalleSiVide(VoisinsTimer.AfficherChrono, [](int16_t c, int32_t secondes) {
        Mur::AfficherChrono(Tuile(c).LabelCartoucheChrono, secondes, c);
        SignaleTuileModifiee(c);
    });
    InstalleSiVide(VoisinsTimer.DessineProgression, DessineProgression);
}

bool PipeCarte(int pipe, int flux) {
    return HandleZEDOvuda && pipe >= 0 && pipe < int(PCXPipeOut.size()) && flux >= 0 &&
           flux < int(PCXPipeOut[size_t(pipe)].StreamHwnd.size());
}

void BrancheAudio() {
    InstalleSiVide(Mur::VolumeFluxLecteur, [](int pipe, int flux, float niveau) -> int32_t {
        const int32_t code =
            ::VolumeFluxLecteur(static_cast<int16_t>(pipe), static_cast<int16_t>(flux), niveau);
        if (code != 0)
            AfficherErreurRURidaza(code, static_cast<int16_t>(pipe), static_cast<int16_t>(flux),
                                   QStringLiteral("StreamVolumeSet"), AppelantNiveau, true);
        return code;
    });
    InstalleSiVide(Mur::NiveauNumeriqueFluxCarte, [](int pipe, int flux, float niveau) {
        if (!PipeCarte(pipe, flux)) return false;
        const PCXPipeOutRecord& p = PCXPipeOut[size_t(pipe)];
        RetourTOOL =
            HandleZEDOvuda->TOOLStreamSetDigitalLevel(p.PipeHandle, p.StreamHwnd[size_t(flux)], niveau);
        if (RetourTOOL != 0) return true;
        GestionErreurZEDOvuda(static_cast<int16_t>(pipe), AppelantNiveau,
                              QStringLiteral("TOOLStreamSetDigitalLevel |OUT"));
        return false;
    });
    // The LCM models take no stream level.
    InstalleSiVide(Mur::CarteSansNiveauNumerique, [](int pipe) {
        const auto audio = static_cast<size_t>(FirstAudioOfPipe(static_cast<int16_t>(pipe)));
        const int16_t type = Carte.BoardInfoOut.at(audio).BoardType;
        return type == 30 || type == 31 || (type >= 33 && type <= 36);
    });
}

} // namespace

void RemplitFenetreMur(const Frm_Main& fenetre) {
    FenetrePrincipaleMur& f = FenetreMur();
    f.Minimisee = fenetre.isMinimized();
    f.MargeCadreFenetre = MargeTitreFenetre;
    f.Width = static_cast<float>(PixelsVersTwips(fenetre.width()) + BordsFenetre);
    f.Height = static_cast<float>(PixelsVersTwips(fenetre.height()) + f.MargeCadreFenetre);
    f.LargeurMenu = PvLLargeurMenu;
    f.TagOngletData = fenetre.TagOngletData;
    if (const QScreen* ecran = fenetre.screen() ? fenetre.screen() : QGuiApplication::primaryScreen())
        LargeurEcranPixels = ecran->geometry().width();
}

void BrancheMur(Frm_Main& fenetre) {
    auto* vue = new VueMur;
    vue->setObjectName(QStringLiteral("VueMur"));
    fenetre.InstalleMur(vue);
    Vue() = vue;
    CreeControlesColonneGauche(fenetre);
    // The view repaints a changed tile; a change of the recorder panel's texts (-1) also reaches the
    // left column, which shows them.
    TuileModifiee = [vue = Vue()](int indexCartouche) {
        if (vue) vue->MontreTuileModifiee(indexCartouche);
        if (indexCartouche != -1) return;
        MontreColonneGauche();
    };
    BrancheFenetre();
    BrancheMachineEtats();
    BrancheAudio();
}
