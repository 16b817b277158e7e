// The song export on a real base: the name made from the song's record, the policies for an export
// file already there, the temporary Layer II copy that never takes an existing file's place, the
// real ffmpeg encoding the format, and the automation form through a double that plays the
// converter (its moves, its codec values read back from the registry, its three failures).

#include "base_cartouches.h"
#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/enreg_morceau.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "conversion/automation.h"
#include "conversion/convertisseur_son.h"
#include "conversion/export_son.h"
#include "fixtures/sons_test.h"
#include "foundation/catalogue_messages.h"
#include "foundation/convertisseur.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/registre.h"
#include "foundation/seams_reels.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

namespace {

// Eight characters, the width of the key buffer that AjouteMorceau hands to BTRieve. The source
// file has the same stem, so under name mode 4 the planned export and the source differ in folder,
// not in name.
const QString Code = QStringLiteral("00001234");
const QString SourceSon = QStringLiteral("C:\\Sons\\00001234.wav");

// Each test starts with one song by two artists, a real sound file and export values that plan
// C:\Export\00001234.wav. Those values are globals, so SetUp resets them before filling them and
// TearDown empties them again; a test states just what it changes.
class Export : public BaseCartouches {
protected:
    void SetUp() override {
        BaseCartouches::SetUp();
        // Most checks read the log back, so logging is switched on before any export runs.
        LogActif = true;
        for (const char* d : {"C:\\Sons", "C:\\Export", "C:\\Log", "C:\\Outils"})
            racine.CreeDossier(QString::fromLatin1(d));
        DossierLog = QStringLiteral("C:\\Log\\");
        AjouteMorceau(Code, QStringLiteral("Hello\\World"), QStringLiteral("Live"), QStringLiteral("A0001"),
                      QStringLiteral("A0002"));
        // The two lists are paired by position: label in list 0, code in list 1. Both must grow in
        // the same order, so that A0001 gives Alpha and A0002 gives Beta.
        ListeArtisteCodeEtLibelle[0].Ajoute(QStringLiteral("Alpha"));
        ListeArtisteCodeEtLibelle[1].Ajoute(QStringLiteral("A0001"));
        ListeArtisteCodeEtLibelle[0].Ajoute(QStringLiteral("Beta"));
        ListeArtisteCodeEtLibelle[1].Ajoute(QStringLiteral("A0002"));
        // The source is at 48000, which the real encoding test finds again in its WAV and Ogg
        // results, while its Layer II case shows 44100. A failed write here is fatal, and the test
        // body is then not run.
        ASSERT_TRUE(
            sons_test::EcritWavFlottant(racine.Natif(SourceSon), sons_test::Sinus(440, 0.5, 0.5, 48000)));
        // The reset must come first: it replaces the whole structure and would wipe the three
        // values set after it.
        ExportCourant() = ValeursExport{};
        ExportCourant().ExportFichierSource = SourceSon;
        ExportCourant().ExportDossier = QStringLiteral("C:\\Export\\");
        ExportCourant().ExportModeNom = QStringLiteral("4");
        ::Setup().Caption = QStringLiteral("Options: Essai");
    }
    // The process double goes back in and the factory comes out while the fixture still lives,
    // because a test may have installed a pointer to a member such as reel, which dies with the
    // fixture.
    void TearDown() override {
        InstalleProcessus(&Processus_());
        InstalleFabriqueAutomation(nullptr);
        ExportCourant() = ValeursExport{};
        ReglagesConversionCourants() = {};
        DossierLog.clear();
        TestAvecRacine::TearDown();
    }
    static void AjouteMorceau(const QString& code, const QString& titre, const QString& version,
                              const QString& a1, const QString& a2) {
        // The record is the shared buffer that the insertion below works from. It is emptied first
        // so that no field of an earlier song stays in it.
        EnregMorceau& m = MorceauBTr();
        m.Vide();
        m.Ecrit(EnregMorceau::CodeMorceau, code);
        m.Ecrit(EnregMorceau::TitreMorceau, titre);
        m.Ecrit(EnregMorceau::VersionTitre, version);
        m.Ecrit(EnregMorceau::CodesArtistes, 0, a1);
        m.Ecrit(EnregMorceau::CodesArtistes, 1, a2);
        QString cle(8, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, 22, 1, QStringLiteral("Essai:Ecrit"));
        // The insertion reports through the shared call state, so the status is read before
        // another database call can replace it.
        ASSERT_EQ(AppelBTr.Statut, 0);
    }
    // The converter's runs fail at once: the tests look only at what the export does around them.
    void ConvertisseurEnEchec() {
        Processus_().lances.clear();
        // Exit codes are filed by launch number, so the next four launches are given code 1 in
        // advance: with a last number of 10, those are 11 to 14. The numbers move on as processes
        // start, so this must be called again before each export meant to fail.
        for (int i = 1; i <= 4; ++i)
            Processus_().codesSortie.insert(Processus_().dernierId + i, 1);
    }
    // Plain files sorted by name, so that a test can compare the whole folder with an exact list
    // and notice a leftover as well as a loss.
    QStringList Dossier(const QString& texte) const {
        return QDir(racine.Natif(texte)).entryList(QDir::Files, QDir::Name);
    }
    // Held by the fixture because InstalleProcessus is given its address, which has to stay valid
    // for the whole test body.
    ProcessusSysteme reel;
};

TEST_F(Export, TheNameComesFromTheModeAndIsCleanedWithFallbacksForABlankOne) {
    // The title is stored as Hello\World, and its backslash comes out as a space. In "Mon: nom*"
    // the colon becomes a second space and nothing is left of the star at the end. An empty free
    // name falls back to the form of mode 0, but "<>|" is not empty before cleaning, so it ends as
    // a bare ".wav". Modes 9, 1.5 and blank also give the form of mode 0.
    const struct {
        const char *mode, *libre, *attendu;
    } cas[] = {
        {"0", "", "Alpha + Beta - Hello World [Live].wav"},
        {"1", "", "Alpha + Beta - Hello World [Live] - 00001234.wav"},
        {"2", "", "Hello World [Live] - Alpha + Beta.wav"},
        {"3", "", "Hello World [Live] - 00001234.wav"},
        {"4", "", "00001234.wav"},
        {"5", "Mon: nom*", "Mon  nom.wav"},
        {"5", "", "Alpha + Beta - Hello World [Live].wav"},
        {"5", "<>|", ".wav"},
        {"9", "", "Alpha + Beta - Hello World [Live].wav"},
        {"1.5", "", "Alpha + Beta - Hello World [Live].wav"},
        {"", "", "Alpha + Beta - Hello World [Live].wav"},
    };
    // The target name is readable after a conversion that fails, so no encoding is needed to check
    // it. With no export file produced, a later case that plans the same name meets no existing
    // file.
    for (const auto& c : cas) {
        ConvertisseurEnEchec();
        ExportCourant().ExportModeNom = QString::fromLatin1(c.mode);
        ExportCourant().ExportNomLibre = QString::fromLatin1(c.libre);
        ExportSon(Code);
        EXPECT_EQ(ExportCourant().ExportFichierCible, "C:\\Export\\" + QString::fromLatin1(c.attendu))
            << "mode " << c.mode;
    }
    // The extension follows the format.
    const char* extensions[] = {".wav", ".mp3", ".ogg", ".aiff", ".wma", ".mp2"};
    // The index is both the format code and the place in the table: 1 gives .mp3 and 5 gives .mp2.
    for (int f = 0; f < 6; ++f) {
        ConvertisseurEnEchec();
        ExportCourant().ExportModeNom = QStringLiteral("4");
        ExportCourant().ExportFormat = QString::number(f);
        ExportSon(Code);
        EXPECT_EQ(ExportCourant().ExportFichierCible,
                  "C:\\Export\\00001234" + QString::fromLatin1(extensions[f]));
    }
}

TEST_F(Export, AnUnknownSongEndsTheExportWithoutALine) {
    ListeLog().Vide();
    ExportSon(QStringLiteral("99999999"));
    // SetUp left the target empty, so finding it still empty shows that the export stopped before
    // planning a name.
    EXPECT_TRUE(ExportCourant().ExportFichierCible.isEmpty());
    EXPECT_TRUE(TextesLogAvec("File_Copy").isEmpty());
    EXPECT_TRUE(Processus_().lances.isEmpty());
}

TEST_F(Export, EachPolicyForAnExistingFileIsLoggedAndOnlyTheAllowedFileIsReplaced) {
    const QString existant = QStringLiteral("C:\\Export\\00001234.wav");
    const QString f = "'" + existant + "'";
    const struct {
        const char* politique;
        // Empty when the policy must decide without asking; otherwise the answer given to the one
        // question expected.
        std::optional<int> reponse;
        // Whether the export goes on to the temporary copy and the converter, or stops at the
        // policy.
        bool poursuit;
        // Lines that must be present, not the whole log: the empty list of policy 7 therefore
        // checks nothing about its lines.
        QStringList lignes;
        QString nouveau; // the file the export goes to
    } cas[] = {
        {"0", {}, true, {"File " + f + " existing. Must to be deleted"}, existant},
        {"1",
         {},
         true,
         {"File " + f + " existing. Must to be indexed", "New file 'C:\\Export\\00001234(2).wav'"},
         "C:\\Export\\00001234(2).wav"},
        {"2", ReponseMsg::Non, false, {"Delete File " + f + " refused"}, {}},
        {"2", ReponseMsg::Oui, true, {"File " + f + " existing. Must to be deleted"}, existant},
        {"3", {}, false, {"File " + f + " existing. Unable to delete it"}, {}},
        {"7", {}, true, {}, existant},
    };
    for (const auto& c : cas) {
        // Every turn starts from the same folder, since an earlier policy may have removed the
        // file. With the plain name and (1) taken and (2) free, the indexing policy has to skip
        // (1) and settle on 00001234(2).wav.
        racine.EcritFichier(existant, "ancien export");
        racine.EcritFichier(QStringLiteral("C:\\Export\\00001234(1).wav"), "index 1");
        QFile::remove(racine.Natif(QStringLiteral("C:\\Export\\00001234(2).wav")));
        ConvertisseurEnEchec();
        ListeLog().Vide();
        Dialogues_().questions.clear();
        // The answer is queued before the export because the question is asked, and answered by
        // the double, inside ExportSon.
        if (c.reponse) Dialogues_().reponsesMsg.push_back(*c.reponse);
        ExportCourant().ExportSiExistant = QString::fromLatin1(c.politique);
        ExportSon(Code);
        for (const QString& l : c.lignes)
            EXPECT_TRUE(TextesLog().contains(l)) << c.politique << ": " << l.toStdString();
        // " /D" ends the log line of the copy to the temporary file. Together with the launch
        // count below, it shows whether the export got past the policy.
        EXPECT_EQ(!TextesLogAvec(" /D").isEmpty(), c.poursuit) << c.politique;
        EXPECT_EQ(Processus_().lances.size() > 0, c.poursuit) << c.politique;
        if (c.poursuit) {
            // The converter is not pointed at the final name but at one in the same folder that
            // begins with a dot: for 00001234(2).wav the last argument starts with "file:", the
            // folder, then ".00001234(2).wav". The check is on the start only, so the name may
            // carry a suffix.
            EXPECT_TRUE(Processus_().lances.last().arguments.last().startsWith(
                "file:" + racine.Natif(QStringLiteral("C:\\Export\\")) + "." + c.nouveau.section(u'\\', -1)))
                << c.politique;
        }
        if (c.reponse) {
            ASSERT_EQ(Dialogues_().questions.size(), 1);
            EXPECT_EQ(Dialogues_().questions[0].texte,
                      QString::fromUtf8("Voulez-vous écraser le ficher ") + f + " ?");
            EXPECT_EQ(Dialogues_().questions[0].titre, "Options: Essai") << "the settings window's caption";
        }
        EXPECT_EQ(ExportCourant().ExportFichierCible, existant) << "the planned name, before indexing";
        // The file the export may not replace is still there as it was; a failed conversion adds none.
        if (QString::fromLatin1(c.politique) != "0" && !(c.reponse && *c.reponse == ReponseMsg::Oui)) {
            // Policy 0 and the answer Oui are left out because they allow the old file to be
            // deleted. Policy 7 is included: it aims at the existing name, yet a failed conversion
            // must leave the old content there.
            EXPECT_EQ(racine.LitFichier(existant), "ancien export") << c.politique;
        }
        EXPECT_EQ(racine.LitFichier(QStringLiteral("C:\\Export\\00001234(1).wav")), "index 1");
        EXPECT_TRUE(racine.Existe(SourceSon));
    }
}

TEST_F(Export, AFormatCodeThatSelectsNoFormatEndsBeforeAnythingIsCopiedOrDeleted) {
    const QString precedent = QStringLiteral("C:\\Export\\00001234.wav");
    ConvertisseurEnEchec();
    ExportSon(Code);
    // A first export with a valid format proves that this is the path the song's export plans.
    // Without it, the content checks below could be watching a file the export would never touch.
    ASSERT_EQ(ExportCourant().ExportFichierCible, precedent);
    racine.EcritFichier(precedent, "export d'hier");
    // One code past the last format, one that is not whole and one below zero. Each must stop with
    // a single error line while yesterday's file keeps its content.
    for (const char* format : {"7", "1.5", "-1"}) {
        ListeLog().Vide();
        Processus_().lances.clear();
        ExportCourant().ExportFormat = QString::fromLatin1(format);
        ExportSon(Code);
        EXPECT_EQ(racine.LitFichier(precedent), "export d'hier") << format;
        EXPECT_TRUE(TextesLogAvec("File_Copy").isEmpty()) << format;
        EXPECT_TRUE(Processus_().lances.isEmpty()) << format;
        EXPECT_EQ(TextesLogAvec("Err: Export: no format").size(), 1) << format;
    }
}

TEST_F(Export, TheTemporaryCopyNeverTakesTheSourcesPathOrAFileAlreadyThere) {
    // When the name is free, only the extension changes.
    EXPECT_EQ(TemporaireExport(QStringLiteral("C:\\Sons\\Neuf.wav")), "C:\\Sons\\Neuf.mp2");
    racine.EcritFichier(QStringLiteral("C:\\Sons\\00001234.mp2"), "le son du morceau");
    // The plain name is now taken by the file just written, so a number is added after a tilde.
    // The next check reaches the same result from the other side: there the taken name is the
    // source itself.
    EXPECT_EQ(TemporaireExport(SourceSon), "C:\\Sons\\00001234~1.mp2");
    EXPECT_EQ(TemporaireExport(QStringLiteral("C:\\Sons\\00001234.mp2")), "C:\\Sons\\00001234~1.mp2");

    // The song's own Layer II file exported: it survives, and so does a file beside it.
    InstalleProcessus(&reel);
    ExportCourant().ExportFichierSource = QStringLiteral("C:\\Sons\\00001234.mp2");
    ASSERT_TRUE(sons_test::EcritWavFlottant(racine.Natif(ExportCourant().ExportFichierSource),
                                            sons_test::Sinus(440, 0.5, 0.5, 48000)));
    // The bytes are kept so that the source can be compared after the export, not just found to
    // exist.
    const QByteArray son = racine.LitFichier(ExportCourant().ExportFichierSource);
    // With the plain name and ~1 both taken, the copy has to go to ~2, the name the deletion line
    // below must show.
    racine.EcritFichier(QStringLiteral("C:\\Sons\\00001234~1.mp2"), "autre");
    ExportSon(Code);
    EXPECT_EQ(racine.LitFichier(ExportCourant().ExportFichierSource), son);
    EXPECT_EQ(racine.LitFichier(QStringLiteral("C:\\Sons\\00001234~1.mp2")), "autre");
    // Exactly the three files that were there before: the ~2 copy is gone and nothing else was
    // added or lost.
    EXPECT_EQ(Dossier(QStringLiteral("C:\\Sons")),
              QStringList({"00001234.mp2", "00001234.wav", "00001234~1.mp2"}));
    EXPECT_TRUE(TextesLog().contains("Delete (L): C:\\Sons\\00001234~2.mp2"));
    EXPECT_TRUE(racine.Existe(QStringLiteral("C:\\Export\\00001234.wav")));
}

TEST_F(Export, TheRealConverterEncodesTheFormatAndTheCopyIsRemoved) {
    InstalleProcessus(&reel);
    const struct {
        const char *format, *qualite, *fichier, *codec, *frequence;
    } cas[] = {{"0", "5", "00001234.wav", "pcm_s16le", "48000"},
               {"2", "3", "00001234.ogg", "vorbis", "48000"},
               {"5", "0", "00001234.mp2", "mp2", "44100"}};
    // Each turn expects the copy under the plain name 00001234.mp2. That holds because the
    // previous turn removed its own; a leftover would push the next copy to ~1 and break the
    // expected lines.
    for (const auto& c : cas) {
        ListeLog().Vide();
        ExportCourant().ExportFormat = QString::fromLatin1(c.format);
        ExportCourant().ExportQualite = QString::fromLatin1(c.qualite);
        ExportSon(Code);
        const QString cible = "C:\\Export\\" + QString::fromLatin1(c.fichier);
        // The produced file is probed, so codec and rate are judged from what was really written
        // and not from the arguments passed.
        const QString sonde = QString::fromUtf8(sons_test::Ffprobe(racine.Natif(cible)));
        EXPECT_TRUE(sonde.contains(QStringLiteral("\"codec_name\": \"%1\"").arg(c.codec)))
            << sonde.toStdString();
        EXPECT_TRUE(sonde.contains(QStringLiteral("\"sample_rate\": \"%1\"").arg(c.frequence)))
            << sonde.toStdString();
        // The filter keeps the order of the log, so this also checks that the copy is made first
        // and deleted afterwards, with no other copy or deletion between.
        const QStringList attendues = {"File_Copy: " + SourceSon + " >> C:\\Sons\\00001234.mp2 /D",
                                       "Delete (L): C:\\Sons\\00001234.mp2"};
        EXPECT_EQ(TextesLog().filter(QRegularExpression("^(File_Copy|Delete)")), attendues);
    }
    EXPECT_EQ(Dossier(QStringLiteral("C:\\Sons")), QStringList({"00001234.wav"}));
    EXPECT_EQ(Dossier(QStringLiteral("C:\\Log")), QStringList()) << "clean runs leave no error file";
}

// The automation form played by a double: it records its calls, writes the produced file or reports
// errors, or fails as the server can.
struct ConvertisseurTemoin final : ConvertisseurAutomation {
    // Points to the factory's list, because the export owns the converter and may destroy it
    // before the test reads the calls.
    QStringList* appels;
    int32_t echec = 0;
    QWidget* fenetre = nullptr; // the converter's own window, which takes the focus as it converts
    QStringList erreurs;
    QString dossier;
    QStringList fichiers;
    explicit ConvertisseurTemoin(QStringList* a) : appels(a) {}
    void VolumeNormalize(bool v) override { *appels << QStringLiteral("VolumeNormalize=%1").arg(v); }
    void PreserveTags(bool v) override { *appels << QStringLiteral("PreserveTags=%1").arg(v); }
    void DeleteSourceFiles(bool v) override { *appels << QStringLiteral("DeleteSourceFiles=%1").arg(v); }
    void ConvertToFolder(bool v) override { *appels << QStringLiteral("ConvertToFolder=%1").arg(v); }
    void ToFolder(const QString& d) override {
        *appels << "ToFolder=" + d;
        dossier = d;
    }
    void AddFromFile(const QString& f) override {
        *appels << "AddFromFile=" + f;
        fichiers << f;
    }
    QString GetCompressions(int i) override {
        // An index past the end gives an empty name. The list holds no Ogg, AIFF or WMA codec.
        static const QStringList c = {"FLAC", "Wave", "mp3 (Lame)"};
        return i < c.size() ? c[i] : QString();
    }
    void GoConversion(const QString& codec, bool, bool, bool, bool) override;
    // The errors are those handed over at creation, so this answers the same before and after the
    // conversion.
    bool WasConvError() override { return !erreurs.isEmpty(); }
    void GetConversionError(int i, QString& t) override { t = i < erreurs.size() ? erreurs[i] : QString(); }
};

// The factory outlives the converters it creates and keeps what the tests set and read. The
// failure, errors and window are copied into a converter when it is created, so a test must set
// them before it starts the export.
struct FabriqueTemoin final : FabriqueAutomation {
    QStringList appels;
    int32_t echec = 0;   // thrown by GoConversion
    QStringList erreurs; // reported after the conversion
    QWidget* fenetre = nullptr;
    std::unique_ptr<ConvertisseurAutomation> CreeConvertisseur() override {
        auto c = std::make_unique<ConvertisseurTemoin>(&appels);
        c->echec = echec;
        c->fenetre = fenetre;
        c->erreurs = erreurs;
        return c;
    }
    std::unique_ptr<ReglagesMp3Automation> CreeReglagesMp3() override {
        struct Mp3 final : ReglagesMp3Automation {
            QStringList* appels;
            void Set(int32_t d, int32_t f, int32_t a, int32_t b) override {
                *appels << QStringLiteral("Set=%1,%2,%3,%4").arg(d).arg(f).arg(a).arg(b);
            }
        };
        auto m = std::make_unique<Mp3>();
        // The MP3 settings write to the same list as the converter, which lets a test check their
        // order relative to its calls.
        m->appels = &appels;
        return m;
    }
};
// The double stands outside the fixture and cannot reach its temporary root, so
// ExportAutomation::SetUp leaves the address here for GoConversion to write through.
RacineTemporaire* RacineTemoin = nullptr;

// The steps run in the order of a real call: the window takes the focus first, so the focus is
// moved even when the call then throws or reports errors. A file is written only when neither
// happens.
void ConvertisseurTemoin::GoConversion(const QString& codec, bool, bool, bool, bool) {
    *appels << "GoConversion=" + codec;
    if (fenetre) {
        fenetre->show();
        fenetre->activateWindow();
    }
    if (echec) throw ErreurVB(echec, QStringLiteral("automation"));
    if (!erreurs.isEmpty()) return;
    const QString ext = ExtensionCodecAutomation(codec);
    // The output takes the stem of the added file, not the name the export wants:
    // C:\Sons\00001234.mp2 with the Wave codec becomes 00001234 plus that codec's extension in the
    // folder given. The folder must end with a backslash, since none is added.
    for (const QString& f : fichiers)
        RacineTemoin->EcritFichier(dossier + f.section(u'\\', -1).section(u'.', 0, 0) + ext, "converti");
}

// The doubles never write to the registry, so a value read here was put there by the conversion
// code under test.
QString Registre(const QString& nom) {
    QString v;
    Reg_GetValue(RacineUtilisateur, CleCodecsAutomation, nom, v);
    return v;
}

class ExportAutomation : public Export {
protected:
    void SetUp() override {
        Export::SetUp();
        // Nothing is created at this path, and the automation form is declared present, so the
        // conversions of these tests go through the factory's double.
        CheminConvertisseurReglage = QStringLiteral("C:\\Outils\\absent");
        ConvertisseurAutomationPresent = true;
        RacineTemoin = &racine;
        InstalleFabriqueAutomation(&fabrique);
    }
    FabriqueTemoin fabrique;
};

TEST_F(ExportAutomation, TheProducedFileIsMovedOntoTheExportFileWithItsLines) {
    ExportCourant().ExportQualite = QStringLiteral("1");
    // Mode 0 makes the planned name differ from the 00001234.wav that the converter produces.
    // Under mode 4 the two would be the same path and no move would be seen.
    ExportCourant().ExportModeNom = QStringLiteral("0");
    ExportSon(Code);
    const QString cible = QStringLiteral("C:\\Export\\Alpha + Beta - Hello World [Live].wav");
    const QString produit = QStringLiteral("C:\\Export\\00001234.wav");
    // The whole sequence is compared, so an extra or misplaced call fails too. The file added is
    // the temporary copy, not the song's own source.
    EXPECT_EQ(fabrique.appels, QStringList({"VolumeNormalize=0", "PreserveTags=0", "DeleteSourceFiles=0",
                                            "ConvertToFolder=1", "ToFolder=C:\\Export\\",
                                            "AddFromFile=C:\\Sons\\00001234.mp2", "GoConversion=Wave"}));
    EXPECT_EQ(Registre("DMCWaveBits"), "16");
    EXPECT_EQ(Registre("DMCWaveChannels"), "2");
    EXPECT_EQ(Registre("DMCWaveFreq"), "44100");
    // "/D" marks the copy of the source and "/E" the move of the produced file. The temporary copy
    // is deleted last, once the converter has finished with it.
    const QStringList attendues = {"File_Copy: " + SourceSon + " >> C:\\Sons\\00001234.mp2 /D",
                                   "Convert: Created temp file: " + produit,
                                   "File_Copy: " + produit + " >> " + cible + " /E",
                                   "End convert for " + cible, "Delete (L): C:\\Sons\\00001234.mp2"};
    EXPECT_EQ(TextesLog().filter(QRegularExpression("^(File_Copy|Delete|Convert|End)")), attendues);
    EXPECT_EQ(racine.LitFichier(cible), "converti");
    EXPECT_FALSE(racine.Existe(produit)) << "the produced file is moved";
}

TEST_F(ExportAutomation, FormatsWithoutAnAutomationCodecConvertNothingAndMp3SetsItsRate) {
    // Ogg, AIFF and WMA. The converter gets no call at all, yet the temporary copy has been made
    // by then and still has to be removed.
    for (const char* format : {"2", "3", "4"}) {
        ListeLog().Vide();
        fabrique.appels.clear();
        ExportCourant().ExportFormat = QString::fromLatin1(format);
        ExportSon(Code);
        EXPECT_TRUE(fabrique.appels.isEmpty()) << format;
        EXPECT_EQ(TextesLog().filter(QRegularExpression("^(Convert|Delete|End)")),
                  QStringList({"Delete (L): C:\\Sons\\00001234.mp2"}))
            << format;
    }
    fabrique.appels.clear();
    ExportCourant().ExportFormat = QStringLiteral("1");
    ExportCourant().ExportQualite = QStringLiteral("3");
    ExportSon(Code);
    // The rate is set before the first call on the converter itself.
    EXPECT_EQ(fabrique.appels.first(), "Set=320,44100,0,0");
    EXPECT_TRUE(fabrique.appels.contains("GoConversion=mp3 (Lame)"));
    EXPECT_TRUE(racine.Existe(QStringLiteral("C:\\Export\\00001234.mp3")));
}

TEST_F(ExportAutomation, TheServersFailuresAreToldApartAndItsErrorsFramed) {
    // The catalogue's own texts, as they stand.
    const struct {
        int32_t code;
        int message; // "Grabber" number, 0 for none
    } cas[] = {{ErreurAutomationCode::Deconnecte, 25},
               {ErreurAutomationCode::ModuleIntrouvable, 28},
               {ErreurAutomationCode::AccesChemin, 0}};
    // Two of the codes have a message of their own, shown in a dialogue. The third asks nothing
    // and leaves a log line that names the routine.
    for (const auto& c : cas) {
        Dialogues_().questions.clear();
        ListeLog().Vide();
        fabrique.echec = c.code;
        ExportCourant().ExportFormat = QStringLiteral("5");
        ExportSon(Code);
        if (c.message) {
            ASSERT_EQ(Dialogues_().questions.size(), 1) << c.code;
            EXPECT_EQ(Dialogues_().questions[0].texte, TexteMessageNumero("Grabber", c.message));
        } else {
            EXPECT_TRUE(Dialogues_().questions.isEmpty());
            EXPECT_FALSE(TextesLogAvec("FrmSetup:ConvertSonV09").isEmpty());
        }
        EXPECT_TRUE(TextesLogAvec("Created temp file").isEmpty()) << c.code;
        // The temporary copy is removed after each kind of failure, so the error path has to reach
        // the clean-up too.
        EXPECT_FALSE(racine.Existe(QStringLiteral("C:\\Sons\\00001234.mp2")));
    }
    fabrique.echec = 0;
    fabrique.erreurs = {"Codec introuvable", "Fin"};
    ListeLog().Vide();
    ExportSon(Code);
    // Each error stands between two rules of its own length: 17 signs for "Codec introuvable",
    // three for "Fin".
    EXPECT_EQ(
        TextesLog().filter(QRegularExpression("^(Codec|Fin|=+$)")),
        QStringList({"=================", "Codec introuvable", "=================", "===", "Fin", "==="}));
    EXPECT_TRUE(TextesLogAvec("Created temp file").isEmpty());
    // The codec values are in the registry even though the conversion reported errors and produced
    // nothing.
    EXPECT_EQ(Registre("dMCLastCodec"), "Mp2");
    EXPECT_EQ(Registre("DMCMP2BitRate"), "128");
    EXPECT_EQ(Registre("DMCMP2Freq"), "44100");
}

TEST_F(ExportAutomation, AnImportThroughTheAutomationFormWritesItsCodecValuesAndMovesItsOutput) {
    const QString cible = QStringLiteral("C:\\Export\\BNK_01_CRT_02_00001234.mp2");
    ASSERT_TRUE(ConvertSon(44100, SourceSon, cible, true, false));
    EXPECT_EQ(Registre("dMCLastCodec"), "Mp2");
    // An import gets 256 here, where the export in the previous test left 128 for the same codec.
    EXPECT_EQ(Registre("DMCMP2BitRate"), "256");
    EXPECT_EQ(Registre("DMCMP2Channels"), "0");
    EXPECT_EQ(Registre("DMCMP2Freq"), "44100");
    const QString produit = QStringLiteral("C:\\Export\\00001234.mp2");
    // An import makes no temporary copy: the only File_Copy line is the move of the produced file,
    // marked "/B" where an export has "/E".
    EXPECT_EQ(TextesLog().filter(QRegularExpression("^(File_Copy|Convert: Created|End)")),
              QStringList({"Convert: Created temp file: " + produit,
                           "File_Copy: " + produit + " >> " + cible + " /B", "End convert for " + cible}));
    EXPECT_EQ(racine.LitFichier(cible), "converti");

    // Errors: the dashed block, its lines also to the incidents; the target is not touched.
    fabrique.erreurs = {"Fichier illisible"};
    ListeLog().Vide();
    EXPECT_FALSE(ConvertSon(0, SourceSon, QStringLiteral("C:\\Export\\Autre.mp2"), true, false));
    const QString tirets = QStringLiteral("--------------------- Err: Convert ---------------------");
    EXPECT_EQ(TextesLog().filter(QRegularExpression("^(---|Err: Fichier)")),
              QStringList({tirets, "Err: Fichier illisible", tirets}));
    EXPECT_TRUE(TextesIncidents().contains("Err: Fichier illisible"));
    EXPECT_FALSE(racine.Existe(QStringLiteral("C:\\Export\\Autre.mp2")));
}

TEST_F(ExportAutomation, TheFocusGoesBackFromTheConvertersWindowToTheWindowShown) {
    QWidget principale, setup, convertisseur;
    principale.setObjectName(QStringLiteral("principale"));
    setup.setObjectName(QStringLiteral("setup"));
    convertisseur.setObjectName(QStringLiteral("convertisseur"));
    // The three windows are locals of this test, so the pointer to the settings window is saved
    // now and put back at the end, before they are destroyed.
    QWidget* const setupAvant = ::Setup().Fenetre;
    DefinitFenetrePrincipale(&principale);
    ::Setup().Fenetre = &setup;
    fabrique.fenetre = &convertisseur;
    principale.show();
    ExportCourant().ExportFormat = QStringLiteral("5");
    // Showing and activating a window takes effect through events, so a few rounds are processed
    // before the active window is read. With none active, a placeholder name avoids a null
    // pointer.
    const auto active = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QWidget* w = QApplication::activeWindow();
        return w ? w->objectName() : QStringLiteral("(none)");
    };
    enum Etat { Cache, Montre, Reduit };
    // After an export the focus goes to the settings window if it is shown, otherwise to the main
    // one. After an import it goes to the main window even when the settings window is visible. A
    // null name means that neither may receive it.
    const struct {
        bool exportation;
        Etat etatSetup;
        Etat etatPrincipale;
        const char* attendue;
    } cas[] = {{true, Montre, Montre, "setup"},       {true, Cache, Montre, "principale"},
               {true, Reduit, Montre, nullptr},       {true, Cache, Reduit, nullptr},
               {false, Montre, Montre, "principale"}, {false, Montre, Reduit, nullptr}};
    const auto etat = [](QWidget& w, Etat e) {
        if (e == Cache)
            w.hide();
        else if (e == Reduit)
            w.showMinimized();
        else
            w.showNormal();
    };
    for (const auto& c : cas) {
        etat(setup, c.etatSetup);
        etat(principale, c.etatPrincipale);
        // Hidden again on each turn so that the conversion shows and activates it afresh;
        // otherwise the focus might never leave the program's windows and the check would prove
        // nothing.
        convertisseur.hide();
        if (c.exportation)
            ExportSon(Code);
        else
            ConvertSon(44100, SourceSon, QStringLiteral("C:\\Export\\Import.mp2"), true, false);
        // A minimised window is given nothing: the focus stays off the program's two windows.
        const QString a = active();
        if (c.attendue)
            EXPECT_EQ(a, QString::fromLatin1(c.attendue)) << c.exportation << c.etatSetup << c.etatPrincipale;
        else
            EXPECT_TRUE(a != u"setup" && a != u"principale")
                << a.toStdString() << c.exportation << c.etatSetup << c.etatPrincipale;
    }
    // Both globals are released while the windows still exist, so that later tests do not meet
    // dangling pointers.
    DefinitFenetrePrincipale(nullptr);
    ::Setup().Fenetre = setupAvant;
}

TEST_F(Export, AnUnwaitedExportIsWatchedByTheSettingsWindowsTimerWhichRemovesAnEmptyErrorFile) {
    // The next launch will take this number, so it is marked as running beforehand. The timer's
    // first tick then finds the converter still at work.
    const int64_t id = Processus_().dernierId + 1;
    Processus_().enCours.insert(id, true);
    ExportCourant().ExportFormat = QStringLiteral("0");
    // The last argument asks not to wait: the call returns true with the process still running,
    // and the end is left to the timer.
    ASSERT_TRUE(FrmSetupConversion::ConvertSonV13(QStringLiteral("/usr/bin/ffmpeg"), SourceSon,
                                                  QStringLiteral("C:\\Export\\Jingle.mp3"), false));
    SurveillanceConversion& s = SurveillanceFrmSetup();
    // The error file takes the target's stem in the log folder: Jingle.mp3 gives
    // Jingle_Err_Convert.Log.
    EXPECT_EQ(s.FichierErreurConversion, "C:\\Log\\Jingle_Err_Convert.Log");
    EXPECT_EQ(s.ConvertisseurEnCours, "/usr/bin/ffmpeg");
    EXPECT_TRUE(s.Actif());
    // The process is a double and writes nothing, so the empty error file is put there by hand.
    // The timer is also called directly, which spares the test any real delay.
    racine.EcritFichier(s.FichierErreurConversion, {});
    ListeLog().Vide();
    s.TimerConvert_Timer();
    EXPECT_TRUE(s.Actif()) << "the converter still runs";
    EXPECT_TRUE(TextesLogAvec("End export").isEmpty());
    // The converter now counts as finished with exit code 0. The next tick must stop the watch,
    // write the end line and remove the error file, which is empty.
    Processus_().enCours[id] = false;
    Processus_().codesSortie.insert(id, 0);
    s.TimerConvert_Timer();
    EXPECT_FALSE(s.Actif());
    EXPECT_EQ(TextesLogAvec("Planning: End export for "),
              QStringList({"Planning: End export for  |Ouvrelle: "}));
    EXPECT_FALSE(racine.Existe(QStringLiteral("C:\\Log\\Jingle_Err_Convert.Log")));
    EXPECT_FALSE(ConversionTerminee) << "only the main window's watch raises the planning flag";
}

} // namespace
