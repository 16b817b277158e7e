// The master side on the demo station, the whole program loaded with the network installed: pipe 0 in
// mode "Maitre", one master row aimed at a slave station on 127.0.0.2. A fake controller on 127.0.0.3
// loads, starts, stops and ejects a cart and changes the bank through receive link 0; the slave hears
// each action once, in order, and nothing for the carts that the bank change reloads. Then the slave as a
// second program in a child process (this test program running EsclaveEnfant only) on its own demo
// station, with its own site root, runtime folder and "AdresseLocale" 127.0.0.2, its slave row 0
// listening with the master 127.0.0.1 allowed: its cart table follows the master's pipe-0 cart. The child
// writes what it sees into a report file each time it changes and ends when the parent leaves an end file.

#include "carts/tableur_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/seams_reels.h"
#include "main_window/station_chargement.h"
#include "network/frm_main_bis.h"
#include "network/installation_reseau.h"
#include "network/mode_fonctionnement.h"
#include "network/pair_udp.h"
#include "settings/setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/processus_enfant.h"
#include "wall/appels_interaction.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>

namespace {

// The variables that make the child a slave: the exchange folder and the slave row's port.
constexpr const char* VarEchange = "ZQ3_ESCLAVE_ECHANGE";
constexpr const char* VarPort = "ZQ3_ESCLAVE_PORT";

class MaitreStationTest : public ChargementStationTest {
protected:
    void SetUp() override {
        optionsDemo = {"--morceaux", "2", "--secondes", "2"};
        ChargementStationTest::SetUp();
        InstalleReseau();
    }
    void TearDown() override {
        DesinstalleReseau();
        ChargementStationTest::TearDown();
    }
    void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
    }
    void AdresseLocale(const QString& adresse) {
        racine.EcritFichier("Lecteurs.ini", ("[Reseau]\r\nAdresseLocale=" + adresse + "\r\n").toLatin1());
        RechargeCarteLecteurs();
    }
    // This station on 127.0.0.1, the fake controller's link 0 and the master row aimed at the slave's port.
    void ChargeStation(const QString& portEsclave) {
        AdresseLocale("127.0.0.1");
        port = PortLibre();
        Ecrit("UDP_IN", "IP_0", "127.0.0.1");
        Ecrit("UDP_IN", "Port_0", QString::number(port));
        Ecrit("UDP_IN", "Actif_0", "1");
        Ecrit("UDP_IN", "PostesAutorises_0", "127.0.0.3");
        Ecrit("General_Out", "Pipe_0_Fonctionnement", "1");
        Ecrit("Maitre_Pipe_0", "NoPipe", "0");
        Ecrit("Maitre_Pipe_0", "Adresse", "127.0.0.2");
        Ecrit("Maitre_Pipe_0", "Port", portEsclave);
        Ecrit("Maitre_Pipe_0", "Action", "11111");
        ASSERT_TRUE(Charge());
        ASSERT_EQ(::Setup().ComboModeFonctionnement[0].ListIndex(), 1);
        ASSERT_TRUE(FrmMainBis()->Ecoute(0));
        Vide();
    }
    static int Etat(int cartouche) {
        return static_cast<int>(Tableur().Nombre(cartouche + 1, ColCart::Etat));
    }
    // The demo wall's pipe-0 carts, in cart order, and a cart's id as the wall shows it.
    static QList<int> CartesPipe0() {
        QList<int> c;
        for (int i = 0; i < TableurCartouches::NombreCartouches; ++i)
            if (Tableur().TextMatrix(i + 1, ColCart::Pipe) == "0") c << i;
        return c;
    }
    static QString Id(int c) {
        return QChar(u'A' + static_cast<int>(Tableur().Nombre(c + 1, ColCart::ColonneMur)) - 1) +
               QString::number(static_cast<int>(Tableur().Nombre(c + 1, ColCart::LigneMur)));
    }

    PairUdp esclave{"127.0.0.2"};
    PairUdp controleur{"127.0.0.3"};
    int port = 0;
};

TEST_F(MaitreStationTest, TheSlaveHearsEachActionOfAPipeZeroCartOnce) {
    ChargeStation(esclave.PortTexte());
    ASSERT_FALSE(CartesPipe0().isEmpty());
    const int c = CartesPipe0().first();
    const QString id = Id(c);
    EXPECT_TRUE(esclave.octets.isEmpty()) << "nothing mirrored while the station starts";
    // The demo's bank loaded the cart: it is emptied first (the mailbox's "Unload", then the eject's).
    controleur.Envoie("<Do:UnLoad><Cart:" + id + ">", port);
    ASSERT_TRUE(Jusqua([&] { return Etat(c) == 0; }));
    const QString code = StationDemo::CodeMorceau(0, 1);
    controleur.Envoie("<Do:Load><Cart:" + id + "><Song:" + code + ">", port);
    ASSERT_TRUE(Jusqua([&] { return Etat(c) == 1; }));
    controleur.Envoie("<Do:Play><Cart:" + id + ">", port);
    ASSERT_TRUE(Jusqua([&] { return Etat(c) == 3; }));
    controleur.Envoie("<Do:Stop><Cart:" + id + ">", port);
    ASSERT_TRUE(Jusqua([&] { return Etat(c) == 4; }));
    ASSERT_TRUE(esclave.Attend(5)) << TextesLog().filter("UDP").join("\n").toStdString();
    controleur.Envoie("<Do:Change><Bank:1>", port);
    ASSERT_TRUE(esclave.Attend(6)) << TextesLog().filter("UDP").join("\n").toStdString();
    Vide();
    EXPECT_EQ(esclave.Textes(),
              QStringList({"<Do:Unload><Cart:" + id + ">", "<Do:UnLoad><Cart:" + id + ">",
                           "<Do:Load><Cart:" + id + "><Song:" + code + ">", "<Do:Play><Cart:" + id + ">",
                           "<Do:Stop><Cart:" + id + ">", "<Do:Change><Bank:1>"}));
    EXPECT_EQ(TextesLog().filter("UDP: Send Master --> Slave: ").size(), 6);
}

// ---- The slave, as the child runs it -----------------------------------------------------------------

// What the slave shows: its bank, each pipe-0 cart as "id state song", then the datagrams its row took
// and the lines of those it refused, in arrival order.
struct VueEsclave {
    QStringList recus, refus;
    void Releve(const QStringList& lignes) {
        for (const QString& l : lignes) {
            if (l.startsWith(QStringLiteral("UDP: Receive Slave <-- Master <From:")))
                recus << l.section(u'>', 1);
            else if (l.startsWith(QStringLiteral("UDP: Refused (sender not accepted): slave pipe 0")))
                refus << l;
        }
    }
};

class EsclaveEnfant : public MaitreStationTest {
protected:
    void SetUp() override {
        echange = qEnvironmentVariable(VarEchange);
        if (echange.isEmpty()) GTEST_SKIP() << "run as a child only";
        MaitreStationTest::SetUp();
    }
    void TearDown() override {
        if (!echange.isEmpty()) MaitreStationTest::TearDown();
    }
    void Rapporte(const QString& nom, const QString& texte) {
        QSaveFile f(echange + u'/' + nom);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(texte.toUtf8());
            f.commit();
        }
    }
    QString echange;
};

TEST_F(EsclaveEnfant, Station) {
    AdresseLocale("127.0.0.2");
    Ecrit("Esclave_Pipe_0", "Activer", "1");
    Ecrit("Esclave_Pipe_0", "Port", qEnvironmentVariable(VarPort));
    Ecrit("Esclave_Pipe_0", "Maitres", "127.0.0.1");
    LignesSuivies suivies;
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(ModeFonctionnement() && ModeFonctionnement()->Ecoute(0));
    VueEsclave vue;
    QString dernier;
    // Bounded so that a parent that failed cannot leave this child behind.
    Jusqua(
        [&] {
            vue.Releve(suivies.Prend());
            QString t = QStringLiteral("banque %1\n").arg(Mur::IndexBanqueListe());
            for (int c : CartesPipe0())
                t += Id(c) + u' ' +
                     QString::number(static_cast<int>(Tableur().Nombre(c + 1, ColCart::Etat))) + u' ' +
                     Tableur().TextMatrix(c + 1, ColCart::Morceau).trimmed() + u'\n';
            t += QStringLiteral("recus\n") + vue.recus.join(u'\n') + QStringLiteral("\nrefus\n") +
                 vue.refus.join(u'\n') + u'\n';
            if (t != dernier) Rapporte(QStringLiteral("esclave.txt"), dernier = t);
            return QFile::exists(echange + QStringLiteral("/fin"));
        },
        600000);
}

// ---- The master, which starts the slave ---------------------------------------------------------------

class MaitreEsclaveTest : public MaitreStationTest {
protected:
    void TearDown() override {
        if (enfant > 0) {
            QFile(echange.path() + QStringLiteral("/fin")).open(QIODevice::WriteOnly);
            EXPECT_TRUE(Jusqua([&] { return !processus.EnCours(enfant); }, 120000));
            EXPECT_EQ(processus.CodeSortie(enfant).value_or(-1), 0);
        }
        MaitreStationTest::TearDown();
    }
    // Starts the slave and waits until its row listens, which its first report says.
    bool LanceEsclave() {
        portEsclave = PortLibre(QStringLiteral("127.0.0.2"));
        enfant = LanceEnfant(processus, QStringLiteral("EsclaveEnfant.Station"),
                             {{VarEchange, echange.path().toUtf8()},
                              {VarPort, QByteArray::number(portEsclave)},
                              {"QT_QPA_PLATFORM", "offscreen"}});
        if (enfant <= 0) return false;
        return Jusqua([&] { return !Esclave().isEmpty() || !processus.EnCours(enfant); }, 300000) &&
               !Esclave().isEmpty();
    }
    QString Esclave() const {
        QFile f(echange.path() + QStringLiteral("/esclave.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The slave's report part: "banque", a cart's "state song", "recus" or "refus".
    QStringList Partie(const QString& nom) const {
        const QStringList lignes = Esclave().split(u'\n');
        if (nom == QStringLiteral("banque")) return {lignes.value(0).section(u' ', 1)};
        if (nom != QStringLiteral("recus") && nom != QStringLiteral("refus")) {
            for (const QString& l : lignes)
                if (l.section(u' ', 0, 0) == nom) return {l.section(u' ', 1, 1), l.section(u' ', 2)};
            return {};
        }
        const qsizetype debut = lignes.indexOf(nom) + 1;
        const qsizetype fin =
            nom == QStringLiteral("recus") ? lignes.indexOf(QStringLiteral("refus")) : lignes.size() - 1;
        QStringList p = lignes.mid(debut, fin - debut);
        p.removeAll(QString());
        return p;
    }
    bool AttendEsclave(const std::function<bool()>& condition) {
        return Jusqua([&] { return condition() || !processus.EnCours(enfant); }, 60000) && condition();
    }
    QTemporaryDir echange;
    ProcessusSysteme processus;
    int64_t enfant = -1;
    int portEsclave = 0;
};

TEST_F(MaitreEsclaveTest, TheSlaveStationsCartsFollowTheMastersPipeZeroCart) {
    ASSERT_TRUE(echange.isValid());
    ASSERT_TRUE(LanceEsclave()) << "the slave station did not start";
    const QString debut = Esclave();
    ChargeStation(QString::number(portEsclave));
    ASSERT_TRUE(FrmMainBis()->Ecoute(0));
    const QList<int> cartes = CartesPipe0();
    ASSERT_FALSE(cartes.isEmpty());
    const QString id = Id(cartes.first());
    const QString code = StationDemo::CodeMorceau(0, 1);
    ASSERT_EQ(Partie("banque"), QStringList{"0"});
    ASSERT_EQ(Partie(id).value(0), "1") << "the slave's own bank loaded the cart";

    // A bank change sent by a station that is not the slave's master: refused, nothing changes.
    controleur.Envoie("<Do:Change><Bank:1>", portEsclave, QStringLiteral("127.0.0.2"));
    // The master's eject: its mailbox's "Unload", then the eject's own "UnLoad".
    controleur.Envoie("<Do:UnLoad><Cart:" + id + ">", port);
    ASSERT_TRUE(AttendEsclave([&] { return Partie("recus").size() >= 2; })) << Esclave().toStdString();
    EXPECT_EQ(Partie(id).value(0), "0") << Esclave().toStdString();
    EXPECT_EQ(Partie("banque"), QStringList{"0"}) << "the stranger's bank change was not obeyed";
    ASSERT_EQ(Partie("refus").size(), 1);
    EXPECT_TRUE(Partie("refus")[0].contains("|From: 127.0.0.3:")) << Partie("refus")[0].toStdString();

    controleur.Envoie("<Do:Load><Cart:" + id + "><Song:" + code + ">", port);
    ASSERT_TRUE(AttendEsclave([&] {
        return Partie(id) == QStringList({"1", code});
    })) << Esclave().toStdString();
    controleur.Envoie("<Do:Play><Cart:" + id + ">", port);
    ASSERT_TRUE(AttendEsclave([&] { return Partie(id).value(0) == "3"; })) << Esclave().toStdString();
    controleur.Envoie("<Do:Stop><Cart:" + id + ">", port);
    ASSERT_TRUE(AttendEsclave([&] { return Partie(id).value(0) == "4"; })) << Esclave().toStdString();
    controleur.Envoie("<Do:Change><Bank:1>", port);
    // The slave's bank index moves during the change, before its receipt reaches the log: wait for both.
    ASSERT_TRUE(AttendEsclave([&] {
        return Partie("banque") == QStringList{"1"} && Partie("recus").size() >= 6;
    })) << Esclave().toStdString();

    // The slave took the master's six datagrams and nothing else: neither the carts the master's start
    // loaded nor those its bank change reloaded were sent.
    EXPECT_EQ(Partie("recus"),
              QStringList({"<Do:Unload><Cart:" + id + ">", "<Do:UnLoad><Cart:" + id + ">",
                           "<Do:Load><Cart:" + id + "><Song:" + code + ">", "<Do:Play><Cart:" + id + ">",
                           "<Do:Stop><Cart:" + id + ">", "<Do:Change><Bank:1>"}));
    EXPECT_TRUE(debut.contains("\nrecus\n\nrefus\n")) << debut.toStdString();
}

} // namespace
