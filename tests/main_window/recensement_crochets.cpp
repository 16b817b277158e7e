#include "main_window/recensement_crochets.h"

#include "audio/choix_sorties.h"
#include "audio/controles_entree.h"
#include "audio/flux_web.h"
#include "audio/voisins_carte.h"
#include "audio/voisins_players.h"
#include "carts/services_cartouches.h"
#include "main_window/appels_machine_etats.h"
#include "main_window/demarrage.h"
#include "main_window/fermeture.h"
#include "main_window/menus_barre.h"
#include "main_window/onglets_donnees.h"
#include "main_window/timer_cartouches.h"
#include "main_window/voisins_clavier_menus.h"
#include "main_window/voisins_demarrage.h"
#include "main_window/voisins_entretien.h"
#include "main_window/voisins_suite.h"
#include "settings/voisins_setup.h"
#include "song_lists/voisins_listes.h"

// The wall's hooks are listed apart: some of them share a name with a procedure of another folder.
std::vector<Crochet> RecenseCrochetsMur();

namespace {

// The function a virtual method runs on this object (the compiler's own reading of a bound member
// pointer), to tell a method the installed neighbour answers from the interface's default.
template <class C, class R, class... A> const void* Corps(C* objet, R (C::*methode)(A...)) {
    using F = R (*)(C*, A...);
    return reinterpret_cast<const void*>((F)(objet->*methode));
}
template <class C, class R, class... A> const void* Corps(C* objet, R (C::*methode)(A...) const) {
    using F = R (*)(const C*, A...);
    return reinterpret_cast<const void*>((F)(objet->*methode));
}

// An interface's methods: answered when the installed object's body differs from the default's.
template <class C> struct Interface {
    std::vector<Crochet>& liste;
    const QString nom;
    C* installe;
    C* defaut;
    template <class M> void Methode(const char* methode, M m) {
        liste.push_back({nom + QStringLiteral("::") + QString::fromLatin1(methode),
                         Corps(installe, m) != Corps(defaut, m)});
    }
};

} // namespace

#define H(hook) liste.push_back({QStringLiteral(#hook), static_cast<bool>(hook)})

std::vector<Crochet> RecenseCrochets() {
    std::vector<Crochet> liste;
    // ---- Cart table and cart loading ---------------------------------------------------------------
    H(VerificationDureeSon);
    H(AfficheNiveauCartouche);
    H(AfficheDureeDeJeuCartouche);
    H(MAJLigneListeMorceaux);
    H(CodeMorceauEnregistreur);
    H(AfficheChronoEnregistreur);
    H(CouleurLabelSolo);
    H(GestionEtatCartouche);
    H(ClickBtnPlayGris);
    H(AnalyseMorceauInRecorder);
    H(SendUDPStatus);
    H(GestionMaitreEsclave);
    H(GestionBtn);
    H(CouleurArtisteTitre);
    H(AfficheFaceCartouche);
    H(AffichePointeurs);
    H(AfficherSpectreSpecifique);
    H(ActiveFenetrePrincipale);
    H(AfficheMarquesCartouche);
    H(MarqueNoteCartouche);
    H(TypeSortiePipeAudio);
    H(AfficheTitreEnregistreur);
    H(GetWMATags);
    H(ConvertSonInit);

    // ---- Audio back-ends ---------------------------------------------------------------------------
    H(VoisinsAudio.NbLignes);
    H(VoisinsAudio.Cellule);
    H(VoisinsAudio.EcritCellule);
    H(VoisinsAudio.LabelCartoucheCode);
    H(VoisinsAudio.LabelRecordCode);
    H(VoisinsAudio.SelectionFichierSon);
    H(VoisinsAudio.TriggerRemove);
    H(VoisinsAudio.PlayNext);
    H(VoisinsAudio.CartoucheONAIR_Off);
    H(VoisinsAudio.CartoucheONAIR_OnTrigger);
    H(VoisinsAudio.CheckStreamStatus);
    H(VoisinsAudio.GestionEtatCartouche);
    H(VoisinsAudio.StopperPlayers);
    H(VoisinsAudio.AfficheDureeDeJeuCartouche);
    H(VoisinsAudio.GestionFinContactContinu);
    H(VoisinsAudio.FermeRelaisP8R8);
    H(VoisinsAudio.LabelTeteLecture);
    H(VoisinsAudio.StreamVolumeSet);
    H(VoisinsAudio.AfficherErreurRURidaza);
    H(VoisinsAudio.NiveauEntreeRecorder);
    H(VoisinsPlayers.InitDirectXOut);
    H(VoisinsPlayers.InitGeneralDirectX);
    H(VoisinsPlayers.InitDirectXPreEcoute);
    H(VoisinsPlayers.RAZTeteDeLectureStartForm);
    H(VoisinsPlayers.Amp3dj1_SoundStopped);
    H(VoisinsPlayers.Amp3dj1_TriggerReached);
    H(VoisinsPlayers.Amp3dj1_RangeLoopDone);
    H(VoisinsReInitPipe.ComboBanque_Click);
    H(VoisinsReInitPipe.CartoucheDesarmer);
    H(VoisinsReInitPipe.CartoucheArmer);
    H(VoisinsFluxWeb.OngletDataOuvert);
    H(PageEntree().InitZEDOvudaIn);
    H(PageEntree().GestionCartesPCXIn);
    H(PageEntree().InitGeneralZEDOvudaPipeIn);

    // ---- Main window -------------------------------------------------------------------------------
    H(VoisinsFenetrePrincipale().InstalleServices);
    H(VoisinsFenetrePrincipale().ChargeFrmPitch);
    H(VoisinsFenetrePrincipale().ChargeFrmSetupModeFonctionnement);
    H(VoisinsFenetrePrincipale().ChargeFrmListeRecherche);
    H(VoisinsFenetrePrincipale().InitGeneralRecorder);
    H(VoisinsFenetrePrincipale().TriColonneListView);
    H(VoisinsFenetrePrincipale().InitGeneralTableurConducteur);
    H(VoisinsFenetrePrincipale().InitGeneralTableurHisto);
    H(VoisinsFenetrePrincipale().ReInitData);
    H(VoisinsFenetrePrincipale().ChargeFrmMainBis);
    H(VoisinsFenetrePrincipale().InitCartouches);
    H(VoisinsFenetrePrincipale().ComboBanque_Click);
    H(VoisinsFenetrePrincipale().ComboNature_Click);
    H(VoisinsFenetrePrincipale().AfficherNiveaux);
    H(VoisinsFenetrePrincipale().MiseEnVeilleForcee);
    H(VoisinsFenetrePrincipale().GestionOngletData);
    H(VoisinsFenetrePrincipale().AfficherMur);
    H(VoisinsFenetrePrincipale().TimerMain_Timer);
    H(VoisinsEntretien.LabelRecordMaxDuration);
    H(VoisinsEntretien.LabelRecordFichierSon);
    H(VoisinsEntretien.AfficherVuMetre);
    H(VoisinsEntretien.DecocheRelaisP8R8);
    H(VoisinsEntretien.DataSendedRAMI);
    H(VoisinsEntretien.ConducteurDetermineLignesJouees);
    H(VoisinsEntretien.ConducteurAfficherElementsDiffuses);
    H(VoisinsEntretien.InitNouveauJour);
    H(VoisinsEntretien.PlanningFinConvert);
    H(VoisinsEntretien.FrmMorceauOuvert);
    H(VoisinsEntretien.DechargeFrmMorceau);
    H(VoisinsEntretien.DechargeFrmConducteur);
    H(VoisinsEntretien.DechargeFrmPitch);
    H(VoisinsEntretien.FrmRechercheDureeOuvert);
    H(VoisinsEntretien.DechargeFrmRechercheDuree);
    H(VoisinsEntretien.FrmListeRechercheOuvert);
    H(VoisinsEntretien.DechargeFrmListeRecherche);
    H(VoisinsEntretien.DechargeFrmSetupModeFonctionnement);
    H(VoisinsEntretien.MiseEnVeille);
    H(VoisinsEntretien.FrmStartBoxOuvert);
    H(VoisinsEntretien.IndexStartBox);
    H(VoisinsEntretien.NbEntreesStartBox);
    H(VoisinsEntretien.DefinitIndexStartBox);
    H(VoisinsClavier().Quitter);
    H(VoisinsClavier().SwapAffichageFrmSetup);
    H(VoisinsClavier().FrmStartBoxOuvert);
    H(VoisinsClavier().StartBox);
    H(VoisinsClavier().MiseEnVeilleForcee);
    H(VoisinsClavier().ViderBanque);
    H(VoisinsClavier().ToutArmer);
    H(VoisinsClavier().ToutDesarmer);
    H(VoisinsClavier().ConducteurAfficher);
    H(VoisinsClavier().RefreshDonnees);
    H(VoisinsClavier().RechercheTitreDansBase);
    H(VoisinsClavier().FrmListeRechercheVisible);
    H(VoisinsClavier().AfficheFrmListeRecherche);
    H(VoisinsClavier().ViderLabelCodeListe);
    H(VoisinsClavier().AfficheFrmRechercheDuree);
    H(VoisinsClavier().CreationMorceau);
    H(VoisinsClavier().PreEcouteEditeurEnCours);
    H(VoisinsClavier().PlaySong);
    H(VoisinsClavier().StopSong);
    H(VoisinsClavier().SendUDPInfoClavier);
    H(VoisinsClavier().CommandeMenu);
    H(VoisinsClavier().EntreeMenuCochee);
    H(VoisinsMachine.CartoucheONAIR_On);
    H(VoisinsMachine.CartoucheArmer);
    H(VoisinsMachine.ListeArmement);
    H(VoisinsMachine.GestionEtatCartoucheLastOnAir);
    H(VoisinsMachine.GestionEtatCartouche);
    H(VoisinsTimer.AfficherChrono);
    H(VoisinsTimer.DessineProgression);
    H(VoisinsTimer.LabelNocartoucheEditeur);
    H(FrmMain::OngletsModifies);
    H(FrmMain::MontreMenu);
    H(FinProgramme);
    H(VerificationComposants);
    H(OuvreAdresseWeb);

    // ---- Cart state machine ------------------------------------------------------------------------
    H(SendUDPONAIR);
    H(SendUDPInfosOnAir);
    H(LeveSortieP8R8);
    H(LeveSortieAxia);
    H(LeveSortieWheatstone);
    H(GestionFinContactContinu);
    H(OublieCartoucheContactPipe);
    H(ConsoleRAMIConnectee);
    H(LampeRAMIAllumee);
    H(BasculeLampeRAMI);
    H(DernierBoutonRAMI);
    H(ConducteurAffiche);
    H(ConducteurColorise);
    H(ReconciliationHistorisation);
    H(AfficherNiveauxCartouche);
    H(EcritLabelCartoucheLevel);
    H(LabelStartCartouche_Click);

    // ---- The settings store's neighbours ---------------------------------------------------------------
    VoisinsSetup& v = Voisins();
    AudioSetup audio;
    Interface<AudioSetup> a{liste, QStringLiteral("AudioSetup"), v.audio, &audio};
    a.Methode("ZEDOvudaEnregistre", &AudioSetup::ZEDOvudaEnregistre);
    a.Methode("PCXNbSorties", &AudioSetup::PCXNbSorties);
    a.Methode("TypeSortiePipe", &AudioSetup::TypeSortiePipe);
    a.Methode("RechercheStreamLibre", &AudioSetup::RechercheStreamLibre);
    a.Methode("StreamVolumeSet", &AudioSetup::StreamVolumeSet);
    a.Methode("AfficherErreurRURidaza", &AudioSetup::AfficherErreurRURidaza);
    a.Methode("InitGeneralZEDOvuda", &AudioSetup::InitGeneralZEDOvuda);
    a.Methode("InitSortiesDirectX", &AudioSetup::InitSortiesDirectX);
    a.Methode("ComboNatureTranche_Click", &AudioSetup::ComboNatureTranche_Click);
    a.Methode("ComboNatureIn_Click", &AudioSetup::ComboNatureIn_Click);
    a.Methode("ComboFluxWeb_Click", &AudioSetup::ComboFluxWeb_Click);
    a.Methode("DeviceDirectXPlayer", &AudioSetup::DeviceDirectXPlayer);
    a.Methode("DevicePCXPlayer", &AudioSetup::DevicePCXPlayer);
    a.Methode("Niveaux", &AudioSetup::Niveaux);
    a.Methode("DefinitNiveaux", &AudioSetup::DefinitNiveaux);
    a.Methode("ComboPeripherique_Click", &AudioSetup::ComboPeripherique_Click);
    a.Methode("SliderAnalogLevelOut_Scroll", &AudioSetup::SliderAnalogLevelOut_Scroll);
    a.Methode("SliderDigitalLevelOut_Scroll", &AudioSetup::SliderDigitalLevelOut_Scroll);
    a.Methode("CommandReInitPipeOut_Click", &AudioSetup::CommandReInitPipeOut_Click);
    LiensGPIO gpio;
    Interface<LiensGPIO> g{liste, QStringLiteral("LiensGPIO"), v.gpio, &gpio};
    g.Methode("CommandGPIOAxia_Click", &LiensGPIO::CommandGPIOAxia_Click);
    g.Methode("CommandGPIOWheatstone_Click", &LiensGPIO::CommandGPIOWheatstone_Click);
    g.Methode("CommandRAMICartII_Click", &LiensGPIO::CommandRAMICartII_Click);
    g.Methode("CheckGPIOAxia_Click", &LiensGPIO::CheckGPIOAxia_Click);
    g.Methode("CheckGPIOWheatstone_Click", &LiensGPIO::CheckGPIOWheatstone_Click);
    g.Methode("CheckRAMICART_Click", &LiensGPIO::CheckRAMICART_Click);
    g.Methode("CheckP8R8Presente_Click", &LiensGPIO::CheckP8R8Presente_Click);
    g.Methode("ComboModeStart_Click", &LiensGPIO::ComboModeStart_Click);
    g.Methode("OptionModeContact_Click", &LiensGPIO::OptionModeContact_Click);
    g.Methode("LibereContactsPipes", &LiensGPIO::LibereContactsPipes);
    g.Methode("OuvreCarteES", &LiensGPIO::OuvreCarteES);
    g.Methode("FermeConsoleRAMI", &LiensGPIO::FermeConsoleRAMI);
    g.Methode("ArreteScrutationCarteES", &LiensGPIO::ArreteScrutationCarteES);
    g.Methode("FermePiloteUniDAQ", &LiensGPIO::FermePiloteUniDAQ);
    g.Methode("FermePiloteP16R16", &LiensGPIO::FermePiloteP16R16);
    LiensReseau reseau;
    Interface<LiensReseau> r{liste, QStringLiteral("LiensReseau"), v.reseau, &reseau};
    r.Methode("InitUDP", &LiensReseau::InitUDP);
    r.Methode("CheckReseau_Click", &LiensReseau::CheckReseau_Click);
    r.Methode("AfficheModeFonctionnement", &LiensReseau::AfficheModeFonctionnement);
    Bureau bureau;
    Interface<Bureau> b{liste, QStringLiteral("Bureau"), v.bureau, &bureau};
    b.Methode("AfficherBarreDeTache", &Bureau::AfficherBarreDeTache);
    b.Methode("AfficheMoniteur", &Bureau::AfficheMoniteur);
    SelecteurCouleur couleur;
    Interface<SelecteurCouleur> c{liste, QStringLiteral("SelecteurCouleur"), v.couleur, &couleur};
    c.Methode("ChoisitCouleur", &SelecteurCouleur::ChoisitCouleur);
    PagesVoisines pages;
    Interface<PagesVoisines> p{liste, QStringLiteral("PagesVoisines"), v.pages, &pages};
    p.Methode("InitSettingsRecorder", &PagesVoisines::InitSettingsRecorder);
    p.Methode("InitSettingsConvert", &PagesVoisines::InitSettingsConvert);
    p.Methode("InitRegister", &PagesVoisines::InitRegister);
    p.Methode("SaveSettingsConvert", &PagesVoisines::SaveSettingsConvert);
    p.Methode("SaveSettingsRecorder", &PagesVoisines::SaveSettingsRecorder);
    FenetrePrincipaleSetup principale;
    Interface<FenetrePrincipaleSetup> f{liste, QStringLiteral("FenetrePrincipaleSetup"), v.principale,
                                        &principale};
    f.Methode("Caption", &FenetrePrincipaleSetup::Caption);
    f.Methode("SwapAffichageFrmSetup", &FenetrePrincipaleSetup::SwapAffichageFrmSetup);

    // ---- The song lists' neighbours --------------------------------------------------------------------
    HistoriqueMorceaux historique;
    Interface<HistoriqueMorceaux> h{liste, QStringLiteral("HistoriqueMorceaux"), &Historique(), &historique};
    h.Methode("AfficheHistorique", &HistoriqueMorceaux::AfficheHistorique);
    EvaluationListes evaluation;
    Interface<EvaluationListes> e{liste, QStringLiteral("EvaluationListes"), &Evaluation(), &evaluation};
    e.Methode("TransfereListeRecherche", &EvaluationListes::TransfereListeRecherche);

    for (Crochet& crochet : RecenseCrochetsMur())
        liste.push_back(std::move(crochet));
    return liste;
}
