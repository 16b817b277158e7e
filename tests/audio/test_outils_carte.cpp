// Registration of the card library, the configuration log blocks and the hardware survey, on
// simulated cards of a few kinds.

#include "audio/fermeture_carte.h"
#include "audio/libelles_carte.h"
#include "audio/outils_carte.h"
#include "audio/releve_carte.h"
#include "carte_audio_test.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "settings/setup.h"
#include "support/doublures.h"

using soundcard::BoardSide;
using soundcard::CardProfile;
using soundcard::defaultCardProfile;

namespace {

// Returns the first log line that ends with the text, with its leading level fields still in place
// so that a caller can cut them out by offset. Without a match the result is empty, and a
// comparison on a slice of it fails.
QString Raw(const QString& texte) {
    for (const QString& l : ListeLog().Items())
        if (l.endsWith(texte)) return l;
    return {};
}

} // namespace

TEST_F(CarteAudioTest, UneCarteEnregistreeEcritSesDeuxBlocsEtSonReleve) {
    Carte_();
    InitTools();
    EXPECT_TRUE(ZEDOvudaDisponible);
    const QStringList l = TextesLog();
    // Stops the test here when the log is too short, because the fixed indexes below would run
    // past the end of the list.
    ASSERT_GE(l.size(), 10);
    EXPECT_EQ(l.mid(0, 5),
              (QStringList{QString(31, QLatin1Char('=')), QStringLiteral("ZEDOvuda Software configuration"),
                           QString(31, QLatin1Char('=')),
                           QStringLiteral("PCX Driver Version: 6.12 (Official version)"),
                           QStringLiteral("PCX Tools  Version: 6.12 (Official version)")}));
    EXPECT_EQ(l[6], QStringLiteral("ZEDOvuda Hardware configuration"));
    EXPECT_EQ(l[8], QStringLiteral("Mono Input  : 2"));
    EXPECT_EQ(l[9], QStringLiteral("Mono Output : 8"));
    EXPECT_TRUE(l.contains(QStringLiteral("Output Board: Board Type      : 24 (PCX440)")));
    // One line per pair, not per mono audio: 8 outputs give 4 lines, and the 2 inputs give 1.
    EXPECT_EQ(l.filter(QStringLiteral("Output Board: Board Type")).size(), 4);
    EXPECT_EQ(l.filter(QStringLiteral("Input Board : Board Type")).size(), 1);
    EXPECT_EQ(Carte.NbMonoOutput, 8);
    // Audios count from 1 and only the first of each pair is read: 1, 3, 5 and 7. Entry 8 is the
    // second audio of the last pair, so it keeps its zero.
    EXPECT_EQ(Carte.BoardInfoOut[7].BoardType, 24);
    EXPECT_EQ(Carte.BoardInfoOut[8].BoardType, 0);
    EXPECT_EQ(Reglages.CheckUsePCCodec, (std::array<int, 4>{0, 0, 0, 0})); // board 24 decodes itself
    // Once per run.
    const int avant = ListeLog().NbItems();
    InitTools();
    EXPECT_EQ(ListeLog().NbItems(), avant);
}

TEST_F(CarteAudioTest, SansBibliothequeRienNEstEcrit) {
    InitTools();
    EXPECT_FALSE(ZEDOvudaDisponible);
    // The attempt counts as done even though no library was found.
    EXPECT_TRUE(InitToolsFait);
    EXPECT_TRUE(TextesLog().isEmpty());
}

TEST_F(CarteAudioTest, UneBibliothequeQuiNeSeChargePasEstDite) {
    Carte_();
    // Unlike an absent library, which leaves the log empty, one that is there but fails to load
    // writes three lines, the error being the middle one.
    ChargementBibliothequeEchoue = true;
    InitTools();
    EXPECT_FALSE(ZEDOvudaDisponible);
    ASSERT_EQ(TextesLog().size(), 3);
    EXPECT_TRUE(TextesLog()[1].startsWith(QStringLiteral("Err: Unable to LoadLibrary ")));
    EXPECT_TRUE(TextesLog()[1].endsWith(QStringLiteral("PCXTL_QB.DLL")));
}

TEST_F(CarteAudioTest, UnPremierRefusEstSuiviDUnDesenregistrementEtDUnNouvelEssai) {
    Carte_();
    // Only one refusal is queued, so the second TOOLRegister succeeds.
    carte->FailNext(QStringLiteral("TOOLRegister"), -23807);
    InitTools();
    EXPECT_TRUE(ZEDOvudaDisponible);
    // Two registrations among the first three calls, with the unregistration at index 1, fix the
    // order: register, unregister, register.
    EXPECT_EQ(carte->journal().mid(0, 3).join(' ').count(QStringLiteral("TOOLRegister(")), 2);
    EXPECT_TRUE(carte->journal()[1].startsWith(QStringLiteral("TOOLUnregister(")));
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("ZEDOvuda Hardware configuration")));
}

TEST_F(CarteAudioTest, DeuxRefusPosentLaQuestionUneFoisEtGardentLaReponse) {
    Carte_();
    // Two refusals are queued, so the retry after the unregistration fails as well and the user
    // has to be asked.
    carte->FailNext(QStringLiteral("TOOLRegister"), -23807, 2);
    Dialogues_().reponsesMsg = {7}; // No
    InitTools();
    EXPECT_FALSE(ZEDOvudaDisponible);
    EXPECT_TRUE(TextesLog()[1].startsWith(QStringLiteral("ZEDOvuda: Unable to register ")));
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(
        Dialogues_().questions[0].texte,
        QStringLiteral("Utilisez-vous une ou plusieurs cartes Digigram (PCX ou LCM) pour le Rotalier ?"));
    // Only the low 16 bits of the style are compared; flags above them are left free.
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFFFF, 36);
    // The default given is empty, so a key that was never written would fail here.
    EXPECT_EQ(LectureIni(NomFichierSettings(), QStringLiteral("Init"), QStringLiteral("UseDigigramCard"), {}),
              QStringLiteral("N"));
    EXPECT_TRUE(Appels(QStringLiteral("TOOLGetLastError")).isEmpty());

    // The next start: no question, no query.
    InitToolsFait = false;
    // The first two refusals are used up; without two more the registration would succeed and the
    // saved answer would not be put to use.
    carte->FailNext(QStringLiteral("TOOLRegister"), -23807, 2);
    InitTools();
    // The count runs over both starts: still 1 means that the second start asked nothing.
    EXPECT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Appels(QStringLiteral("TOOLGetLastError")).isEmpty());
}

TEST_F(CarteAudioTest, UneReponseOuiEstGardeeEtInterrogeLaCarte) {
    Carte_();
    carte->FailNext(QStringLiteral("TOOLRegister"), -23807, 2);
    Dialogues_().reponsesMsg = {6};
    InitTools();
    EXPECT_EQ(LectureIni(NomFichierSettings(), QStringLiteral("Init"), QStringLiteral("UseDigigramCard"), {}),
              QStringLiteral("O"));
    // After a yes the library is asked for its last error, exactly once; after a no it is not
    // asked at all.
    EXPECT_EQ(Appels(QStringLiteral("TOOLGetLastError")),
              QStringList{QStringLiteral("TOOLGetLastError(1, 1)")});
    EXPECT_EQ(DerniereErreurTOOL, -23807);
}

TEST_F(CarteAudioTest, LesTypesDeVersionSontNommes) {
    CardProfile p = defaultCardProfile();
    p.driver = {6, 12, 0};
    Carte_(p);
    carte->SetLibraryVersion(5, 36, 3);
    // Registers directly instead of through InitTools, whose title lines would otherwise join the
    // two version lines expected below.
    carte->TOOLRegister(0, {}, 0, 0);
    PCXSoftwareConfig();
    EXPECT_EQ(TextesLog(), (QStringList{QStringLiteral("PCX Driver Version: 6.12 (Official version)"),
                                        QStringLiteral("PCX Tools  Version: 5.36 (Unknow version: 3)")}));
    EXPECT_FLOAT_EQ(ZEDOvudaVersion, 5.36f);
    // A failed version query puts the version back to 0 rather than leaving 5.36, and adds no
    // line: the log stays at 2.
    carte->FailNext(QStringLiteral("TOOLGetVersions"), -1);
    PCXSoftwareConfig();
    EXPECT_EQ(ZEDOvudaVersion, 0.0f);
    EXPECT_EQ(TextesLog().size(), 2);
}

TEST_F(CarteAudioTest, LeReleveBorneLesComptesEtNeLitQueLesPremieresAudiosDesPaires) {
    CardProfile p = defaultCardProfile();
    // More outputs than the survey handles: 12 are brought down to 8, while the 3 inputs are kept
    // as they are.
    p.monoOutputs = 12;
    p.monoInputs = 3;
    p.output.boardType = 73;
    BoardSide b21 = p.output;
    b21.boardType = 21;
    // Audio 3 is the first of the second pair, so this board is the one that decides for pipe 1.
    p.outputs[3] = b21;
    BoardSide ip = p.input;
    ip.boardType = 93;
    ip.clocks = {10, 9};
    p.inputs[3] = ip;
    // Every box starts ticked, so a 0 found after the survey can only come from the survey itself.
    for (ControleCase& c : ::Setup().CheckUsePCCodec)
        c.DefinitValeur(1);
    Carte_(p);
    // Just below 5.90, the version from which the features are asked for; no Feature line may
    // appear.
    carte->SetLibraryVersion(5, 89);
    InitTools();
    const QStringList l = TextesLog();
    EXPECT_TRUE(l.contains(QStringLiteral("Mono Output : 8")));
    EXPECT_EQ(Carte.NbMonoInput, 3);
    EXPECT_EQ(Carte.BoardInfoIn[3].BoardType, 93);
    // Audio 5 would start a third pair, but with 3 inputs the survey stops at audio 3.
    EXPECT_EQ(Carte.BoardInfoIn[5].BoardType, 0);
    EXPECT_EQ(Reglages.CheckUsePCCodec, (std::array<int, 4>{1, 0, 1, 1}));
    // The settings window's own boxes, which a save writes and every later copy of the settings reads.
    for (int pipe = 0; pipe < 4; ++pipe)
        EXPECT_EQ(::Setup().CheckUsePCCodec[size_t(pipe)].Valeur(), pipe == 1 ? 0 : 1) << pipe;
    // Board 93: only the audio-over-IP clock is asked, the external clock with 8.
    EXPECT_EQ(Appels(QStringLiteral("TOOLGetInputInfoClockCapabilities")).filter(QStringLiteral("(3,")),
              QStringList{QStringLiteral("TOOLGetInputInfoClockCapabilities(3, 10)")});
    EXPECT_TRUE(Carte.ClockCapabilitiesIn[3].IP);
    EXPECT_FALSE(Carte.ClockCapabilitiesIn[3].Internal);
    EXPECT_TRUE(Appels(QStringLiteral("TOOLGetBoardExternalClock"))
                    .contains(QStringLiteral("TOOLGetBoardExternalClock(3, 1, 8)")));
    EXPECT_TRUE(l.filter(QStringLiteral("Feature")).isEmpty());
    // Level fields: the pair in the second field, the output clock lines in the third.
    EXPECT_EQ(Raw(QStringLiteral("Output Board: Board Type      : 21 (PCX821)")).mid(14, 6),
              QStringLiteral(" :1: :"));
    EXPECT_EQ(Raw(QStringLiteral("Output Clock: Internal        : True")).mid(14, 6),
              QStringLiteral(" : :0:"));
}

TEST_F(CarteAudioTest, LesFonctionsNeSontDemandeesQuADepartDeLaVersionCinqNeuf) {
    Carte_();
    carte->SetLibraryVersion(5, 90);
    InitTools();
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Out Feature : Play Effect     : 3 (Pitch shifting/ Time stretching/)")));
    EXPECT_EQ(TextesLog().filter(QStringLiteral("In Feature  :")).size(), 7);
}

TEST_F(CarteAudioTest, UneHorlogeExterneRefuseeEcritQuandMemeSaLigne) {
    Carte_();
    // The refusal must not drop the line from the survey: it is written with False (0), and the
    // failure goes to the incidents.
    carte->FailNext(QStringLiteral("TOOLGetBoardExternalClock"), -1234);
    InitTools();
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("In ExtClock : Digital present : False (0)")));
    EXPECT_TRUE(TextesIncidents().contains(QStringLiteral(
        "Err: ZEDOvuda Error (TOOLGetBoardExternalClock |IN)(Sub: Lib_PCX_ZQ:PCXHardwareConfig)")));
}

TEST(LibellesCarte, DecodentNombresEtMasques) {
    EXPECT_EQ(LibBoardType(205), QStringLiteral("NCX 220"));
    // A board number without a name is shown as the number itself, whereas an unknown bus gets a
    // fixed word.
    EXPECT_EQ(LibBoardType(25), QStringLiteral("# 25"));
    EXPECT_EQ(LibBusType(7), QStringLiteral("Unknow"));
    EXPECT_EQ(LibBusType(6), QStringLiteral("PCI Express"));
    EXPECT_EQ(LibPlayEffect(3), QStringLiteral("Pitch shifting/ Time stretching/"));
    EXPECT_EQ(PCXLibFormat(0x300), QStringLiteral("PCM 24 bits/ PCM 16 bits/"));
    // Two bits are set but only one has a label; a bit without one adds nothing to the text.
    EXPECT_EQ(LibInputInfo(0x100001), QStringLiteral("Analog/"));
    // Four bits are set (0x40000, 0x10, 0x2 and 0x1), giving four labels, each closed by a slash.
    EXPECT_EQ(LibOutputInfo(0x40013), QStringLiteral("Audio Over IP/ Audio Level/ Digital/ Analog/"));
    EXPECT_EQ(LibRecordEffect(0xC4), QStringLiteral("EQ/ Maximizer/ Sample rate converter/"));
    EXPECT_EQ(LibDSPFeature(0x803), QStringLiteral("Internal Files can be accessed/ Record/ Play/"));
    for (auto f : {LibInputInfo, LibOutputInfo, PCXLibFormat, LibPlayEffect, LibRecordEffect, LibDSPFeature})
        EXPECT_EQ(f(0), QString());
    EXPECT_EQ(PCXLibFormat(-1), QString()); // signed compare: nothing reached
}

TEST_F(CarteAudioTest, ALaFermetureLeProgrammeSeDesenregistreEtUnRefusEstDit) {
    Carte_();
    InitTools();
    // Queued after InitTools, so that the refusal falls on the unregistration made at closing.
    carte->FailNext(QStringLiteral("TOOLUnregister"), -1234);
    // Emptied so that the failure line found below can only come from the closing.
    ListeLog().Vide();
    LibereOutilsCarte();
    // A refused unregistration leaves the library marked available, yet the handle is cleared all
    // the same.
    EXPECT_TRUE(ZEDOvudaDisponible);
    EXPECT_EQ(HandleZEDOvuda, nullptr);
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("Echec de la fonction TOOLUnregister")));
    // The first closing cleared the handle; it is put back so that the second can go through the
    // accepted path, which also clears the available flag.
    HandleZEDOvuda = carte.get();
    LibereOutilsCarte();
    EXPECT_FALSE(ZEDOvudaDisponible);
    EXPECT_FALSE(carte->registered());
    InitTools(); // once per run, even after the unregistration
    EXPECT_FALSE(carte->registered());
}
