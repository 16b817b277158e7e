// Songs dragged from the song list onto the wall of the demo station: the drag runs through the wall's
// drag seam and is dropped on the wall view while its state is held, as the window system would. A song
// dropped on a cart loads it; a drag dropped nowhere leaves no drag value; a cart loaded from the list
// while the list is being filled leaves the listing whole.

#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "conversion/installation_conversion.h"
#include "crochets_cartouches.h"
#include "evenements_test.h"
#include "fixtures/sons_test.h"
#include "foundation/fichiers_settings.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/frm_main.h"
#include "mur_demo.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/selecteur_nature.h"
#include "station/donnees_station.h"
#include "station/etat_fenetre_principale.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/evenements_mur.h"
#include "wall/glisser_deposer.h"

#include <QDrag>
#include <QTreeView>
#include <QTreeWidget>

using namespace evenements_test;

namespace {

class GlisserMorceaux : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        PoseTuiles();
        Mur::OubliePression();
        Mur::OublieGlisser();
        for (int i = 0; i < NbTuiles; ++i) {
            for (ControleTuile* c :
                 {&Tuile(i).LabelCartoucheArtiste, &Tuile(i).LabelCartoucheTitre,
                  &Tuile(i).PictureBMPCartouche, &Tuile(i).ImageCartouche, &Tuile(i).PictureCartouche})
                c->OLEDropMode = 1;
            Tuile(i).LabelCartoucheArtiste.DragMode = 1;
        }
        CrochetsCartouches().VerificationDureeSon = [](const QString&, int32_t& frequence) {
            frequence = 44100;
            return int32_t(1000);
        };
        fenetre = std::make_unique<Frm_Main>();
        CreeControlesColonneGauche(*fenetre);
        fenetre->InitGeneralComposants();
        PanneauDesListes()->ComboNature.SurClick = [] { Listes::ComboNature_Click(); };
        BaseOuverte = true;
        Listes::ReInitData("FrmMain:InitGeneral");
        PanneauDesListes()->ComboNature.DefinitListIndex(0); // "Musique"
    }
    void TearDown() override {
        Mur::ExecuteGlisser = nullptr;
        fenetre.reset();
        MurDemo::TearDown();
    }
    void ListeMusique() {
        QTreeWidget* sources = PanneauDesListes()->ListViewNature;
        ASSERT_EQ(sources->topLevelItemCount(), 1);
        sources->setCurrentItem(sources->topLevelItem(0));
        Listes::ListViewNature_DblClick(0);
    }
    ListeMorceaux& Liste() { return PanneauDesListes()->Liste(0); }
    QStringList Codes() {
        QStringList codes;
        for (int l = 0; l < Liste().Modele().NbLignes(); ++l)
            codes << Liste().Modele().Texte(l, Listes::ColMorceau::Id);
        return codes;
    }
    // Drags the list's row onto the control of cart i.
    void Glisse(int ligne, int i) {
        Liste().DefinitLigneCourante(ligne);
        Mur::ExecuteGlisser = [this, i](QDrag& drag) {
            EXPECT_FALSE(drag.pixmap().isNull()) << "the drag shows its icon";
            EXPECT_EQ(Mur::DragDropCodeMorceau,
                      QString::fromUtf8(drag.mimeData()->data(Mur::TypeGlisser::Morceau)));
            evenements_test::Glisse(vue, *drag.mimeData(), {Centre(i, &TuileCartouche::LabelCartoucheTitre)});
        };
        Listes::ListViewMorceaux_OLEStartDrag(0);
    }

    VueMur vue;
    std::unique_ptr<Frm_Main> fenetre;
};

TEST_F(GlisserMorceaux, ASongDraggedFromTheListOntoACartLoadsIt) {
    ListeMusique();
    ASSERT_EQ(Codes().size(), 3);
    const QString code = Codes().at(1);
    Glisse(1, 2);
    EXPECT_EQ(Cellule(2, ColCart::Morceau), code);
    EXPECT_EQ(Cellule(2, ColCart::Etat), "1");
    EXPECT_TRUE(Mur::DragDropCodeMorceau.isEmpty());
}

TEST_F(GlisserMorceaux, AFileOfTheBrowserDroppedOntoACartLoadsIt) {
    racine.EcritFichier("D:\\Sons\\Autre.mp3", QByteArray(64, '\0'));
    racine.EcritFichier("D:\\Sons\\Jingle Info.wav", QByteArray(64, '\0'));
    PanneauDesListes()->FileListePattern = QStringLiteral("*.wav;*.mp3");
    DemarrageTermine = true;
    Listes::DirListe_Ouvre("D:\\Sons");
    ListeMorceaux& fichiers = PanneauDesListes()->Liste(1);
    ASSERT_EQ(fichiers.Modele().NbLignes(), 2);
    fichiers.DefinitLigneCourante(1);
    Mur::ExecuteGlisser = [this](QDrag& drag) {
        evenements_test::Glisse(vue, *drag.mimeData(), {Centre(2, &TuileCartouche::LabelCartoucheTitre)});
    };
    Listes::ListViewMorceaux_OLEStartDrag(1);
    EXPECT_EQ(Cellule(2, ColCart::Fichier), "D:\\Sons\\Jingle Info.wav");
    EXPECT_EQ(Cellule(2, ColCart::Morceau), "xxxxxxxx");
    EXPECT_EQ(Cellule(2, ColCart::Titre), "Jingle Info");
}

TEST_F(GlisserMorceaux, TaggedFilesOfTheBrowserLoadWithTheTitleAndArtistOfTheirTags) {
    // The one conversion reads the tags, as at the program's start; the files tagged by ffmpeg.
    InstalleConversion();
    racine.CreeDossier("D:\\Sons");
    const QString wav = racine.Natif("D:\\source.wav");
    ASSERT_TRUE(sons_test::EcritWav16(wav, sons_test::Sinus(440, 0.5, 0.5, 44100)));
    ASSERT_TRUE(sons_test::ConvertitFfmpeg(
        wav, racine.Natif("D:\\Sons\\a.mp3"),
        {"-metadata", "title=Été indien", "-metadata", "artist=Joe-Dassin", "-id3v2_version", "3"}));
    ASSERT_TRUE(
        sons_test::ConvertitFfmpeg(wav, racine.Natif("D:\\Sons\\b.wma"),
                                   {"-c:a", "wmav2", "-metadata", "title=Café", "-metadata", "author=Moi"}));
    PanneauDesListes()->FileListePattern = QStringLiteral("*.mp3;*.wma");
    DemarrageTermine = true;
    Listes::DirListe_Ouvre("D:\\Sons");
    ListeMorceaux& fichiers = PanneauDesListes()->Liste(1);
    ASSERT_EQ(fichiers.Modele().NbLignes(), 2);
    // Each row dropped in turn onto cart 2.
    const QStringList attendus = {"D:\\Sons\\a.mp3|Été indien", "D:\\Sons\\b.wma|Café"};
    const QStringList artistes = {"_Artiste=Joe Dassin", "_Artiste=Moi"};
    for (int ligne : {0, 1}) {
        fichiers.DefinitLigneCourante(ligne);
        Mur::ExecuteGlisser = [this](QDrag& drag) {
            evenements_test::Glisse(vue, *drag.mimeData(), {Centre(2, &TuileCartouche::LabelCartoucheTitre)});
        };
        Listes::ListViewMorceaux_OLEStartDrag(1);
        EXPECT_EQ(Cellule(2, ColCart::Fichier) + u'|' + Cellule(2, ColCart::Titre), attendus[ligne]);
        // The artist is kept with the cart's outside sound.
        EXPECT_TRUE(
            racine.LitFichier(NomFichierSettings("_Sons_Exterieurs")).contains(artistes[ligne].toUtf8()) ||
            racine.LitFichier(NomFichierSettings("_Sons_Exterieurs")).contains(artistes[ligne].toLatin1()))
            << artistes[ligne].toStdString();
    }
}

TEST_F(GlisserMorceaux, ADragDroppedNowhereLeavesNoDragValue) {
    ListeMusique();
    Mur::ExecuteGlisser = [](QDrag&) {};
    Liste().DefinitLigneCourante(0);
    Listes::ListViewMorceaux_OLEStartDrag(0);
    EXPECT_TRUE(Mur::DragDropCodeMorceau.isEmpty());
    // The next drop of a file is that file's, not the forgotten song's.
    EXPECT_EQ(Cellule(2, ColCart::Morceau), "");
}

TEST_F(GlisserMorceaux, ACartLoadedFromTheListAtAYieldLeavesTheListingWhole) {
    // Forty more songs of the music category, so that the listing yields after its twentieth row.
    for (int i = 1; i <= 40; ++i) {
        EnregMorceau& m = MorceauBTr();
        m.Vide();
        m.PrepareNouveau(QDate(2026, 1, 1));
        m.Ecrit(EnregMorceau::CodeMorceau, QStringLiteral("%1").arg(20000 + i, 8, 10, QLatin1Char('0')));
        m.Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Ajout %1").arg(i));
        m.Ecrit(EnregMorceau::CodeCategorie, QStringLiteral("00001"));
        m.Ecrit(EnregMorceau::ZonesStations, QStringLiteral("22222"));
        QString cle(8, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, 22, 1, {});
        ASSERT_EQ(AppelBTr.Statut, 0);
    }
    ListeMusique();
    const QStringList attendus = Codes();
    ASSERT_EQ(attendus.size(), 43);
    // The operator drags the first song onto cart 2 while the listing yields.
    Horloge_().DeclencheA(2, [this] { Glisse(0, 2); });
    ListeMusique();
    EXPECT_EQ(Codes(), attendus);
    EXPECT_EQ(Cellule(2, ColCart::Morceau), StationDemo::CodeMorceau(0, 1));
}

} // namespace
