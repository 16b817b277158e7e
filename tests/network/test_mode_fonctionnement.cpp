// The master/slave mirroring and its operating-mode rows: the rows loaded, saved and read back; the
// mirrored cart actions and bank changes, row by row; a master row aimed at this station's own slave
// row; the slave listeners on loopback with their masters checked; the question at the end; the
// dialog; and the planning probe of the notification targets.

#include "carts/tableur_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/ecriture_differee.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_fichier.h"
#include "foundation/systeme_info.h"
#include "network/boites_arrivee.h"
#include "network/doublure_commandes.h"
#include "network/fixture_reseau.h"
#include "network/mode_fonctionnement.h"
#include "settings/voisins_setup.h"
#include "station/etat_fenetre_principale.h"
#include "support/controles_coupes.h"
#include "wall/appels_interaction.h"
#include "wall/tuile_cartouche.h"

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the operating-mode form through its controls and event methods, with real sockets on
// loopback addresses. Effects are read in three places: the datagrams that peers on other
// 127.0.0.x addresses hear, the commands noted by a recording double, and the log lines. Mirroring
// depends on global flags for start-up, closing and bank loading, so SetUp opens the way and
// TearDown puts the flags back. A mirroring test sets the pipe's mode and its rows, calls
// GestionMaitreEsclave, waits for what must arrive, then calls Vide before checking that nothing
// more came.
class ModeTest : public ReseauTest {
protected:
    void SetUp() override {
        ReseauTest::SetUp();
        InitGeneralTableurCartouches();
        TableurCartouches& t = Tableur();
        // Pipe 0 on columns A and B, pipe 1 on C, pipe 2 on D.
        for (int i = 0; i < TableurCartouches::NombreCartouches; ++i) {
            const int colonne = i / 8 + 1;
            t.DefinitTextMatrix(i + 1, ColCart::ColonneMur, QString::number(colonne));
            t.DefinitTextMatrix(i + 1, ColCart::LigneMur, QString::number(i % 8 + 1));
            // Columns 1 and 2 give pipe 0, column 3 gives 1 and column 4 gives 2. Pipe 3 is left
            // without a cart, which the own-slave-row test relies on.
            t.DefinitTextMatrix(i + 1, ColCart::Pipe, QString::number(colonne <= 2 ? 0 : colonne - 2));
            // A distinct eight-digit code for each cart: cart 9 holds "00000109", the song
            // expected in the mirrored "Load" of B2.
            t.DefinitTextMatrix(i + 1, ColCart::Morceau,
                                QStringLiteral("%1").arg(i + 100, 8, 10, QChar(u'0')));
            Tuile(i).LabelIdCartouche.Caption = QChar(u'A' + i / 8) + QString::number(i % 8 + 1);
        }
        // The address this station takes as its own. The planning probe quotes it in its "From"
        // item, and a master row aimed at it can reach this station's own slave rows.
        s().TexteComputerNameAdresse[1].DefinitTexte(QStringLiteral("127.0.0.1"));
        // Filled only when empty, so that a combo that already has its items keeps the same
        // numbering: 0 Normal, 1 Maitre, 2 Esclave.
        for (ControleCombo& c : s().ComboModeFonctionnement)
            if (c.NbItems() == 0)
                for (const char* mode : {"Normal", "Maitre", "Esclave"})
                    c.AjouteItem(QString::fromLatin1(mode));
        InstalleCommandesReseau(&doublure);
        // Nothing is mirrored before this flag is true, so it is set last, once the carts, the
        // modes and the command double are in place.
        DemarrageTermine = true;
    }
    void TearDown() override {
        // These flags are globals and outlive the fixture. A test that stops at a failed assertion
        // with one of them changed would otherwise silence the mirroring in the tests after it.
        DemarrageTermine = false;
        ApplicationEnFermeture = false;
        Mur::ChargementBanqueEnCours = false;
        // The double is a member of this fixture, so the pointer to it must be withdrawn before
        // the fixture is destroyed.
        InstalleCommandesReseau(nullptr);
        ReseauTest::TearDown();
    }
    static FrmSetupModeFonctionnement& m() { return *ModeFonctionnement(); }
    static void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        // A failed assertion here leaves only this helper; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
    }
    // Master row i: pipe, target, and the five boxes as "load play stop bank lock".
    static void Maitre(int i, int pipe, const QString& adresse, const QString& port, const char* actions) {
        // The actions text must hold at least five characters, since each of the five positions is
        // read without a length check. "10111" ticks every box except play.
        LigneMaitre& l = m().Maitres[size_t(i)];
        l.ComboNoPipe.DefinitListIndex(pipe);
        l.TexteUDPIPCible.DefinitTexte(adresse);
        l.TexteUDPPortCible.DefinitTexte(port);
        ControleCase* c[] = {&l.CheckMaitreCharger, &l.CheckMaitrePlay, &l.CheckMaitreStop,
                             &l.CheckMaitreBanque, &l.CheckMaitreLockBanque};
        for (int k = 0; k < 5; ++k)
            c[k]->DefinitValeur(actions[k] == '1' ? 1 : 0);
    }
    // Slave row i listening on 127.0.0.1 at a free port with its masters; the port.
    static int Esclave(int i, const QString& maitres) {
        const int port = PortLibre();
        LigneEsclave& l = m().Esclaves[size_t(i)];
        l.TexteUDPIPSource.DefinitTexte(QStringLiteral("127.0.0.1"));
        l.TexteUDPPortSource.DefinitTexte(QString::number(port));
        l.TexteMaitres.DefinitTexte(maitres);
        // Ticking the box is what starts the listening, with the address, port and masters as they
        // stand at that moment, so it comes after the three texts. It also locks the address and
        // port boxes and counts as an unsaved edit.
        l.CheckReseau.DefinitValeur(1);
        return port;
    }
    static void Mode(int pipe, int mode) { s().ComboModeFonctionnement[size_t(pipe)].DefinitListIndex(mode); }
    CommandesEnregistrees doublure;
};

QString Boites(const LigneMaitre& l) {
    QString t;
    // Same order as in the Maitre helper, so that a text given there reads back unchanged here.
    for (const ControleCase* c : {&l.CheckMaitreCharger, &l.CheckMaitrePlay, &l.CheckMaitreStop,
                                  &l.CheckMaitreBanque, &l.CheckMaitreLockBanque})
        t += c->Cochee() ? u'1' : u'0';
    return t;
}

// The text is trimmed and read position by position: "1" ticks, another character clears, and a
// position past the end counts as ticked. "10" therefore gives 1, 0, then 1, 1, 1, and "x1y" gives
// 0, 1, 0, 1, 1. Characters after the fifth are ignored, so "0000011" clears all five.
TEST(LectureActionsTest, StoredTextsGiveTheFiveBoxes) {
    const std::pair<const char*, const char*> cas[] = {
        {"1", "11111"},    {"10", "10111"},      {"", "11111"},    {"0111", "01111"},
        {" 01 ", "01111"}, {"0000011", "00000"}, {"x1y", "01011"}, {"00000", "00000"},
    };
    for (const auto& [stocke, attendu] : cas) {
        const auto d = LectureActions(QString::fromLatin1(stocke));
        QString t;
        for (bool b : d)
            t += b ? u'1' : u'0';
        EXPECT_EQ(t, QString::fromLatin1(attendu)) << stocke;
    }
}

// Two commas in a row add no empty entry, and a host name or an IPv6 address is skipped without
// spoiling the addresses around it. The order of the text is kept.
TEST(AdressesMaitresTest, BlanksAndCommasSeparateAndOnlyIPv4Counts) {
    const auto a = AdressesMaitres(" 127.0.0.2, 10.0.0.1  ,,192.168.1.7 poste ::1 ");
    EXPECT_EQ(a, (QList<QHostAddress>{QHostAddress("127.0.0.2"), QHostAddress("10.0.0.1"),
                                      QHostAddress("192.168.1.7")}));
    EXPECT_TRUE(AdressesMaitres("").isEmpty());
}

TEST_F(ModeTest, AFirstStartGivesTheDefaultRowsAndAsksNothingAtTheEnd) {
    m().Form_Load();
    for (int i = 0; i < NombreLignesMode; ++i) {
        const LigneMaitre& l = m().Maitres[size_t(i)];
        EXPECT_EQ(l.ComboNoPipe.ListIndex(), 0);
        EXPECT_EQ(l.TexteUDPIPCible.Texte(), "");
        EXPECT_EQ(l.TexteUDPPortCible.Texte(), "110");
        // With no stored action the load box starts clear. This differs from a stored empty text,
        // which LectureActions reads as five ticked boxes.
        EXPECT_EQ(Boites(l), "01111");
        const LigneEsclave& e = m().Esclaves[size_t(i)];
        EXPECT_FALSE(e.CheckReseau.Cochee());
        EXPECT_EQ(e.TexteUDPIPSource.Texte(), "127.0.0.1");
        EXPECT_EQ(e.TexteUDPPortSource.Texte(), "110");
    }
    // Filling the controls from the settings must not count as an edit, or closing an untouched
    // form would ask whether to save.
    EXPECT_FALSE(m().ModeFonctionnementModifie);
    m().Form_Unload();
    EXPECT_TRUE(Questions().isEmpty());
}

TEST_F(ModeTest, StoredActionsAreReadAndSavedBackAndPythonReadsTheFile) {
    Ecrit("Maitre_Pipe_0", "Action", "1");
    Ecrit("Maitre_Pipe_1", "Action", "10");
    Ecrit("Maitre_Pipe_2", "Action", "0000011");
    // Blanks around the pipe, the address and the port are dropped on reading. Saving does not
    // trim: the address typed with blanks further down reaches the file with them.
    Ecrit("Maitre_Pipe_3", "NoPipe", " 3 ");
    Ecrit("Maitre_Pipe_3", "Adresse", "  127.0.0.9 ");
    Ecrit("Maitre_Pipe_3", "Port", " 5000");
    Ecrit("Esclave_Pipe_2", "Port", "6000");
    Ecrit("Esclave_Pipe_2", "Maitres", "127.0.0.2, 127.0.0.3");
    m().Form_Load();
    EXPECT_EQ(Boites(m().Maitres[0]), "11111");
    EXPECT_EQ(Boites(m().Maitres[1]), "10111");
    EXPECT_EQ(Boites(m().Maitres[2]), "00000");
    EXPECT_EQ(Boites(m().Maitres[3]), "01111"); // absent
    EXPECT_EQ(m().Maitres[3].ComboNoPipe.ListIndex(), 3);
    EXPECT_EQ(m().Maitres[3].TexteUDPIPCible.Texte(), "127.0.0.9");
    EXPECT_EQ(m().Maitres[3].TexteUDPPortCible.Texte(), "5000");
    EXPECT_EQ(m().Esclaves[2].TexteUDPPortSource.Texte(), "6000");

    // A combo with no selection is saved as -1 and must come back as -1. Reading it back as 0
    // would turn a row that mirrors no pipe into one that mirrors pipe 0.
    m().Maitres[1].ComboNoPipe.DefinitListIndex(-1);
    m().Maitres[0].TexteUDPIPCible.DefinitTexte(" 127.0.0.4 ");
    m().SaveSettings();
    // Another program reads the file once the save's writes behind are on the disk.
    AttendEcrituresIni();
    QProcess python;
    // Two settings make the parser take the file literally: without interpolation a "%" in a value
    // has no special meaning, and optionxform=str keeps the case of the keys, which configparser
    // lowers by default.
    python.start("/usr/bin/python3", {"-c",
                                      "import configparser,sys\n"
                                      "c=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
                                      "c.read(sys.argv[1],encoding='latin-1')\n"
                                      "for i in range(4):\n"
                                      " m=c['Maitre_Pipe_%d'%i]\n"
                                      " print(m['NoPipe'],repr(m['Adresse']),m['Port'],m['Action'])\n"
                                      "for i in range(4):\n"
                                      " e=c['Esclave_Pipe_%d'%i]\n"
                                      " print(e['Activer'],e['Port'],repr(e['Maitres']))\n",
                                      CheminNatif(NomFichierSettings()).value_or(QString())});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // configparser trims values: the untrimmed address is checked in the file itself below.
    EXPECT_EQ(QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              QStringList({"0 '127.0.0.4' 110 11111", "-1 '' 110 10111", "0 '' 110 00000",
                           "3 '127.0.0.9' 5000 01111", "0 110 ''", "0 110 ''",
                           "0 6000 '127.0.0.2, 127.0.0.3'", "0 110 ''"}));
    QFile fichier(CheminNatif(NomFichierSettings()).value_or(QString()));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fichier.readAll().contains("Adresse= 127.0.0.4 \r\n"));

    // A second form object has only the file to read from, so equal boxes prove that the save was
    // complete and not merely that the first form's controls kept their state.
    FrmSetupModeFonctionnement relu;
    relu.InitSettings();
    for (int i = 0; i < NombreLignesMode; ++i)
        EXPECT_EQ(Boites(relu.Maitres[size_t(i)]), Boites(m().Maitres[size_t(i)])) << i;
    EXPECT_EQ(relu.Maitres[1].ComboNoPipe.ListIndex(), -1);
    EXPECT_FALSE(relu.ModeFonctionnementModifie);
}

// Rows 1 and 3 are both stored as active. Row 1 names its master and obeys it; row 3 names none,
// which is reported once when it starts to listen.
TEST_F(ModeTest, AnActiveRowListensFromStartUpAndOneWithoutMastersIsAnIncident) {
    const int port = PortLibre();
    Ecrit("Esclave_Pipe_1", "Activer", "1");
    Ecrit("Esclave_Pipe_1", "Port", QString::number(port));
    Ecrit("Esclave_Pipe_1", "Maitres", "127.0.0.2");
    Ecrit("Esclave_Pipe_3", "Activer", "1");
    Ecrit("Esclave_Pipe_3", "Port", QString::number(PortLibre()));
    m().Form_Load();
    EXPECT_TRUE(m().Ecoute(1));
    EXPECT_EQ(m().SocketUDP[1].LocalPort(), port);
    EXPECT_FALSE(m().Esclaves[1].TexteUDPPortSource.Active());
    // The load ticks the box itself, and unlike a tick made afterwards this is not an edit.
    EXPECT_FALSE(m().ModeFonctionnementModifie);
    const QStringList incidents = Lignes("Warning: UDP: Slave pipe");
    ASSERT_EQ(incidents.size(), 1);
    EXPECT_TRUE(incidents[0].startsWith("Warning: UDP: Slave pipe 3 listens but names no master"));
    PairUdp maitre("127.0.0.2");
    maitre.Envoie("<Do:Change><Bank:4>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    EXPECT_EQ(doublure.appels, QStringList{"DefinitIndexListeBanques(4)"});
}

TEST_F(ModeTest, TheQuestionAtTheEndComesOnlyAfterAnUnsavedEdit) {
    m().Form_Load();
    // An edit followed by a save: the save clears the mark, so the unload has nothing to ask.
    m().Esclaves[0].TexteMaitres.DefinitTexte("127.0.0.2");
    m().CommandSave_Click();
    m().Form_Unload();
    EXPECT_TRUE(Questions().isEmpty());

    // Ticking "Activer" is an edit; Yes saves it.
    m().Form_Load();
    Esclave(0, "127.0.0.2");
    // The answer must be queued before the unload, because the question is asked and answered
    // inside that call.
    Dialogues_().reponsesMsg.push_back(ReponseMsg::Oui);
    m().Form_Unload();
    EXPECT_EQ(Questions(), QStringList{QString::fromUtf8("Voulez-vous enregistrer les données ?")});
    EXPECT_EQ(Dialogues_().questions.back().titre, "Mode de fonctionnement");
    EXPECT_EQ(LectureIni(NomFichierSettings(), "Esclave_Pipe_0", "Activer", {}), "1");
    // Unloading the form also closes the socket that the ticked row had opened.
    EXPECT_EQ(m().SocketUDP[0].State(), sockets::EtatSocket::Ferme);

    // No keeps the file as it was.
    m().Form_Load();
    m().Maitres[2].TexteUDPIPCible.DefinitTexte("127.0.0.8");
    Dialogues_().reponsesMsg.push_back(ReponseMsg::Non);
    m().Form_Unload();
    EXPECT_EQ(Questions().size(), 2);
    // The default "absent" would show a missing key. The empty text proves that the key is there,
    // written by the earlier saves, and that the refused edit did not reach it.
    EXPECT_EQ(LectureIni(NomFichierSettings(), "Maitre_Pipe_2", "Adresse", "absent"), "");
}

TEST_F(ModeTest, TheDialogShowsTheRowsOnTheAskedTabAndOnlyHides) {
    m().Form_Load();
    ASSERT_NE(m().Dialogue(), nullptr);
    QDialog* d = m().Dialogue();
    EXPECT_TRUE(d->isHidden());
    EXPECT_EQ(d->windowTitle(), "Mode de fonctionnement");
    EXPECT_TRUE(d->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The dialog opens on the tab that fits the pipe's mode: mode 2, "Esclave", leads to tab 1.
    s().ComboModeFonctionnement[2].DefinitListIndex(2);
    s().CmdModeFonctionnementSettings_Click(2);
    EXPECT_TRUE(d->isVisible());
    auto* onglets = d->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(onglets, nullptr);
    EXPECT_EQ(onglets->currentIndex(), 1);
    EXPECT_EQ(onglets->tabText(0), "Maitre");
    EXPECT_EQ(onglets->tabText(1), "Esclave");
    // Closing hides the window without destroying it, so the pointer d stays usable and the form
    // still returns the same dialog.
    d->close();
    EXPECT_TRUE(d->isHidden());
    EXPECT_EQ(m().Dialogue(), d);
    s().CmdModeFonctionnementSettings_Click(1); // mode "Normal": the tab stays
    EXPECT_EQ(onglets->currentIndex(), 1);
    m().Maitres[0].TexteUDPIPCible.DefinitTexte("127.0.0.6");
    // Clicking the real buttons, instead of calling the handlers, also proves that they are
    // connected to the form.
    d->findChild<QPushButton*>("CommandSave")->click();
    EXPECT_EQ(LectureIni(NomFichierSettings(), "Maitre_Pipe_0", "Adresse", {}), "127.0.0.6");
    EXPECT_FALSE(m().ModeFonctionnementModifie);
    d->findChild<QPushButton*>("CommandFermer")->click();
    EXPECT_TRUE(d->isHidden());
}

// The slave rows' receive ports read whole at five digits.
TEST_F(ModeTest, TheSlaveRowsShowAFiveDigitPortWhole) {
    m().Form_Load();
    for (LigneEsclave& e : m().Esclaves)
        e.TexteUDPPortSource.DefinitTexte(QStringLiteral("19100"));
    // The dialog has to be on screen before the check, since whether a text is cut depends on the
    // sizes its boxes are given. The filter keeps only the slave rows' port boxes.
    s().ComboModeFonctionnement[2].DefinitListIndex(2);
    s().CmdModeFonctionnementSettings_Click(2);
    QDialog* d = m().Dialogue();
    ASSERT_TRUE(d && d->isVisible());
    const QStringList coupes = ControlesCoupes(
        d, [](const QWidget* w) { return w->objectName().startsWith(QStringLiteral("TexteUDPPortSource")); });
    EXPECT_TRUE(coupes.isEmpty()) << coupes.join(u'\n').toStdString();
    d->close();
}

// ---- Mirroring -------------------------------------------------------------------------------------

struct CasMiroir {
    const char* nom;
    int mode;                 // of pipe 0
    std::array<int, 2> pipes; // of master rows 0 and 1
    // "B" is replaced by peer B's address when the row is filled in; another text is used as it
    // stands, which lets one case try a blank address.
    const char* adresse1;     // of row 1 (row 0 aims at peer A)
    // One text per row, in the order load, play, stop, bank, lock.
    std::array<const char*, 2> boites;
    const char* action;
    int cartouche;
    // The bank number for "Change"; the cart actions pass -1.
    int16_t banque;
    QStringList attenduA, attenduB; // datagrams at peers A (row 0) and B (row 1)
};

TEST_F(ModeTest, EachRowMirrorsItsPipesAdmittedActionsInRowOrder) {
    PairUdp a("127.0.0.2"), b("127.0.0.3");
    // "Unload" and "UnLoad" both go by the load box, and each leaves with its own spelling: in the
    // "eject" case row 1 has "01111", so peer B hears nothing. "Change" goes by the bank box, so
    // the lock box alone lets nothing out. For "load", cart 9 is 9 / 8 = 1 and 9 % 8 + 1 = 2, B2,
    // with song 109. Cart 0 is on pipe 0, so rows set to pipes 1 and 2 stay silent, as does a row
    // with pipe -1.
    const CasMiroir cas[] = {
        {"load",
         1,
         {0, 0},
         "B",
         {"10000", "10000"},
         "Load",
         9,
         -1,
         {"<Do:Load><Cart:B2><Song:00000109>"},
         {"<Do:Load><Cart:B2><Song:00000109>"}},
        {"unload as spelled",
         1,
         {0, 0},
         "B",
         {"10000", "00000"},
         "Unload",
         0,
         -1,
         {"<Do:Unload><Cart:A1>"},
         {}},
        {"eject", 1, {0, 0}, "B", {"10000", "01111"}, "UnLoad", 0, -1, {"<Do:UnLoad><Cart:A1>"}, {}},
        {"play", 1, {0, 0}, "B", {"01000", "10111"}, "Play", 3, -1, {"<Do:Play><Cart:A4>"}, {}},
        {"stop",
         1,
         {0, 0},
         "B",
         {"00100", "00100"},
         "Stop",
         15,
         -1,
         {"<Do:Stop><Cart:B8>"},
         {"<Do:Stop><Cart:B8>"}},
        {"bank", 1, {0, 1}, "B", {"00010", "00010"}, "Change", 0, 0, {"<Do:Change><Bank:0>"}, {}},
        {"other pipe", 1, {1, 2}, "B", {"11111", "11111"}, "Play", 0, -1, {}, {}},
        {"pipe none", 1, {-1, 0}, "B", {"11111", "00000"}, "Play", 0, -1, {}, {}},
        {"blank address", 1, {0, 0}, "   ", {"11111", "11111"}, "Play", 0, -1, {"<Do:Play><Cart:A1>"}, {}},
        {"mode normal", 0, {0, 0}, "B", {"11111", "11111"}, "Play", 0, -1, {}, {}},
        {"mode esclave", 2, {0, 0}, "B", {"11111", "11111"}, "Play", 0, -1, {}, {}},
        {"lock box only", 1, {0, 0}, "B", {"00001", "00001"}, "Change", 0, 3, {}, {}},
        {"unknown word", 1, {0, 0}, "B", {"11111", "11111"}, "LockBnk", 0, -1, {}, {}},
    };
    for (const CasMiroir& c : cas) {
        SCOPED_TRACE(c.nom);
        // The peers and the log serve all the cases, so what one case left must go before the
        // next.
        a.octets.clear();
        b.octets.clear();
        ListeLog().Vide();
        Mode(0, c.mode);
        Maitre(0, c.pipes[0], "127.0.0.2", a.PortTexte(), c.boites[0]);
        Maitre(1, c.pipes[1], QString::fromLatin1(c.adresse1) == "B" ? "127.0.0.3" : c.adresse1,
               b.PortTexte(), c.boites[1]);
        m().GestionMaitreEsclave(c.cartouche, c.action, c.banque);
        const qsizetype total = c.attenduA.size() + c.attenduB.size();
        if (total > 0) {
            // The wait ends at the expected count. The Vide after it gives an extra datagram time
            // to arrive, so the exact comparisons can catch one too many.
            ASSERT_TRUE(Jusqua([&] { return a.octets.size() + b.octets.size() >= total; }));
        }
        Vide();
        EXPECT_EQ(a.Textes(), c.attenduA);
        EXPECT_EQ(b.Textes(), c.attenduB);
        const QStringList lignes = Lignes("UDP: Send Master --> Slave: ");
        // One send line is expected per action, not one per row: in the "load" and "stop" cases
        // two datagrams leave and the log shows a single line.
        if (total > 0)
            EXPECT_EQ(lignes,
                      QStringList{"UDP: Send Master --> Slave: " + (c.attenduA + c.attenduB).first()});
        else
            EXPECT_TRUE(lignes.isEmpty());
    }
}

// Each row lacks one condition: row 0 has every box ticked but a blank port, row 1 has a valid
// target but a clear load box. Row 0 could not reach the peer anyway, so the empty log is what
// covers it.
TEST_F(ModeTest, AMasterRowWithABlankPortOrAClearBoxSendsNothing) {
    PairUdp a("127.0.0.2");
    Mode(0, 1);
    Maitre(0, 0, "127.0.0.2", "  ", "11111");
    Maitre(1, 0, "127.0.0.2", a.PortTexte(), "01111");
    m().GestionMaitreEsclave(0, "Load", -1);
    Vide();
    EXPECT_TRUE(a.octets.isEmpty());
    EXPECT_TRUE(Lignes("UDP: Send Master").isEmpty());
}

TEST_F(ModeTest, NothingIsMirroredWhileStartingClosingOrReloadingABank) {
    PairUdp a("127.0.0.2");
    Mode(0, 1);
    Maitre(0, 0, "127.0.0.2", a.PortTexte(), "11111");
    // One flag is changed at a time and put back, so that each is seen to block by itself. The
    // final "Change" goes through with the same row, which proves that the silence before it came
    // from the flags and not from a wrong setup.
    DemarrageTermine = false;
    m().GestionMaitreEsclave(0, "Play", -1);
    DemarrageTermine = true;
    ApplicationEnFermeture = true;
    m().GestionMaitreEsclave(0, "Play", -1);
    ApplicationEnFermeture = false;
    Mur::ChargementBanqueEnCours = true;
    m().GestionMaitreEsclave(0, "Load", -1);
    Mur::ChargementBanqueEnCours = false;
    m().GestionMaitreEsclave(0, "Change", 5);
    ASSERT_TRUE(a.Attend(1));
    Vide();
    EXPECT_EQ(a.Textes(), QStringList{"<Do:Change><Bank:5>"});
}

TEST_F(ModeTest, ARowAimedAtThisStationsOwnSlaveRowCarriesTheTranslatedCart) {
    // Pipe 1 on columns C and D this time.
    for (int i = 24; i < 32; ++i)
        Tableur().DefinitTextMatrix(i + 1, ColCart::Pipe, "1");
    PairUdp autre("127.0.0.3");
    Mode(0, 1);
    const int port = Esclave(1, "127.0.0.2");
    Maitre(0, 0, "127.0.0.1", QString::number(port), "11111");
    Maitre(1, 0, "127.0.0.3", autre.PortTexte(), "11111");
    ListeLog().Vide();
    m().GestionMaitreEsclave(10, "Play", -1); // B3, position 10 of pipe 0
    // Behind the current handler: nothing has reached the slave row yet.
    EXPECT_TRUE(m().Esclaves[1].TexteUDPDonneeRecues.Texte().isEmpty());
    ASSERT_TRUE(autre.Attend(1));
    ASSERT_TRUE(Jusqua([&] { return !m().Esclaves[1].TexteUDPDonneeRecues.Texte().isEmpty(); }));
    EXPECT_EQ(m().Esclaves[1].TexteUDPDonneeRecues.Texte(), "<Do:Play><Cart:D3>");
    // A target outside this station gets the master's own cart name, without translation.
    EXPECT_EQ(autre.Textes(), QStringList{"<Do:Play><Cart:B3>"});
    // The single send line carries the text of the first row, already translated.
    EXPECT_EQ(Lignes("UDP: Send Master --> Slave: "),
              QStringList{"UDP: Send Master --> Slave: <Do:Play><Cart:D3>"});
    EXPECT_EQ(Lignes("UDP: Receipt:"), QStringList{"UDP: Receipt: <Do:Play><Cart:D3>"});
}

// Positions count from 0, so the eight carts of pipe 1 hold positions 0 to 7 and position 10 does
// not exist. The action is dropped with a log line and not moved to another cart; the second call
// shows that the same row still works for a position that exists.
TEST_F(ModeTest, ASlavePipeTooShortForTheMasterCartSendsNothingThere) {
    Mode(0, 1);
    const int port = Esclave(1, "127.0.0.2"); // pipe 1: column C only
    Maitre(0, 0, "127.0.0.1", QString::number(port), "11111");
    m().GestionMaitreEsclave(10, "Stop", -1); // B3: position 10, pipe 1 has 8 carts
    Vide();
    EXPECT_TRUE(m().Esclaves[1].TexteUDPDonneeRecues.Texte().isEmpty());
    EXPECT_TRUE(Lignes("UDP: Receipt:").isEmpty());
    EXPECT_EQ(Lignes("UDP: Master row 0: slave pipe 1 has no cart").size(), 1);
    EXPECT_TRUE(Lignes("UDP: Send Master").isEmpty());
    // Position 2 (A3) exists in pipe 1: C3.
    m().GestionMaitreEsclave(2, "Stop", -1);
    ASSERT_TRUE(Jusqua([&] { return !Lignes("UDP: Receipt:").isEmpty(); }));
    EXPECT_EQ(m().Esclaves[1].TexteUDPDonneeRecues.Texte(), "<Do:Stop><Cart:C3>");
}

// A slave row that would land on the master cart itself (its pipe has no cart, or it listens for the
// master's own pipe) carries nothing out: the cart's load would be mirrored onto itself again and
// again.
TEST_F(ModeTest, AnOwnSlaveRowThatWouldActOnTheMasterCartItselfCarriesNothingOut) {
    struct Cas {
        int esclave;
        const char* raison;
    };
    // Slave row i acts on pipe i. Row 3 has no cart to act on, and row 0 would act on the very
    // pipe that is being mirrored.
    for (const Cas& c :
         {Cas{3, "slave pipe 3 has no cart"}, Cas{0, "slave pipe 0 is the master's own pipe"}}) {
        SCOPED_TRACE(c.raison);
        for (int i = 24; i < 32; ++i) // pipe 2 on column D, none on pipe 3
            Tableur().DefinitTextMatrix(i + 1, ColCart::Pipe, "2");
        Mode(0, 1);
        const int port = Esclave(c.esclave, "127.0.0.2");
        Maitre(0, 0, "127.0.0.1", QString::number(port), "11111");
        ListeLog().Vide();
        m().GestionMaitreEsclave(2, "Load", -1); // A3
        m().GestionMaitreEsclave(2, "Unload", -1);
        Vide();
        EXPECT_TRUE(m().Esclaves[size_t(c.esclave)].TexteUDPDonneeRecues.Texte().isEmpty());
        EXPECT_TRUE(Lignes("UDP: Receipt:").isEmpty());
        EXPECT_TRUE(Lignes("UDP: Send Master").isEmpty());
        // One line for "Load" and one for "Unload": each dropped action is reported with its
        // reason.
        EXPECT_EQ(Lignes(QStringLiteral("UDP: Master row 0: ") + c.raison).size(), 2);
        // Unticked so that the row of the first case no longer listens while the second case runs.
        m().Esclaves[size_t(c.esclave)].CheckReseau.DefinitValeur(0);
    }
}

// Slave row 0 and master row 0 share a socket here: the peer sees the slave row's port as the
// sender, not a port chosen by the system.
TEST_F(ModeTest, AMasterRowSendsFromItsSlaveRowsPortWhenItListens) {
    PairUdp a("127.0.0.2");
    Mode(0, 1);
    const int port = Esclave(0, "127.0.0.2");
    Maitre(0, 0, "127.0.0.2", a.PortTexte(), "11111");
    m().GestionMaitreEsclave(1, "Play", -1);
    ASSERT_TRUE(a.Attend(1));
    EXPECT_EQ(a.expediteurs, QStringList{"127.0.0.1:" + QString::number(port)});
}

// ---- Slave listeners --------------------------------------------------------------------------------

TEST_F(ModeTest, ASlaveRowTakesItsMastersDatagramsOnlyAndLogsThemEscaped) {
    PairUdp maitre("127.0.0.2"), intrus("127.0.0.3");
    const int port = Esclave(0, "127.0.0.2");
    EXPECT_TRUE(m().ModeFonctionnementModifie);
    EXPECT_FALSE(m().Esclaves[0].TexteUDPIPSource.Active());
    ListeLog().Vide();
    intrus.Envoie("<Do:Change><Bank:7>", port);
    intrus.Envoie("<Do:Change><Bank:8>", port);
    // A datagram of blanks from the accepted master is ignored altogether: it adds no receive line
    // and no command, so the counts below still expect one of each.
    maitre.Envoie("   ", port);
    maitre.Envoie("<Do:Change><Bank:2>\r\n", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    Vide();
    EXPECT_EQ(doublure.appels, QStringList{"DefinitIndexListeBanques(2)"});
    // The box keeps the text as received, line ending included. Only the log line escapes it, as
    // \x0D\x0A, so that one datagram stays on one line.
    EXPECT_EQ(m().Esclaves[0].TexteUDPDonneeRecues.Texte(), "<Do:Change><Bank:2>\r\n");
    const QString de = "<From:127.0.0.2:" + maitre.PortTexte() + ">";
    EXPECT_EQ(Lignes("UDP: Receive Slave <-- Master"),
              QStringList{"UDP: Receive Slave <-- Master " + de + "<Do:Change><Bank:2>\\x0D\\x0A"});
    // The intruder's second datagram within the minute is counted, not logged.
    const QStringList refus = Lignes("UDP: Refused");
    ASSERT_EQ(refus.size(), 1);
    EXPECT_TRUE(refus[0].startsWith("UDP: Refused (sender not accepted): slave pipe 0 |From: 127.0.0.3:"));
    // The refusal is reported among the incidents too, and held to one there as well.
    EXPECT_EQ(TextesIncidents().filter("UDP: Refused").size(), 1);
}

TEST_F(ModeTest, ThisComputersOwnDatagramsAreShownButNotObeyed) {
    PairUdp moiMeme("127.0.0.1");
    // This station's address is named as a master, so the sender check lets the datagram in and it
    // is shown and logged. It is still not carried out, which keeps a station from obeying its own
    // messages.
    const int port = Esclave(2, "127.0.0.1");
    moiMeme.Envoie("<Do:Change><Bank:1>", port);
    ASSERT_TRUE(Jusqua([&] { return !m().Esclaves[2].TexteUDPDonneeRecues.Texte().isEmpty(); }));
    Vide();
    EXPECT_TRUE(doublure.appels.isEmpty());
    EXPECT_EQ(Lignes("UDP: Receive Slave <-- Master").size(), 1);
}

TEST_F(ModeTest, AnErrorEventIsFramedAndTheTickedRowListensAgain) {
    PairUdp maitre("127.0.0.2");
    const int port = Esclave(0, "127.0.0.2");
    ListeLog().Vide();
    // The error event is raised by hand, since a real reset cannot be produced on demand. The
    // handler must write its framed line and then open the socket again on the same port, because
    // the row is still ticked.
    m().SocketUDP[0].DeclencheErreur(10054, "Connection reset by peer");
    const QString ligne = "Err: socket # 0: Err: 10054 Connection reset by peer";
    ASSERT_GE(TextesLog().size(), 3);
    // The frame is two rows of "=" as long as the message. Only the first three entries are
    // compared, because reopening the socket may log more.
    EXPECT_EQ(TextesLog().mid(0, 3),
              QStringList({QString(ligne.size(), u'='), ligne, QString(ligne.size(), u'=')}));
    EXPECT_TRUE(m().Ecoute(0));
    EXPECT_EQ(m().SocketUDP[0].LocalPort(), port);
    maitre.Envoie("<Do:Change><Bank:6>", port);
    ASSERT_TRUE(Jusqua([&] { return doublure.appels.size() == 1; }));
    // Cleared, the row does not listen again after an error.
    m().Esclaves[0].CheckReseau.DefinitValeur(0);
    EXPECT_TRUE(m().Esclaves[0].TexteUDPIPSource.Active());
    EXPECT_EQ(m().SocketUDP[0].State(), sockets::EtatSocket::Ferme);
}

TEST_F(ModeTest, AnAddressThisComputerDoesNotHoldIsAnIncidentAndTheBoxesStayLocked) {
    LigneEsclave& l = m().Esclaves[3];
    // An address from a range reserved for documentation, which no interface of a test machine
    // should hold, so opening the socket fails.
    l.TexteUDPIPSource.DefinitTexte("192.0.2.77");
    l.TexteUDPPortSource.DefinitTexte(QString::number(PortLibre()));
    l.CheckReseau.DefinitValeur(1);
    const QString attendu = "Err: Address not available: 192.0.2.77:" + l.TexteUDPPortSource.Texte() +
                            " |Idx: 3 |FrmSetupModeFonctionnement:CheckReseau_Click";
    EXPECT_EQ(Lignes("Err: Address not available"), QStringList{attendu});
    EXPECT_TRUE(TextesIncidents().contains(attendu));
    EXPECT_FALSE(m().Ecoute(3));
    // The failure does not untick the row. The box stays ticked with its texts locked although
    // nothing listens, so it must be cleared before the address can be corrected.
    EXPECT_TRUE(l.CheckReseau.Cochee());
    EXPECT_FALSE(l.TexteUDPIPSource.Active());
}

// ---- Planning probe -----------------------------------------------------------------------------------

TEST_F(ModeTest, TheProbeGoesToTheUsedTargetsInOrderAndAReplyShowsItsDelay) {
    // Four targets are filled in, two of them completely. Target 6 has a blank address and target
    // 7 is given no port, so peer "deux" must hear one probe and not several. The blank before
    // target 5's port does no harm.
    PairUdp deux("127.0.0.2"), cinq("127.0.0.3");
    s().TexteUDPIPCibleAvertir[2].DefinitTexte("127.0.0.2");
    s().TexteUDPPortCibleAvertir[2].DefinitTexte(deux.PortTexte());
    s().TexteUDPIPCibleAvertir[5].DefinitTexte("127.0.0.3");
    s().TexteUDPPortCibleAvertir[5].DefinitTexte(" " + cinq.PortTexte());
    s().TexteUDPIPCibleAvertir[6].DefinitTexte("   ");
    s().TexteUDPPortCibleAvertir[6].DefinitTexte(deux.PortTexte());
    s().TexteUDPIPCibleAvertir[7].DefinitTexte("127.0.0.2");
    Horloge_().Avance(1000);
    Voisin<LiensReseau>().CommandPlanningTestUDP_Click();
    const int64_t tick = TickEnvoiTestPlanning;
    EXPECT_EQ(tick, GetTickCount64());
    ASSERT_TRUE(deux.Attend(1));
    ASSERT_TRUE(cinq.Attend(1));
    Vide();
    EXPECT_EQ(deux.Textes(), QStringList{"<Info:Test><From:127.0.0.1>"});
    EXPECT_EQ(cinq.Textes(), QStringList{"<Info:Test><From:127.0.0.1>"});
    // Both probes leave from the same socket, the one on which the replies are awaited.
    EXPECT_EQ(deux.expediteurs, cinq.expediteurs);
    EXPECT_TRUE(deux.expediteurs[0].startsWith("127.0.0.1:"));
    // The delay is the difference between two readings of the test clock, which moves only when
    // told to. The real time spent waiting for the datagrams does not count, and the reply shows
    // exactly 42 ms.
    Horloge_().Avance(42);
    cinq.Envoie("<Info:Ok>", f().SocketUDPPlanning.LocalPort());
    ASSERT_TRUE(Jusqua([&] { return !s().TexteUDPPortCibleAvertirRetour[0].Texte().isEmpty(); }));
    EXPECT_EQ(s().TexteUDPPortCibleAvertirRetour[0].Texte(), "<Info:Ok> Dur: 42 ms");
}

TEST_F(ModeTest, AStaleOwnAddressIsAnIncidentAndTheProbeStillGoes) {
    PairUdp cible("127.0.0.2");
    // The stored address is no longer one this computer holds, so the socket cannot be tied to it.
    // That is reported with port 0, and the probe leaves all the same.
    s().TexteComputerNameAdresse[1].DefinitTexte("192.0.2.77");
    s().TexteUDPIPCibleAvertir[0].DefinitTexte("127.0.0.2");
    s().TexteUDPPortCibleAvertir[0].DefinitTexte(cible.PortTexte());
    CommandPlanningTestUDP_Click();
    EXPECT_EQ(TextesIncidents()
                  .filter("Err: Address not available: 192.0.2.77:0 |FrmSetup:CommandPlanningTestUDP_Click")
                  .size(),
              1);
    ASSERT_TRUE(cible.Attend(1));
    // The text still quotes the stored address, although the datagram cannot have come from it.
    EXPECT_EQ(cible.Textes(), QStringList{"<Info:Test><From:192.0.2.77>"});
}

} // namespace
