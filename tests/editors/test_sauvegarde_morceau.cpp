// The song editor's save on a real base of three stations: the stored song record and sound row
// compared byte for byte with images written from the layouts, the complementary keys, the checks, the
// sound put in place (or, when it cannot be, the old one kept), and the guards.

#include "base_morceaux.h"
#include "carts/sons_en_place.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "editors/frm_morceau.h"
#include "editors/numerotation.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "platform/recordmanager/record_manager.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

namespace {

void Pose(QByteArray& image, int position, const QByteArray& texte) {
    image.replace(position - 1, texte.size(), texte);
}

QByteArray Cadre(const QByteArray& texte, int largeur) {
    return texte.leftJustified(largeur, ' ', true);
}

// The new song record as the layout gives each field (today 17/12/2026).
QByteArray MorceauAttendu(const QByteArray& code, const QByteArray& artiste, const QByteArray& titre,
                          const QByteArray& categorie, const QByteArray& voix, const QByteArray& sonorites) {
    QByteArray m(900, ' ');
    Pose(m, 1, code);
    Pose(m, 9, artiste);
    Pose(m, 24, Cadre(titre, 40));
    Pose(m, 69, categorie);
    Pose(m, 79, Cadre(voix, 5));
    Pose(m, 84, Cadre(sonorites, 5));
    Pose(m, 89, "100");
    Pose(m, 101, "000");
    Pose(m, 104, "0000");
    Pose(m, 108, "O");
    Pose(m, 189, "2026");
    Pose(m, 193, "000");
    Pose(m, 206, "N");
    Pose(m, 208, "N");
    Pose(m, 209, "0000000000");
    Pose(m, 259, QByteArray(100, '0'));
    Pose(m, 359, QByteArray(53, 'N'));
    Pose(m, 434, "OO");
    Pose(m, 454, "22222");
    Pose(m, 466, "00");
    Pose(m, 529, "20261217");
    Pose(m, 548, "O");
    Pose(m, 565, "20261217"); // the creation date: the day of entry
    Pose(m, 574, "N");
    Pose(m, 645, "N");
    Pose(m, 693, "N");
    Pose(m, 826, "0");
    Pose(m, 855, QByteArray(2, '\0'));
    Pose(m, 859, QByteArray(2, '\0'));
    Pose(m, 900, "0");
    return m;
}

QByteArray SonAttendu(const QByteArray& code, const QByteArray& lettre, const QByteArray& artiste,
                      const QByteArray& categorie, const QByteArray& titre, const QByteArray& nomArtiste) {
    QByteArray s(150, ' ');
    for (int p : {1, 20, 34, 73})
        Pose(s, p, code);
    for (int p : {9, 28, 42})
        Pose(s, p, lettre);
    Pose(s, 10, Cadre(artiste, 10));
    Pose(s, 29, categorie);
    Pose(s, 43, Cadre(titre, 40).left(30));
    Pose(s, 125, Cadre(titre, 40).mid(30));
    Pose(s, 81, Cadre(nomArtiste, 30));
    Pose(s, 112, "0E");
    Pose(s, 114, QByteArray(7, '\0')); // alignment, then the 32-bit duration 0
    Pose(s, 121, "S");
    return s;
}

class SauvegardeMorceau : public BaseMorceaux {
protected:
    void SetUp() override {
        BaseMorceaux::SetUp();
        LogActif = true;
        AjouteCategorie(QStringLiteral("Rock"), QStringLiteral("100RO"));
        AjouteCategorie(QStringLiteral("Jingles station"), QStringLiteral("JIN01"));
        AjouteMorceau("00000010", "b titre", "100RO", "ART02", "FH", "AE");
        AjouteMorceau("00000012", "alpha", "100RO", "ART09", "H", "E", "Live");
        AjouteMorceau("JIN00001", "Jingle un", "JIN01");
        Dialogues_().questions.clear();
    }

    // The editor in create mode with the entries given.
    FrmMorceau& Saisit(int nature, const QString& categorie, const QString& titre,
                       const QStringList& artistes, const QStringList& sonorites = {"A", "E"},
                       const QStringList& voix = {"H", "F"}, const QString& fichier = {}) {
        FrmMorceau& f = Ouvre(true, fichier);
        Choisit(f, nature, categorie);
        f.TexteTitre->setText(titre);
        CocheCodes(f.ListeArtiste, artistes);
        CocheCodes(f.ListeSonorite, sonorites);
        CocheCodes(f.ListeVoix, voix);
        return f;
    }

    // The bytes stored for the record that begins with the code, read straight from the station's
    // database file.
    QByteArray Stocke(int fichier, int32_t station, const QByteArray& code) {
        const QString nom = NomFichierStation(ContenuTableFichiersBase()[size_t(fichier)], station);
        QProcess sqlite;
        sqlite.start("sqlite3",
                     {"-readonly", racine.Natif(Donnees + nom + ".bt6"), "select hex(img) from rec"});
        EXPECT_TRUE(sqlite.waitForFinished(30000));
        for (const QByteArray& ligne : sqlite.readAllStandardOutput().split('\n')) {
            const QByteArray image = QByteArray::fromHex(ligne.trimmed());
            if (image.startsWith(code)) return image;
        }
        return {};
    }

    // Every database file of the base answers the integrity check.
    void VerifieIntegrite() {
        const QDir dossier(racine.Natif(Donnees));
        for (const QString& nom : dossier.entryList({"*.bt6"})) {
            QProcess sqlite;
            sqlite.start("sqlite3", {dossier.absoluteFilePath(nom), "PRAGMA integrity_check"});
            ASSERT_TRUE(sqlite.waitForFinished(30000));
            EXPECT_EQ(sqlite.readAllStandardOutput().trimmed(), "ok") << nom.toStdString();
        }
    }

    // The complementary keys of the song on a station: type and sub-key, then the text.
    static QStringList Cles(const QString& code, int32_t station) {
        QStringList cles;
        QString cle = code;
        BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 2, 29, station, {});
        while (AppelBTr.Statut == 0 && cle.left(8) == code && cles.size() < 50) {
            const EnregCleMorceau& e = CleMorceauBTr();
            cles << e.Lit(EnregCleMorceau::TypeCle) + e.Lit(EnregCleMorceau::SousCle) + u'|' +
                        e.Lit(EnregCleMorceau::TexteCle).trimmed();
            BTRieve(0, OperationBTr::LectureSuivante, cle, 2, 29, station, {});
        }
        return cles;
    }

    static void AjouteCle(const QString& type, const QString& code, int32_t station) {
        EnregCleMorceau& e = CleMorceauBTr();
        e.Vide();
        e.Ecrit(EnregCleMorceau::TypeCle, type.left(5));
        e.Ecrit(EnregCleMorceau::SousCle, type.mid(5));
        e.Ecrit(EnregCleMorceau::CodeMorceau, code);
        e.Ecrit(EnregCleMorceau::TexteCle, "ancienne");
        QString cle(18, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, 29, station, {});
        ASSERT_EQ(AppelBTr.Statut, 0);
    }

    static QStringList Messages() {
        QStringList m;
        for (const auto& q : Dialogues_().questions)
            m << q.texte;
        return m;
    }

    static int32_t DureeSon(const QString& code) {
        return BaseMorceaux::Enregistrement(26, code, 1).isEmpty()
                   ? -1
                   : MagnetophoneBTr().Lit(EnregMagnetophone::DureeReelle);
    }
};

TEST_F(SauvegardeMorceau, ANewSongIsStoredByteForByteInEveryStation) {
    const QString code = DetermineNouveauCodeMorceau(0);
    ASSERT_EQ(code, "00000013");
    AjouteCle("DUREE00120", code, 2); // left by an older song of that code
    FrmMorceau& f = Saisit(0, "100RO", "  Nouveau titre \\ fin ", {"ART03"});
    f.CommandSave->click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    const QByteArray c = code.toLatin1();
    for (int32_t station = 1; station <= 3; ++station) {
        SCOPED_TRACE(station);
        EXPECT_EQ(Stocke(22, station, c),
                  MorceauAttendu(c, "ART03", "Nouveau titre \\ fin", "100RO", "FH", "AE"));
        EXPECT_EQ(Stocke(26, station, c),
                  SonAttendu(c, "*", "ART03", "100RO", "Nouveau titre \\ fin", "Beta"));
        EXPECT_EQ(Cles(code, station),
                  (QStringList{"DISKSMUSIQ|Nouveau titre \\ fin", "ARTISART03|Nouveau titre \\ fin",
                               "ANNEE2026 |Nouveau titre \\ fin", "VOIX F    |Nouveau titre \\ fin",
                               "VOIX H    |Nouveau titre \\ fin", "SONORA    |Nouveau titre \\ fin",
                               "SONORE    |Nouveau titre \\ fin"}))
            << "in the order written";
    }
    EXPECT_TRUE(f.isVisible()) << "the window stays with its entries";
    EXPECT_EQ(f.TexteTitre->text(), "  Nouveau titre \\ fin ");
    VerifieIntegrite();
}

TEST_F(SauvegardeMorceau, FiveCodesAtMostAndTheFirstArtistOnly) {
    for (const char* v : {"B", "C", "D"})
        AjouteTable("VOIX ", v, QStringLiteral("Voix %1").arg(v));
    for (const char* s : {"B", "C", "D"})
        AjouteTable("SONOR", s, QStringLiteral("Son %1").arg(s));
    FrmMorceau& f = Saisit(0, "100RO", "Six", {"ART02", "ART01"}, {"A", "B", "C", "D", "E", "S"},
                           {"B", "C", "D", "F", "H", "I"});
    f.CommandSave->click();
    const QByteArray m = Stocke(22, 1, "00000013");
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m.mid(8, 5), "ART01") << "Alpha comes first in the list";
    // The lists' order is the labels': Féminine, Homme, Instrumental, Voix B, Voix C, Voix D.
    EXPECT_EQ(m.mid(78, 5), "FHIBC");
    EXPECT_EQ(m.mid(83, 5), "AEBCD");
    EXPECT_EQ(Cles("00000013", 2).filter("VOIX ").size(), 5);
}

TEST_F(SauvegardeMorceau, OtherNaturesKeepNoSonorityNorVoice) {
    FrmMorceau& f = Saisit(1, "JIN01", "Top horaire", {"ART01"});
    f.CommandSave->click();
    EXPECT_TRUE(Messages().isEmpty());
    const QByteArray m = Stocke(22, 3, "JIN00002");
    EXPECT_EQ(m, MorceauAttendu("JIN00002", "ART01", "Top horaire", "JIN01", "", ""));
    EXPECT_EQ(Stocke(26, 3, "JIN00002"),
              SonAttendu("JIN00002", "J", "ART01", "JIN01", "Top horaire", "Alpha"));
    EXPECT_EQ(Cles("JIN00002", 3),
              (QStringList{"DISKSJINGL|Top horaire", "ARTISART01|Top horaire", "ANNEE2026 |Top horaire"}));
}

struct CasControle {
    const char* nom;
    int nature;
    const char* categorie; // "" none selected
    const char* titre;
    QStringList artistes, sonorites, voix;
    const char* message;
};

class ControlesSauvegarde : public SauvegardeMorceau, public ::testing::WithParamInterface<CasControle> {};

TEST_P(ControlesSauvegarde, TheFirstFailingCheckIsShownAndNothingIsWritten) {
    const CasControle& c = GetParam();
    FrmMorceau& f = Ouvre(true);
    f.ComboNature->setCurrentIndex(c.nature);
    f.ComboNature_Click();
    if (*c.categorie) Choisit(f, c.nature, c.categorie);
    f.TexteTitre->setText(c.titre);
    CocheCodes(f.ListeArtiste, c.artistes);
    CocheCodes(f.ListeSonorite, c.sonorites);
    CocheCodes(f.ListeVoix, c.voix);
    f.CommandSave->click();
    ASSERT_EQ(Messages(), QStringList{c.message});
    const auto& q = Dialogues_().questions[0];
    EXPECT_EQ(q.style & 0x70, BoutonsMsg::Critique);
    EXPECT_TRUE(q.style & BoutonsMsg::PremierPlan);
    EXPECT_EQ(q.titre, "Morceau [Création]");
    EXPECT_TRUE(Stocke(22, 1, "00000013").isEmpty());
    EXPECT_TRUE(Stocke(22, 1, "JIN00002").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Tableau, ControlesSauvegarde,
    ::testing::Values(
        CasControle{
            "Categorie", 0, "", "T", {"ART01"}, {"A"}, {"F"}, "Vous devez sélectionner une catégorie"},
        CasControle{"Titre", 0, "100RO", "   ", {"ART01"}, {"A"}, {"F"}, "Vous devez saisir un titre"},
        CasControle{"Artiste", 0, "100RO", "T", {}, {"A"}, {"F"}, "Vous devez sélectionner un artiste"},
        CasControle{"Sonorite",
                    0,
                    "100RO",
                    "T",
                    {"ART01"},
                    {},
                    {"F"},
                    "Vous devez sélectionner au moins une sonorité"},
        CasControle{
            "Voix", 0, "100RO", "T", {"ART01"}, {"A"}, {}, "Vous devez sélectionner au moins une voix"},
        CasControle{"SonoriteAvantVoix",
                    0,
                    "100RO",
                    "T",
                    {"ART01"},
                    {},
                    {},
                    "Vous devez sélectionner au moins une sonorité"}),
    [](const auto& info) { return std::string(info.param.nom); });

// A title the catalogue cannot hold is refused in words, never stored as "?": the message names its
// characters, nothing is written in any station, the box keeps the text with the first of them selected;
// the title changed, the same press creates the song.
TEST_F(SauvegardeMorceau, ATitleBeyondTheCodePageIsRefusedWithItsCharactersNamed) {
    const QString grec = QStringLiteral("Ωδή στη χαρά");
    FrmMorceau& f = Saisit(0, "100RO", grec, {"ART03"});
    f.CommandSave->click();
    ASSERT_EQ(Messages().size(), 1);
    const QString message = Messages().first();
    for (const char* attendu :
         {"« Ω » U+03A9", "« δ » U+03B4", "« ή » U+03AE", "« χ » U+03C7", "« ρ » U+03C1"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(attendu))) << message.toStdString() << " " << attendu;
    EXPECT_TRUE(
        message.startsWith("Le titre contient des caractères que le catalogue ne peut pas enregistrer"));
    EXPECT_EQ(Dialogues_().questions[0].titre, "Morceau [Création]");
    for (int32_t station = 1; station <= 3; ++station)
        EXPECT_TRUE(Stocke(22, station, "00000013").isEmpty()) << station;
    EXPECT_EQ(f.TexteTitre->text(), grec);
    EXPECT_EQ(f.TexteTitre->selectedText(), "Ω");

    // An emoji is one character, named once.
    Dialogues_().questions.clear();
    f.TexteTitre->setText(QStringLiteral("Fête 🎉🎉"));
    f.CommandSave->click();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().contains("« 🎉 » U+1F389."));
    EXPECT_EQ(Messages().first().count("U+"), 1);
    EXPECT_EQ(f.TexteTitre->selectedText(), "🎉");

    Dialogues_().questions.clear();
    f.TexteTitre->setText(QStringLiteral("Ode à la joie"));
    f.CommandSave->click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    EXPECT_EQ(Stocke(22, 2, "00000013").mid(23, 40), Cadre("Ode \xE0 la joie", 40));
    EXPECT_TRUE(TextesLogAvec("Err: Record").isEmpty());
}

TEST_F(SauvegardeMorceau, UpdateModeWithoutATickedTitleIsRefused) {
    FrmMorceau& f = Ouvre(false, Son("C:\\Rec\\n.wav", 0.5));
    Choisit(f, 0, "100RO");
    f.CommandSave->click();
    EXPECT_EQ(Messages(), QStringList{"Vous devez sélectionner un morceau"});
    EXPECT_EQ(Dialogues_().questions[0].titre, "Morceau [Mise-à-jour]");
}

TEST_F(SauvegardeMorceau, TwoPressesMakeTwoSongsAndAPressDuringASaveIsIgnored) {
    LogActif = TraceProcLog = true;
    FrmMorceau& f = Saisit(0, "100RO", "Deux fois", {"ART01"});
    f.CommandSave->click();
    // The deletion of old keys yields: a press there is ignored.
    AjouteCle("DUREE00001", "00000014", 1);
    int pressions = 0;
    Horloge_().DeclencheA(1, [&] {
        ++pressions;
        f.CommandSave->click();
    });
    f.CommandSave->click();
    EXPECT_EQ(pressions, 1);
    EXPECT_FALSE(Stocke(22, 1, "00000013").isEmpty());
    EXPECT_FALSE(Stocke(22, 2, "00000014").isEmpty());
    EXPECT_TRUE(Stocke(22, 1, "00000015").isEmpty()) << "one press, one song";
    EXPECT_EQ(ProceduresTracees({QStringLiteral("FrmMorceau:CommandSave_Click")}).size(), 3)
        << "every press is traced, the one ignored too";
}

// ---- The sound --------------------------------------------------------------------------------------------

TEST_F(SauvegardeMorceau, TheSoundIsCopiedUnderTheCodeAndTheDurationsFollow) {
    // A card file, whose duration the program reads from its frames.
    const QString source = SonCarte("C:\\Rec\\nouveau.s48", 1.5);
    const QByteArray contenu = racine.LitFichier(source);
    FrmMorceau& f = Saisit(0, "100RO", "Avec son", {"ART01"}, {"A"}, {"F"}, source);
    f.CommandSave->click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    const QString cible = DossierMusique + "00000013.s48";
    EXPECT_EQ(racine.LitFichier(cible), contenu);
    EXPECT_FALSE(racine.Existe(source)) << "the source deleted as ticked";
    EXPECT_FALSE(racine.Existe(CopieSonAcote(cible)));
    EXPECT_EQ(TextesLogAvec("File_Copy: "), QStringList{"File_Copy: " + source + " >> " + cible + " /A"});
    EXPECT_EQ(TextesLogAvec("Delete (B): "), QStringList{"Delete (B): " + source});
    EXPECT_TRUE(TextesLogAvec("Delete (A): ").isEmpty()) << "there was no sound before";
    EXPECT_NEAR(DureeSon("00000013"), 1500, 30);
    EXPECT_EQ(Stocke(22, 2, "00000013").mid(103, 4), "0002") << "seconds in every station";
    VerifieIntegrite();
}

TEST_F(SauvegardeMorceau, UpdateModeReplacesTheSoundAndKeepsTheRowsNames) {
    // The song "alpha [Live]" of an artist missing from the list; its sound row names it its own way.
    AjouteSon("00000012", "0", 9000);
    QString cle = "00000012";
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 26, 1, {});
    MagnetophoneBTr().EcritTitre(Cadrer("alpha", {}, 40));
    MagnetophoneBTr().Ecrit(EnregMagnetophone::LibelleArtiste, "Nom stocké");
    BTRieve(0, OperationBTr::MiseAJour, cle, 0, 26, 1, {});
    ASSERT_EQ(AppelBTr.Statut, 0);
    for (const char* type : {"0", "5", "7", "8", "9"})
        AjoutePointeur("00000012", type, "00", "1000");
    const QString cible = DossierMusique + "00000012.s48";
    racine.EcritFichier(cible, "ancien son");
    const QString source = Son("C:\\Rec\\remplace.wav", 0.75);
    const QByteArray contenu = racine.LitFichier(source);

    FrmMorceau& f = Ouvre(false, source);
    f.CheckDeleteSourceFile->setChecked(false);
    Choisit(f, 0, "100RO");
    f.ListeTitre->item(0)->setCheckState(Qt::Checked);
    ASSERT_EQ(FrmMorceau::CodeLigne(f.ListeTitre, 0), "00000012");
    f.CommandSave->click();

    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    EXPECT_EQ(racine.LitFichier(cible), contenu) << "a WAV file under the card's extension, byte for byte";
    EXPECT_EQ(racine.LitFichier(source), contenu) << "unticked: the source stays";
    EXPECT_EQ(TextesLogAvec("Delete (A): "), QStringList{"Delete (A): " + cible});
    EXPECT_FALSE(racine.Existe(cible + ".old"));
    EXPECT_EQ(NombrePointeurs("00000012"), 2) << "kinds 7 and 8 stay";
    EXPECT_GT(DureeSon("00000012"), 0);
    EXPECT_NE(DureeSon("00000012"), 9000) << "measured on the new sound";
    const EnregMagnetophone& son = MagnetophoneBTr();
    EXPECT_EQ(son.Titre().trimmed(), "alpha") << "not the displayed title";
    EXPECT_EQ(son.Lit(EnregMagnetophone::LibelleArtiste).trimmed(), "Nom stocké");
    EXPECT_TRUE(Stocke(22, 1, "00000013").isEmpty()) << "update mode writes no song";
}

TEST_F(SauvegardeMorceau, AFailedCopyKeepsTheOldSoundTheSourceDurationsAndCuePoints) {
    AjouteSon("00000010", "0", 9000);
    AjoutePointeur("00000010", "0", "00", "1000");
    const QString cible = DossierMusique + "00000010.s48";
    racine.EcritFichier(cible, "ancien son");
    const QString source = Son("C:\\Rec\\echoue.wav", 0.5);
    Fautes_().Ajoute(racine.Natif(source), OperationFichier::Copie, 5);
    FrmMorceau& f = Ouvre(false, source);
    Choisit(f, 0, "100RO");
    f.ListeTitre->item(1)->setCheckState(Qt::Checked);
    ASSERT_EQ(FrmMorceau::CodeLigne(f.ListeTitre, 1), "00000010");
    f.CommandSave->click();
    EXPECT_EQ(Messages(), QStringList{"Impossible de recopier le fichier source (" + source + ")"});
    EXPECT_EQ(racine.LitFichier(cible), "ancien son");
    EXPECT_TRUE(racine.Existe(source));
    EXPECT_EQ(DureeSon("00000010"), 9000);
    EXPECT_EQ(NombrePointeurs("00000010"), 1);
    EXPECT_FALSE(racine.Existe(CopieSonAcote(cible)));
}

// A target that cannot be replaced (here a folder stands in its name): the operator is told which file
// and why, and the song keeps what it had.
TEST_F(SauvegardeMorceau, ATargetThatCannotBeReplacedIsNamedAndNothingChanges) {
    AjouteSon("00000010", "0", 9000);
    AjoutePointeur("00000010", "0", "00", "1000");
    const QString cible = DossierMusique + "00000010.s48";
    racine.EcritFichier(cible + "\\garde.txt", "occupé");
    const QString source = Son("C:\\Rec\\bloque.wav", 0.5);
    FrmMorceau& f = Ouvre(false, source);
    Choisit(f, 0, "100RO");
    f.ListeTitre->item(1)->setCheckState(Qt::Checked);
    ASSERT_EQ(FrmMorceau::CodeLigne(f.ListeTitre, 1), "00000010");
    f.CommandSave->click();
    EXPECT_EQ(Messages(), QStringList{"Impossible de supprimer le fichier cible (" + cible + ")"});
    EXPECT_EQ(TextesLogAvec(cible + " not replaced by ").size(), 1) << "the cause, in the log";
    EXPECT_EQ(racine.LitFichier(cible + "\\garde.txt"), "occupé");
    EXPECT_TRUE(racine.Existe(source));
    EXPECT_EQ(DureeSon("00000010"), 9000);
    EXPECT_EQ(NombrePointeurs("00000010"), 1);
    EXPECT_FALSE(racine.Existe(CopieSonAcote(cible)));
}

TEST_F(SauvegardeMorceau, ASongWithoutSoundRowGetsNoCopyAndNoMessage) {
    const QString source = Son("C:\\Rec\\sans.wav", 0.5);
    FrmMorceau& f = Ouvre(false, source);
    Choisit(f, 0, "100RO");
    f.ListeTitre->item(1)->setCheckState(Qt::Checked);
    f.CommandSave->click();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(racine.Existe(source));
    EXPECT_TRUE(TextesLogAvec("File_Copy: ").isEmpty());
}

TEST_F(SauvegardeMorceau, ASourceThatIsTheTargetIsNeitherCopiedNorDeleted) {
    AjouteSon("00000010", "0", 9000);
    const QString cible = Son(DossierMusique + "00000010.s48", 1.0);
    const QByteArray contenu = racine.LitFichier(cible);
    FrmMorceau& f = Ouvre(false, cible);
    Choisit(f, 0, "100RO");
    f.ListeTitre->item(1)->setCheckState(Qt::Checked);
    ASSERT_EQ(FrmMorceau::CodeLigne(f.ListeTitre, 1), "00000010");
    f.CommandSave->click();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(racine.LitFichier(cible), contenu);
    EXPECT_NE(DureeSon("00000010"), 9000) << "the sound in place is measured";
}

struct CasInsertion {
    const char* nom;
    int16_t statut;
    bool sonCopie;
};

class InsertionEchouee : public SauvegardeMorceau, public ::testing::WithParamInterface<CasInsertion> {};

// The second station's song insert fails: the other stations still get the song; a code taken meanwhile
// by another station leaves that song's sound alone.
TEST_P(InsertionEchouee, TheOtherStationsGoOn) {
    int insertions = 0;
    const int16_t statut = GetParam().statut;
    InstalleRecordManagerBTr([&](int16_t operation, char* bloc, char* donnees, int32_t& longueur, char* cle,
                                 int longueurCle, int16_t noCle) -> int16_t {
        if (operation == OperationBTr::Insertion && longueur == 900 && ++insertions == 2) return statut;
        return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
    });
    // The sound the other song of this code already has.
    const QString cible = DossierMusique + "00000013.s48";
    racine.EcritFichier(cible, "son de l'autre morceau");
    const QString source = Son("C:\\Rec\\collision.wav", 0.5);
    const QByteArray contenu = racine.LitFichier(source);
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer, ReponseMsg::Ignorer, ReponseMsg::OK};
    FrmMorceau& f = Saisit(0, "100RO", "Collision", {"ART01"}, {"A"}, {"F"}, source);
    f.CommandSave->click();
    InstalleRecordManagerBTr(nullptr);
    EXPECT_FALSE(Stocke(22, 1, "00000013").isEmpty());
    EXPECT_TRUE(Stocke(22, 2, "00000013").isEmpty());
    EXPECT_TRUE(Stocke(26, 2, "00000013").isEmpty()) << "nothing more for that station";
    EXPECT_TRUE(Cles("00000013", 2).isEmpty());
    EXPECT_FALSE(Stocke(22, 3, "00000013").isEmpty());
    EXPECT_FALSE(Stocke(26, 3, "00000013").isEmpty());
    // (The duration update adds its own key once a sound is in place.)
    EXPECT_EQ(Cles("00000013", 3).mid(0, 5),
              (QStringList{"DISKSMUSIQ|Collision", "ARTISART01|Collision", "ANNEE2026 |Collision",
                           "VOIX F    |Collision", "SONORA    |Collision"}));
    if (GetParam().sonCopie) {
        EXPECT_EQ(racine.LitFichier(cible), contenu);
        EXPECT_FALSE(Messages().contains("Impossible d'attribuer un nouveau code morceau"));
    } else {
        EXPECT_EQ(racine.LitFichier(cible), "son de l'autre morceau");
        EXPECT_TRUE(racine.Existe(source));
        EXPECT_TRUE(Messages().contains("Impossible d'attribuer un nouveau code morceau"))
            << Messages().join('\n').toStdString();
    }
    VerifieIntegrite();
}

INSTANTIATE_TEST_SUITE_P(Tableau, InsertionEchouee,
                         ::testing::Values(CasInsertion{"CodePrisAilleurs", StatutBTr::CleEnDouble, false},
                                           CasInsertion{"ErreurDisque", StatutBTr::ErreurEntreeSortie, true}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
