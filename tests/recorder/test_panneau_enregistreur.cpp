// The recorder panel on the demo station: set up for each back-end, a dragged song placed or refused,
// the song loaded from its record and its measured sound, the eject, the meter's covers, and the record
// button's refusals for a song whose cart is armed or on air.

#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "carts/crochets_cartouches.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "morceau_enrichi.h"
#include "mur_demo.h"
#include "recorder/installation_enregistreur.h"
#include "recorder/panneau_enregistreur.h"
#include "settings/setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/colonne_gauche.h"
#include "wall/glisser_deposer.h"
#include "wall/installation_mur.h"
#include "wall/tuile_cartouche.h"

namespace {

// Drives the recorder panel through the handlers the wall uses (drop, eject, record click) and
// through its set-up and meter calls, then reads back captions, visibility and the dialogs asked.
// Tests about songs run on the demo station with this fixture; those that need no catalogue use
// PanneauSansBase. The panel, the left column, PCXPipeIn[0] and TypeEntreeRecorder[0] are shared
// globals, so a test puts them in a known state before it acts. A song normally enters through
// Depose, and the panel's code then decides whether a later drop loads anything.
class PanneauEnregistreurTest : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        LogActif = true;
        InstalleMur();
        InstalleEnregistreur();
        code = StationDemo::CodeMorceau(0, 2);
    }
    static PanneauEnregistreurTuile& Panneau() { return PanneauEnregistreur(); }
    // The drop handler takes no argument and reads the song from Mur::DragDropCodeMorceau, so the
    // code has to be stored before the handler is called.
    void Depose(const QString& c) {
        Mur::DragDropCodeMorceau = c;
        LabelRecordTitre_OLEDragDrop();
    }
    QString code;
};

// The meter and the set-up need no database.
class PanneauSansBase : public MurSansBase {
protected:
    void SetUp() override {
        MurSansBase::SetUp();
        InstalleEnregistreur();
    }
    static PanneauEnregistreurTuile& Panneau() { return PanneauEnregistreur(); }
};

TEST_F(PanneauSansBase, TheMeterCoversFollowTheScaleFromMinusSixtyToEighteenDecibels) {
    // The cover hides the unlit part of a bar 1395 high, over the 78 dB from -60 to 18. At 0 it
    // hides 18/78 of 1395, about 322; at -21, halfway, it hides 697. Levels beyond the ends are
    // clamped, so -110 hides everything and 30 nothing.
    const std::pair<int, int> cas[] = {{-110, 1395}, {-60, 1395}, {-21, 697}, {18, 0}, {30, 0}, {0, 322}};
    for (auto [niveau, hauteur] : cas) {
        // The third argument drives bar 0 and the fourth bar 1. The fourth stays at -60, so bar 1
        // must remain fully covered whatever bar 0 shows.
        AfficherVuMetre(0, 0, niveau, -60);
        EXPECT_EQ(ColonneGauche().LabelVuMetre[0].Height, hauteur) << niveau;
        EXPECT_EQ(ColonneGauche().LabelVuMetre[1].Height, 1395);
    }
}

TEST_F(PanneauSansBase, ThePanelIsSetUpForItsBackEnd) {
    ::Setup().TexteCouleur[12].DefinitCouleur(0x112233);
    ::Setup().TexteCouleur[13].DefinitCouleur(0x445566);
    ::Setup().TexteCouleur[14].DefinitCouleur(0x778899);
    struct Cas {
        int32_t type;
        int16_t entrees;
        bool alloue, disponible;
    };
    // Type 1 is available with no card input and no pipe. Type 2 needs both, so one case removes
    // the inputs and another the pipe. Type 0 stays unavailable even with both present.
    for (const Cas& c : {Cas{1, 0, false, true}, Cas{2, 8, true, true}, Cas{2, 0, true, false},
                         Cas{2, 8, false, false}, Cas{0, 8, true, false}}) {
        // Both resets come before the set-up, so that something made visible by an earlier case
        // cannot pass for the work of this one.
        ReinitialiseColonneGauche();
        ReinitialiseTuiles();
        TypeEntreeRecorder[0] = c.type;
        Carte.NbMonoInput = c.entrees;
        PCXPipeIn[0].PipeAlloue = c.alloue;
        InitGeneralRecorder();
        const ColonneGaucheMur& g = ColonneGauche();
        const QString cas = QStringLiteral("%1 %2 %3").arg(c.type).arg(c.entrees).arg(c.alloue);
        EXPECT_EQ(RecorderVisible, c.disponible) << cas.toStdString();
        EXPECT_EQ(g.ShapeRecorder.Visible, c.disponible) << cas.toStdString();
        EXPECT_EQ(Panneau().LabelRecordTitre.Visible, c.disponible) << cas.toStdString();
        EXPECT_EQ(g.ImageRecordGris.Visible, c.disponible) << cas.toStdString();
        if (!c.disponible) continue;
        // The three colours differ, so a mixed-up index would show: 12 goes to the frame, 13
        // behind the title and 14 to the text of the three labels.
        EXPECT_EQ(g.ShapeRecorder.BackColor, 0x112233u);
        EXPECT_EQ(Panneau().LabelRecordTitre.BackColor, 0x445566u);
        for (const ControleTuile* l :
             {&Panneau().LabelRecordTitre, &Panneau().LabelRecordArtiste, &Panneau().LabelRecordChrono})
            EXPECT_EQ(l->ForeColor, 0x778899u);
        // The control draws its own meter in the picture; the card shows the two bars, empty.
        EXPECT_EQ(g.PictureDirectXRecordLevel.Visible, c.type == 1);
        EXPECT_EQ(g.LabelVuMetre[0].Visible, c.type == 2);
        if (c.type == 1) {
            EXPECT_EQ(g.PictureDirectXRecordLevel.BackColor, 28u);
        } else {
            // A cover of full height means an empty bar.
            EXPECT_EQ(g.LabelVuMetre[1].Height, 1395);
        }
    }
}

TEST_F(PanneauEnregistreurTest, ADroppedSongIsLoadedFromItsRecordAndItsMeasuredSound) {
    // A version and a second artist on the song's record.
    const QString titre = EnrichitMorceau(code, QStringLiteral(" Radio\\Edit "), QStringLiteral("ZZ999"),
                                          QStringLiteral("Premier"), QStringLiteral("Second"));

    Depose(code.left(6) + code.mid(6));
    EXPECT_TRUE(Mur::DragDropCodeMorceau.isEmpty());
    EXPECT_EQ(Panneau().LabelRecordCode.Caption, code);
    // The version " Radio\Edit " is trimmed, its backslash becomes a slash, and it follows the
    // title in square brackets.
    EXPECT_EQ(Panneau().LabelRecordTitre.Caption, titre + QStringLiteral(" [Radio/Edit]"));
    EXPECT_EQ(Panneau().LabelRecordArtiste.Caption, "Premier + Second");
    EXPECT_EQ(Panneau().LabelRecordChrono.Caption, "  0:01") << "the demo's sounds last one second";
    QString fichier;
    int32_t duree = 0;
    int16_t courbe = 0;
    // The expected path comes from the song's own sound data and is not spelled out here. The
    // duration and the curve are filled by the same call but not compared.
    ASSERT_TRUE(LectureDonneesSonMorceau(code, fichier, duree, courbe));
    EXPECT_EQ(Panneau().LabelRecordFichierSon.Caption, fichier);
    // The size is fitted to the title, whose length depends on the demo data, so only the bounds
    // 10 and 24 are checked.
    EXPECT_GE(Panneau().LabelRecordTitre.FontSize, 10.0f);
    EXPECT_LE(Panneau().LabelRecordTitre.FontSize, 24.0f);

    // The same code again loads nothing; eject empties the panel, and the same drop then loads it.
    Panneau().LabelRecordTitre.Caption = QStringLiteral("changed");
    // The altered title is a marker: a reload would write the real one over it.
    Depose(code);
    EXPECT_EQ(Panneau().LabelRecordTitre.Caption, "changed");
    // Both record frames are shown by hand first, so that the eject has something to hide, on a
    // wall tile as well as on the panel.
    Tuile(3).ShapeRecordCartouche.Visible = true;
    Panneau().ShapeRecordCartoucheIn.Visible = true;
    LabelRecordEject_Click();
    EXPECT_EQ(Panneau().LabelRecordCode.Caption, "");
    EXPECT_EQ(Panneau().LabelRecordTitre.Caption, "");
    EXPECT_EQ(Panneau().LabelRecordChrono.Caption, "0:00");
    EXPECT_EQ(Panneau().LabelRecordFichierSon.Caption, "");
    EXPECT_FALSE(Tuile(3).ShapeRecordCartouche.Visible);
    EXPECT_FALSE(Panneau().ShapeRecordCartoucheIn.Visible);
    // The eject emptied the stored code, so this drop no longer counts as the same song and loads
    // it again.
    Depose(code);
    EXPECT_EQ(Panneau().LabelRecordTitre.Caption, titre + QStringLiteral(" [Radio/Edit]"));
}

TEST_F(PanneauEnregistreurTest, AnUnknownOrUnsafeCodeEmptiesThePanelWithoutAMessage) {
    // The first code has the usual form but no song behind it, the second looks like a path and
    // the third contains markup.
    for (const QString& c :
         {QStringLiteral("00099998"), QStringLiteral("..\\..\\x"), QStringLiteral("a<b>")}) {
        // Every pass starts from a loaded panel, so the empty captions below result from the
        // refused code and not from a panel that was already empty.
        Depose(code);
        ASSERT_EQ(Panneau().LabelRecordCode.Caption, code);
        EcritLabelRecordCode(c);
        EXPECT_EQ(Panneau().LabelRecordCode.Caption, "") << c.toStdString();
        EXPECT_EQ(Panneau().LabelRecordTitre.Caption, "") << c.toStdString();
        EXPECT_EQ(Panneau().LabelRecordFichierSon.Caption, "") << c.toStdString();
        EXPECT_TRUE(Dialogues_().questions.isEmpty());
    }
    EXPECT_FALSE(ListeLog().Items().filter("a<b>").isEmpty()) << "the refused code is logged";
}

TEST_F(PanneauEnregistreurTest, ADropIsRefusedInEveryBusyStateAndTheDraggedCodeCleared) {
    Depose(code);
    const QString autre = StationDemo::CodeMorceau(0, 1);
    // Recording, paused, armed on the card, converting after the stop.
    const std::array<std::array<bool, 3>, 4> etats{
        {{true, true, true}, {true, true, false}, {true, false, true}, {true, false, false}}};
    // Each row gives RecordPret, RecordEnCours and RecordDemarre in that order. RecordPret is true
    // in all four, and the last row shows that it is enough by itself to refuse a drop.
    for (const auto& e : etats) {
        // Cleared on each pass so that the count of one below covers this drop alone.
        Dialogues_().questions.clear();
        PCXPipeIn[0].RecordPret = e[0];
        PCXPipeIn[0].RecordEnCours = e[1];
        PCXPipeIn[0].RecordDemarre = e[2];
        Depose(autre);
        EXPECT_EQ(Panneau().LabelRecordCode.Caption, code);
        // The code is cleared on a refusal too, or it would stay behind as a drag that has already
        // ended.
        EXPECT_TRUE(Mur::DragDropCodeMorceau.isEmpty());
        ASSERT_EQ(Dialogues_().questions.size(), 1);
        EXPECT_EQ(Dialogues_().questions[0].texte, "Impossible de placer le morceau dans le Recorder");
        // The mask 0x70 isolates the icon bits of the message style, where 64 is information and
        // 16, used for the record button's refusals, is the critical sign.
        EXPECT_EQ(Dialogues_().questions[0].style & 0x70, 64) << "the information icon";
        LabelRecordEject_Click();
        EXPECT_EQ(Panneau().LabelRecordCode.Caption, code) << "no eject while a recording is under way";
    }
    // With all the flags down again the same drop is accepted, which shows that the recording
    // state alone caused the refusals.
    PCXPipeIn[0] = {};
    Depose(autre);
    EXPECT_EQ(Panneau().LabelRecordCode.Caption, autre);
}

TEST_F(PanneauEnregistreurTest, TheRecordButtonIsRefusedForASongArmedOrOnAir) {
    Depose(code);
    std::vector<int16_t> codes;
    // The hook notes the button codes that the record click passes on, so a refused click must
    // leave the list empty.
    CrochetsCartouches().GestionBtn = [&](int, int16_t c) { codes.push_back(c); };
    // The song sits in two carts, but only row 9 is given a state below. The check therefore has
    // to look beyond the first cart that holds the song.
    Cellule(4, ColCart::Morceau, code);
    Cellule(9, ColCart::Morceau, code);
    const std::pair<const char*, const char*> cas[] = {
        {"3", "Vous ne pouvez pas enregistrer sur un titre dont la cartouche est ON AIR"},
        {"2", "Vous ne pouvez pas enregistrer sur un titre dont la cartouche est armée"}};
    for (auto [etat, texte] : cas) {
        Dialogues_().questions.clear();
        Cellule(9, ColCart::Etat, QString::fromLatin1(etat));
        ImageRecordGris_Click();
        ASSERT_EQ(Dialogues_().questions.size(), 1);
        EXPECT_EQ(Dialogues_().questions[0].texte, QString::fromUtf8(texte));
        EXPECT_EQ(Dialogues_().questions[0].style & 0x70, 16);
    }
    // Neither refusal may reach the hook: the message replaces the button's action and does not
    // merely come before it.
    EXPECT_TRUE(codes.empty());
    // State 4 lets the click through, and the hook then receives code 11 exactly once.
    Cellule(9, ColCart::Etat, QStringLiteral("4"));
    ImageRecordGris_Click();
    EXPECT_EQ(codes, std::vector<int16_t>{11}) << "a played cart does not refuse";
}

} // namespace
