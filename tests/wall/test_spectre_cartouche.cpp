// A cart face's graphic part redrawn from the cart's row: waveform from the cache, intro view,
// outline, the colours by state and the question for a missing sound file.

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_sans_operateur.h"
#include "state_machine/machine_espion.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/spectre_cartouche.h"
#include "wall/voisins_mur.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace {

constexpr uint32_t FondArme = 0x306ABA;
constexpr uint32_t FondCharge = 0x3AB195;

QByteArray Trames(int n, uint16_t niveau) {
    QByteArray son;
    for (int i = 0; i < n; ++i) {
        QByteArray trame(768, '\0');
        trame[763] = trame[766] = static_cast<char>(niveau >> 8);
        trame[764] = trame[767] = static_cast<char>(niveau & 0xFF);
        son += trame;
    }
    return son;
}

class SpectreCartouche : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralTableurCartouches();
        racine.EcritFichier("C:\\Sons\\00012345.s48", Trames(100, 32768)); // 2.4 s at half level
        TuileCartouche& t = Tuile(Cart);
        t.PictureBMPCartouche.Width = 3000; // 200 x 31 pixels
        t.PictureBMPCartouche.Height = 465;
        t.PictureBMPCartouche.BackColor = FondCharge;
        Charge("C:\\Sons\\00012345.s48", "2400", "1");
        t.LabelCartoucheTitre.Caption = "Mon titre";
    }
    static void Charge(const QString& fichier, const QString& duree, const QString& etat) {
        Tableur().DefinitTextMatrix(Cart + 1, ColCart::Fichier, fichier);
        Tableur().DefinitTextMatrix(Cart + 1, ColCart::Duree, duree);
        Tableur().DefinitTextMatrix(Cart + 1, ColCart::Etat, etat);
    }
    static QRgb Pixel(const ControleTuile& p, int x, int y) { return p.Image.pixel(x, y); }

    static constexpr int16_t Cart = 9; // B2
};

TEST_F(SpectreCartouche, TheWaveformIsDrawnFromTheCacheAndShown) {
    TuileCartouche& t = Tuile(Cart);
    t.ShapeProgressBarre.Visible = false;
    ProgressionAffichee[Cart] = 50;
    ProgressionAfficheeIntro[Cart] = 20;
    Mur::AfficherSpectreSpecifique(Cart, true);
    EXPECT_TRUE(racine.Existe("C:\\Sons\\00012345.gpx"));
    EXPECT_TRUE(t.PictureBMPCartouche.Visible);
    EXPECT_TRUE(t.ShapeProgressBarre.Visible);
    EXPECT_FALSE(t.PictureBMPCartoucheIntro.Visible);
    ASSERT_EQ(t.PictureBMPCartouche.Image.size(), QSize(200, 31));
    // Level 50 on 31 pixels: 16 pixels either side of the middle, the whole height.
    EXPECT_EQ(Pixel(t.PictureBMPCartouche, 100, 0), CouleurQt(0x404040).rgb());
    EXPECT_EQ(Pixel(t.PictureBMPCartouche, 0, 15), CouleurQt(FondCharge).rgb());
    EXPECT_EQ(ProgressionAffichee[Cart], 0);
    EXPECT_EQ(ProgressionAfficheeIntro[Cart], 0);
    EXPECT_EQ(t.PictureBMPCartoucheIntro.Width, t.PictureBMPCartouche.Width);
    EXPECT_EQ(t.PictureBMPCartoucheIntro.BackColor, FondCharge);
}

TEST_F(SpectreCartouche, AnArmedCartsBarsStandOutFromItsBackground) {
    TuileCartouche& t = Tuile(Cart);
    t.PictureBMPCartouche.BackColor = FondArme;
    Charge("C:\\Sons\\00012345.s48", "2400", "2");
    Mur::AfficherSpectreSpecifique(Cart, true);
    const QRgb barre = Pixel(t.PictureBMPCartouche, 100, 15);
    EXPECT_NE(barre, CouleurQt(FondArme).rgb());
    EXPECT_NE(barre, CouleurQt(0x404040).rgb());
    EXPECT_EQ(Pixel(t.PictureBMPCartouche, 0, 15), CouleurQt(FondArme).rgb());
}

TEST_F(SpectreCartouche, AnEmptyCartHidesBothPicturesAndAsksNothing) {
    const struct {
        const char* fichier;
        const char* duree;
    } cas[] = {{"", "2400"}, {"  ", "2400"}, {"C:\\Sons\\00012345.s48", "0"}, {"C:\\Sons\\absent.s48", ""}};
    for (const auto& c : cas) {
        TuileCartouche& t = Tuile(Cart);
        t.PictureBMPCartouche.Visible = t.PictureBMPCartoucheIntro.Visible = true;
        t.ShapeProgressBarre.Visible = true;
        ProgressionAffichee[Cart] = 5;
        Charge(c.fichier, c.duree, "1");
        Mur::AfficherSpectreSpecifique(Cart, true);
        EXPECT_FALSE(t.PictureBMPCartouche.Visible) << c.fichier;
        EXPECT_FALSE(t.PictureBMPCartoucheIntro.Visible);
        EXPECT_TRUE(t.ShapeProgressBarre.Visible);
        EXPECT_EQ(ProgressionAffichee[Cart], 0);
    }
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(SpectreCartouche, TheIntroViewSpreadsTheFramesUpToTheIntroPoint) {
    TuileCartouche& t = Tuile(Cart);
    // Loud first half, quiet second half.
    racine.EcritFichier("C:\\Sons\\intro.s48", Trames(50, 65535) + Trames(50, 655));
    Charge("C:\\Sons\\intro.s48", "2400", "1");
    Tableur().DefinitTextMatrix(Cart + 1, ColCart::IntroPos, "1200");
    Mur::AfficherSpectreSpecifique(Cart, true);
    ControleTuile& intro = t.PictureBMPCartoucheIntro;
    EXPECT_FALSE(intro.Visible);
    ASSERT_EQ(intro.Image.size(), QSize(200, 31));
    // 50 frames over the whole width: loud to the right edge, in the intro colour.
    EXPECT_EQ(Pixel(intro, 190, 2), CouleurQt(0x425755).rgb());
    EXPECT_EQ(Pixel(t.PictureBMPCartouche, 190, 2), CouleurQt(FondCharge).rgb());

    // No intro point: the view keeps its drawing.
    intro.Image.fill(Qt::white);
    Tableur().DefinitTextMatrix(Cart + 1, ColCart::IntroPos, "0");
    Mur::AfficherSpectreSpecifique(Cart, true);
    EXPECT_EQ(Pixel(intro, 100, 15), QColor(Qt::white).rgb());

    // An intro point past the end: the whole sound on the left part of the view.
    Tableur().DefinitTextMatrix(Cart + 1, ColCart::IntroPos, "4800");
    Mur::AfficherSpectreSpecifique(Cart, true);
    EXPECT_EQ(Pixel(intro, 40, 2), CouleurQt(0x425755).rgb());
    EXPECT_EQ(Pixel(intro, 150, 15), CouleurQt(FondCharge).rgb());
}

TEST_F(SpectreCartouche, AMissingSoundFileAsksWhetherToRemoveTheCart) {
    CaptionFenetrePrincipale = "Rotalier";
    QList<int16_t> ejectees;
    MachineEspion machine;
    machine.Installe();
    machine.surEjecter = [&](int16_t c) { ejectees << c; };
    TuileCartouche& t = Tuile(Cart);
    t.PictureBMPCartouche.Visible = true;
    Charge("C:\\Sons\\absent.s48", "2400", "1");
    // "Non", then the same sound drawn again (no question: the answer holds), then another sound in
    // the cart (its file's date changed) answered "Oui".
    for (const auto& [reponse, autreSon] :
         {std::pair{ReponseMsg::Non, false}, std::pair{0, false}, std::pair{ReponseMsg::Oui, true}}) {
        if (reponse) Dialogues_().reponsesMsg.push_back(reponse);
        if (autreSon) Tableur().DefinitTextMatrix(Cart + 1, ColCart::DateFichier, "24/12/2026 10:00:00");
        ProgressionAffichee[Cart] = 9;
        Mur::AfficherSpectreSpecifique(Cart, true);
        EXPECT_EQ(ProgressionAffichee[Cart], 0);
        EXPECT_TRUE(t.PictureBMPCartouche.Visible);
        EXPECT_TRUE(t.PictureBMPCartouche.Image.isNull());
    }
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_TRUE(Dialogues_().questions[0].style & BoutonsMsg::DefautBouton2) << "Non, which keeps the cart";
    const auto& q = Dialogues_().questions[0];
    EXPECT_EQ(q.texte,
              "Fichier son non trouvé pour la cartouche: B2: Mon titre\r\n\r\nVoulez-vous supprimer la "
              "cartouche ?");
    EXPECT_EQ(q.titre, "Rotalier");
    EXPECT_EQ(q.style & 0xFF, BoutonsMsg::OuiNon | BoutonsMsg::Exclamation);
    EXPECT_EQ(ejectees, QList<int16_t>{Cart});
}

TEST_F(SpectreCartouche, HidingTheFaceHidesOutlineAndPictures) {
    TuileCartouche& t = Tuile(31);
    ProgressionAfficheeIntro[31] = 7;
    Mur::AfficherSpectreSpecifique(31, false);
    EXPECT_FALSE(t.ShapeProgressBarre.Visible);
    EXPECT_FALSE(t.PictureBMPCartouche.Visible);
    EXPECT_FALSE(t.PictureBMPCartoucheIntro.Visible);
    EXPECT_EQ(ProgressionAfficheeIntro[31], 0);
}

// The main window while it starts: the removal question waits for the start's end, asked once for each
// cart, and only about a sound still missing then.
class FenetreQuiDemarre final : public FrmMainMur {
public:
    bool DemarrageEnCours() override { return enCours; }
    bool enCours = true;
};

TEST_F(SpectreCartouche, TheQuestionsTheStartMeetsAreAskedOnceItHasEnded) {
    FenetreQuiDemarre fenetre;
    SurchargeVoisin<FrmMainMur>(&fenetre);
    constexpr int16_t Autre = 10;
    Charge("C:\\Sons\\absent.s48", "2400", "1");
    Tableur().DefinitTextMatrix(Autre + 1, ColCart::Fichier, "C:\\Sons\\plus-tard.s48");
    Tableur().DefinitTextMatrix(Autre + 1, ColCart::Duree, "2400");
    Tableur().DefinitTextMatrix(Autre + 1, ColCart::Etat, "1");
    for (int i = 0; i < 2; ++i) {
        Mur::AfficherSpectreSpecifique(Cart, true);
        Mur::AfficherSpectreSpecifique(Autre, true);
    }
    EXPECT_TRUE(Dialogues_().questions.isEmpty()) << "none during the start";
    // The other cart's sound is there by the end of the start.
    racine.EcritFichier("C:\\Sons\\plus-tard.s48", Trames(100, 32768));
    fenetre.enCours = false;
    Dialogues_().reponsesMsg.push_back(ReponseMsg::Non);
    Mur::DemandeSuppressionsRetenues();
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.startsWith(
        QString::fromUtf8("Fichier son non trouvé pour la cartouche: B2: Mon titre")));
    EXPECT_TRUE(Tuile(Autre).PictureBMPCartouche.Visible) << "drawn once its sound is found";
    EXPECT_FALSE(Tuile(Autre).PictureBMPCartouche.Image.isNull());
    Mur::DemandeSuppressionsRetenues();
    EXPECT_EQ(Dialogues_().questions.size(), 1) << "asked once";
    SurchargeVoisin<FrmMainMur>(nullptr);
}

// Met by work started from outside (a remote command, a contact), the question is not asked inside it:
// it is asked on a later turn of the event loop, once that work is over, one question at a time.
TEST_F(SpectreCartouche, AQuestionMetByWorkFromOutsideIsAskedOnceThatWorkIsOver) {
    constexpr int16_t Autre = 10;
    Charge("C:\\Sons\\absent.s48", "2400", "1");
    Tableur().DefinitTextMatrix(Autre + 1, ColCart::Fichier, "C:\\Sons\\absent-aussi.s48");
    Tableur().DefinitTextMatrix(Autre + 1, ColCart::Duree, "2400");
    Tableur().DefinitTextMatrix(Autre + 1, ColCart::Etat, "1");
    int ouvertes = 0, auPlus = 0;
    Dialogues_().reponsesMsg = {ReponseMsg::Non, ReponseMsg::Non};
    Dialogues_().pendantQuestion = [&](const DialoguesFactices::Question&) {
        ++ouvertes;
        auPlus = std::max(auPlus, ouvertes);
        // The wait lets the event loop run, and the other cart is drawn again meanwhile.
        if (Dialogues_().questions.size() == 1) Mur::AfficherSpectreSpecifique(Autre, true);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        --ouvertes;
    };
    {
        SansOperateur distant;
        Mur::AfficherSpectreSpecifique(Cart, true);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(Dialogues_().questions.isEmpty()) << "not while the work runs";
    }
    // Waits for the questions' turn (the bound only ends a failing test).
    QElapsedTimer borne;
    borne.start();
    while (Dialogues_().questions.size() < 2 && borne.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains(QStringLiteral("cartouche: B2: ")));
    EXPECT_TRUE(Dialogues_().questions[1].texte.contains(QStringLiteral("cartouche: B3: ")));
    EXPECT_EQ(auPlus, 1) << "one question at a time";
}

// The station goes on while the question is open: a cart that holds another sound by the answer is not
// the one asked about, and "Oui" ejects nothing.
TEST_F(SpectreCartouche, AnAnswerToACartThatChangedMeanwhileIsNotApplied) {
    QList<int16_t> ejectees;
    MachineEspion machine;
    machine.Installe();
    machine.surEjecter = [&](int16_t c) { ejectees << c; };
    Charge("C:\\Sons\\absent.s48", "2400", "1");
    Dialogues_().reponsesMsg.push_back(ReponseMsg::Oui);
    Dialogues_().pendantQuestion = [&](const DialoguesFactices::Question&) {
        Tableur().DefinitTextMatrix(Cart + 1, ColCart::Fichier, "C:\\Sons\\00012345.s48");
    };
    Mur::AfficherSpectreSpecifique(Cart, true);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(ejectees.isEmpty());
}

} // namespace
