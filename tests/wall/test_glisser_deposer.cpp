// Drag and drop onto the wall view with synthesised drag events: songs from a list, running-order
// lines, files from the sound browser and from the desktop, carts onto carts; the drag state is
// forgotten at the end of every drag.

#include "carts/boite_code_cartouche.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "evenements_test.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/verrous.h"
#include "mur_demo.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"
#include "wall/crochets_mur.h"
#include "wall/evenements_mur.h"
#include "wall/glisser_deposer.h"
#include "wall/voisins_mur.h"

#include <QDrag>
#include <QUrl>

using namespace evenements_test;
using namespace Mur;

namespace {

// Drives the wall view with synthesised drags and checks where the dropped data ends up: the
// tile's cells, the stored bank, the messages shown and the global drag variables. A test builds
// mime data of one kind and hands it to Glisse with a path of points, the last being the drop.
// Tiles start empty and open to drops, and Charge turns one into a loaded tile that refuses songs.
// The drag variables, the locks and the hooks are global, so SetUp starts from a forgotten press
// and drag, and TearDown removes the hooks set here before the base fixture goes.
class Glisser : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        PoseTuiles();
        OubliePression();
        OublieGlisser();
        for (int i = 0; i < NbTuiles; ++i)
            Vide(i);
        // The sound files written by these tests hold nothing but zero bytes, so a duration of
        // 3000 and a rate of 44100 are supplied here rather than read from them.
        CrochetsCartouches().VerificationDureeSon = [](const QString&, int32_t& frequence) {
            frequence = 44100;
            return int32_t(3000);
        };
        code = StationDemo::CodeMorceau(1, 1);
        appels.clear();
    }
    // Some tests install lambdas that capture their own locals by reference. These hooks outlive
    // the test body, so they are cleared here or a later test would call into a dead stack frame.
    void TearDown() override {
        CrochetsMur().DragDropConducteur = nullptr;
        ExecuteGlisser = nullptr;
        CrochetsCartouches().VerificationDureeSon = nullptr;
        OublieGlisser();
        MurDemo::TearDown();
    }
    // The tile as the state handler leaves it: drops of songs and files taken only while empty.
    static void Vide(int i) {
        Mode(i, 1);
        Tuile(i).LabelCartoucheArtiste.DragMode = 1;
    }
    // Sets the drop mode of five controls together: 1 lets them take songs and files, 0 turns
    // these away. The mode alone does not decide: the waveform gets 1 as well and still takes no
    // song.
    static void Mode(int i, int16_t mode) {
        TuileCartouche& t = Tuile(i);
        for (ControleTuile* c : {&t.LabelCartoucheArtiste, &t.LabelCartoucheTitre, &t.PictureBMPCartouche,
                                 &t.ImageCartouche, &t.PictureCartouche})
            c->OLEDropMode = mode;
    }
    // Writing the code label is what loads the cart, and the state cell going to "1" proves it.
    // The drop mode is then set to 0 by hand, as for any tile that is no longer empty, and the
    // calls recorded by the load are dropped. A failed ASSERT leaves only this helper; the calling
    // test runs on.
    void Charge(int i, const QString& codeMorceau) {
        EcritLabelCartoucheCode(i, codeMorceau);
        ASSERT_EQ(Cellule(i, ColCart::Etat), "1");
        Mode(i, 0);
        appels.clear();
    }
    // The caller owns the returned object; the tests wrap it in a unique_ptr at once.
    static QMimeData* Donnees(const QString& type, const QString& texte) {
        auto* d = new QMimeData;
        d->setData(type, texte.toUtf8());
        return d;
    }
    static std::unique_ptr<QMimeData> Fichiers(const QList<QUrl>& urls) {
        auto d = std::make_unique<QMimeData>();
        d->setUrls(urls);
        return d;
    }
    // Test paths are written in Windows form; Natif places them under the temporary root, so the
    // URL names a file that really exists on the machine running the test.
    QUrl Url(const QString& texte) const { return QUrl::fromLocalFile(racine.Natif(texte)); }
    static QStringList Messages() {
        QStringList textes;
        for (const auto& q : Dialogues_().questions)
            textes << q.texte;
        return textes;
    }
    // The bank entry of a wall place ("CTACA"), or "" when none.
    static QString Entree(const QString& sousCle) {
        // An entry begins with its five-character place, followed by the eight-character song
        // code, hence mid(5, 8). The fourth letter is the column and the fifth the row, eight
        // tiles to a row: tile 2 is "CTACA", and tile 9 = 8 + 1 is "CTABB".
        for (const QString& e : Banque())
            if (e.startsWith(sousCle)) return e.mid(5, 8);
        return {};
    }
    VueMur vue;
    QString code;
};

// ---- Songs from a song list ----------------------------------------------------------------------

TEST_F(Glisser, ASongDroppedFromAListLoadsTheCartAndStoresTheBank) {
    // The path first crosses the waveform of cart 9, which takes no song, and ends on the title of
    // cart 2. Refusing the first point must not spoil the drop on the second.
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Morceau, code));
    EXPECT_TRUE(Glisse(
        vue, *d,
        {Centre(9, &TuileCartouche::PictureBMPCartouche), Centre(2, &TuileCartouche::LabelCartoucheTitre)}));
    EXPECT_EQ(Cellule(2, ColCart::Morceau), code);
    EXPECT_EQ(Cellule(2, ColCart::Etat), "1");
    EXPECT_EQ(Entree("CTACA"), code);
    EXPECT_TRUE(DragDropCodeMorceau.isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
}

// Shared by the song suite and the cart suite. The expected result belongs to the suite and not to
// the control: the chrono refuses a song but takes a cart.
struct CasCible {
    const char* nom;
    Membre controle;
    bool pris;
};
class CiblesMorceau : public Glisser, public ::testing::WithParamInterface<CasCible> {};

TEST_P(CiblesMorceau, OnlyTheImageFrameTitleAndArtistOfAnEmptyCartTakeASong) {
    const CasCible& c = GetParam();
    // The image is hidden for the frame case alone, so that the drop at the frame's centre reaches
    // the frame and not the image over it.
    Tuile(8).ImageCartouche.Visible = c.controle != &TuileCartouche::PictureCartouche;
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Morceau, code));
    EXPECT_EQ(Glisse(vue, *d, {Centre(8, c.controle)}), c.pris);
    EXPECT_EQ(Cellule(8, ColCart::Morceau), c.pris ? code : QString());
}

// The waveform is the telling refusal, since Vide gave it drop mode 1 like the four controls that
// accept. The chrono, the play image and the number never had their mode set by the fixture. The
// names become part of the test names, so they must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Controles, CiblesMorceau,
                         ::testing::Values(CasCible{"Title", &TuileCartouche::LabelCartoucheTitre, true},
                                           CasCible{"Artist", &TuileCartouche::LabelCartoucheArtiste, true},
                                           CasCible{"Image", &TuileCartouche::ImageCartouche, true},
                                           CasCible{"Frame", &TuileCartouche::PictureCartouche, true},
                                           CasCible{"Waveform", &TuileCartouche::PictureBMPCartouche, false},
                                           CasCible{"Chrono", &TuileCartouche::LabelCartoucheChrono, false},
                                           CasCible{"PlayImage", &TuileCartouche::ImagePlayGris, false},
                                           CasCible{"Id", &TuileCartouche::LabelIdCartouche, false}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Glisser, ALoadedCartTakesNoSong) {
    const QString autre = StationDemo::CodeMorceau(1, 2);
    // Charge leaves the tile in drop mode 0, so the view turns the song away by itself and the
    // handler's message is not expected from this first drop.
    Charge(0, autre);
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Morceau, code));
    EXPECT_FALSE(Glisse(vue, *d, {Centre(0, &TuileCartouche::LabelCartoucheTitre)}));
    EXPECT_EQ(Cellule(0, ColCart::Morceau), autre);
    // Its image or frame, reached all the same, refuses with the operator told.
    DragDropCodeMorceau = code;
    // Calling the handler directly bypasses the view and its drop mode, which exercises the
    // handler's own check on a loaded cart. The drag code is set by hand because no drag has
    // entered the view.
    Cartouche_OLEDragDrop(ControleDepot::ImageCartouche, 0, *d);
    EXPECT_EQ(Messages(), QStringList{"Ejectez la cartouche avant d'en placer une nouvelle"});
    EXPECT_EQ(Cellule(0, ColCart::Morceau), autre);
    EXPECT_EQ(DragDropCodeMorceau, code) << "the handler leaves the drag to its end";
}

TEST_F(Glisser, ASongOnALockedBankIsRefusedAndForgotten) {
    // Bank 0 is the one shown, and its entries begin with "CTA". The drop reaches the handler,
    // which answers with a message; even so the dragged code must be cleared, or it would stay
    // behind for a later drop.
    VerrousBanques[0] = true;
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Morceau, code));
    Glisse(vue, *d, {Centre(1, &TuileCartouche::LabelCartoucheArtiste)});
    EXPECT_EQ(Messages(), QStringList{"Banque verrouillée"});
    EXPECT_EQ(Cellule(1, ColCart::Morceau), "");
    EXPECT_TRUE(DragDropCodeMorceau.isEmpty());
    EXPECT_TRUE(Banque().isEmpty());
}

TEST_F(Glisser, ADraggedCodeThatIsNoSongLeavesTheCartAsItIs) {
    // Eight x's is the code a cart carries for an outside sound, yet dragged as a song it loads
    // nothing. The code label is checked too, so that the refused text does not stay written on
    // the tile.
    for (const QString& faux : {QStringLiteral("xxxxxxxx"), QStringLiteral("*")}) {
        std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Morceau, faux));
        Glisse(vue, *d, {Centre(1, &TuileCartouche::LabelCartoucheTitre)});
        EXPECT_EQ(Cellule(1, ColCart::Morceau), "") << faux.toStdString();
        EXPECT_EQ(LabelCartoucheCode(1), "") << faux.toStdString();
    }
}

// ---- Sound files ---------------------------------------------------------------------------------

TEST_F(Glisser, AFileDroppedFromTheDesktopLoadsAnOutsideSound) {
    racine.EcritFichier("C:\\Sons\\Bureau\\jingle.wav", QByteArray(4096, '\0'));
    racine.EcritFichier("C:\\Sons\\Bureau\\autre.wav", QByteArray(4096, '\0'));
    const auto d = Fichiers({Url("C:\\Sons\\Bureau\\jingle.wav"), Url("C:\\Sons\\Bureau\\autre.wav")});
    EXPECT_TRUE(Glisse(vue, *d, {Centre(1, &TuileCartouche::LabelCartoucheTitre)}));
    // The cell and the bank hold only the eight x's, which say nothing of which file was dropped.
    // The path is therefore kept apart, in the Fichier column and in the ini file under the cart's
    // place, and in its Windows form although the URL carried the native one.
    EXPECT_EQ(Cellule(1, ColCart::Morceau), "xxxxxxxx");
    EXPECT_EQ(Cellule(1, ColCart::Fichier), "C:\\Sons\\Bureau\\jingle.wav");
    EXPECT_EQ(Entree("CTABA"), "xxxxxxxx");
    EXPECT_EQ(LectureIni(NomFichierSettings("_Sons_Exterieurs"), "MURAB", "CTABA", ""),
              "C:\\Sons\\Bureau\\jingle.wav");
    // Only the first file is taken.
    for (int i = 0; i < NbTuiles; ++i)
        if (i != 1) {
            EXPECT_EQ(Cellule(i, ColCart::Morceau), "") << i;
        }
}

struct CasBureau {
    const char* nom;
    const char* premier; // path text under the root, or a URL with a scheme
    bool importe;
};
class Bureau : public Glisser, public ::testing::WithParamInterface<CasBureau> {};

// A valid local file always stands second in the list. The refused cases thus show that a folder
// or a remote address in first place ends the matter, with no fallback to the next entry and no
// message.
TEST_P(Bureau, OnlyALocalFileFirstInTheListIsImported) {
    racine.EcritFichier("C:\\Sons\\Bureau\\jingle.wav", QByteArray(4096, '\0'));
    const QString premier = QString::fromUtf8(GetParam().premier);
    // Only text with "://" is taken as a complete URL. A path such as "C:\\Sons" has a colon but
    // no "://", so it goes through the temporary root.
    const QUrl url = premier.contains("://") ? QUrl(premier) : Url(premier);
    const auto d = Fichiers({url, Url("C:\\Sons\\Bureau\\jingle.wav")});
    Glisse(vue, *d, {Centre(2, &TuileCartouche::ImageCartouche)});
    EXPECT_EQ(Cellule(2, ColCart::Morceau), GetParam().importe ? "xxxxxxxx" : "");
    EXPECT_TRUE(Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cas, Bureau,
                         ::testing::Values(CasBureau{"LocalFile", "C:\\Sons\\Bureau\\jingle.wav", true},
                                           CasBureau{"FolderFirst", "C:\\Sons\\Bureau", false},
                                           CasBureau{"RemoteFirst", "http://127.0.0.1/jingle.wav", false},
                                           CasBureau{"FtpFirst", "ftp://127.0.0.1/jingle.wav", false}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Glisser, DesktopFilesWhileImportsAreLockedAreRefused) {
    // Option lock 1 is the one that blocks sound imports; the bank itself stays unlocked, so the
    // message must be the import one. The main window is to be brought forward exactly once.
    VerrousOptions[1] = true;
    int activations = 0;
    CrochetsCartouches().ActiveFenetrePrincipale = [&] { ++activations; };
    racine.EcritFichier("C:\\Sons\\Bureau\\jingle.wav", QByteArray(4096, '\0'));
    const auto d = Fichiers({Url("C:\\Sons\\Bureau\\jingle.wav")});
    Glisse(vue, *d, {Centre(2, &TuileCartouche::LabelCartoucheTitre)});
    EXPECT_EQ(Messages(), QStringList{"Import des sons verrouillé"});
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(Cellule(2, ColCart::Morceau), "");
    // TearDown does not clear this hook, and the lambda holds a reference to the local counter, so
    // it has to be removed before the test returns.
    CrochetsCartouches().ActiveFenetrePrincipale = nullptr;
}

TEST_F(Glisser, AFileFromTheSoundBrowserIsImported) {
    racine.EcritFichier("C:\\Sons\\Bureau\\jingle.wav", QByteArray(4096, '\0'));
    // The sound browser sends its path as plain text under its own type, in Windows form, where
    // the desktop sends URLs. Both end in the same cells.
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::FichierSon, "C:\\Sons\\Bureau\\jingle.wav"));
    EXPECT_TRUE(Glisse(vue, *d, {Centre(10, &TuileCartouche::LabelCartoucheArtiste)}));
    EXPECT_EQ(Cellule(10, ColCart::Morceau), "xxxxxxxx");
    EXPECT_EQ(Cellule(10, ColCart::Fichier), "C:\\Sons\\Bureau\\jingle.wav");
    EXPECT_TRUE(DragDropFichierSon.isEmpty());
}

TEST_F(Glisser, ASongDragThatEndedElsewhereLeavesNothingForTheNextDrop) {
    // The song list's drag ends outside the wall.
    ExecuteGlisser = [](QDrag&) {};
    GlisserMorceau(&vue, code);
    EXPECT_TRUE(DragDropCodeMorceau.isEmpty());
    // Even a value left over by a drag the program never saw end is not this drop's.
    DragDropCodeMorceau = code;
    racine.EcritFichier("C:\\Sons\\Bureau\\jingle.wav", QByteArray(4096, '\0'));
    const auto d = Fichiers({Url("C:\\Sons\\Bureau\\jingle.wav")});
    Glisse(vue, *d, {Centre(0, &TuileCartouche::LabelCartoucheTitre)});
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "xxxxxxxx");
}

// ---- Carts and running-order lines ---------------------------------------------------------------

class DepotsCartouche : public Glisser, public ::testing::WithParamInterface<CasCible> {};

TEST_P(DepotsCartouche, ACartDroppedOnAnEmptyPlaceMovesThere) {
    const CasCible& c = GetParam();
    const QString chanson = StationDemo::CodeMorceau(1, 2);
    Charge(8, chanson);
    Tuile(9).ImageCartouche.Visible = c.controle != &TuileCartouche::PictureCartouche;
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Cartouche, "8"));
    // The path starts on the source cart, passes over cart 0 and ends on cart 9. Only the last
    // point may decide the target.
    EXPECT_EQ(Glisse(vue, *d,
                     {Centre(8, &TuileCartouche::LabelCartoucheTitre),
                      Centre(0, &TuileCartouche::LabelCartoucheArtiste), Centre(9, c.controle)}),
              c.pris);
    EXPECT_EQ(Cellule(9, ColCart::Morceau), c.pris ? chanson : QString());
    EXPECT_EQ(Cellule(8, ColCart::Morceau), c.pris ? QString() : chanson);
    EXPECT_EQ(Entree("CTABB"), c.pris ? chanson : QString());
    // The source is reset to -1, as 0 is a valid tile. After a refused drop it still reads 8,
    // because Glisse plays only the view's side and the code that started a drag is what clears
    // it.
    EXPECT_EQ(DragDropCartoucheSource, c.pris ? -1 : 8) << "a refused drop leaves the drag to its end";
}

// Carts are accepted on more controls than songs are: the chrono, the play image and the armed
// number take them too. The waveform and the number label refuse both kinds.
INSTANTIATE_TEST_SUITE_P(Controles, DepotsCartouche,
                         ::testing::Values(CasCible{"Chrono", &TuileCartouche::LabelCartoucheChrono, true},
                                           CasCible{"PlayImage", &TuileCartouche::ImagePlayGris, true},
                                           CasCible{"ArmedNumber", &TuileCartouche::LabelNoCartoucheArmee,
                                                    true},
                                           CasCible{"Image", &TuileCartouche::ImageCartouche, true},
                                           CasCible{"Frame", &TuileCartouche::PictureCartouche, true},
                                           CasCible{"Title", &TuileCartouche::LabelCartoucheTitre, true},
                                           CasCible{"Artist", &TuileCartouche::LabelCartoucheArtiste, true},
                                           CasCible{"Waveform", &TuileCartouche::PictureBMPCartouche, false},
                                           CasCible{"Id", &TuileCartouche::LabelIdCartouche, false}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Glisser, ACartDraggedOntoAnotherSwapsThemWithTheirBankEntries) {
    const QString a = StationDemo::CodeMorceau(1, 1), b = StationDemo::CodeMorceau(1, 2);
    Charge(0, a);
    Charge(8, b);
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Cartouche, "0"));
    // Cart 8 is loaded and in drop mode 0, yet its chrono takes the cart: that mode holds back
    // songs and files, not a cart dropped here. Cells and bank entries must both be exchanged, or
    // the wall and the stored bank would disagree.
    EXPECT_TRUE(Glisse(
        vue, *d,
        {Centre(0, &TuileCartouche::LabelCartoucheTitre), Centre(8, &TuileCartouche::LabelCartoucheChrono)}));
    EXPECT_EQ(Cellule(0, ColCart::Morceau), b);
    EXPECT_EQ(Cellule(8, ColCart::Morceau), a);
    EXPECT_EQ(Entree("CTAAA"), b);
    EXPECT_EQ(Entree("CTAAB"), a);
    EXPECT_EQ(DragDropCartoucheSource, -1);
    EXPECT_EQ(DragDropCartoucheCible, -1);
}

TEST_F(Glisser, ACartDroppedOnItsOwnTileMovesNothing) {
    Charge(2, code);
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Cartouche, "2"));
    // Source and target are both 2. Treating this as a swap or a move could empty the cart, so the
    // cell and the bank entry are checked, and the drag must still be forgotten.
    Glisse(vue, *d,
           {Centre(2, &TuileCartouche::LabelCartoucheTitre), Centre(2, &TuileCartouche::ImagePlayGris)});
    EXPECT_EQ(Cellule(2, ColCart::Morceau), code);
    EXPECT_EQ(Entree("CTACA"), code);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(DragDropCartoucheSource, -1);
}

TEST_F(Glisser, ATitlePressAndMoveDragsTheCartAndTheNextDragStartsAfresh) {
    const QString a = StationDemo::CodeMorceau(1, 1), b = StationDemo::CodeMorceau(1, 2);
    Charge(1, a);
    Charge(2, b);
    // The drag runs inside the press-and-move; the test plays the window system's part.
    QList<QPointF> chemin;
    // Stands in for the blocking run of the drag, and is called from within the MouseMove below.
    // It reads chemin by reference, so the path must be filled in before each press and move.
    ExecuteGlisser = [&](QDrag& drag) {
        EXPECT_TRUE(drag.mimeData()->hasFormat(TypeGlisser::Cartouche));
        EXPECT_FALSE(drag.pixmap().isNull());
        Glisse(vue, *drag.mimeData(), chemin);
    };
    // Dropped on a waveform: nothing moves, and the drag's cart is forgotten at its end.
    chemin = {Centre(1, &TuileCartouche::LabelCartoucheTitre),
              Centre(9, &TuileCartouche::PictureBMPCartouche)};
    Souris(vue, QEvent::MouseButtonPress, Centre(1, &TuileCartouche::LabelCartoucheTitre), Qt::LeftButton);
    Souris(vue, QEvent::MouseMove, Centre(1, &TuileCartouche::LabelCartoucheTitre) + QPointF(20, 0),
           Qt::LeftButton);
    EXPECT_EQ(Cellule(1, ColCart::Morceau), a);
    EXPECT_EQ(Cellule(9, ColCart::Morceau), "");
    // The waveform refused the drop, so no drop handler reset the source. It is -1 here because
    // the code that started the drag clears it once the run returns.
    EXPECT_EQ(DragDropCartoucheSource, -1);
    // The next drag, from cart 2, swaps cart 2.
    chemin = {Centre(2, &TuileCartouche::LabelCartoucheArtiste),
              Centre(10, &TuileCartouche::LabelCartoucheChrono)};
    Souris(vue, QEvent::MouseButtonPress, Centre(2, &TuileCartouche::LabelCartoucheArtiste), Qt::LeftButton);
    Souris(vue, QEvent::MouseMove, Centre(2, &TuileCartouche::LabelCartoucheArtiste) + QPointF(0, 20),
           Qt::LeftButton);
    // Cart 10 was empty, so the exchange leaves cart 2 empty. Had the source of the first drag
    // survived, cart 1 would have moved instead.
    EXPECT_EQ(Cellule(10, ColCart::Morceau), b);
    EXPECT_EQ(Cellule(2, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(1, ColCart::Morceau), a);
}

TEST_F(Glisser, AnArmedCartsArtistIsNoDragSourceButItsTitleIs) {
    int drags = 0;
    ExecuteGlisser = [&](QDrag&) { ++drags; };
    // SetUp gave the artist label drag mode 1; 0 withdraws it as a drag source. The title's mode
    // is left untouched, so a move of 30 pixels starts a drag from the title only.
    Tuile(0).LabelCartoucheArtiste.DragMode = 0;
    const QPointF artiste = Centre(0, &TuileCartouche::LabelCartoucheArtiste);
    Souris(vue, QEvent::MouseButtonPress, artiste, Qt::LeftButton);
    Souris(vue, QEvent::MouseMove, artiste + QPointF(30, 0), Qt::LeftButton);
    Souris(vue, QEvent::MouseButtonRelease, artiste + QPointF(30, 0), Qt::LeftButton);
    EXPECT_EQ(drags, 0);
    // A small move is still a click.
    const QPointF titre = Centre(0, &TuileCartouche::LabelCartoucheTitre);
    Souris(vue, QEvent::MouseButtonPress, titre, Qt::LeftButton);
    Souris(vue, QEvent::MouseMove, titre + QPointF(1, 0), Qt::LeftButton);
    EXPECT_EQ(drags, 0);
    // The button is still down from the press above, so the distance counts from that press: 1
    // pixel started nothing, 30 pixels start exactly one drag.
    Souris(vue, QEvent::MouseMove, titre + QPointF(30, 0), Qt::LeftButton);
    EXPECT_EQ(drags, 1);
}

TEST_F(Glisser, ARunningOrderLineGoesToTheRunningOrderWhateverItPassedOver) {
    QList<int16_t> vus;
    CrochetsMur().DragDropConducteur = [&](int16_t i) { vus << i; };
    // The text holds the song code on its first line and the key of the running-order line on its
    // second.
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Conducteur, code + "\nK1"));
    EXPECT_TRUE(Glisse(vue, *d,
                       {Centre(0, &TuileCartouche::LabelCartoucheTitre),
                        Centre(8, &TuileCartouche::LabelNoCartoucheArmee)}));
    EXPECT_EQ(vus, QList<int16_t>{8});
    // With the hook installed, the code and key are still set after the drop, for the running
    // order to use. The wall forgets them only when it loads the line itself, as the next test
    // shows.
    EXPECT_EQ(DragDropCodeConducteur, code);
    EXPECT_EQ(DragDropCleConducteur, "K1");
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "") << "no move";
}

TEST_F(Glisser, WithoutTheRunningOrderTheWallLoadsTheLineItself) {
    const QString autre = StationDemo::CodeMorceau(1, 2);
    Charge(9, autre);
    // Cart 1 is empty and cart 9 holds a song. The code and key are forgotten after both drops,
    // whether or not the line was loaded.
    for (int i : {1, 9}) {
        std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Conducteur, code + "\nK7"));
        Glisse(vue, *d, {Centre(i, &TuileCartouche::LabelCartoucheChrono)});
        EXPECT_TRUE(DragDropCodeConducteur.isEmpty());
        EXPECT_TRUE(DragDropCleConducteur.isEmpty());
    }
    EXPECT_EQ(Cellule(1, ColCart::Morceau), code);
    EXPECT_EQ(Cellule(1, ColCart::CleConducteur), "K7");
    // A cart that holds a song keeps it, and the line's key is not put on it.
    EXPECT_EQ(Cellule(9, ColCart::Morceau), autre);
    EXPECT_EQ(Cellule(9, ColCart::CleConducteur), "");
    // On a locked bank nothing is loaded.
    VerrousBanques[0] = true;
    std::unique_ptr<QMimeData> d(Donnees(TypeGlisser::Conducteur, code + "\nK8"));
    Glisse(vue, *d, {Centre(2, &TuileCartouche::LabelCartoucheChrono)});
    EXPECT_EQ(Cellule(2, ColCart::Morceau), "");
    // This single message also shows that the earlier drop on the loaded cart 9 was turned away
    // without telling the operator.
    EXPECT_EQ(Messages(), QStringList{"Banque verrouillée"});
}

TEST_F(Glisser, DataOfNoKnownKindIsLeftAlone) {
    // Plain text has none of the drag types and no URL, so the view must not accept it even over
    // an empty title that would take a song.
    QMimeData d;
    d.setText("du texte");
    EXPECT_FALSE(Glisse(vue, d, {Centre(0, &TuileCartouche::LabelCartoucheTitre)}));
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "");
}

} // namespace
