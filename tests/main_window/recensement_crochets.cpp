/*
 * Takes a census of the places where the program's parts are plugged into one another and tells,
 * for each one read, whether something is installed there. An interface's method is judged by
 * comparing the function run by the installed object with the one run by a default-built object, a
 * function hook by its conversion to bool, and a one-slot source by a predicate from the Sources
 * table. RecenseCrochets gathers the answers as a list of names and flags without calling the
 * methods it examines. The result is a snapshot, so the neighbours have to be installed before it
 * is taken. VideEmplacementsAvantDemarrage empties slots of that same table beforehand.
 */
#include "main_window/recensement_crochets.h"

#include "accessories/voisins_accessoires.h"
#include "audio/choix_sorties.h"
#include "audio/controles_entree.h"
#include "audio/flux_web.h"
#include "audio/voisins_audio.h"
#include "carts/voisins_cartouches.h"
#include "foundation/choix_base.h"
#include "foundation/fenetres.h"
#include "foundation/instance_unique.h"
#include "foundation/log_entete.h"
#include "foundation/log_lignes.h"
#include "foundation/menu_log.h"
#include "foundation/placement_fenetre.h"
#include "main_window/demarrage.h"
#include "main_window/fermeture.h"
#include "main_window/menus_barre.h"
#include "main_window/onglets_donnees.h"
#include "main_window/timer_cartouches.h"
#include "network/voisins_reseau.h"
#include "platform/recordmanager/journal_rm.h"
#include "settings/voisins_setup.h"
#include "song_lists/voisins_listes.h"
#include "state_machine/machine_etats.h"
#include "state_machine/voisins_machine.h"
#include "wall/appels_interaction.h"
#include "wall/colonne_gauche.h"
#include "wall/dessin_energie.h"
#include "wall/face_cartouche.h"
#include "wall/gestion_boutons.h"
#include "wall/glisser_deposer.h"
#include "wall/mesure_texte.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"
#include "wall/voisins_mur.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The function a virtual method runs on this object, read from the object's virtual table as the
// Itanium C++ ABI lays a pointer to a member function out (GCC and clang on Linux alike): a virtual
// method's pointer holds its slot's offset in the table, with a flag bit (in the pointer's low bit,
// or on ARM in the adjustment's), and the adjustment to the class that holds the table. The body
// found tells a method the installed neighbour answers from the interface's default.
#if defined(_MSC_VER)
#error "the census reads pointers to member functions as the Itanium C++ ABI lays them out"
#endif
// Returns an address meant for comparison, not for calling. Two objects give the same address when
// neither overrides the method, or when both inherit the same override. The object must be fully
// constructed and alive, because its table pointer is read from its memory.
template <class C, class M> const void* Corps(const C* objet, M methode) {
    // Mirrors the two words of a member function pointer, in their order in memory. Swapping the
    // fields would make the adjustment pass for the function.
    struct Membre {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    // On a 64-bit system both sides are 16 bytes. A pointer of another size would make the copy
    // below read past its end or leave part of it out, so it is refused at compile time.
    static_assert(sizeof(M) == sizeof(Membre), "not an Itanium pointer to member function");
    Membre m;
    // Copied byte by byte because a cast between the two unrelated types would break the
    // language's aliasing rules; the same goes for the two copies further down.
    std::memcpy(&m, &methode, sizeof m);
#if defined(__arm__) || defined(__aarch64__)
    // On ARM a function's address may itself be odd, to mark Thumb code, so the flag sits in the
    // adjustment, which is stored doubled to make room for it. A virtual method with an adjustment
    // of 16 is stored as 33: the low bit is 1, and 33 shifted right by one gives 16 again. The
    // first word is then the plain offset in the table.
    const bool virtuelle = (m.adj & 1) != 0;
    const std::ptrdiff_t ajustement = m.adj >> 1;
    const std::uintptr_t place = m.ptr;
#else
    // Here the flag is in the first word, which holds the slot's byte offset plus one. With 8-byte
    // slots the fourth slot is at offset 24 and is stored as 25: the low bit is 1, and taking one
    // away gives 24. The value of place means nothing for a method that is not virtual, and the
    // return below comes before its use.
    const bool virtuelle = (m.ptr & 1) != 0;
    const std::ptrdiff_t ajustement = m.adj;
    const std::uintptr_t place = m.ptr - 1;
#endif
    // A method that is not virtual has its address in the pointer itself. It is the same for the
    // installed object and the default one, so such a method would be listed as not answered
    // whatever is installed.
    if (!virtuelle) return reinterpret_cast<const void*>(m.ptr);
    // With several base classes, the table that holds the slot may belong to a base placed further
    // inside the object. The adjustment moves to that part before its first word, the table
    // pointer, is read.
    const char* sousObjet = reinterpret_cast<const char*>(objet) + ajustement;
    const char* table = nullptr;
    std::memcpy(&table, sousObjet, sizeof table);
    const void* corps = nullptr;
    // The offset counts bytes, which is why table is a pointer to char: with a pointer to whole
    // slots, the addition would step eight times too far on a 64-bit system.
    std::memcpy(&corps, table + place, sizeof corps);
    return corps;
}

// An interface's methods: answered when the installed object's body differs from the default's.
template <class C> struct Interface {
    // Without a third argument the object examined is the one VoisinDuProgramme gives for this
    // interface. It is looked up once, here, so a neighbour installed after this line is not seen
    // by the calls to Methode that follow.
    Interface(std::vector<Crochet>& l, const char* n, C* i = nullptr)
        : liste(l), nom(QString::fromLatin1(n)), installe(i ? i : &VoisinDuProgramme<C>()) {}
    // A reference to the caller's list: the entries of successive interfaces land in one list, in
    // the order of the calls, and the list has to outlive this object.
    std::vector<Crochet>& liste;
    const QString nom;
    C* installe;
    // The yardstick for the comparison. C must be constructible without arguments and have no pure
    // virtual method, otherwise this member does not compile; a method added to an interface
    // therefore needs a default body.
    C defaut;
    // The text and the pointer are separate arguments and nothing checks that they agree. An
    // overloaded method cannot be passed by its bare name, because M could not be deduced from it.
    template <class M> void Methode(const char* methode, M m) {
        // Addresses are compared, not behaviour: an override that does nothing still counts as
        // answered, and an installed object that leaves the method alone does not. An installed
        // object that is a plain C gives false for its virtual methods, its table being the
        // default's own.
        liste.push_back({nom + QStringLiteral("::") + QString::fromLatin1(methode),
                         Corps(installe, m) != Corps(&defaut, m)});
    }
};

// The one-slot sources and installers read: whether each is filled, and how to empty it.
struct Source {
    const char* nom;
    // These are plain function pointers, so a lambda put in the table must capture nothing.
    bool (*rempli)();
    void (*vide)();
    // Says whether VideEmplacementsAvantDemarrage empties the slot. The census does not look at
    // it: it reports what rempli answers, for a slot marked false as well.
    bool remplieAuDemarrage;
};
// A row's name is the setter's, and its third column calls that same setter with a null pointer.
// Where no predicate is at hand, as for the main window and the waiting box, a lambda compares the
// current pointer with null. InstalleJournalRM is the one row marked false, so its slot keeps its
// content when the others are emptied.
const Source Sources[] = {
    {"DefinitSourceTemporisationRedemarrage", SourceTemporisationRedemarrageDefinie,
     [] { DefinitSourceTemporisationRedemarrage(nullptr); }, true},
    {"DefinitSourceAdresseOrdinateur", SourceAdresseOrdinateurDefinie,
     [] { DefinitSourceAdresseOrdinateur(nullptr); }, true},
    {"DefinitSourceLimiteLog", SourceLimiteLogDefinie, [] { DefinitSourceLimiteLog(nullptr); }, true},
    {"DefinitRemiseCouleurOngletIncidents", RemiseCouleurOngletIncidentsDefinie,
     [] { DefinitRemiseCouleurOngletIncidents(nullptr); }, true},
    {"InstalleFenetreChoixBase", FenetreChoixBaseInstallee, [] { InstalleFenetreChoixBase(nullptr); }, true},
    {"DefinitFenetrePrincipale", [] { return FenetrePrincipale() != nullptr; },
     [] { DefinitFenetrePrincipale(nullptr); }, true},
    {"DefinitBarreMenus", BarreMenusDefinie, [] { DefinitBarreMenus(nullptr); }, true},
    {"DefinitBoiteAttente", [] { return BoiteAttente() != nullptr; }, [] { DefinitBoiteAttente(nullptr); },
     true},
    {"InstalleJournalRM", JournalRMInstalle, [] { InstalleJournalRM(nullptr); }, false},
};

// The seams of the tests among them: replaceable, with the program's own answer as their default.
const char* const Seams[] = {
    "DefinitSourcePartages",    "InstalleEcranSansAttente",   "InstalleHorloge",
    "InstalleFautesFichiers",   "InstalleDialogues",          "InstalleProcessus",
    "InstalleSondeInternet",    "InstalleVerrouSession",      "InstallePlateau",
    "InstalleRecordManagerBTr", "InstalleFabriqueAutomation", "InstalleConversionHeure",
    "InstalleCommandesReseau"};

} // namespace

// Hands out the function that empties a slot, not the slot's state: nothing is emptied by this
// call, and the caller decides when to run it.
std::vector<Emplacement> EmplacementsLus() {
    std::vector<Emplacement> liste;
    for (const Source& s : Sources)
        liste.push_back({QString::fromLatin1(s.nom), s.vide, s.remplieAuDemarrage});
    return liste;
}

// Called before the start, this makes a slot found full later one that was filled since, not one
// left over from earlier in the same process. Called after it, it would undo what the start had
// installed.
void VideEmplacementsAvantDemarrage() {
    for (const Source& s : Sources)
        if (s.remplieAuDemarrage) s.vide();
}

// The entry's name is the argument exactly as it is written, so changing the expression at a call
// also changes the name in the census. The hook is tested, not run, and its type must convert to
// bool.
#define H(hook) liste.push_back({QStringLiteral(#hook), static_cast<bool>(hook)})
// One method of an interface read by the census.
#define M(interface, classe, methode) interface.Methode(#methode, &classe::methode)

// Nothing is discovered by itself: a method added to an interface, or a new hook, stays out of the
// census until it has a line here. A method that is removed or renamed stops the compilation at
// its line, since its address is taken.
std::vector<Crochet> RecenseCrochets() {
    // Declared ahead of the Interface objects because they keep a reference to it and append to it
    // from their first call on.
    std::vector<Crochet> liste;
    // ---- Cart table and cart loading ---------------------------------------------------------------
    Interface<MachineCartouches> machineCartouches(liste, "MachineCartouches");
    // Expands to a call of Methode with the text VerificationDureeSon and the address of that
    // member, and adds an entry named MachineCartouches::VerificationDureeSon. The class is
    // spelled out because the address of a member needs its qualified name.
    M(machineCartouches, MachineCartouches, VerificationDureeSon);
    M(machineCartouches, MachineCartouches, GestionEtatCartouche);
    M(machineCartouches, MachineCartouches, ArmeSansDemarrer);
    M(machineCartouches, MachineCartouches, AnalyseMorceauInRecorder);
    Interface<MurCartouches> murCartouches(liste, "MurCartouches");
    M(murCartouches, MurCartouches, AfficheNiveauCartouche);
    M(murCartouches, MurCartouches, AfficheDureeDeJeuCartouche);
    M(murCartouches, MurCartouches, CouleurLabelSolo);
    M(murCartouches, MurCartouches, GestionBtn);
    M(murCartouches, MurCartouches, CouleurArtisteTitre);
    M(murCartouches, MurCartouches, AfficheFaceCartouche);
    M(murCartouches, MurCartouches, AffichePointeurs);
    M(murCartouches, MurCartouches, AfficherSpectreSpecifique);
    M(murCartouches, MurCartouches, AfficheMarquesCartouche);
    M(murCartouches, MurCartouches, MarqueNoteCartouche);
    Interface<FenetreCartouches> fenetreCartouches(liste, "FenetreCartouches");
    M(fenetreCartouches, FenetreCartouches, ActiveFenetrePrincipale);
    Interface<AudioCartouches> audioCartouches(liste, "AudioCartouches");
    M(audioCartouches, AudioCartouches, TypeSortiePipeAudio);
    M(audioCartouches, AudioCartouches, FrequencePipe);
    Interface<ReseauCartouches> reseauCartouches(liste, "ReseauCartouches");
    // ReseauMachine has a method of this name as well. They are two separate places to fill, and
    // answering one leaves the other at its default.
    M(reseauCartouches, ReseauCartouches, SendUDPStatus);
    M(reseauCartouches, ReseauCartouches, GestionMaitreEsclave);
    Interface<ListesCartouches> listesCartouches(liste, "ListesCartouches");
    M(listesCartouches, ListesCartouches, MAJLigneListeMorceaux);
    Interface<EnregistreurCartouches> enregistreurCartouches(liste, "EnregistreurCartouches");
    M(enregistreurCartouches, EnregistreurCartouches, CodeMorceauEnregistreur);
    M(enregistreurCartouches, EnregistreurCartouches, AfficheChronoEnregistreur);
    M(enregistreurCartouches, EnregistreurCartouches, AfficheTitreEnregistreur);
    Interface<ConversionCartouches> conversionCartouches(liste, "ConversionCartouches");
    M(conversionCartouches, ConversionCartouches, GetID3v1);
    M(conversionCartouches, ConversionCartouches, GetWMATags);
    M(conversionCartouches, ConversionCartouches, ConvertSonInit);

    // ---- Audio back-ends ---------------------------------------------------------------------------
    Interface<CartouchesAudio> cartouchesAudio(liste, "CartouchesAudio");
    M(cartouchesAudio, CartouchesAudio, NbLignes);
    M(cartouchesAudio, CartouchesAudio, Cellule);
    M(cartouchesAudio, CartouchesAudio, EcritCellule);
    M(cartouchesAudio, CartouchesAudio, LabelCartoucheCode);
    M(cartouchesAudio, CartouchesAudio, LabelRecordCode);
    M(cartouchesAudio, CartouchesAudio, SelectionFichierSon);
    Interface<MachineAudio> machineAudio(liste, "MachineAudio");
    M(machineAudio, MachineAudio, TriggerRemove);
    M(machineAudio, MachineAudio, PlayNext);
    M(machineAudio, MachineAudio, CartoucheONAIR_Off);
    M(machineAudio, MachineAudio, CartoucheONAIR_OnTrigger);
    M(machineAudio, MachineAudio, CheckStreamStatus);
    // GestionEtatCartouche is read under three interfaces: MachineCartouches, MachineAudio and
    // MachineEtats. The interface's name in front keeps the entries apart, so a search on the
    // method's name alone would be ambiguous.
    M(machineAudio, MachineAudio, GestionEtatCartouche);
    M(machineAudio, MachineAudio, StopperPlayers);
    M(machineAudio, MachineAudio, GestionFinContactContinu);
    M(machineAudio, MachineAudio, Amp3dj1_SoundStopped);
    M(machineAudio, MachineAudio, Amp3dj1_TriggerReached);
    M(machineAudio, MachineAudio, Amp3dj1_RangeLoopDone);
    M(machineAudio, MachineAudio, CartoucheDesarmer);
    M(machineAudio, MachineAudio, CartoucheArmer);
    Interface<MurAudio> murAudio(liste, "MurAudio");
    M(murAudio, MurAudio, AfficheDureeDeJeuCartouche);
    Interface<FenetreAudio> fenetreAudio(liste, "FenetreAudio");
    M(fenetreAudio, FenetreAudio, ComboBanque_Click);
    M(fenetreAudio, FenetreAudio, OngletDataOuvert);
    Interface<GPIOAudio> gPIOAudio(liste, "GPIOAudio");
    M(gPIOAudio, GPIOAudio, FermeRelaisP8R8);
    Interface<EditeurAudio> editeurAudio(liste, "EditeurAudio");
    M(editeurAudio, EditeurAudio, LabelTeteLecture);
    M(editeurAudio, EditeurAudio, RAZTeteDeLectureStartForm);
    Interface<ServicesAudio> servicesAudio(liste, "ServicesAudio");
    M(servicesAudio, ServicesAudio, InitDirectXOut);
    M(servicesAudio, ServicesAudio, InitGeneralDirectX);
    M(servicesAudio, ServicesAudio, InitDirectXPreEcoute);
    M(servicesAudio, ServicesAudio, StreamVolumeSet);
    M(servicesAudio, ServicesAudio, AfficherErreurRURidaza);
    M(servicesAudio, ServicesAudio, NiveauEntreeRecorder);
    // The name recorded is the whole expression, call included: PageEntree().InitZEDOvudaIn.
    // PageEntree is called to reach the hook, but the hook itself is not.
    H(PageEntree().InitZEDOvudaIn);
    H(PageEntree().GestionCartesPCXIn);
    H(PageEntree().InitGeneralZEDOvudaPipeIn);

    // ---- Main window -------------------------------------------------------------------------------
    Interface<FenetreAccessoires> fenetreAccessoires(liste, "FenetreAccessoires");
    M(fenetreAccessoires, FenetreAccessoires, StartBox);
    // The double colon comes from the qualified name as written here, not from an Interface
    // object, so this entry is judged by its conversion to bool although it looks like an
    // interface's method.
    H(FrmMain::OngletsModifies);
    H(FrmMain::MontreMenu);
    H(FinProgramme);
    H(VerificationComposants);
    H(OuvreAdresseWeb);

    // ---- Cart state machine ------------------------------------------------------------------------
    Interface<MurMachine> murMachine(liste, "MurMachine");
    M(murMachine, MurMachine, AfficheTextesEtatCartouche);
    M(murMachine, MurMachine, AfficheEtatCartouche);
    M(murMachine, MurMachine, MarqueEnregistrementCartouche);
    M(murMachine, MurMachine, MarqueurEnregistreur);
    M(murMachine, MurMachine, VideEnregistreur);
    M(murMachine, MurMachine, LabelIdCartouche);
    M(murMachine, MurMachine, NumeroteCartoucheArmee);
    M(murMachine, MurMachine, SouligneLienCartouche);
    M(murMachine, MurMachine, LabelStartCartoucheActif);
    M(murMachine, MurMachine, InfoBullePlay);
    M(murMachine, MurMachine, EcritLabelCartoucheLevel);
    M(murMachine, MurMachine, LabelStartCartouche_Click);
    M(murMachine, MurMachine, ImagePlayGris_Click);
    M(murMachine, MurMachine, AfficheDureeDeJeuCartouche);
    M(murMachine, MurMachine, AfficherSpectreSpecifique);
    M(murMachine, MurMachine, GestionBtn);
    Interface<FenetreMachine> fenetreMachine(liste, "FenetreMachine");
    M(fenetreMachine, FenetreMachine, QuitterDemande);
    Interface<GPIOMachine> gPIOMachine(liste, "GPIOMachine");
    M(gPIOMachine, GPIOMachine, LeveSortieP8R8);
    M(gPIOMachine, GPIOMachine, LeveSortieAxia);
    M(gPIOMachine, GPIOMachine, LeveSortieWheatstone);
    M(gPIOMachine, GPIOMachine, GestionFinContactContinu);
    M(gPIOMachine, GPIOMachine, OublieCartoucheContactPipe);
    M(gPIOMachine, GPIOMachine, ConsoleRAMIConnectee);
    M(gPIOMachine, GPIOMachine, LampeRAMIAllumee);
    M(gPIOMachine, GPIOMachine, BasculeLampeRAMI);
    Interface<ReseauMachine> reseauMachine(liste, "ReseauMachine");
    M(reseauMachine, ReseauMachine, SendUDPONAIR);
    M(reseauMachine, ReseauMachine, SendUDPInfosOnAir);
    M(reseauMachine, ReseauMachine, SendUDPStatus);
    M(reseauMachine, ReseauMachine, GestionMaitreEsclave);
    Interface<ConducteurMachine> conducteurMachine(liste, "ConducteurMachine");
    M(conducteurMachine, ConducteurMachine, ConducteurAffiche);
    M(conducteurMachine, ConducteurMachine, ConducteurColorise);
    M(conducteurMachine, ConducteurMachine, ReconciliationHistorisation);
    Interface<EnregistreurMachine> enregistreurMachine(liste, "EnregistreurMachine");
    M(enregistreurMachine, EnregistreurMachine, CodeMorceauEnregistreur);
    // The state machine's commands: its own procedures, which tests replace.
    Interface<MachineEtats> mo(liste, "MachineEtats", &Voisin<MachineEtats>());
    // The object examined was passed explicitly, so these entries compare what Voisin gives with a
    // plain MachineEtats. They become true for the methods a replacement object overrides; with
    // the plain class in place they stay false, which here means that the class's own procedures
    // run.
    mo.Methode("CartoucheONAIR_On", &MachineEtats::CartoucheONAIR_On);
    mo.Methode("CartoucheONAIR_Off", &MachineEtats::CartoucheONAIR_Off);
    mo.Methode("CartoucheArmer", &MachineEtats::CartoucheArmer);
    mo.Methode("CartoucheDesarmer", &MachineEtats::CartoucheDesarmer);
    mo.Methode("GestionArmementCartouche", &MachineEtats::GestionArmementCartouche);
    mo.Methode("GestionListeArmement", &MachineEtats::GestionListeArmement);
    mo.Methode("ListeArmement", &MachineEtats::ListeArmement);
    mo.Methode("GestionEtatCartoucheLastOnAir", &MachineEtats::GestionEtatCartoucheLastOnAir);
    mo.Methode("GestionEtatCartouche", &MachineEtats::GestionEtatCartouche);
    mo.Methode("ClickBtnPlayGris", &MachineEtats::ClickBtnPlayGris);
    mo.Methode("ArmeSansDemarrer", &MachineEtats::ArmeSansDemarrer);
    mo.Methode("ClickBtnPlayJaune", &MachineEtats::ClickBtnPlayJaune);
    mo.Methode("GestionLoop", &MachineEtats::GestionLoop);
    mo.Methode("EjecterCartouche", &MachineEtats::EjecterCartouche);

    // ---- The settings store's neighbours ---------------------------------------------------------------
    Interface<AudioSetup> a(liste, "AudioSetup");
    // From here on the method's name is typed out as text instead of being produced by the macro.
    // After a rename the compiler catches the pointer but not the text, so both have to be changed
    // together.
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
    a.Methode("PeripheriqueAttendu", &AudioSetup::PeripheriqueAttendu);
    a.Methode("ActualisePeripheriques", &AudioSetup::ActualisePeripheriques);
    Interface<LiensGPIO> g(liste, "LiensGPIO");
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
    g.Methode("cbCardType_Click", &LiensGPIO::cbCardType_Click);
    g.Methode("ComboP8R8Port_Click", &LiensGPIO::ComboP8R8Port_Click);
    g.Methode("CheckP8R8Active_Click", &LiensGPIO::CheckP8R8Active_Click);
    g.Methode("ChckBoxP8R8In_Click", &LiensGPIO::ChckBoxP8R8In_Click);
    g.Methode("ChckBoxP8R8Out_Click", &LiensGPIO::ChckBoxP8R8Out_Click);
    g.Methode("CheckGPIOAxiaOut_Click", &LiensGPIO::CheckGPIOAxiaOut_Click);
    g.Methode("CheckGPIOInOutWheatstone_Click", &LiensGPIO::CheckGPIOInOutWheatstone_Click);
    g.Methode("CheckGPIOAxiaIn_Click", &LiensGPIO::CheckGPIOAxiaIn_Click);
    g.Methode("TexteGPIOAxia_Change", &LiensGPIO::TexteGPIOAxia_Change);
    g.Methode("CmdRAMICol_Click", &LiensGPIO::CmdRAMICol_Click);
    Interface<LiensReseau> r(liste, "LiensReseau");
    r.Methode("InitUDP", &LiensReseau::InitUDP);
    r.Methode("CheckReseau_Click", &LiensReseau::CheckReseau_Click);
    r.Methode("BtnUDPSend_Click", &LiensReseau::BtnUDPSend_Click);
    r.Methode("AfficheModeFonctionnement", &LiensReseau::AfficheModeFonctionnement);
    r.Methode("CommandPlanningTestUDP_Click", &LiensReseau::CommandPlanningTestUDP_Click);
    Interface<ListesFenetrePrincipale> l(liste, "ListesFenetrePrincipale");
    l.Methode("ComboBanque", &ListesFenetrePrincipale::ComboBanque);
    l.Methode("ComboFluxWeb", &ListesFenetrePrincipale::ComboFluxWeb);
    Interface<Bureau> b(liste, "Bureau");
    b.Methode("AfficherBarreDeTache", &Bureau::AfficherBarreDeTache);
    b.Methode("AfficheMoniteur", &Bureau::AfficheMoniteur);
    Interface<SelecteurCouleur> c(liste, "SelecteurCouleur");
    c.Methode("ChoisitCouleur", &SelecteurCouleur::ChoisitCouleur);
    Interface<EnregistreurSetup> pe(liste, "EnregistreurSetup");
    pe.Methode("InitSettingsRecorder", &EnregistreurSetup::InitSettingsRecorder);
    pe.Methode("SaveSettingsRecorder", &EnregistreurSetup::SaveSettingsRecorder);
    Interface<ConversionSetup> pc(liste, "ConversionSetup");
    pc.Methode("InitSettingsConvert", &ConversionSetup::InitSettingsConvert);
    pc.Methode("InitRegister", &ConversionSetup::InitRegister);
    pc.Methode("SaveSettingsConvert", &ConversionSetup::SaveSettingsConvert);
    pc.Methode("PageConvert", &ConversionSetup::PageConvert);
    Interface<FenetrePrincipaleSetup> f(liste, "FenetrePrincipaleSetup");
    f.Methode("Caption", &FenetrePrincipaleSetup::Caption);
    f.Methode("SwapAffichageFrmSetup", &FenetrePrincipaleSetup::SwapAffichageFrmSetup);
    Interface<ImportsFTP> ftp(liste, "ImportsFTP");
    // One method is enough to need an Interface object: it supplies the name's prefix, the
    // installed object and the default to compare with.
    ftp.Methode("FTPConnect", &ImportsFTP::FTPConnect);

    // ---- Wall --------------------------------------------------------------------------------------
    Interface<FrmMainMur> fenetreMur(liste, "FrmMainMur");
    M(fenetreMur, FrmMainMur, CartoucheFocusCourante);
    M(fenetreMur, FrmMainMur, MettreFocusSurCartouche);
    M(fenetreMur, FrmMainMur, SetFocusOnList);
    M(fenetreMur, FrmMainMur, IndexListeBanques);
    M(fenetreMur, FrmMainMur, DefinitIndexListeBanques);
    M(fenetreMur, FrmMainMur, GestionCurseur);
    M(fenetreMur, FrmMainMur, LibereCurseur);
    M(fenetreMur, FrmMainMur, AfficherMenu04);
    M(fenetreMur, FrmMainMur, InitFluxWeb);
    Interface<MenusMur> menusMur(liste, "MenusMur");
    M(menusMur, MenusMur, AfficherMenuIncidents);
    M(menusMur, MenusMur, MenuFenetreFlottante);
    Interface<AudioMur> audioMur(liste, "AudioMur");
    M(audioMur, AudioMur, VolumeFluxLecteur);
    M(audioMur, AudioMur, NiveauNumeriqueFluxCarte);
    M(audioMur, AudioMur, CarteSansNiveauNumerique);
    Interface<EditeurMur> editeurMur(liste, "EditeurMur");
    M(editeurMur, EditeurMur, ChargeFrmStart);
    M(editeurMur, EditeurMur, DechargeFrmStart);
    M(editeurMur, EditeurMur, LabelFrmStartModifie);
    Interface<EnregistreurMur> enregistreurMur(liste, "EnregistreurMur");
    M(enregistreurMur, EnregistreurMur, DetermineNomDuFichierAEnregistrer);
    M(enregistreurMur, EnregistreurMur, ZEDOvudaInSetRecordFormat);
    M(enregistreurMur, EnregistreurMur, ZEDOvudaInRecordFile);
    M(enregistreurMur, EnregistreurMur, ZEDOvudaInPipeStart);
    M(enregistreurMur, EnregistreurMur, ZEDOvudaInStreamStart);
    M(enregistreurMur, EnregistreurMur, ZEDOvudaInStopPipe);
    M(enregistreurMur, EnregistreurMur, AfficherVuMetre);
    Interface<ConversionMur> conversionMur(liste, "ConversionMur");
    M(conversionMur, ConversionMur, ConvertSon);
    Interface<ReseauMur> reseauMur(liste, "ReseauMur");
    M(reseauMur, ReseauMur, SendDataUDPPlanning);
    Interface<ConducteurMur> conducteurMur(liste, "ConducteurMur");
    M(conducteurMur, ConducteurMur, DragDropConducteur);
    Interface<CodesMur> codesMur(liste, "CodesMur");
    M(codesMur, CodesMur, CodesEnregistreurTransport);
    M(codesMur, CodesMur, CodesFluxWeb);
    // Back to hooks tested directly. Mur::ExecuteGlisser is recorded under that full text, while
    // the three after it carry no prefix.
    H(Mur::ExecuteGlisser);
    H(CreationImagePersistante);
    H(MesureurTexte);
    H(TuileModifiee);

    // ---- Station network ---------------------------------------------------------------------------
    Interface<FenetreReseau> fenetreReseau(liste, "FenetreReseau");
    M(fenetreReseau, FenetreReseau, RejoueClavierReseau);

    // ---- Song lists --------------------------------------------------------------------------------
    Interface<FenetreListes> fenetreListes(liste, "FenetreListes");
    M(fenetreListes, FenetreListes, GestionMenuData);
    M(fenetreListes, FenetreListes, AfficherMenu03);
    Interface<HistoriqueMorceaux> historique(liste, "HistoriqueMorceaux");
    M(historique, HistoriqueMorceaux, AfficheHistorique);

    // ---- One-slot sources and installers -------------------------------------------------------------
    for (const Source& source : Sources)
        liste.push_back({QString::fromLatin1(source.nom), source.rempli()});
    // The flag is a constant here and not a reading: these names are listed as not filled even
    // when a test has put a replacement in place. Whoever uses the list has to treat false
    // differently for them than for an interface's method.
    for (const char* seam : Seams)
        liste.push_back({QString::fromLatin1(seam), false});
    return liste;
}

#undef H
#undef M
