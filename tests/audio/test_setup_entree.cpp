// The recorder page's input set-up on the recorder control (null input) and the card: the chain from
// the back-end to the characteristics, the quality retry on the program's clock, the card record
// pipe's re-initialisation, and the input levels and digital input.

#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "entree_recorder_test.h"
#include "platform/soundcard/sim_card_tools.h"
#include "support/doublures.h"

// Prepares the format list and a stored format of 1 ("wave"), as if read from saved settings. The
// tests then choose the recorder control and follow what this sets off in the other lists.
class SetupEntreeTest : public EntreeRecorderTest {
protected:
    void SetUp() override {
        EntreeRecorderTest::SetUp();
        ControleCombo& formats = ::Setup().ComboInputFormats;
        for (const char* f : {"Mémoire", "wave", "mp3", "wma", "ogg vorbis", "aac"})
            formats.AjouteItem(QString::fromUtf8(f));
        DirectXRecorder[0].Format = 1;
    }
    ControlesEntree& Page() { return PageEntree(); }
};

// One choice of the control runs the whole chain: initialisation, device, channel, format,
// characteristics, quality. Each list depends on the one before it, so their final contents show
// that the order was kept.
TEST_F(SetupEntreeTest, LeChoixDuControleLeMetEnPlaceEtRemplitToutesLesListes) {
    // The device number is beyond the list on purpose; the chain must bring it back to 0.
    DirectXRecorder[0].Device = 5;
    ChoisitControle();
    EXPECT_EQ(VersionControleRecorder, 3.5f);
    EXPECT_EQ(TypeEntreeRecorder[0], 1);
    EXPECT_EQ(Rec().Journal().first(), QStringLiteral("InitRecordingSystemLegacy(0, 0, -1)"));
    EXPECT_EQ(LignesAvec("File: C:\\Windows\\sysWOW64\\asrecmms.ocx |ControlVersion: 0").size(), 1);
    EXPECT_EQ(LignesAvec("Init DirectX: In").size(), 1);
    EXPECT_EQ(LignesAvec("ControlVersion: 3.50").size(), 1);
    EXPECT_EQ(LignesAvec("EngineVersion: libavcodec").size(), 1);
    // The stored device is brought into the list; the chain follows.
    EXPECT_EQ(DirectXRecorder[0].Device, 0);
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.Texte(), QStringLiteral("Null input (test tone)"));
    EXPECT_EQ(::Setup().ComboCanalIn.Texte(), QStringLiteral("Inputs 1-2"));
    EXPECT_TRUE(Rec().Journal().contains("SetInputDeviceChannelDefault(0, 0)"));
    EXPECT_EQ(::Setup().ComboInputFormats.Texte(), QStringLiteral("wave"));
    // "wave" has no characteristics, so that list stays empty and disabled.
    EXPECT_FALSE(::Setup().ComboFormatCaracteristiques.Active());
    EXPECT_EQ(::Setup().ComboFormatCaracteristiques.NbItems(), 0);
    EXPECT_TRUE(::Setup().ComboInputQuality.Active());
    EXPECT_EQ(::Setup().ComboInputQuality.ListIndex(), 0);
    EXPECT_EQ(DirectXRecorder[0].LibQuality, ::Setup().ComboInputQuality.Item(0));
    // The timer is still running although the qualities are already listed. Its next successful
    // tick switches it off.
    EXPECT_TRUE(Page().TimerFormat.Enabled());
    EXPECT_FALSE(::Setup().CommandReInitPipeIn.Active());
    EXPECT_TRUE(appels.contains("GestionCartesPCXIn(0)"));
    // The chain selects items by program, and this must not count as a change made by the
    // operator.
    EXPECT_FALSE(::Setup().SetupModifie);
}

// The stored text is looked for first, then the stored index, then the first item. The text comes
// first because an index may mean another quality once the list has changed.
TEST_F(SetupEntreeTest, LaQualiteEnregistreeEstRetrouveeParSonTexteSinonParSonIndex) {
    const QString voulue = QStringLiteral("22050 Hz, 8 bits, mono");
    DirectXRecorder[0].LibQuality = voulue;
    DirectXRecorder[0].Quality = 1;
    ChoisitControle();
    EXPECT_EQ(::Setup().ComboInputQuality.Texte(), voulue);
    DirectXRecorder[0].LibQuality = QStringLiteral("96000 Hz, 24 bits, stereo");
    // Selecting an item rewrites both stored fields, so both are set again before each new case.
    // This text is not in the list, and index 1 is used instead.
    DirectXRecorder[0].Quality = 1;
    DirectXUpdateInputFormats(0);
    EXPECT_EQ(::Setup().ComboInputQuality.ListIndex(), 1);
    DirectXRecorder[0].LibQuality.clear();
    DirectXRecorder[0].Quality = 99;
    DirectXUpdateInputFormats(0);
    EXPECT_EQ(::Setup().ComboInputQuality.ListIndex(), 0);
    // An index outside the list is also corrected in the settings, from 99 to 0.
    EXPECT_EQ(DirectXRecorder[0].Quality, 0);
}

// A description is skipped when it already appears somewhere in the listed texts joined by commas,
// ignoring case. This is a search for a fragment, not a comparison of whole items, so the second
// one goes for its case alone and "16 bits" goes because a longer text contains it.
TEST_F(SetupEntreeTest, LesDescriptionsDejaContenuesNeSontAjouteesQuUneFois) {
    Rec().SetFormatDescriptions({"44100 Hz, 16 bits, stereo", "44100 HZ, 16 BITS, STEREO", "16 bits",
                                 "22050 Hz, 8 bits, mono", "stereo,22050"});
    ChoisitControle();
    // The third is inside the first; the last spans the end of the first and the next text, through ",".
    EXPECT_EQ(::Setup().ComboInputQuality.Items(),
              (QStringList{"44100 Hz, 16 bits, stereo", "22050 Hz, 8 bits, mono"}));
}

// A format with a stored characteristic, then what the list must hold: the selected text, the
// index kept in the settings and the number of items.
struct CasCaracteristique {
    int16_t format;
    int16_t stockee;
    const char* texte;
    int16_t retenue;
    int nombre;
};

class CaracteristiquesTest : public SetupEntreeTest,
                             public ::testing::WithParamInterface<CasCaracteristique> {};

// A stored index may come from another format with a longer list. It is then moved to the last
// item, and the settings follow.
TEST_P(CaracteristiquesTest, LaListeSuitLeFormatEtUnIndexHorsListePrendLeDernier) {
    const CasCaracteristique& c = GetParam();
    DirectXRecorder[0].Format = c.format;
    DirectXRecorder[0].Characteristic = c.stockee;
    ChoisitControle();
    const ControleCombo& l = ::Setup().ComboFormatCaracteristiques;
    EXPECT_EQ(l.NbItems(), c.nombre);
    EXPECT_EQ(l.Texte(), QString::fromLatin1(c.texte));
    EXPECT_EQ(DirectXRecorder[0].Characteristic, c.retenue);
    // An empty list is disabled, so the operator cannot open it.
    EXPECT_EQ(l.Active(), c.nombre > 0);
}

// AAC runs from 10 to 500, which is 491 items: index 7 shows "17", and 600 is cut to 490, which
// shows "500". WMA runs from 0 to 100 and Ogg from 0 to 10, so there the index equals the text.
// Format 0 has no list, and its stored 2 is left as it was instead of being cut.
INSTANTIATE_TEST_SUITE_P(Formats, CaracteristiquesTest,
                         ::testing::Values(CasCaracteristique{2, 7, "CBR 320 Kbps", 3, 4},
                                           CasCaracteristique{2, 1, "VBR 170-210 Kbps", 1, 4},
                                           CasCaracteristique{5, 7, "17", 7, 491},
                                           CasCaracteristique{5, 600, "500", 490, 491},
                                           CasCaracteristique{3, 100, "100", 100, 101},
                                           CasCaracteristique{4, 11, "10", 10, 11},
                                           CasCaracteristique{0, 2, "", 2, 0}));

// The control may still be listing its formats when the page is set up. A placeholder fills the
// list meanwhile, and a timer asks again until the formats are there.
TEST_F(SetupEntreeTest, PendantLEnumerationLaQualiteAttendEtLaMinuterieReessaieToutesLesQuatreSecondes) {
    DirectXRecorder[0].LibQuality = QStringLiteral("22050 Hz, 8 bits, mono");
    Rec().HoldEnumeration(true);
    ChoisitControle();
    ControleCombo& q = ::Setup().ComboInputQuality;
    EXPECT_EQ(q.Items(), QStringList{"Enumerating..."});
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(DirectXRecorder[0].Quality, 0);
    // The stored text must survive the placeholder, because the selection is found again from it
    // once the list is complete. The index is already reset to 0 and could not serve.
    EXPECT_EQ(DirectXRecorder[0].LibQuality, QStringLiteral("22050 Hz, 8 bits, mono"));
    MinuterieControle& t = Page().TimerFormat;
    ASSERT_TRUE(t.Enabled());
    EXPECT_EQ(t.Interval(), 4000);
    // One millisecond short of the interval: nothing may run yet.
    Horloge_().Avance(3999);
    t.Verifie();
    EXPECT_TRUE(LignesAvec("Trying to init available input formats").isEmpty());
    // Each check runs one attempt at most. The first one comes 7999 ms after the start and still
    // counts once.
    for (int essai = 1; essai <= 3; ++essai) {
        Horloge_().Avance(4000);
        t.Verifie();
        EXPECT_EQ(LignesAvec("Trying to init available input formats").size(), essai);
        EXPECT_EQ(LignesAvec("Available input formats: false").size(), essai);
        EXPECT_TRUE(t.Enabled());
    }
    // The next tick finds the formats, fills the list, selects the stored quality and stops the
    // timer. As the program did this, the settings are not marked as changed.
    Rec().HoldEnumeration(false);
    Horloge_().Avance(4000);
    t.Verifie();
    EXPECT_EQ(LignesAvec("Available input formats: true").size(), 1);
    EXPECT_FALSE(t.Enabled());
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.Texte(), QStringLiteral("22050 Hz, 8 bits, mono"));
    EXPECT_FALSE(::Setup().SetupModifie);
}

// A control without formats differs from one still listing them by its "_" item, but it is retried
// in the same way.
TEST_F(SetupEntreeTest, SansFormatLaListeMontreLeTiretEtSonChoixNeStockeRien) {
    Rec().SetFormatDescriptions({});
    DirectXRecorder[0].LibQuality = QStringLiteral("garde");
    DirectXRecorder[0].Quality = 3;
    ChoisitControle();
    ControleCombo& q = ::Setup().ComboInputQuality;
    EXPECT_EQ(q.Items(), QStringList{"_"});
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(DirectXRecorder[0].Quality, 0);
    // Were the placeholder stored, it would replace the quality kept for the day the formats
    // return.
    ComboInputQuality_Click(); // the operator clicks the placeholder
    EXPECT_EQ(DirectXRecorder[0].LibQuality, QStringLiteral("garde"));
    EXPECT_FALSE(::Setup().SetupModifie);
    Horloge_().Avance(4000);
    Page().TimerFormat.Verifie();
    EXPECT_EQ(LignesAvec("Available input formats: false").size(), 1);
    EXPECT_TRUE(Page().TimerFormat.Enabled());
}

// A refused start leaves the input type and the lists as they were and shows no message. The card
// handling is still called, so the rest of the page is brought up to date.
TEST_F(SetupEntreeTest, UnControleQuiRefuseDeDemarrerNeChangeRienEtNeDitRien) {
    Rec().InjectFailure("InitRecordingSystemLegacy", -49);
    ChoisitControle();
    EXPECT_EQ(TypeEntreeRecorder[0], 0);
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.NbItems(), 0);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_TRUE(appels.contains("GestionCartesPCXIn(0)"));
    EXPECT_FALSE(::Setup().CommandReInitPipeIn.Active());
}

// Here the control starts but offers no input, and the operator is told with a dialog. The low
// byte of the style holds the icon, 16 for a critical message.
TEST_F(SetupEntreeTest, SansPeripheriqueDEntreeLeMessageCritiqueLeDit) {
    Rec().HideInputDevices(true);
    ChoisitControle();
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, QStringLiteral("Aucune carte trouvée |IN"));
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF, 16);
    EXPECT_EQ(TypeEntreeRecorder[0], 0);
}

// Leaving the recorder control must stop the format timer; otherwise it would go on filling lists
// that now belong to the card.
TEST_F(SetupEntreeTest, LesAutresChoixArretentLaMinuterieEtPassentALaCarteOuANeRien) {
    ChoisitControle();
    ::Setup().ComboNatureIn.DefinitListIndex(2);
    EXPECT_FALSE(Page().TimerFormat.Enabled());
    EXPECT_FALSE(::Setup().ComboCanalIn.Active());
    EXPECT_FALSE(::Setup().LabelQualite.Active());
    EXPECT_TRUE(appels.contains("InitZEDOvudaIn"));
    EXPECT_TRUE(::Setup().SetupModifie);
    // A card input chosen in the device list is stored as the card's.
    ::Setup().ComboPeripheriqueIn.DefinitListIndex(0);
    ::Setup().ComboPeripheriqueIn.AjouteItem(QStringLiteral("Carte 2"));
    ::Setup().ComboPeripheriqueIn.DefinitListIndex(1);
    // With the card as input type, the same device list writes to PCXRecorder. The recorder
    // control's device keeps its value, so switching back finds it again.
    EXPECT_EQ(PCXRecorder[0], 1);
    EXPECT_EQ(DirectXRecorder[0].Device, 0);
    appels.clear();
    ::Setup().ComboNatureIn.DefinitListIndex(0);
    // The empty choice calls the card handling and nothing else.
    EXPECT_EQ(appels, QStringList{"GestionCartesPCXIn(0)"});
}

// Old controls change device by a call that can fail. The list has already moved by then, so it
// must be put back on the device still in use, or the page would show one that is not.
TEST_F(SetupEntreeTest, AvantLaVersionTroisUnPeripheriqueRefuseEstSignaleEtLAncienRemis) {
    // The version must be reported before the control is chosen, since that step reads it and
    // decides which calls are used.
    ActiveSoundRecorder::SetReportedVersion(2.5f);
    ChoisitControle();
    ASSERT_EQ(VersionControleRecorder, 2.5f);
    EXPECT_TRUE(Rec().Journal().contains("RecorderChangeInputDevice(0)"));
    ::Setup().ComboPeripheriqueIn.AjouteItem(QStringLiteral("autre"));
    Rec().ClearJournal();
    ::Setup().ComboPeripheriqueIn.DefinitListIndex(1);
    EXPECT_EQ(Rec().Journal().first(), QStringLiteral("RecorderChangeInputDevice(1)"));
    EXPECT_EQ(IncidentsAvec("RecorderChangeInputDevice").size(), 1);
    EXPECT_EQ(LignesAvec("FrmSetup:ComboPeripheriqueIn_Click Device:1").size(), 1);
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.ListIndex(), 0);
    EXPECT_EQ(DirectXRecorder[0].Device, 0);
}

// The refusal is reported with both numbers, and the chain goes on to the formats instead of
// stopping halfway.
TEST_F(SetupEntreeTest, UnCanalParDefautRefuseEstSignaleAvecLePeripheriqueEtLeCanal) {
    Rec().InjectFailure("SetInputDeviceChannelDefault", -51);
    ChoisitControle();
    EXPECT_EQ(IncidentsAvec("SetInputDeviceChannelDefault |NoDeviceIn: 0 ComboCanalIn: 0").size(), 1);
    // The formats are listed all the same.
    EXPECT_TRUE(::Setup().ComboInputQuality.Active());
}

// Each list writes its own field and marks the settings as changed. The flag is cleared between
// two choices, so that the second one has to set it by itself.
TEST_F(SetupEntreeTest, LeChoixDUnCanalDUneQualiteEtDUneCaracteristiqueEstNoteEtMarque) {
    ChoisitControle();
    ::Setup().ComboInputQuality.DefinitListIndex(2);
    EXPECT_EQ(DirectXRecorder[0].Quality, 2);
    EXPECT_EQ(DirectXRecorder[0].LibQuality, ::Setup().ComboInputQuality.Item(2));
    EXPECT_TRUE(::Setup().SetupModifie);
    ::Setup().SetupModifie = false;
    ::Setup().ComboInputFormats.DefinitListIndex(2);
    EXPECT_EQ(DirectXRecorder[0].Format, 2);
    EXPECT_TRUE(::Setup().SetupModifie);
    ::Setup().ComboFormatCaracteristiques.DefinitListIndex(2);
    EXPECT_EQ(DirectXRecorder[0].Characteristic, 2);
    Rec().ClearJournal();
    // A wrong number is planted; the click must rewrite it from the list, which shows item 0, and
    // pass the channel to the control once.
    DirectXRecorder[0].Channel = 5;
    ComboCanalIn_Click(); // the operator clicks the channel chosen
    EXPECT_EQ(DirectXRecorder[0].Channel, 0);
    EXPECT_EQ(Rec().Journal().count("SetInputDeviceChannelDefault(0, 0)"), 1);
}

// Adds a simulated card with one allocated record pipe and makes it the program's card. The
// allocation that should follow a release is replaced by a hook that notes the call.
class ReInitPipeTest : public SetupEntreeTest {
protected:
    // The card must be registered before it can allocate. The journal is switched on last, so it
    // holds the calls of the test and not those of the preparation.
    void SetUp() override {
        SetupEntreeTest::SetUp();
        carte = std::make_unique<soundcard::SimCardTools>(*engine);
        ASSERT_NE(carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0), 0);
        int16_t canal = 0;
        ASSERT_NE(carte->TOOLAllocatePipeEx(2, canal, 4, 1, 64, 0, 0, 0, 0, PCXPipeIn[0].PipeHandle), 0);
        PCXPipeIn[0].PipeAlloue = true;
        // The global is a plain pointer to the card owned by this fixture. It must be cleared
        // before the card is destroyed.
        HandleZEDOvuda = carte.get();
        ZEDOvudaDisponible = true;
        TypeEntreeRecorder[0] = 2;
        // As the hook allocates nothing, the pipe still shows as free after a successful
        // re-initialisation.
        Page().InitGeneralZEDOvudaPipeIn = [this](int16_t i) {
            appels << QStringLiteral("InitGeneralZEDOvudaPipeIn(%1)").arg(i);
        };
        carte->setJournalEnabled(true);
    }
    // The global pointer goes first, then the card, then the base fixture, because the card was
    // built on the engine that the base provides.
    void TearDown() override {
        HandleZEDOvuda = nullptr;
        ZEDOvudaDisponible = false;
        carte.reset();
        SetupEntreeTest::TearDown();
    }
    std::unique_ptr<soundcard::SimCardTools> carte;
};

// Two questions are asked, since cutting the pipe may interrupt a recording. Only after the second
// yes is the pipe released on the card, marked free and allocated again.
TEST_F(ReInitPipeTest, DeuxOuiLibereLePipeEtLeRallouent) {
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    // The handle is copied beforehand, because the release may change the record that holds it.
    const int32_t handle = PCXPipeIn[0].PipeHandle;
    CommandReInitPipeIn_Click(0);
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_EQ(Dialogues_().questions[0].texte, QStringLiteral("Voulez-vous réinitialiser le pipe ?"));
    EXPECT_EQ(Dialogues_().questions[1].texte,
              QStringLiteral("Ceci risque de couper le son en cours d'enregistrement. Continuer ?"));
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF, BoutonsMsg::OuiNon | BoutonsMsg::Question);
    EXPECT_EQ(Dialogues_().questions[0].titre, QStringLiteral("Setup"));
    EXPECT_EQ(LignesAvec("ReInit Pipe |IN").size(), 1);
    EXPECT_TRUE(carte->journal().join(' ').contains("TOOLReleasePipe(0, " + QString::number(handle)));
    EXPECT_FALSE(PCXPipeIn[0].PipeAlloue) << "given back, to be allocated again";
    EXPECT_EQ(appels, QStringList{"InitGeneralZEDOvudaPipeIn(0)"});
    EXPECT_FALSE(::Setup().SetupModifie);
}

// A record pipe that the start did not allocate (the input was set on the card afterwards): the
// re-initialisation allocates it, with nothing to release.
TEST_F(ReInitPipeTest, UnPipeJamaisAlloueEstAlloueSansLiberation) {
    ASSERT_NE(carte->TOOLReleasePipe(0, PCXPipeIn[0].PipeHandle), 0);
    // The record is reset to its default values, so the pipe counts as never allocated.
    PCXPipeIn[0] = {};
    // The release made just above is in the journal and would be mistaken for one made by the
    // button.
    carte->clearJournal();
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeIn_Click(0);
    EXPECT_FALSE(carte->journal().join(' ').contains("TOOLReleasePipe"))
        << carte->journal().join(' ').toStdString();
    EXPECT_EQ(appels, QStringList{"InitGeneralZEDOvudaPipeIn(0)"});
    EXPECT_TRUE(IncidentsAvec("TOOLReleasePipe |IN").isEmpty());
}

// A no to the second question leaves the pipe untouched. With the recorder control as input no
// question is asked at all, so the count stays at 2.
TEST_F(ReInitPipeTest, UnNonArreteToutEtUnControleEnregistreurNeFaitRien) {
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Non};
    CommandReInitPipeIn_Click(0);
    EXPECT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_TRUE(LignesAvec("ReInit Pipe |IN").isEmpty());
    TypeEntreeRecorder[0] = 1;
    CommandReInitPipeIn_Click(0);
    EXPECT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_TRUE(appels.isEmpty());
}

// If the card keeps the pipe, allocating another would lose track of the first one, so the action
// ends with the incident.
TEST_F(ReInitPipeTest, UneLiberationRefuseeEstSignaleeEtLePipeNEstPasRealloue) {
    carte->FailNext(QStringLiteral("TOOLReleasePipe"), soundcard::CodesCarte::PipeInvalide);
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeIn_Click(0);
    EXPECT_FALSE(IncidentsAvec("TOOLReleasePipe |IN").isEmpty());
    EXPECT_TRUE(appels.isEmpty());
}

// ---- Input levels and the digital input ----------------------------------------------------------

TEST_F(SetupEntreeTest, LeCurseurAnalogiqueDonneAuControleSonVolumeAChaqueMouvement) {
    ChoisitControle();
    // The volume is 100 plus the level in dB: -100 gives 0, -30 gives 70 and 0 gives 100. The
    // slider first goes to -50, so that each of the three values is a real movement.
    for (const auto& [db, volume] : {std::pair{-100, 0}, {-30, 70}, {0, 100}}) {
        ::Setup().SliderAnalogLevelIn.DefinitValeur(-50);
        ::Setup().SliderAnalogLevelIn.DefinitValeur(db);
        EXPECT_EQ(NiveauxPipe[0].Entree[AnalogiqueGauche], float(db));
        EXPECT_EQ(NiveauxPipe[0].Entree[AnalogiqueDroite], float(db));
        EXPECT_EQ(Rec().InputDeviceChannelVolume(0, 0), volume) << db;
    }
    EXPECT_TRUE(::Setup().SetupModifie);
}

// With no input chosen, the analog level is stored but not sent: the control stays at 100 instead
// of 80. The digital slider applies to the card alone, so with the recorder control its level
// stays at 0.
TEST_F(SetupEntreeTest, SansEntreeLeNiveauEstSeulementNoteEtLeNumeriqueNEstPasPrisHorsCarte) {
    ::Setup().SliderAnalogLevelIn.DefinitValeur(-20);
    EXPECT_EQ(NiveauxPipe[0].Entree[AnalogiqueGauche], -20.0f);
    EXPECT_EQ(Rec().InputDeviceChannelVolume(0, 0), 100);
    ::Setup().SetupModifie = false;
    TypeEntreeRecorder[0] = 1;
    ::Setup().SliderDigitalLevelIn.DefinitValeur(-10);
    SliderDigitalLevelIn_Click();
    EXPECT_EQ(NiveauxPipe[0].Entree[NumeriqueGauche], 0.0f);
    // The settings are marked as changed even though the digital level was not taken.
    EXPECT_TRUE(::Setup().SetupModifie);
}

// The state flag tells whether the input is already digital, and a recording start skips the
// switch when it is true. Clearing it at each click, ticked or not, makes the next start apply the
// new choice.
TEST_F(SetupEntreeTest, LaCaseNumeriqueSuitLaCaseEtRemetLEtatAZeroAChaqueClic) {
    for (int valeur : {1, 0, 1}) {
        // The flag is raised again before each click, so that every pass has to clear it by
        // itself.
        PCXPipeIn[0].EntreeNumeriqueEtat = true;
        ::Setup().CheckNumeriqueIn.DefinitValeur(valeur);
        EXPECT_EQ(PCXPipeIn[0].EntreeNumeriqueCochee, valeur == 1);
        EXPECT_FALSE(PCXPipeIn[0].EntreeNumeriqueEtat);
    }
    ::Setup().ComboDigitalInputSource.AjouteItem("a");
    ::Setup().ComboDigitalInputSource.AjouteItem("b");
    ::Setup().ComboDigitalInputSource.DefinitListIndex(1);
    EXPECT_EQ(PCXPipeIn[0].SourceEntreeNumerique, 1);
}
