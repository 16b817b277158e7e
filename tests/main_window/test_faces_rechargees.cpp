// Carts loaded again through their mailboxes on the demo station show their waveform as after the
// start: every cart after the refresh asked by Ctrl+F6, and the carts of a song after a recording into
// its sound (the song update reloads them), then with the take's levels.

#include "audio/pipes_carte.h"
#include "carts/selection_fichier_son.h"
#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/chemins.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "main_window/enregistrement_carte_station.h"
#include "main_window/entretien_timer.h"
#include "main_window/lignes_demarrage.h"
#include "recorder/panneau_enregistreur.h"
#include "state_machine/machine_etats.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <cmath>
#include <map>

namespace {

constexpr QRgb Barre = 0xFF404040;

// What a cart's face shows of its sound.
struct Face {
    bool contour = false, onde = false;
    QImage image;
};

Face FaceDe(int cartouche) {
    const TuileCartouche& t = Tuile(static_cast<int16_t>(cartouche));
    return {t.ShapeProgressBarre.Visible, t.PictureBMPCartouche.Visible, t.PictureBMPCartouche.Image};
}

QString Cellule(int cartouche, int colonne) {
    return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), colonne);
}

// The columns of a waveform whose bar reaches the picture's top edge, out of `sur` columns tried.
int BarresPleines(const QImage& image, int sur) {
    int pleines = 0;
    for (int k = 1; k <= sur; ++k)
        if (image.pixel(image.width() * k / (sur + 1), 0) == Barre) ++pleines;
    return pleines;
}

// The demo station with its bank and one-second sounds; the card's recorder at hand.
class FacesRechargees : public EnregistrementCarteStationTest {
protected:
    FacesRechargees() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("1")};
    }
    // The catalogue carts on the wall with their faces as the start left them.
    std::map<int, Face> FacesChargees() const {
        std::map<int, Face> faces;
        for (int i = 0; i < 32; ++i)
            if (Cellule(i, ColCart::Etat) == u"1" && !Cellule(i, ColCart::Morceau).trimmed().isEmpty())
                faces[i] = FaceDe(i);
        return faces;
    }
    // A key pressed in the shown window, as the operator presses it.
    void Touche(Qt::Key touche, Qt::KeyboardModifiers modificateurs) {
        QWidget* cible = fenetre->focusWidget() ? fenetre->focusWidget() : fenetre.get();
        QKeyEvent appui(QEvent::KeyPress, touche, modificateurs);
        QApplication::sendEvent(cible, &appui);
        QKeyEvent relache(QEvent::KeyRelease, touche, modificateurs);
        QApplication::sendEvent(cible, &relache);
        QApplication::processEvents();
    }
    void Montre() {
        fenetre->resize(1280, 800);
        fenetre->show();
        QApplication::processEvents();
    }
};

// The options of a cart's entry in station 1's first bank.
QString OptionsEnBanque(int cartouche) {
    const QString sousCle = QStringLiteral("CTA") + QChar(u'A' + cartouche % 8) + QChar(u'A' + cartouche / 8);
    QString cle;
    BTRieve(0, OperationBTr::LecturePremier, cle, 0, 29, 1, {});
    while (AppelBTr.Statut == StatutBTr::Succes) {
        const EnregCleMorceau& e = CleMorceauBTr();
        if (e.Lit(EnregCleMorceau::TypeCle) == u"MURAB" && e.Lit(EnregCleMorceau::SousCle) == sousCle)
            return e.Lit(EnregCleMorceau::OptionsCartouche);
        BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 29, 1, {});
    }
    return {};
}

TEST_F(FacesRechargees, CtrlF6ReloadsEveryCartWithTheWaveformItShowedAtStart) {
    ASSERT_TRUE(Charge());
    Montre();
    const std::map<int, Face> avant = FacesChargees();
    ASSERT_GE(avant.size(), 5u) << "the demo bank's songs, jingles, liner and news";
    for (const auto& [i, f] : avant) {
        ASSERT_TRUE(f.onde && f.contour) << i;
        ASSERT_FALSE(f.image.isNull()) << i;
    }

    Touche(Qt::Key_F6, Qt::ControlModifier);
    // The run's lines, those the main timer wrote out meanwhile included.
    const QStringList journal = LignesJournal();
    EXPECT_EQ(journal.filter(QStringLiteral("Keyboard: vbKeyF6 + CtrlDown")).size(), 1);
    EXPECT_EQ(journal.filter(QStringLiteral("Refresh carts")).size(), 1);
    for (const auto& [i, f] : avant) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cellule(i, ColCart::Etat), QStringLiteral("1")) << "reloaded";
        const Face apres = FaceDe(i);
        EXPECT_TRUE(apres.contour) << "the waveform's outline";
        EXPECT_TRUE(apres.onde) << "the waveform";
        EXPECT_EQ(apres.image, f.image) << "the same sound drawn the same";
        // Reloaded as a fresh load stores a cart: the station's Solo default (Solo on unless "Ne pas
        // mettre en solo" is chosen), in the row and in the bank.
        EXPECT_EQ(Cellule(i, ColCart::Solo), QStringLiteral("1"));
        EXPECT_EQ(OptionsEnBanque(i).mid(2, 1), QStringLiteral("1"));
    }
    // On the screen too: the second cart's tone crosses its waveform's middle line.
    const QImage ecran = fenetre->grab().toImage();
    const TuileCartouche& t = Tuile(1);
    const QPoint milieu(TwipsVersPixels(t.PictureCartouche.Left + t.PictureBMPCartouche.Left +
                                        t.PictureBMPCartouche.Width / 2),
                        TwipsVersPixels(t.PictureCartouche.Top + t.PictureBMPCartouche.Top +
                                        t.PictureBMPCartouche.Height / 2));
    EXPECT_EQ(ecran.pixel(milieu), Barre);
}

// A song recorded on the card's record pipe from the null input (a steady tone at half scale, whose
// bars fill the waveform's height): its cart, reloaded by the song update at the stop, shows the take.
class FacesApresEnregistrement : public FacesRechargees {
protected:
    // Records `ms` of the null input into the song placed in the recorder.
    void Enregistre(const QString& code, int ms) {
        EcritLabelRecordCode(code);
        Bouton(11);
        ASSERT_TRUE(PCXPipeIn[0].RecordPret) << "armed";
        Bouton(14);
        ASSERT_TRUE(PCXPipeIn[0].RecordDemarre) << "released";
        Passe(ms);
        Bouton(15);
        ASSERT_FALSE(PCXPipeIn[0].RecordEnCours) << "stopped";
    }
    void Demarre() {
        // The station's sounds written an hour ago, as a station's are: a take never has its sound's date
        // (the test's clock leaves the real one where it was), and its local copy is made anew.
        QDirIterator sons(racine.Racine() + QStringLiteral("/C/Velmora/Sons"), QDir::Files,
                          QDirIterator::Subdirectories);
        const QDateTime avant = QDateTime::currentDateTime().addSecs(-3600);
        while (sons.hasNext()) {
            QFile son(sons.next());
            ASSERT_TRUE(son.open(QIODevice::ReadWrite) &&
                        son.setFileTime(avant, QFileDevice::FileModificationTime))
                << son.fileName().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(ChargeAvecCarte());
        Montre();
    }
    // The wall's cart that holds a song.
    static int CartouchePortant(const QString& code) {
        for (int i = 0; i < 32; ++i)
            if (Cellule(i, ColCart::Morceau) == code) return i;
        return -1;
    }
};

TEST_F(FacesApresEnregistrement, TheCartOfARecordedSongShowsTheTakeAfterTheStop) {
    ASSERT_NO_FATAL_FAILURE(Demarre());
    const QString code = StationDemo::CodeMorceau(0, 2);
    const int cartouche = CartouchePortant(code);
    ASSERT_GE(cartouche, 0) << "the demo bank holds the song";
    const Face avant = FaceDe(cartouche);
    ASSERT_TRUE(avant.onde);
    ASSERT_LT(BarresPleines(avant.image, 8), 8) << "the demo song's shape, not a steady full tone";

    Enregistre(code, 2000);
    EXPECT_EQ(Cellule(cartouche, ColCart::Etat), QStringLiteral("1")) << "reloaded by the song update";
    const Face apres = FaceDe(cartouche);
    EXPECT_TRUE(apres.contour);
    ASSERT_TRUE(apres.onde) << "the take's waveform";
    EXPECT_EQ(BarresPleines(apres.image, 8), 8) << "the steady half-scale tone across the whole face";
    EXPECT_NEAR(Cellule(cartouche, ColCart::Duree).toDouble(), 2000, 100);
}

// A cart of the song redrawn while the take is being written (any change of its state redraws it)
// builds the song's waveform cache from the sound the song still has, and the reload at the stop copies
// the take into the cart's local sound folder, beside the old copy's cache: a take as long as the old
// sound is drawn with the take's levels all the same, from the song's sound and from the new copy.
TEST_F(FacesApresEnregistrement, ATakeAsLongAsTheOldSoundIsDrawnWithItsOwnLevelsFromTheSoundAndItsCopy) {
    ASSERT_NO_FATAL_FAILURE(Demarre());
    const QString code = StationDemo::CodeMorceau(0, 2);
    const int cartouche = CartouchePortant(code);
    ASSERT_GE(cartouche, 0);
    const double dureeAvant = Cellule(cartouche, ColCart::Duree).toDouble();
    ASSERT_GT(dureeAvant, 500);

    EcritLabelRecordCode(code);
    Bouton(11);
    Bouton(14);
    ASSERT_TRUE(PCXPipeIn[0].RecordDemarre);
    // As long as the old sound, on the test's clock; the face redrawn before the last 100 ms.
    const int duree = static_cast<int>(std::lround(dureeAvant / 100)) * 100;
    Passe(duree - 100);
    Voisin<MurCartouches>().AfficherSpectreSpecifique(cartouche, true);
    ASSERT_LT(BarresPleines(FaceDe(cartouche).image, 8), 8) << "still the old sound";
    Passe(100);
    Bouton(15);
    ASSERT_FALSE(PCXPipeIn[0].RecordEnCours);
    ASSERT_NEAR(Cellule(cartouche, ColCart::Duree).toDouble(), dureeAvant, 48) << "a take of the same length";
    const Face apres = FaceDe(cartouche);
    ASSERT_TRUE(apres.onde);
    EXPECT_EQ(BarresPleines(apres.image, 8), 8) << "the take, not the old sound's cache";

    // The recorder emptied, the cart plays the copy the reload made in its local folder: refreshed, it
    // still shows the take.
    EcritLabelRecordCode(QStringLiteral("*"));
    EcritLabelRecordCode(QString());
    Touche(Qt::Key_F6, Qt::ControlModifier);
    ASSERT_FALSE(Cellule(cartouche, ColCart::FichierLocal).isEmpty()) << "the local copy";
    const Face copie = FaceDe(cartouche);
    ASSERT_TRUE(copie.onde);
    EXPECT_EQ(BarresPleines(copie.image, 8), 8) << "the take's local copy, not the old copy's cache";
}

// A cart whose song's server file is gone while the station works from its local copies: it plays
// from its copy, and its face, drawn from the file it plays, never asks whether to remove it.
class SonServeurDisparu : public FacesRechargees {
protected:
    // The first catalogue cart of the wall that has its local copy; -1 none.
    static int CartouchePourvueDeCopie() {
        for (int i = 0; i < 32; ++i)
            if (Cellule(i, ColCart::Etat) == u"1" && !Cellule(i, ColCart::Morceau).trimmed().isEmpty() &&
                !Cellule(i, ColCart::FichierLocal).trimmed().isEmpty())
                return i;
        return -1;
    }
    static bool Supprime(const QString& chemin) {
        const auto natif = CheminNatif(chemin);
        return natif && QFile::remove(*natif);
    }
    int QuestionsSuppression() const {
        int n = 0;
        for (const auto& q : Dialogues_().questions)
            if (q.texte.startsWith(u"Fichier son non trouvé pour la cartouche: ")) ++n;
        return n;
    }
};

TEST_F(SonServeurDisparu, ACartPlayingFromItsLocalCopyIsNeverAskedAbout) {
    ASSERT_TRUE(Charge());
    Montre();
    const int c = CartouchePourvueDeCopie();
    ASSERT_GE(c, 0) << "the demo station copies its sounds locally";
    ASSERT_TRUE(Supprime(Cellule(c, ColCart::Fichier))) << "the server file gone";
    const int avant = QuestionsSuppression();

    Voisin<MachineEtats>().ClickBtnPlayGris(static_cast<int16_t>(c));
    ASSERT_EQ(Cellule(c, ColCart::Etat), QStringLiteral("3")) << "on air from its copy";
    for (int k = 0; k < 20; ++k) {
        horloge.advanceMs(100);
        QApplication::processEvents();
        TimerMain_Timer();
    }
    // Its face drawn again, as a change of its state or a refresh draws it.
    Mur::AfficherSpectreSpecifique(static_cast<int16_t>(c), true);
    EXPECT_EQ(QuestionsSuppression(), avant) << "no question about a cart that plays";
    EXPECT_TRUE(FaceDe(c).onde) << "its waveform, read from its local copy";
}

// Without a copy the question comes, "Non" first; once answered "Non" it is not asked again about the
// same sound, and comes again once the cart holds another.
TEST_F(SonServeurDisparu, ANoHoldsForTheCartUntilItsSoundChanges) {
    ASSERT_TRUE(Charge());
    Montre();
    const int c = CartouchePourvueDeCopie();
    ASSERT_GE(c, 0);
    ASSERT_TRUE(Supprime(Cellule(c, ColCart::Fichier)));
    ASSERT_TRUE(Supprime(Cellule(c, ColCart::FichierLocal)));
    const int avant = QuestionsSuppression();
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    Mur::AfficherSpectreSpecifique(static_cast<int16_t>(c), true);
    ASSERT_EQ(QuestionsSuppression(), avant + 1);
    EXPECT_TRUE(Dialogues_().questions.back().style & BoutonsMsg::DefautBouton2) << "Non is the default";
    EXPECT_EQ(Cellule(c, ColCart::Etat), QStringLiteral("1")) << "kept";

    Mur::AfficherSpectreSpecifique(static_cast<int16_t>(c), true);
    EXPECT_EQ(QuestionsSuppression(), avant + 1) << "the same sound is not asked about again";

    // Another sound in the cart (its file's date as a new load writes it).
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(c), ColCart::DateFichier,
                                TexteDateCartouche(QDateTime(QDate(2026, 12, 24), QTime(10, 0))));
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    Mur::AfficherSpectreSpecifique(static_cast<int16_t>(c), true);
    EXPECT_EQ(QuestionsSuppression(), avant + 2);
}

} // namespace
