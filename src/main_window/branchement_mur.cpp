#include "main_window/branchement_mur.h"

#include "audio/carte_etat.h"
#include "audio/choix_sorties.h"
#include "audio/erreurs_carte.h"
#include "audio/erreurs_player.h"
#include "audio/flux_web.h"
#include "audio/installation_audio.h"
#include "audio/niveaux_carte.h"
#include "audio/pipes_carte.h"
#include "audio/voisins_audio.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/vb.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/initialisation_generale.h"
#include "main_window/menus_barre.h"
#include "main_window/timer_cartouches.h"
#include "settings/tables_setup.h"
#include "station/donnees_station.h"
#include "wall/appels_interaction.h"
#include "wall/banques_mur.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/face_cartouche.h"
#include "wall/labels_options.h"
#include "wall/mur.h"
#include "wall/spectre_cartouche.h"
#include "wall/voisins_mur.h"
#include "wall/vue_mur.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

// Width the window's side borders take, in twips: the wall's layout reads the outer size, as the
// window's own measures include its frame.
constexpr int BordsFenetre = 120;
const QString AppelantNiveau = QStringLiteral("FrmMain:LabelCartoucheLevel_Change");

QPointer<VueMur>& Vue() {
    static QPointer<VueMur> vue;
    return vue;
}

// What the audio back-ends ask of the main window.
class FenetrePourAudio final : public FenetreAudio {
public:
    // The Re-Init of an output pipe reloads the bank shown.
    void ComboBanque_Click() override { ChangementBanque(); }
    bool OngletDataOuvert() override { return FenetreMur().TagOngletData[0] == QLatin1String("ON"); }
};

// What the cart table and the cart loading ask of the main window.
class FenetrePourCartouches final : public FenetreCartouches {
public:
    // A drop from the desktop leaves another window active: the import's messages come in front. The
    // start's bank load imports its outside sounds before the window shows: a raise of the hidden
    // window would only have the window system report the size it was made at over the stored one. A
    // minimised window stays as the operator left it.
    void ActiveFenetrePrincipale() override {
        if (Frm_Main* f = FenetreFrmMain(); f && f->isVisible() && !f->isMinimized()) {
            f->raise();
            f->activateWindow();
        }
    }
};

void BrancheFenetre() {
    static FenetrePourAudio audio;
    static FenetrePourCartouches cartouches;
    InstalleVoisin<FenetreAudio>(&audio);
    InstalleVoisin<FenetreCartouches>(&cartouches);
}

bool PipeCarte(int pipe, int flux) {
    return HandleZEDOvuda && pipe >= 0 && pipe < int(PCXPipeOut.size()) && flux >= 0 &&
           flux < int(PCXPipeOut[size_t(pipe)].StreamHwnd.size());
}

// The audio back-ends' levels as the wall's faders set them.
class AudioPourMur final : public AudioMur {
public:
    int32_t VolumeFluxLecteur(int pipe, int flux, float niveau) override {
        const int32_t code =
            ::VolumeFluxLecteur(static_cast<int16_t>(pipe), static_cast<int16_t>(flux), niveau);
        if (code != 0)
            AfficherErreurRURidaza(code, static_cast<int16_t>(pipe), static_cast<int16_t>(flux),
                                   QStringLiteral("StreamVolumeSet"), AppelantNiveau, true);
        return code;
    }
    bool NiveauNumeriqueFluxCarte(int pipe, int flux, float niveau) override {
        if (!PipeCarte(pipe, flux)) return false;
        const PCXPipeOutRecord& p = PCXPipeOut[size_t(pipe)];
        RetourTOOL =
            HandleZEDOvuda->TOOLStreamSetDigitalLevel(p.PipeHandle, p.StreamHwnd[size_t(flux)], niveau);
        if (RetourTOOL != 0) return true;
        GestionErreurZEDOvuda(static_cast<int16_t>(pipe), AppelantNiveau,
                              QStringLiteral("TOOLStreamSetDigitalLevel |OUT"));
        return false;
    }
    // The LCM models take no stream level.
    bool CarteSansNiveauNumerique(int pipe) override {
        const auto audio = static_cast<size_t>(FirstAudioOfPipe(static_cast<int16_t>(pipe)));
        const int16_t type = Carte.BoardInfoOut.at(audio).BoardType;
        return type == 30 || type == 31 || (type >= 33 && type <= 36);
    }
};

void BrancheAudio() {
    static AudioPourMur audio;
    InstalleVoisin<AudioMur>(&audio);
}

} // namespace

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

void ChangementBanque() {
    Mur::StationCourante = NoStationCourante;
    Mur::MiseAJourListeBanques = ComboBanqueEnMAJ;
    ::ComboBanque_Click();
}

void RemplitFenetreMur(const Frm_Main& fenetre) {
    FenetrePrincipaleMur& f = FenetreMur();
    f.Minimisee = fenetre.isMinimized();
    f.MargeCadreFenetre = MargeTitreFenetre;
    f.Width = static_cast<float>(PixelsVersTwips(fenetre.width()) + BordsFenetre);
    f.Height = static_cast<float>(PixelsVersTwips(fenetre.height()) + f.MargeCadreFenetre);
    f.LargeurMenu = PvLLargeurMenu;
    // The data tabs' tags are the wall's own (the tabs' handling writes them): a layout keeps them.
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
    BrancheAudio();
}
