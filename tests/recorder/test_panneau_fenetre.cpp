// The recorder panel as the main window shows it, offscreen, on the demo station: its widgets on each
// back-end with the look page's colours, a song dragged from the song list and dropped on its title or
// artist line (refused while a recording is under way), the song's lines and the measured chrono, the
// eject clicked, and the card meter's covers over its bars. Each state's picture is saved beside the
// test's run ("panneau_*.png").

#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/recorder_controle.h"
#include "audio/tables_players.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "evenements_test.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "morceau_enrichi.h"
#include "mur_demo.h"
#include "platform/audioengine/card_file.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/recorder/active_sound_recorder.h"
#include "platform/recorder/level_meter.h"
#include "recorder/installation_enregistreur.h"
#include "recorder/panneau_enregistreur.h"
#include "recorder/widgets_enregistreur.h"
#include "settings/setup.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/selecteur_nature.h"
#include "station/donnees_station.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"
#include "wall/glisser_deposer.h"
#include "wall/installation_mur.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <memory>

namespace {

constexpr uint32_t Fond = 0x203040, Titre = 0x60A0E0, Texte = 0x10F0F0;

QColor Vb(uint32_t couleur) {
    return QColor(int(couleur & 0xFF), int((couleur >> 8) & 0xFF), int((couleur >> 16) & 0xFF));
}

// A card file of that many seconds of silence, as the card writer makes it.
bool EcritSonCarte(const QString& natif, int secondes) {
    audioengine::CardFileWriter ecrivain;
    if (!ecrivain.open(natif, 48000, nullptr)) return false;
    const std::vector<float> seconde(2 * 48000, 0.0f);
    for (int s = 0; s < secondes; ++s)
        if (!ecrivain.write(seconde.data(), 48000)) return false;
    return ecrivain.close();
}

void Clic(QWidget* w) {
    QMouseEvent presse(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &presse);
    QApplication::sendEvent(w, &relache);
}

class PanneauFenetre : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        LogActif = true;
        InstalleMur();
        InstalleEnregistreur();
        ::Setup().TexteCouleur[12].DefinitCouleur(Fond);
        ::Setup().TexteCouleur[13].DefinitCouleur(Titre);
        ::Setup().TexteCouleur[14].DefinitCouleur(Texte);
        fenetre = std::make_unique<Frm_Main>();
        CreeControlesColonneGauche(*fenetre);
        fenetre->resize(1200, 900);
        code = StationDemo::CodeMorceau(0, 2);
    }
    void TearDown() override {
        fenetre.reset();
        LibereRecorder();
        engine.reset();
        MurDemo::TearDown();
    }
    // The panel set up for the back-end, the column laid out and shown.
    void Installe(int32_t type, bool disponible = true) {
        TypeEntreeRecorder[0] = type;
        Carte.NbMonoInput = disponible ? 8 : 0;
        PCXPipeIn[0].PipeAlloue = true;
        if (type == 1 && !ActiveSoundRecorder1(0)) {
            audioengine::EngineOptions o;
            o.realDevices = false;
            o.clock = &horloge;
            engine = std::make_unique<audioengine::Engine>(o);
            CreeRecorder(*engine);
        }
        InitGeneralRecorder();
        fenetre->show();
        QApplication::processEvents();
        // The column laid out for the window's height.
        FenetreMur().Height = float(fenetre->ColonneGauche()->height() * 15);
        Mur::AfficherMurColonneGauche(PvLLargeurMenu);
        PlaceColonneGauche(*fenetre);
        QApplication::processEvents();
    }
    WidgetsEnregistreur& C() { return *WidgetsPanneauEnregistreur(); }
    QImage Colonne() { return fenetre->ColonneGauche()->grab().toImage(); }
    // The column's picture kept beside the test's run.
    void Garde(const QString& nom) {
        EXPECT_TRUE(
            Colonne().save(QDir::current().filePath(QStringLiteral("panneau_") + nom + ".png"), "PNG"));
    }
    // The colour at a point of a widget of the column, as the column shows it.
    QColor Pixel(QWidget* w, QPoint dans) {
        const QPoint p = w->mapTo(fenetre->ColonneGauche(), dans);
        return Colonne().pixelColor(p);
    }

    std::unique_ptr<Frm_Main> fenetre;
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    QString code;
};

TEST_F(PanneauFenetre, EachBackEndShowsItsPanelInTheLookPagesColoursOrNoneWhenUnavailable) {
    struct Cas {
        const char* nom;
        int32_t type;
        bool disponible;
    };
    for (const Cas& c : {Cas{"controle", 1, true}, Cas{"carte", 2, true}, Cas{"carte_sans_entree", 2, false},
                         Cas{"sans_recorder", 0, true}}) {
        ReinitialiseColonneGauche();
        Installe(c.type, c.disponible);
        Garde(QString::fromLatin1(c.nom));
        const bool montre = c.type != 0 && c.disponible;
        EXPECT_EQ(C().ShapeRecorder->isVisible(), montre) << c.nom;
        EXPECT_EQ(C().LabelRecordTitre->isVisible(), montre) << c.nom;
        EXPECT_EQ(C().ImagesRecorder[0]->isVisible(), montre) << c.nom;
        EXPECT_EQ(C().PictureDirectXRecordLevel->isVisible(), montre && c.type == 1) << c.nom;
        EXPECT_EQ(C().ImageVuMetre[0]->isVisible(), montre && c.type == 2) << c.nom;
        if (!montre) continue;
        // Slot 12 fills the frame (its left edge, below the title), slot 13 the title line, slot 14
        // colours the text.
        EXPECT_EQ(Pixel(C().ShapeRecorder, {1, C().ShapeRecorder->height() - 2}), Vb(Fond)) << c.nom;
        EXPECT_EQ(Pixel(C().LabelRecordTitre, {C().LabelRecordTitre->width() - 3, 2}), Vb(Titre)) << c.nom;
        for (QLabel* l : {C().LabelRecordTitre, C().LabelRecordArtiste, C().LabelRecordChrono})
            EXPECT_TRUE(l->styleSheet().startsWith(QStringLiteral("color:") + Vb(Texte).name()))
                << c.nom << " " << l->styleSheet().toStdString();
    }
}

TEST_F(PanneauFenetre, TheRecorderControlsMeterIsDrawnInItsPictureInThePartsColours) {
    Installe(1);
    LevelMeterWidget* vu = ActiveSoundRecorder1(0)->LevelMeter().Widget();
    ASSERT_NE(vu, nullptr);
    EXPECT_EQ(vu->parentWidget(), C().PictureDirectXRecordLevel);
    EXPECT_TRUE(vu->isVisible());
    EXPECT_EQ(vu->colors[0], QColor(28, 0, 0));
    EXPECT_EQ(vu->colors[1], QColor(245, 213, 0));
    EXPECT_EQ(vu->colors[2], QColor(205, 92, 92));
    // Silence: the background only.
    EXPECT_EQ(Pixel(vu, {vu->width() / 2, vu->height() / 2}), QColor(28, 0, 0));
}

TEST_F(PanneauFenetre, TheCardMetersCoversFollowTheLevelsOverTheirBars) {
    Installe(2);
    const std::pair<int, int> cas[] = {{-110, 1395}, {-60, 1395}, {-21, 697}, {18, 0}, {30, 0}};
    for (auto [niveau, hauteur] : cas) {
        AfficherVuMetre(0, 0, niveau, niveau);
        MontreColonneGauche();
        Garde(QStringLiteral("vu_%1").arg(niveau));
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(ColonneGauche().LabelVuMetre[k].Height, hauteur) << niveau;
            QWidget* barre = C().ImageVuMetre[k];
            QLabel* couvercle = C().LabelVuMetre[k];
            EXPECT_EQ(couvercle->geometry().top(), barre->geometry().top()) << "the cover hangs from the top";
            EXPECT_EQ(couvercle->height(), TwipsVersPixels(float(hauteur))) << niveau;
            EXPECT_EQ(barre->height(), TwipsVersPixels(1395));
            // Above the cover's edge the cover's colour, below it the bar's.
            const int x = barre->width() / 2;
            if (hauteur > 0) {
                EXPECT_EQ(Pixel(barre, {x, couvercle->height() - 2}), QColor(28, 0, 0)) << niveau;
            }
            if (hauteur < 1395) {
                const QColor bas = Pixel(barre, {x, barre->height() - 2});
                EXPECT_GT(bas.red(), 200) << niveau;
                EXPECT_GT(bas.green(), 80) << niveau;
                const QColor haut = Pixel(barre, {x, couvercle->height() + 1});
                EXPECT_GT(haut.red(), 200) << niveau;
            }
        }
    }
}

TEST_F(PanneauFenetre, ASongShowsItsTitleWithItsComplementBothArtistsAndTheMeasuredLength) {
    const QString titre = EnrichitMorceau(code, QStringLiteral("Version longue"), QStringLiteral("ZZ998"),
                                          QStringLiteral("Aline"), QStringLiteral("Bruno"));
    // The song's sound lasts 3 min 5 s; its record says otherwise.
    QString fichier;
    int32_t duree = 0;
    int16_t courbe = 0;
    ASSERT_TRUE(LectureDonneesSonMorceau(code, fichier, duree, courbe));
    ASSERT_TRUE(EcritSonCarte(racine.Natif(fichier), 185));
    Installe(2);
    Tuile(5).ShapeRecordCartouche.Visible = true;

    EcritLabelRecordCode(code);
    MontreColonneGauche();
    Garde(QStringLiteral("morceau"));
    EXPECT_EQ(C().LabelRecordTitre->text(), titre + QStringLiteral(" [Version longue]"));
    EXPECT_EQ(C().LabelRecordArtiste->text(), "Aline + Bruno");
    EXPECT_EQ(C().LabelRecordChrono->text(), "  3:05");
    // The fitted sizes reach the lines (whole pixels at 96 dots per inch).
    for (auto [l, m] : {std::pair{C().LabelRecordTitre, &PanneauEnregistreur().LabelRecordTitre},
                        std::pair{C().LabelRecordArtiste, &PanneauEnregistreur().LabelRecordArtiste}})
        EXPECT_EQ(l->font().pixelSize(), std::lround(m->FontSize * 4.0 / 3.0)) << m->FontSize;

    // Eject, clicked: the panel empties and no cart keeps its marker.
    Clic(C().LabelRecordEject);
    MontreColonneGauche();
    Garde(QStringLiteral("ejecte"));
    EXPECT_EQ(PanneauEnregistreur().LabelRecordCode.Caption, "");
    EXPECT_EQ(C().LabelRecordTitre->text(), "");
    EXPECT_EQ(C().LabelRecordArtiste->text(), "");
    EXPECT_EQ(C().LabelRecordChrono->text(), "0:00");
    EXPECT_FALSE(Tuile(5).ShapeRecordCartouche.Visible);
    EXPECT_FALSE(C().ShapeRecordCartoucheIn->isVisible());

    // While a recording is under way the eject does nothing.
    EcritLabelRecordCode(code);
    PCXPipeIn[0].RecordPret = true;
    Clic(C().LabelRecordEject);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordCode.Caption, code);
    PCXPipeIn[0].RecordPret = false;
}

// The song list of the demo station in the window, as the song lists fill it.
class GlisserVersPanneau : public PanneauFenetre {
protected:
    void SetUp() override {
        PanneauFenetre::SetUp();
        Mur::OublieGlisser();
        fenetre->InitGeneralComposants();
        PanneauDesListes()->ComboNature.SurClick = [] { Listes::ComboNature_Click(); };
        BaseOuverte = true;
        Listes::ReInitData("FrmMain:InitGeneral");
        PanneauDesListes()->ComboNature.DefinitListIndex(0); // "Musique"
        QTreeWidget* sources = PanneauDesListes()->ListViewNature;
        ASSERT_EQ(sources->topLevelItemCount(), 1);
        sources->setCurrentItem(sources->topLevelItem(0));
        Listes::ListViewNature_DblClick(0);
        ASSERT_GE(Liste().Modele().NbLignes(), 2);
        Installe(2);
    }
    void TearDown() override {
        Mur::ExecuteGlisser = nullptr;
        PanneauFenetre::TearDown();
    }
    ListeMorceaux& Liste() { return PanneauDesListes()->Liste(0); }
    QString CodeLigne(int ligne) { return Liste().Modele().Texte(ligne, Listes::ColMorceau::Id); }
    // The list's row dragged onto the widget and dropped there, as the window system would deliver it;
    // true when the widget took the drop.
    bool Glisse(int ligne, QWidget* cible) {
        Liste().DefinitLigneCourante(ligne);
        bool pris = false;
        Mur::ExecuteGlisser = [&](QDrag& drag) {
            EXPECT_EQ(Mur::DragDropCodeMorceau, CodeLigne(ligne));
            const QPointF centre(cible->width() / 2.0, cible->height() / 2.0);
            pris = evenements_test::Glisse(*cible, *drag.mimeData(), {centre});
        };
        Listes::ListViewMorceaux_OLEStartDrag(0);
        Mur::ExecuteGlisser = nullptr;
        // The next tick of the main timer shows the column's model.
        MontreColonneGauche();
        return pris;
    }
};

TEST_F(GlisserVersPanneau, ASongDroppedOnTheTitleOrTheArtistLineIsPlacedInTheRecorder) {
    const QString premier = CodeLigne(0), second = CodeLigne(1);
    EXPECT_TRUE(Glisse(0, C().LabelRecordTitre));
    EXPECT_EQ(PanneauEnregistreur().LabelRecordCode.Caption, premier);
    EXPECT_TRUE(Mur::DragDropCodeMorceau.isEmpty());
    EXPECT_FALSE(C().LabelRecordTitre->text().isEmpty());
    EXPECT_EQ(C().LabelRecordChrono->text(), "  0:01");

    EXPECT_TRUE(Glisse(1, C().LabelRecordArtiste));
    EXPECT_EQ(PanneauEnregistreur().LabelRecordCode.Caption, second);
    Garde(QStringLiteral("depose"));

    // The same song again reloads nothing.
    PanneauEnregistreur().LabelRecordTitre.Caption = QStringLiteral("inchangé");
    EXPECT_TRUE(Glisse(1, C().LabelRecordTitre));
    EXPECT_EQ(PanneauEnregistreur().LabelRecordTitre.Caption, QStringLiteral("inchangé"));
    EXPECT_TRUE(Mur::DragDropCodeMorceau.isEmpty());
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(GlisserVersPanneau, ADropIsRefusedWhileARecordingIsUnderWayAndTheDraggedCodeForgotten) {
    EXPECT_TRUE(Glisse(0, C().LabelRecordTitre));
    const QString place = CodeLigne(0);
    struct Etat {
        const char* nom;
        bool pret, enCours, demarre;
    };
    // Recording or paused, armed on the card, and the stop's conversion still running.
    for (const Etat& e :
         {Etat{"recording", true, true, true}, Etat{"armed", true, true, false},
          Etat{"stopping", true, false, true}, Etat{"stopping, never released", true, false, false}}) {
        Dialogues_().questions.clear();
        PCXPipeIn[0].RecordPret = e.pret;
        PCXPipeIn[0].RecordEnCours = e.enCours;
        PCXPipeIn[0].RecordDemarre = e.demarre;
        for (QWidget* cible :
             {static_cast<QWidget*>(C().LabelRecordTitre), static_cast<QWidget*>(C().LabelRecordArtiste)}) {
            Dialogues_().questions.clear();
            Glisse(1, cible);
            EXPECT_EQ(PanneauEnregistreur().LabelRecordCode.Caption, place) << e.nom;
            EXPECT_TRUE(Mur::DragDropCodeMorceau.isEmpty()) << e.nom;
            ASSERT_EQ(Dialogues_().questions.size(), 1) << e.nom;
            EXPECT_EQ(Dialogues_().questions[0].texte, "Impossible de placer le morceau dans le Recorder");
            EXPECT_EQ(Dialogues_().questions[0].style & 0x70, 64) << "the information icon";
        }
    }
    PCXPipeIn[0] = PCXPipeInRecord{};
    PCXPipeIn[0].PipeAlloue = true;
    EXPECT_TRUE(Glisse(1, C().LabelRecordTitre));
    EXPECT_EQ(PanneauEnregistreur().LabelRecordCode.Caption, CodeLigne(1));
}

TEST_F(GlisserVersPanneau, OnlySongsAreTakenByThePanelsLines) {
    // A sound file of the browser and a cart of the wall are not songs of the catalogue.
    QMimeData fichier;
    fichier.setData(Mur::TypeGlisser::FichierSon, QByteArray("D:\\Sons\\a.wav"));
    QMimeData cartouche;
    cartouche.setData(Mur::TypeGlisser::Cartouche, QByteArray("3"));
    for (const QMimeData* d : {&fichier, &cartouche}) {
        const QPointF centre(C().LabelRecordTitre->width() / 2.0, C().LabelRecordTitre->height() / 2.0);
        EXPECT_FALSE(evenements_test::Glisse(*C().LabelRecordTitre, *d, {centre}));
    }
    EXPECT_EQ(PanneauEnregistreur().LabelRecordCode.Caption, "");
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

} // namespace
