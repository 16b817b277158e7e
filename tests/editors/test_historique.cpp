// One song's broadcast history on the history grid, from its history record (file 47) and its
// broadcast events (file 28) on a real base, the clock the fake one; the cart menu's "Historique" and
// note entries reaching it and the note windows.

#include "accessories/frm_note.h"
#include "base_cartouches.h"
#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/historique_morceau.h"
#include "editors/installation_editeurs.h"
#include "foundation/cession.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/frm_main.h"
#include "main_window/installation_accessoires.h"
#include "main_window/menus_barre.h"
#include "platform/recordmanager/record_manager.h"
#include "running_order/grille_historique.h"
#include "song_lists/voisins_listes.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"
#include "wall/souris_mur.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTextEdit>
#include <memory>
#include <set>

using namespace FrmMain;
using namespace Editeurs;
using namespace Conducteur;

namespace {

// The expected cells below fit a shade that changes every four hours, whatever the day: hours 0 to
// 3 are Fonce, 4 to 7 Clair, 8 to 11 Fonce and so on. That is why 03:59 and 04:00 differ.
const QColor Fonce(205, 92, 92), Clair(220, 141, 141);
// Tuesday 15 December 2026, 10:30: the reference is Thursday 17 at 10:30, the window opens on
// Thursday 10 at 10:30; today is grid row 3.
const QDate Aujourdhui(2026, 12, 15);

using Cellule = std::pair<int, int>;

// Fixture with a main window, its left column and a stopped clock. A cell is a row and a column:
// row 1 is the reference day and each row below is a day earlier, while column 1 is hour 0, so an
// hour h stands in column h + 1.
class Historique : public BaseCartouches {
protected:
    void SetUp() override {
        BaseCartouches::SetUp();
        // With no step per yield, the clock stays at 10:30 however often the code under test
        // yields, and the week shown cannot shift.
        Horloge_().pasParCession = 0;
        Horloge_().maintenant = QDateTime(Aujourdhui, QTime(10, 30));
        fenetre = std::make_unique<Frm_Main>();
        // The window is registered before its left column is built and before the editors are
        // installed, since the code under test reaches its widgets through program-wide accessors.
        DefinitFenetrePrincipale(fenetre.get());
        CreeControlesColonneGauche(*fenetre);
        InstalleEditeurs();
    }
    void TearDown() override {
        // Puts the normal record manager back after a test that installed its own, so that the
        // failure it simulates does not reach the next test. The window then goes before the base
        // fixture it was built on.
        InstalleRecordManagerBTr(nullptr);
        DetruitMenus();
        fenetre.reset();
        BaseCartouches::TearDown();
    }

    static QTableWidget& G() { return *Conducteur::WidgetsHisto()->MSFlexGridHisto; }
    static QString Label() { return Conducteur::WidgetsHisto()->LabelTitreHistoriquePassage->text(); }

    // The cells coloured as broadcasts, with their colour.
    static std::map<Cellule, QColor> Marques() {
        std::map<Cellule, QColor> m;
        for (int r = 0; r < G().rowCount(); ++r)
            for (int c = 0; c < G().columnCount(); ++c) {
                const QTableWidgetItem* item = G().item(r, c);
                // QTableWidget returns null for a cell that was never given an item; the invalid
                // colour used then equals neither shade.
                const QColor fond = item ? item->background().color() : QColor();
                // Cells of any other colour are left out. Comparing the whole map therefore also
                // proves that no cell was marked in excess.
                if (fond == Fonce || fond == Clair) m[{r, c}] = fond;
            }
        return m;
    }

    // The song's history record: its count (the times given when none) and its packed times.
    static void Histoire(const QString& code, const QList<QDateTime>& moments, int nombre = -1) {
        EnregHistoDiffusion& h = HistoDiffusionBTr();
        // The record buffer is shared between calls. Without clearing it, a shorter history would
        // keep the times of the song written before it.
        h.Vide();
        h.Ecrit(EnregHistoDiffusion::TypeHisto, QStringLiteral("M"));
        h.Ecrit(EnregHistoDiffusion::CleHisto, code);
        // The count can be set apart from the times actually written, which lets a test store a
        // record that announces more than it holds.
        h.Ecrit(EnregHistoDiffusion::NombreDates, static_cast<int16_t>(nombre < 0 ? moments.size() : nombre));
        for (int i = 0; i < moments.size(); ++i)
            h.EcritDateDiffusion(i, moments[i]);
        QString cle(11, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, 47, 1, QStringLiteral("Essai:Histoire"));
        // A failed ASSERT leaves this helper only, not the calling test, and it needs a function
        // that returns void.
        ASSERT_EQ(AppelBTr.Statut, 0);
    }

    // One broadcast event: its date, its hour field as stored.
    void Diffusion(const QString& code, const QDate& jour, const QString& heure) {
        EnregDiffuse& d = DiffuseBTr();
        d.Vide();
        d.Ecrit(EnregDiffuse::DateDiffusion, jour.toString(QStringLiteral("yyyyMMdd")));
        d.Ecrit(EnregDiffuse::HeureDiffusion, heure);
        // A running number on two digits, 01 for the first event, tells apart events of the same
        // date and hour. The remainder keeps the field at two characters.
        d.Ecrit(EnregDiffuse::NoOrdre, QStringLiteral("%1").arg(++sequence % 100, 2, 10, QLatin1Char('0')));
        d.Ecrit(EnregDiffuse::CodeMorceau, code);
        QString cle(16, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, 28, 1, QStringLiteral("Essai:Diffusion"));
        ASSERT_EQ(AppelBTr.Statut, 0);
    }

    // Moments are given relative to the fake today: A(-1, 16, 10) is 14 December at 16:10.
    static QDateTime A(int jours, int heure, int minute = 0) {
        return QDateTime(Aujourdhui.addDays(jours), QTime(heure, minute));
    }

    // Owned through a pointer so that TearDown can destroy the window at a chosen point, before
    // the base is taken down.
    std::unique_ptr<Frm_Main> fenetre;
    int sequence = 0;
};

TEST_F(Historique, TheWeeksBroadcastsOfBothSourcesColourTheirDayAndHour) {
    const QString code = QStringLiteral("00001234");
    // The times are out of order on purpose and overrun the window at both ends: A(3, 8, 0) is 18
    // December, after the reference, and A(-7, 12, 0) is 8 December, before the start. Neither may
    // mark a cell.
    Histoire(code, {A(0, 3, 59), A(0, 4, 0), A(0, 4, 30), A(-1, 16, 10), A(-5, 11, 0), A(-5, 10, 0),
                    A(-6, 22, 0), A(3, 8, 0), A(-7, 12, 0)});
    // An hour beyond the day is brought back to the last one: 25 counts as 23 and falls in column
    // 24.
    Diffusion(code, Aujourdhui.addDays(-1), QStringLiteral("25"));
    Diffusion(code, Aujourdhui.addDays(-2), QStringLiteral("  "));
    Diffusion(code, Aujourdhui.addDays(-2), QStringLiteral("07"));
    // Only the day of an event is compared with the window's start. This one counts as 10 December
    // at midnight, before 10:30, and is left out although its hour is 12.
    Diffusion(code, Aujourdhui.addDays(-5), QStringLiteral("12"));
    Diffusion(code, Aujourdhui.addDays(1), QStringLiteral("09"));
    // Other songs' events on either side of the code.
    Diffusion(QStringLiteral("00001233"), Aujourdhui, QStringLiteral("12"));
    Diffusion(QStringLiteral("00001235"), Aujourdhui, QStringLiteral("13"));
    AfficheHistorique(0, code, QStringLiteral("Le titre"), QStringLiteral("L'artiste"));
    // The reference is two days after the clock's now, at the same time.
    EXPECT_EQ(DateReferenceHisto, QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
    const std::map<Cellule, QColor> attendu = {
        {{3, 4}, Fonce},  // today 03:59
        {{3, 5}, Clair},  // today 04:00 and 04:30: one cell
        {{4, 17}, Fonce}, // yesterday 16:10
        {{4, 24}, Clair}, // yesterday's event at "hour 25": hour 23
        {{5, 1}, Fonce},  // a blank hour: hour 0
        {{5, 8}, Clair},  // 07
        {{2, 10}, Fonce}, // tomorrow's event at 09
        // Five days ago at 11:00 lies in row 8, below the grid's seven days; 10:00 and the events of
        // that day (midnight) lie before the window's start, as do six days ago at 22:00 (row 9).
    };
    EXPECT_EQ(Marques(), attendu);
    EXPECT_EQ(Label(), QStringLiteral("Le titre - L'artiste"));
    EXPECT_EQ(ColonneGauche().LabelTitreHistoriquePassage.Caption, Label());
    // A grid left with its updates off would no longer repaint, so they must be on again when the
    // call returns.
    EXPECT_TRUE(G().updatesEnabled());
}

TEST_F(Historique, NothingAtAllForABlankOrAnOutsideSound) {
    // A date far from the clock's: any call that went as far as setting the reference would change
    // it.
    const QDateTime reference(QDate(2020, 1, 1), QTime(0, 0));
    DateReferenceHisto = reference;
    Conducteur::WidgetsHisto()->LabelTitreHistoriquePassage->setText(QStringLiteral("-"));
    // The three codes that stand for no song of the catalogue: empty, eight blanks and eight x.
    for (const QString& code : {QString(), QStringLiteral("        "), QStringLiteral("xxxxxxxx")}) {
        AfficheHistorique(0, code, QStringLiteral("T"), QStringLiteral("A"));
        EXPECT_EQ(DateReferenceHisto, reference);
        EXPECT_EQ(Label(), QStringLiteral("-"));
        EXPECT_EQ(G().rowCount(), 0) << "the grid was never built";
    }
}

TEST_F(Historique, ASongNeverBroadcastLeavesTheGridEmptyUnderItsTitle) {
    // A neighbouring code has a history, so a search that settled for the nearest record would
    // wrongly mark today at 09.
    Histoire(QStringLiteral("00000077"), {A(0, 9)});
    AfficheHistorique(0, QStringLiteral("00000078"), QStringLiteral("Seul"), QStringLiteral("   "));
    // Seven days by 24 hours, plus one header row and one header column. The grid is built even
    // without a broadcast, and a blank artist leaves the title without its dash.
    EXPECT_EQ(G().rowCount(), 8);
    EXPECT_EQ(G().columnCount(), 25);
    EXPECT_TRUE(Marques().empty());
    EXPECT_EQ(Label(), QStringLiteral("Seul"));
}

TEST_F(Historique, ACountAboveTheStoredTimesReadsTheStoredOnesAndYieldsEveryTen) {
    LogActif = true;
    QList<QDateTime> moments;
    // Only the last time, index 671, lies in the week; the others are twenty days old. Its cell is
    // marked only if the reading goes right to the end of the stored times.
    for (int i = 0; i < 672; ++i)
        moments << (i == 671 ? A(-1, 16) : A(-20, 0));
    Histoire(QStringLiteral("JIN00001"), moments, 700);
    // The yield counter runs on from one test to the next, so only the difference counts.
    const int64_t avant = NombreCessions();
    AfficheHistorique(0, QStringLiteral("JIN00001"), QStringLiteral("J"), QString());
    EXPECT_EQ((Marques()), (std::map<Cellule, QColor>{{{4, 17}, Fonce}}));
    // After the times of index 0, 10, ... 670.
    EXPECT_EQ(NombreCessions() - avant, 68);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("counts 700 times")).size(), 1);
    // The first time past the stored ones converts as nothing, and the conversion reports it once.
    EXPECT_EQ(TextesIncidents().filter(QStringLiteral("Lib_Public:ConvertHisto2Date")).size(), 1)
        << TextesIncidents().join('\n').toStdString();
}

// A stored time whose parts lie beyond their range carries over as dates do: 23:10 two days ago plus one
// hour stored as hour 24 is yesterday at 00:10.
TEST_F(Historique, AStoredTimeBeyondItsFieldsCarriesOver) {
    EnregHistoDiffusion& h = HistoDiffusionBTr();
    h.Vide();
    h.Ecrit(EnregHistoDiffusion::TypeHisto, QStringLiteral("M"));
    h.Ecrit(EnregHistoDiffusion::CleHisto, QStringLiteral("00004321"));
    h.Ecrit(EnregHistoDiffusion::NombreDates, int16_t(1));
    h.EcritDateDiffusion(0, A(-2, 23, 10));
    // The hour is altered in the raw image because a QDateTime cannot hold an hour 24. In the
    // first stored time, which starts at byte 16, the hour is the fourth byte and is kept with 32
    // added, so 24 is written as 56.
    QByteArray image = h.Image();
    image[16 + 3] = char(32 + 24);
    h.ChargeImage(image);
    QString cle(11, u' ');
    BTRieve(0, OperationBTr::Insertion, cle, 0, 47, 1, QStringLiteral("Essai:Histoire"));
    ASSERT_EQ(AppelBTr.Statut, 0);
    AfficheHistorique(0, QStringLiteral("00004321"), QStringLiteral("Report"), QString());
    // 13 December at 24:10 becomes 14 December at 00:10: yesterday's row, 4, and hour 0 in column
    // 1.
    EXPECT_EQ((Marques()), (std::map<Cellule, QColor>{{{4, 1}, Fonce}}));
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(Historique, ACallDuringAnothersYieldsTakesTheGridOver) {
    // Twenty-five times are enough to yield after the indexes 0, 10 and 20, so the second yield,
    // where the other call is planted, comes in the middle of the reading.
    QList<QDateTime> premiers;
    for (int i = 0; i < 25; ++i)
        premiers << A(-(i % 3), i % 24);
    Histoire(QStringLiteral("00000001"), premiers);
    Diffusion(QStringLiteral("00000001"), Aujourdhui, QStringLiteral("23"));
    Histoire(QStringLiteral("00000002"), {A(-4, 6)});
    // The second song is first shown alone, to record the cells that the interrupted run must end
    // with.
    AfficheHistorique(0, QStringLiteral("00000002"), QStringLiteral("Second"), QStringLiteral("B"));
    const std::map<Cellule, QColor> second = Marques();
    ASSERT_EQ(second.size(), 1U);

    // The song list's click on another song while the first one's history yields.
    Horloge_().DeclencheA(2, [] {
        // Goes through the neighbour interface, the way the song list reaches the history, and
        // runs to its end inside the first call's yield. When the first call resumes it must
        // notice this and stop, without marking, reading its events or putting its title back.
        Voisin<HistoriqueMorceaux>().AfficheHistorique(0, QStringLiteral("00000002"),
                                                       QStringLiteral("Second"), QStringLiteral("B"));
    });
    AfficheHistorique(0, QStringLiteral("00000001"), QStringLiteral("Premier"), QStringLiteral("A"));
    EXPECT_EQ(Marques(), second);
    EXPECT_EQ(Label(), QStringLiteral("Second - B"));
    EXPECT_TRUE(G().updatesEnabled());

    // Alone, the first song marks its own cells.
    AfficheHistorique(0, QStringLiteral("00000001"), QStringLiteral("Premier"), QStringLiteral("A"));
    // Indexes 0 to 23 mark 24 different cells, index 24 repeats the first, and the event adds one
    // more: 25 in all.
    EXPECT_GT(Marques().size(), 20U);
    EXPECT_EQ(Marques().count({3, 24}), 1U) << "its event is read once no other call took over";
}

TEST_F(Historique, AFailedHistoryReadIsReportedAndTheEventsStillCount) {
    Histoire(QStringLiteral("00000005"), {A(0, 1)});
    Diffusion(QStringLiteral("00000005"), Aujourdhui, QStringLiteral("14"));
    // Only the read by equal key fails; every other operation goes on to BTRCALL. The history
    // record is thus lost while the events can still be read. It is installed after both
    // insertions, so the data is in place.
    InstalleRecordManagerBTr([](int16_t operation, char* bloc, char* donnees, int32_t& longueur, char* cle,
                                int longueurCle, int16_t noCle) -> int16_t {
        if (operation == OperationBTr::LectureEgale) return StatutBTr::ErreurEntreeSortie;
        return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
    });
    // Enough answers for the error questions to be ignored each time they are asked.
    Dialogues_().reponsesMsg = std::deque<int>(10, ReponseMsg::Ignorer);
    AfficheHistorique(0, QStringLiteral("00000005"), QStringLiteral("T"), QStringLiteral("A"));
    EXPECT_FALSE(Dialogues_().questions.empty()) << "the failure is reported";
    // The history's 01:00 is missing, as its read failed, and the event at 14 stands alone in
    // column 15.
    EXPECT_EQ((Marques()), (std::map<Cellule, QColor>{{{3, 15}, Clair}}));
    EXPECT_EQ(Label(), QStringLiteral("T - A"));
    EXPECT_TRUE(G().updatesEnabled());
}

// ---- The cart menu --------------------------------------------------------------------------------

class MenuCartouche : public Historique {
protected:
    void SetUp() override {
        Historique::SetUp();
        InitGeneralTableurCartouches();
        // Replaces the display of the menu with nothing, as a real popup would wait for the user.
        // The tests then run the entries by name.
        MontreMenu = [](QMenu&) {};
        InstalleAccessoiresFenetre();
        // The cart's mailbox holds the code, without running its load.
        ApplicationEnFermeture = true;
        EcritLabelCartoucheCode(Cartouche, Code);
        // Put back at once: the flag is only there for the line above, and the menu commands must
        // find a program that is running normally.
        ApplicationEnFermeture = false;
        Tuile(Cartouche).LabelCartoucheTitre.Caption = QStringLiteral("Le titre");
        Tuile(Cartouche).LabelCartoucheArtiste.Caption = QStringLiteral("L'artiste");
        Cel(ColCart::Artiste, QStringLiteral("ART01"));
    }
    void TearDown() override {
        // Note windows are top-level and not held by the fixture, so they are deleted here, or the
        // next test would count them among its own. topLevelWidgets() returns a list of its own,
        // which allows deleting while going through it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<FrmNote*>(w)) delete w;
        Historique::TearDown();
    }
    static void Cel(int colonne, const QString& texte) {
        Tableur().DefinitTextMatrix(TableurCartouches::Ligne(Cartouche), colonne, texte);
    }
    static QList<FrmNote*> Notes() {
        QList<FrmNote*> notes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* n = dynamic_cast<FrmNote*>(w)) notes << n;
        return notes;
    }

    static constexpr int Cartouche = 5;
    inline static const QString Code = QStringLiteral("00001234");
};

TEST_F(MenuCartouche, HistoryShowsTheCartsSongUnderItsLabels) {
    Histoire(Code, {A(0, 3, 59)});
    Diffusion(Code, Aujourdhui.addDays(-1), QStringLiteral("04"));
    // Set before the menu is prepared, and the entry is then expected to be enabled.
    HistoriqueVisible = true;
    AfficherMenu04(Cartouche);
    ASSERT_TRUE(Menus().Entree(QStringLiteral("Mnu04_Historique"))->isEnabled());
    CommandeMenu(QStringLiteral("Mnu04_Historique"));
    // Both sources are read through the menu too: the stored 03:59 marks today's column 4 and the
    // event at 04 marks yesterday's column 5.
    EXPECT_EQ((Marques()), (std::map<Cellule, QColor>{{{3, 4}, Fonce}, {{4, 5}, Clair}}));
    EXPECT_EQ(Label(), QStringLiteral("Le titre - L'artiste"));
}

TEST_F(MenuCartouche, BothNoteEntriesOpenTheNoteOfTheCartsArtistOrSong) {
    DossierNotes[0] = QStringLiteral("C:\\Notes\\");
    // The artist's note is filed under the artist code from the cart's grid row, the song's under
    // the song code from the cart's label, each in its own subfolder.
    racine.EcritFichier(QStringLiteral("C:\\Notes\\Artiste\\ART01.Rtf"), "{\\rtf1\\ansi Biographie\\par}");
    racine.EcritFichier(QStringLiteral("C:\\Notes\\Disque\\00001234.Rtf"), "{\\rtf1\\ansi Pochette\\par}");
    // The cart's row must say that each note exists before the menu is prepared.
    Cel(ColCart::NoteArtiste, QStringLiteral("1"));
    Cel(ColCart::NoteTitre, QStringLiteral("1"));
    AfficherMenu04(Cartouche);
    CommandeMenu(QStringLiteral("Mnu04_NotesArtiste"));
    CommandeMenu(QStringLiteral("Mnu04_NotesTitre"));
    QList<FrmNote*> notes = Notes();
    ASSERT_EQ(notes.size(), 2);
    // topLevelWidgets() promises no order, so the notes are sorted by title. The apostrophe sorts
    // before the letter e, which puts "L'artiste" ahead of "Le titre".
    std::sort(notes.begin(), notes.end(),
              [](auto* a, auto* b) { return a->windowTitle() < b->windowTitle(); });
    EXPECT_EQ(notes[0]->windowTitle(), QStringLiteral("L'artiste"));
    EXPECT_EQ(notes[0]->RTFData()->toPlainText(), QStringLiteral("Biographie"));
    EXPECT_EQ(notes[1]->windowTitle(), QStringLiteral("Le titre"));
    EXPECT_EQ(notes[1]->RTFData()->toPlainText(), QStringLiteral("Pochette"));
}

} // namespace
