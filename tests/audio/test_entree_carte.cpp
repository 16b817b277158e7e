// The card's record input on the settings window's recorder page: its inputs listed in the device
// list the recorder page reads, the card-only controls enabled with it, and the page's hooks tied to
// these procedures from the start.

#include "audio/carte_etat.h"
#include "audio/controles_entree.h"
#include "audio/installation_audio.h"
#include "audio/peripheriques_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "fixture_mise_en_place.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "support/doublures.h"

namespace {

soundcard::CardProfile ProfilEntree(int16_t entrees) {
    soundcard::CardProfile p = soundcard::defaultCardProfile();
    p.monoInputs = entrees;
    return p;
}

class EntreeCarteTest : public MiseEnPlaceTest {
protected:
    void CarteDeProfil(const soundcard::CardProfile& profil) {
        carte = std::make_unique<soundcard::SimCardTools>(*engine, profil);
        HandleZEDOvuda = carte.get();
    }
    void ChargeAvecEntrees(int16_t entrees) {
        CarteDeProfil(ProfilEntree(entrees));
        Natures({"2", "1", "1", "1"});
        SonInit();
        Charge();
        RemiseAZeroPageEntree();
    }
    // The card-only controls of the record input.
    static std::vector<Controle*> ControlesCarte() {
        FrmSetup& s = ::Setup();
        return {&s.SliderDigitalLevelIn, &s.CheckNumeriqueIn,           &s.ComboClockNoBoardIn,
                &s.ComboClockUERIn,      &s.ComboEntreeeNumeriqueClock, &s.ComboDigitalInputSource,
                &s.ComboForcerCarteIn,   &s.CommandReInitPipeIn};
    }
};

} // namespace

TEST_F(EntreeCarteTest, LesEntreesDeLaMachineVontDansLaListeQueLaPageDEnregistrementLit) {
    ChargeAvecEntrees(6);
    carte->setInputDevice({});
    PCXRecorder[0] = 9;
    ::Setup().ComboNatureIn.DefinitActive(true);
    PageEntree().InitZEDOvudaIn();
    ControleCombo& liste = ::Setup().ComboPeripheriqueIn;
    // The card records from one of the machine's inputs: without any, the null input alone.
    EXPECT_EQ(liste.Items(), QStringList{QStringLiteral("Null input (test tone)")});
    EXPECT_EQ(liste.Items(), carte->inputDeviceNames());
    EXPECT_EQ(TypeEntreeRecorder[0], 2);
    EXPECT_EQ(PCXRecorder[0], 0) << "a stored choice past the list is brought into it";
    EXPECT_EQ(liste.ListIndex(), 0);
    for (Controle* c : ControlesCarte())
        EXPECT_TRUE(c->Active());
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

// "[In] Nature=2": the load lists the inputs, hands the saved one (brought into the list) to the card,
// and the record pipe it allocated starts on it.
TEST_F(EntreeCarteTest, LEntreeRegleeEstDonneeALaCarteAuChargementEtLePipeDEnregistrementDemarre) {
    Ecrit(QStringLiteral("In"), QStringLiteral("Nature"), QStringLiteral("2"));
    Ecrit(QStringLiteral("ZEDOvuda_Recorder_00"), QStringLiteral("Device"), QStringLiteral("5"));
    CarteDeProfil(ProfilEntree(2));
    Natures({"2", "1", "1", "1"});
    SonInit();
    RemiseAZeroPageEntree(); // the list's handler tied to this test's store
    Charge();
    ASSERT_TRUE(PCXPipeIn[0].PipeAlloue);
    EXPECT_EQ(TypeEntreeRecorder[0], 2);
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.ListIndex(), 0);
    EXPECT_EQ(PCXRecorder[0], 0);
    EXPECT_EQ(carte->profile().inputDevice, QStringLiteral("Null input (test tone)"));
    EXPECT_EQ(carte->TOOLPipeStart(0, PCXPipeIn[0].PipeHandle), 1) << carte->TOOLGetLastError(0, -1);
    EXPECT_EQ(carte->TOOLPipeStop(0, PCXPipeIn[0].PipeHandle), 1);

    // A choice made on the list is handed to the card as well.
    carte->setInputDevice({});
    ::Setup().ComboPeripheriqueIn.DefinitListIndex(-1);
    ::Setup().ComboPeripheriqueIn.DefinitListIndex(0);
    EXPECT_EQ(carte->profile().inputDevice, QStringLiteral("Null input (test tone)"));
}

// The card tools the program installs at start take the input the settings file chooses.
TEST_F(EntreeCarteTest, LesOutilsDeCarteInstallesPartentDeLEntreeReglee) {
    for (const char* stocke : {"0", "3", "-2", "x"}) {
        Ecrit(QStringLiteral("ZEDOvuda_Recorder_00"), QStringLiteral("Device"), QString::fromLatin1(stocke));
        InstalleOutilsCarte(*engine);
        const auto* outils = dynamic_cast<const soundcard::EngineCardTools*>(HandleZEDOvuda);
        ASSERT_NE(outils, nullptr);
        EXPECT_EQ(outils->profile().inputDevice, QStringLiteral("Null input (test tone)")) << stocke;
        RetireOutilsCarte();
    }
    HandleZEDOvuda = carte.get();
}

TEST_F(EntreeCarteTest, UneCarteSansEntreeGriseSesControlesSansRienDemander) {
    ChargeAvecEntrees(0);
    ::Setup().ComboNatureIn.DefinitActive(true);
    TypeEntreeRecorder[0] = 1;
    PageEntree().InitZEDOvudaIn();
    // No input at all: the card-only controls go grey and nothing is asked.
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.NbItems(), 0);
    EXPECT_EQ(TypeEntreeRecorder[0], 1);
    for (Controle* c : ControlesCarte())
        EXPECT_FALSE(c->Active());
}

TEST_F(EntreeCarteTest, UneNatureDEntreeGriseeLaisseLaListeEtGriseLesControlesDeCarte) {
    ChargeAvecEntrees(4);
    ::Setup().ComboPeripheriqueIn.Vide();
    ::Setup().ComboNatureIn.DefinitActive(false);
    PageEntree().InitZEDOvudaIn();
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.NbItems(), 0);
    for (Controle* c : ControlesCarte())
        EXPECT_FALSE(c->Active());
}

TEST_F(EntreeCarteTest, SansOutilsDeCarteRienNeChange) {
    ChargeAvecEntrees(4);
    ::Setup().ComboPeripheriqueIn.Vide();
    ::Setup().ComboNatureIn.DefinitActive(true);
    const bool disponible = ZEDOvudaDisponible;
    ZEDOvudaDisponible = false;
    PageEntree().GestionCartesPCXIn(true);
    PageEntree().InitZEDOvudaIn();
    ZEDOvudaDisponible = disponible;
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.NbItems(), 0);
    EXPECT_TRUE(::Setup().CommandReInitPipeIn.Active()) << "left as the hook set it";
}

TEST_F(EntreeCarteTest, LesBoutonsDeLEntreeNumeriqueDuMagasinPassentParLaPageEtMarquentLeChangement) {
    ChargeAvecEntrees(4);
    ::Setup().SetupModifie = false;
    ::Setup().CheckNumeriqueIn.DefinitValeur(::Setup().CheckNumeriqueIn.Valeur() == 1 ? 0 : 1);
    EXPECT_EQ(PCXPipeIn[0].EntreeNumeriqueCochee, ::Setup().CheckNumeriqueIn.Valeur() == 1);
    EXPECT_TRUE(::Setup().SetupModifie);
}
