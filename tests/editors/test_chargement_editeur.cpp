// The load of a cart into the cue editor, offscreen, on sounds made by the test: when the sound gets
// a Layer II copy in the pipe's local folder (never for the card's files nor for a copy already
// there; by the copy's cache length against the cart's), the real converter's copy as a peer reads
// it, a failing converter, the time scale and the song's saved cue values.

#include "audio/pipes_carte.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/controles_editeur.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "fixture_editeur.h"
#include "foundation/seams_reels.h"
#include "platform/audioengine/card_file.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "wall/appels_interaction.h"
#include "wall/tuile_cartouche.h"

#include <QComboBox>
#include <QLabel>

namespace {

// The real processes, with the editor's caption seen when the converter starts.
class ProcessusTemoin : public ProcessusSysteme {
public:
    int64_t Lance(const QString& programme, const QStringList& arguments, const QString& dossier) override {
        // The title is noted before the launch, because the editor puts the cart's own caption
        // back once the conversion is over; an empty entry means no editor was open.
        captions << (FenetreEditeur() ? FenetreEditeur()->windowTitle() : QString());
        return ProcessusSysteme::Lance(programme, arguments, dossier);
    }
    // The converter is started with its error file.
    int64_t LanceAvecErreurs(const QString& programme, const QStringList& arguments,
                             const QString& fichierErreurNatif) override {
        captions << (FenetreEditeur() ? FenetreEditeur()->windowTitle() : QString());
        return ProcessusSysteme::LanceAvecErreurs(programme, arguments, fichierErreurNatif);
    }
    QStringList captions;
};

// Gives the tests a two-second tone at half amplitude as the cart's sound, and a way to lay a
// ready-made copy with a chosen cache length in pipe 0's folder. Comparing the two shows whether
// the editor converts or takes the copy.
class Chargement : public EditeurTest {
protected:
    void SetUp() override {
        EditeurTest::SetUp();
        wav = Son(QStringLiteral("Chanson.wav"), sons_test::Sinus(440, 2.0, 0.5));
    }
    void TearDown() override {
        // A test may have installed a process object local to its body, which is destroyed by the
        // time this runs; the fixture's double is put back before the editor is unloaded.
        InstalleProcessus(&Processus_());
        EditeurTest::TearDown();
    }
    // The copy in pipe 0's local folder, with a cache that says it was made for this length.
    void Copie(int32_t longueurCache) {
        const QString copie = QStringLiteral("C:\\Local\\P0\\Chanson.mp2");
        audioengine::CardFileWriter ecrivain;
        ASSERT_TRUE(ecrivain.open(racine.Natif(copie), 48000, nullptr));
        // A constant level, unlike the tone of the cart's sound, so a copy made again by the
        // converter has different bytes from this one.
        const sons_test::Signal s = sons_test::Constant(0.25f, 2.0);
        ecrivain.write(s.samples.data(), int(s.frames()));
        ASSERT_TRUE(ecrivain.close());
        // The cache is the length in ms as ten digits filled with zeros on the left: 1952 is
        // written 0000001952.
        racine.EcritFichier(QStringLiteral("C:\\Local\\P0\\Chanson.gpx"),
                            QByteArray::number(longueurCache).rightJustified(10, '0'));
    }
    QString Fichier() { return FenetreEditeur()->Modele().FichierSon; }
    // The caption the wall gives the editor for cart 0: its artist and title.
    static QString Legende() {
        return Tuile(0).LabelCartoucheArtiste.Caption + " - " + Tuile(0).LabelCartoucheTitre.Caption;
    }
    QString wav;
};

TEST_F(Chargement, TheCardsOwnFileAndACopyAlreadyInThePipesFolderAreNeverConverted) {
    const QString s48 = SonCarte(QStringLiteral("Jingle.s48"), sons_test::Sinus(1000, 1.0));
    Cartouche(0, s48, 1000);
    Ouvre(0);
    EXPECT_EQ(Fichier(), s48);
    // One second in steps of 24 ms is 41.67, counted as 42.
    EXPECT_EQ(FenetreEditeur()->Modele().NbEchantillons, 42) << "the frames' levels, read through the cache";
    // A cache length of 0 is far from the cart's 2000 ms, so a length comparison would ask for a
    // conversion; the file being in the pipe's folder already is what prevents it.
    Copie(0);
    Cartouche(1, QStringLiteral("C:\\Local\\P0\\Chanson.mp2"), 2000);
    Ouvre(1);
    EXPECT_EQ(Fichier(), "C:\\Local\\P0\\Chanson.mp2");
    EXPECT_TRUE(Processus_().lances.isEmpty());
    EXPECT_EQ(FenetreEditeur()->Modele().LongueurSon, 2000);
}

TEST_F(Chargement, ACopyWhoseCacheIs48MsOffIsTakenAsItIs) {
    // The cache says 1952 against the cart's 2000. A gap of 48 ms is the largest still accepted;
    // the next test uses 49 and gets a conversion.
    Copie(2000 - 48);
    Cartouche(0, wav, 2000);
    Ouvre(0);
    EXPECT_TRUE(Processus_().lances.isEmpty());
    EXPECT_EQ(Fichier(), "C:\\Local\\P0\\Chanson.mp2");
}

TEST_F(Chargement, ACopyWhoseCacheIs49MsOffIsMadeAgainByTheConverterAtThePipesRate) {
    ProcessusTemoin processus;
    InstalleProcessus(&processus);
    Copie(2000 + 49);
    const QByteArray ancienne = racine.LitFichier(QStringLiteral("C:\\Local\\P0\\Chanson.mp2"));
    // The old copy was written at 48000, so finding 44100 in the result shows that the pipe's own
    // rate was passed to the converter.
    PCXPipeOut[0].Frequency = 44100;
    Cartouche(0, wav, 2000);
    FrmStart& f = Ouvre(0);
    // One entry proves a single launch, and its text proves that the waiting caption was already
    // up when the converter started.
    ASSERT_EQ(processus.captions, QStringList({"Conversion en cours..."}));
    EXPECT_EQ(f.windowTitle(), Legende()) << "the caption the wall wrote is back";
    EXPECT_EQ(Fichier(), "C:\\Local\\P0\\Chanson.mp2");
    const QString natif = racine.Natif(QStringLiteral("C:\\Local\\P0\\Chanson.mp2"));
    EXPECT_NE(racine.LitFichier(QStringLiteral("C:\\Local\\P0\\Chanson.mp2")), ancienne);
    const QString sonde = QString::fromUtf8(sons_test::Ffprobe(natif));
    EXPECT_TRUE(sonde.contains("\"codec_name\": \"mp2\"")) << sonde.toStdString();
    EXPECT_TRUE(sonde.contains("\"sample_rate\": \"44100\"")) << sonde.toStdString();
    const auto niveaux = audioengine::readCardFileLevels(natif);
    // Two seconds at 44100 are 88200 samples, or 76.56 Layer II frames of 1152, hence at least 76
    // levels. Frame 20 lies about half a second in, well away from both ends of the tone.
    ASSERT_GE(niveaux.size(), 76u);
    EXPECT_NEAR(niveaux[20].left, 32768, 400) << "a tone at half scale";
}

TEST_F(Chargement, AFailedConversionKeepsTheCartsOwnFileAndItsOwnWaveform) {
    // An earlier cart leaves its levels in the editor.
    Cartouche(1, SonCarte(QStringLiteral("Jingle.s48"), sons_test::Constant(0.9f, 1.0)), 1000);
    Ouvre(1);
    Copie(1000); // a stale copy, far from this cart's length
    // The double looks up exit codes by process id, so the id of the next launch is given code 1
    // before the editor opens and starts it.
    Processus_().codesSortie.insert(Processus_().dernierId + 1, 1);
    Cartouche(0, wav, 2000);
    Ouvre(0);
    // One launch shows that the conversion was tried and failed, rather than skipped in favour of
    // the stale copy.
    ASSERT_EQ(Processus_().lances.size(), 1);
    const ModeleEditeur& m = FenetreEditeur()->Modele();
    EXPECT_EQ(m.FichierSon, wav);
    // The earlier cart's one-second sound would have left 42 here, so 83 also shows that its
    // levels were replaced.
    EXPECT_EQ(m.NbEchantillons, 83) << "the reader's own answer for the cart's file (2000 / 24)";
    EXPECT_EQ(m.LongueurSon, 2000);
    EXPECT_EQ(FenetreEditeur()->windowTitle(), Legende());
}

TEST_F(Chargement, APipeWithoutAFrequencyConvertsAt48000AndKeepsIt) {
    PCXPipeOut[2].Frequency = -1;
    // The conversion is made to fail because the launch arguments are enough here; the pipe must
    // keep the 48000 even so.
    Processus_().codesSortie.insert(Processus_().dernierId + 1, 1);
    Cartouche(0, wav, 2000, 2);
    Ouvre(0);
    ASSERT_EQ(Processus_().lances.size(), 1);
    const QStringList a = Processus_().lances.first().arguments;
    EXPECT_EQ(a[a.indexOf("-ar") + 1], "48000");
    EXPECT_EQ(PCXPipeOut[2].Frequency, 48000);
}

// The play and stop images' tips with the hand pointer, and the time scale under the waveform.
TEST_F(Chargement, TheTimeScaleShowsElevenTicksOfATenthOfTheLength) {
    // The sound lasts half a second while the cart says 185000 ms: the scale follows the length in
    // the cart table, not the file's.
    const QString s48 = SonCarte(QStringLiteral("Jingle.s48"), sons_test::Sinus(1000, 0.5));
    Cartouche(0, s48, 185000);
    FrmStart& f = Ouvre(0);
    const QStringList ecoutes{"Ecouter le Fade In", "Ecouter le Fade Out", "Ecouter le Loop"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(f.ImagePlayGris(k)->toolTip(), ecoutes[k]);
        EXPECT_EQ(f.ImagePlayJaune(k)->toolTip(), QString::fromUtf8("Stopper l'écoute"));
        EXPECT_EQ(f.ImagePlayJaune(k)->cursor().shape(), Qt::PointingHandCursor);
    }
    // A tenth of the length is 18.5 s. Halves go to the even second: 18.5 gives 0:18 and 55.5
    // gives 0:56, while 92.5 gives 1:32 and 129.5 gives 2:10.
    EXPECT_EQ(f.CaptionsPosDuree(), QStringList({"0:00", "0:18", "0:37", "0:56", "1:14", "1:32", "1:51",
                                                 "2:10", "2:28", "2:46", "3:05"}));
    Cartouche(1, s48, 123456);
    Ouvre(1);
    EXPECT_EQ(f.CaptionsPosDuree().last(), "2:03");
    EXPECT_EQ(f.LinePosDuree(1), 84);
    EXPECT_EQ(f.LinePosDuree(10), 836);
}

TEST_F(Chargement, AMissingSoundLeavesThePreviousCartOnScreenAndASoundWithoutLengthHasNoScale) {
    const QString s48 = SonCarte(QStringLiteral("Jingle.s48"), sons_test::Sinus(1000, 0.5));
    Cartouche(0, s48, 50000);
    Tableur().DefinitTextMatrix(1, ColCart::IntroPos, QStringLiteral("8000"));
    FrmStart& f = Ouvre(0);
    // Copies are taken now because the later openings reuse this same window, whose model and
    // picture would otherwise be compared with themselves.
    const PointsEditeur points = f.Modele().PtxEdites;
    const PointsEditeur pixels = f.Modele().PtxPixels;
    const QImage image = f.PictureBMPTravail().Image;
    Cartouche(1, QStringLiteral("C:\\Sons\\Absent.wav"), 30000);
    Ouvre(1);
    // The file was not created, so the model's length falls to 0 although the cart's cell says
    // 30000; the points and the picture are those of cart 0.
    EXPECT_EQ(f.Modele().LongueurSon, 0);
    EXPECT_EQ(f.Modele().PtxEdites, points);
    EXPECT_EQ(f.PictureBMPTravail().Image, image);
    // Here the sound exists and the length is what is missing, so no ms-to-pixel scale can be
    // worked out.
    Cartouche(2, s48, 0);
    Ouvre(2);
    EXPECT_EQ(f.Modele().EchellePixelMs, 0.0f);
    EXPECT_EQ(f.Modele().PtxEdites, points) << "the previous cart's values stay";
    EXPECT_EQ(f.Modele().LineIntro.X, 0);
    EXPECT_EQ(f.Modele().LineStartNext.X, LargeurFormeOnde) << "out by the right edge";
    EXPECT_EQ(f.Modele().PtxPixels, pixels) << "and their x";
}

class ValeursEnregistrees : public EditeurTest {
protected:
    static void Pointeur(const QString& type, const QString& sequence, int32_t v1, int32_t v2) {
        EnregPointeur& p = PointeurBTr();
        p.Vide();
        p.Ecrit(EnregPointeur::CodeMorceau, QStringLiteral("12345678"));
        p.Ecrit(EnregPointeur::TypePointeur, type);
        p.Ecrit(EnregPointeur::NoSequence, sequence);
        p.EcritNombre(EnregPointeur::Valeur1, v1);
        p.EcritNombre(EnregPointeur::Valeur2, v2);
        // Eleven blanks, the room for the song code (8), the kind (1) and the sequence number (2).
        // The song code written above is Cartouche's default, which is how the opened cart finds
        // these records.
        QString cle(11, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, 31, 1, {});
        ASSERT_EQ(AppelBTr.Statut, 0) << type.toStdString();
    }
    static QStringList Entrees(const QComboBox* c) {
        QStringList e;
        for (int i = 0; i < c->count(); ++i)
            e << c->itemText(i);
        return e;
    }
};

TEST_F(ValeursEnregistrees, TheSongsSavedValuesFillTheListsOfTheirKinds) {
    // 83450 ms is 1 min 23 s and 45 hundredths, listed as 01:23:45; the second value, 2500 ms, is
    // listed in seconds and hundredths as 02:50.
    Pointeur("0", "00", 83450, 2500);
    Pointeur("0", "01", 1000, 200);
    Pointeur("4", "00", 30000, 0);
    // Past an hour the minutes keep counting: 6012345 ms is 100 min 12.345 s, shown as 100:12:34
    // with the last millisecond digit cut.
    Pointeur("9", "00", 6012345, 5000);
    for (const char* autre : {"3", "6", "8", "D"})
        Pointeur(autre, "00", 1, 1);
    Cartouche(0, SonCarte(QStringLiteral("Jingle.s48"), sons_test::Sinus(1000, 0.5)), 60000);
    FrmStart& f = Ouvre(0);
    EXPECT_EQ(Entrees(f.ComboPtx(0)), QStringList({"01:23:45 02:50", "00:01:00 00:20"}));
    // The parallel list keeps the exact milliseconds that the shown text rounds away, as 15 digits
    // for each value. Kind 4 below keeps its first value alone, so its entry has 15 digits instead
    // of 30.
    EXPECT_EQ(f.ComboPtxValeur(0),
              QStringList({"000000000083450000000000002500", "000000000001000000000000000200"}));
    EXPECT_EQ(Entrees(f.ComboPtx(1)), QStringList({"00:30:00"}));
    EXPECT_EQ(f.ComboPtxValeur(1), QStringList({"000000000030000"}));
    EXPECT_EQ(Entrees(f.ComboPtx(3)), QStringList({"100:12:34 05:00"}));
    // Lists 0, 1 and 3 received the kinds 0, 4 and 9. The others stay hidden with their labels,
    // which also shows that the kinds 3, 6, 8 and D went into none of them.
    const bool montres[] = {true, true, false, true, false, false};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(!f.ComboPtx(k)->isHidden(), montres[k]) << k;
        EXPECT_EQ(!f.Label1(k)->isHidden(), montres[k]) << k;
    }
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

} // namespace
