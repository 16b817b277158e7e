// The program on the demo station whose catalogue lies on the tests' PostgreSQL server, while that
// server is away: at the start, on a machine up for an hour, and while a remote station sends Loads.
// The computer is restarted only after five minutes of this program's own run without a pointer
// movement; the call entry's box met by the start-up or a remote command does not wait for a click,
// so the program keeps answering probes and carries out the Loads once the server is back. A server
// away at the start, or refusing the login then, is joined when it comes back: the base's files open
// late and the start's loads are done again.

#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/etat_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_fichier.h"
#include "foundation/systeme_info.h"
#include "main_window/entretien_timer.h"
#include "main_window/pointeur_factice.h"
#include "main_window/station_chargement.h"
#include "main_window/timer_listes.h"
#include "network/boites_arrivee.h"
#include "network/messages_udp.h"
#include "network/pair_udp.h"
#include "platform/recordmanager/record_manager.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "song_lists/panneau_listes.h"
#include "station/donnees_station.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/ecran_sans_attente.h"
#include "support/journaux_test.h"
#include "support/lignes_log.h"
#include "support/serveur_pg.h"
#include "wall/tuile_cartouche.h"

#include <QFile>
#include <QTreeWidget>
#include <algorithm>

namespace {

const QString BoiteReseau = QStringLiteral("Le programme a rencontré un problème de connexion au serveur.");
// The fake machine has been up for an hour when the program starts.
constexpr uint32_t TickAuDemarrage = 3600000;

class CatalogueAbsentTest : public ChargementStationTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServeurPgPret());
        optionsDemo = {"--morceaux",          "2",
                       "--secondes",          "2",
                       "--catalogue-serveur", ServeurPgEssai::Partage().ConnexionTcp()};
        if (!avecBanque) optionsDemo << "--sans-banque";
        ChargementStationTest::SetUp();
        PrepareLiens();
        Horloge_().tick = TickAuDemarrage;
        // A box that waits for a click would hold an unattended station: none may.
        Dialogues_().pendantQuestion = [](const DialoguesFactices::Question& q) {
            ADD_FAILURE() << "a box waits for a click: " << q.texte.toStdString();
        };
        InstalleLeProgramme();
        // The pointer stays where the main timer saw it last: no operator moves it.
        pointeur.Installe();
    }
    void TearDown() override {
        if (arrete) {
            EXPECT_TRUE(ServeurPgEssai::Partage().Redemarre());
        }
        ChargementStationTest::TearDown();
        ConnexionPgEssai(ServeurPgEssai::Instance().ConnexionSocket())
            .Execute("DROP SCHEMA IF EXISTS \"" + SchemaServeurRM(StationDemo::DossierDonnees).toStdString() +
                     "\" CASCADE");
    }
    void Arrete() {
        ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
        arrete = true;
    }
    void Redemarre() {
        ASSERT_TRUE(ServeurPgEssai::Partage().Redemarre());
        arrete = false;
    }
    // Receive link 0 on 127.0.0.1 takes the fake station on 127.0.0.2; the demo tool's [Catalogues]
    // line stays in the site's Lecteurs.ini.
    void PrepareLiens() {
        racine.EcritFichier("Lecteurs.ini", racine.LitFichier("Lecteurs.ini") +
                                                "\r\n[Reseau]\r\nAdresseLocale=127.0.0.1\r\n");
        RechargeCarteLecteurs();
        const QString settings = NomFichierSettings();
        ASSERT_TRUE(EcritureIni(settings, "UDP_IN", "IP_0", "127.0.0.1"));
        ASSERT_TRUE(EcritureIni(settings, "UDP_IN", "Port_0", QString::number(port)));
        ASSERT_TRUE(EcritureIni(settings, "UDP_IN", "Actif_0", "1"));
        ASSERT_TRUE(EcritureIni(settings, "UDP_IN", "PostesAutorises_0", "127.0.0.2"));
    }
    static int Etat(int cartouche) {
        return static_cast<int>(Tableur().Nombre(cartouche + 1, ColCart::Etat));
    }
    bool RepondSonde() {
        const auto avant = station.octets.size();
        station.Envoie(BalisesUDP::Test, port);
        return Jusqua([&] { return station.octets.size() > avant; }) &&
               station.Textes().constLast() == QStringLiteral("<Info:Ok>");
    }
    // A Load of the nature's song on the cart, handled to its end (the probe after it answered, it was
    // read; nothing waits for the interpreter any more, it was carried out).
    bool Charge(const QString& cartouche, int rang, int nature = 0) {
        station.Envoie(
            "<Do:Load><Cart:" + cartouche + "><Song:" + StationDemo::CodeMorceau(nature, rang) + ">", port);
        return RepondSonde() && Jusqua([] { return ArriveesEnAttente() == 0 && !LectureUDPEnCours; });
    }
    using ChargementStationTest::Charge;
    static int Lignes(const QString& texte) { return LignesJournal().filter(texte).size(); }

    // The demo tool's first bank on the wall: the wall's test.
    bool avecBanque = false;
    const int port = PortLibre();
    PairUdp station{QStringLiteral("127.0.0.2")};
    EcranSansAttenteTemoin ecran;
    PointeurFactice pointeur;
    bool arrete = false;
};

TEST_F(CatalogueAbsentTest, TheServerAwayAtTheStartRestartsNothingAndTheProgramAnswersAProbe) {
    Arrete();
    ASSERT_TRUE(Charge());
    EXPECT_EQ(TickDernierMouvementSouris, int64_t(TickAuDemarrage)) << "the program's start";
    EXPECT_EQ(Processus_().redemarrages, 0);
    EXPECT_EQ(Processus_().fins, QList<int32_t>{}) << "the program goes on";
    EXPECT_EQ(Lignes("Reboot the Computer"), 0);
    EXPECT_GE(Lignes("Network Pervasive errors |Err: 3106"), 1);
    // The call entry's box, left on the screen without waiting, and its line with the incidents.
    EXPECT_FALSE(ecran.Commencant(BoiteReseau).isEmpty()) << ecran.textes.join('\n').toStdString();
    EXPECT_FALSE(TextesIncidents().filter("Box not waited for: " + BoiteReseau).isEmpty());
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_TRUE(RepondSonde());
}

TEST_F(CatalogueAbsentTest,
       AnOutageWhileARemoteStationSendsLoadsHoldsNothingAndTheLoadsAfterItAreCarriedOut) {
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(Charge("A1", 1));
    ASSERT_EQ(Etat(0), 1);
    Arrete();
    for (const char* cartouche : {"A2", "A3", "A4"}) {
        EXPECT_TRUE(Charge(cartouche, 2)) << cartouche << ": the probe after it is answered";
        EXPECT_TRUE(RepondSonde());
    }
    EXPECT_EQ(Lignes("UDP: Receipt: <Do:Load>"), 4);
    EXPECT_EQ(Etat(1), 0) << "nothing to load it from";
    EXPECT_FALSE(ecran.Commencant(BoiteReseau).isEmpty());
    Redemarre();
    ASSERT_TRUE(Charge("A5", 2));
    EXPECT_EQ(Etat(4), 1) << "the first Load after the outage";
    EXPECT_EQ(Tableur().TextMatrix(5, ColCart::Morceau).trimmed(), StationDemo::CodeMorceau(0, 2));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(Processus_().redemarrages, 0);
    EXPECT_EQ(Processus_().fins, QList<int32_t>{});
}

// The timers' work is no one's click either: the main timer's refresh of a rubric cart and the list
// timer's hourly reload meet the lost server, and their boxes do not wait.
TEST_F(CatalogueAbsentTest, TheTimersMeetTheLostServerWithoutWaiting) {
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(Charge("A1", 1, 3));
    ASSERT_EQ(Etat(0), 1);
    Arrete();
    // The rubric is compared with its file at its refresh minute: without a date of its own, it is read
    // again from the catalogue.
    ::Setup().CheckRefreshAuto[0].DefinitValeur(1);
    Tableur().DefinitTextMatrix(1, ColCart::DateFichier, QString());
    RefreshAutoActif[0] = true;
    RefreshAutoHeure[0] = Horloge_().maintenant.addSecs(-60);
    TimerMain_Timer();
    EXPECT_EQ(Lignes("Refresh cart: " + StationDemo::CodeMorceau(3, 1)), 1);
    EXPECT_FALSE(ecran.Commencant(BoiteReseau).isEmpty());
    // An hour on, the operator moved the pointer a moment ago: no restart, and the reload's box does not
    // wait either.
    Horloge_().Avance(3601000);
    pointeur.position = {40, 30};
    TimerMain_Timer();
    const int avant = Lignes("Box not waited for: " + BoiteReseau);
    TimerReinitListe_Timer();
    EXPECT_GT(Lignes("Box not waited for: " + BoiteReseau), avant);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(Processus_().redemarrages, 0);
    EXPECT_EQ(Processus_().fins, QList<int32_t>{});
}

// Five minutes of this program's run without a pointer movement: the station counts as unattended and
// the lost server restarts the computer, as it always did; a moment less, and it does not.
TEST_F(CatalogueAbsentTest, TheRestartComesAfterFiveMinutesOfThisProgramsRunWithoutAPointerMovement) {
    ASSERT_TRUE(Charge());
    const int64_t depart = TickDernierMouvementSouris;
    ASSERT_EQ(depart, int64_t(TickAuDemarrage));
    Arrete();
    Horloge_().Avance(300000 - (GetTickCount64() - depart) - 30000);
    ASSERT_TRUE(Charge("A2", 1));
    EXPECT_EQ(Processus_().redemarrages, 0);
    ASSERT_LT(GetTickCount64() - depart, 300000);
    Horloge_().Avance(300000 - (GetTickCount64() - depart) + 1);
    ASSERT_TRUE(Charge("A3", 1));
    EXPECT_EQ(Processus_().redemarrages, 1);
    EXPECT_EQ(Lignes("Reboot the Computer due to Pervasive |Err: 3106"), 1);
}

} // namespace

namespace {

// The demo station with its first bank (A1 to A4 songs, B1 and B2 jingles, C1 a liner, D1 an information),
// whose server is away or refuses the login at the start, and comes back.
class CatalogueRevenuTest : public CatalogueAbsentTest {
protected:
    CatalogueRevenuTest() { avecBanque = true; }

    // The main timer's ticks, with the events between them, until the start's loads are done again.
    bool AttendReprise() {
        return Jusqua(
            [&] {
                TimerMain_Timer();
                for (const QString& l : suivies.Prend())
                    repris |= l.contains(QStringLiteral("the start's loads are done"));
                return repris;
            },
            60000);
    }
    static QString Code(int cartouche) {
        return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), ColCart::Morceau).trimmed();
    }
    // The bank as the demo tool stored it is on the wall.
    void BanqueAuMur() {
        EXPECT_EQ(Code(0), StationDemo::CodeMorceau(0, 1));
        EXPECT_EQ(Code(3), StationDemo::CodeMorceau(0, 2));
        EXPECT_EQ(Code(8), StationDemo::CodeMorceau(1, 1));
        EXPECT_EQ(Code(16), StationDemo::CodeMorceau(2, 1));
        EXPECT_EQ(Code(24), StationDemo::CodeMorceau(4, 1));
        EXPECT_EQ(Etat(0), 1);
    }
    // What the start's loads filled is there: the wall's bank, the nature's list.
    void ApresLeRetour() {
        BanqueAuMur();
        EXPECT_GT(PanneauDesListes()->ListViewNature->topLevelItemCount(), 0) << "the nature's list";
        EXPECT_TRUE(BaseOuverte);
        EXPECT_FALSE(LignesJournal()
                         .filter(QStringLiteral("Re-InitData: End |Sub: "
                                                "FrmMain:ReprendChargementsDemarrage"))
                         .isEmpty());
        // A Load of a remote station is carried out.
        ASSERT_TRUE(Charge("A6", 2));
        EXPECT_EQ(Etat(5), 1);
        EXPECT_EQ(Code(5), StationDemo::CodeMorceau(0, 2));
        // The server's return is news, not a fault (said by each connection of the program that met it
        // away: the layer's own, and the calls' when an earlier run of this process made it).
        const QStringList retour = LignesJournal().filter(QStringLiteral("is reachable again"));
        ASSERT_FALSE(retour.isEmpty());
        for (const QString& ligne : retour)
            EXPECT_FALSE(ligne.startsWith(QStringLiteral("Err:"))) << ligne.toStdString();
        EXPECT_TRUE(TextesIncidents().filter(QStringLiteral("is reachable again")).isEmpty());
        EXPECT_TRUE(Dialogues_().questions.isEmpty());
        EXPECT_EQ(Processus_().redemarrages, 0);
        EXPECT_EQ(Processus_().fins, QList<int32_t>{});
    }

    LignesSuivies suivies;
    bool repris = false;
};

TEST_F(CatalogueRevenuTest, AServerAwayAtTheStartIsJoinedWhenItComesBack) {
    Arrete();
    ASSERT_TRUE(Charge());
    EXPECT_GE(Lignes("cannot be reached"), 1);
    EXPECT_TRUE(Code(0).isEmpty()) << "nothing to load the bank from";
    EXPECT_FALSE(BaseOuverte);
    // While it is away, a Load answers as it did: the cart stays empty. One on a position of the saved
    // bank, whose failed load leaves the song's code in the cart's mailbox.
    ASSERT_TRUE(Charge("A5", 2));
    EXPECT_EQ(Etat(4), 0);
    ASSERT_TRUE(Charge("A1", 1));
    EXPECT_EQ(Etat(0), 0);
    EXPECT_GE(Lignes("not open"), 1);
    // Five seconds into the run, the server starts.
    Horloge_().Avance(5000);
    Redemarre();
    ASSERT_TRUE(AttendReprise()) << LignesJournal().join('\n').toStdString();
    ApresLeRetour();
    // The Load that met the server away, sent again as a remote station repeats it: carried out.
    ASSERT_TRUE(Charge("A5", 2));
    EXPECT_EQ(Etat(4), 1);
    EXPECT_EQ(Code(4), StationDemo::CodeMorceau(0, 2));
}

// The boxes the start left on the screen about the server (its loss, its files not open) are closed once
// it is joined, and the carts the join puts back name their artists as after an ordinary start.
TEST_F(CatalogueRevenuTest, TheLateJoinPutsTheCartsBackWithTheirArtistsAndClosesTheStartsBoxes) {
    Arrete();
    ASSERT_TRUE(Charge());
    const auto nonOuvert = [](const QString& texte) {
        return texte.startsWith(QStringLiteral("Fichier ")) &&
               texte.section(u'\n', 0, 0).trimmed().endsWith(QStringLiteral(" non ouvert"));
    };
    const auto duServeur = [&](const QString& texte) {
        return texte.startsWith(BoiteReseau) || texte.contains(QStringLiteral("\nErr:9003: ")) ||
               texte.contains(QStringLiteral(": Network error\n")) || nonOuvert(texte);
    };
    const auto ouvertsDuServeur = [&] {
        QStringList t;
        for (const QString& texte : ecran.Ouvertes())
            if (duServeur(texte)) t << texte;
        return t;
    };
    ASSERT_FALSE(ouvertsDuServeur().isEmpty()) << ecran.textes.join('\n').toStdString();
    ASSERT_FALSE(ecran.Commencant(BoiteReseau).isEmpty());
    // The saved bank's load met its file not open: "Fichier #: 29 non ouvert (Source:...)".
    const QStringList auDemarrage = ecran.Ouvertes();
    ASSERT_TRUE(std::any_of(auDemarrage.cbegin(), auDemarrage.cend(), nonOuvert))
        << ecran.textes.join('\n').toStdString();
    // A box of another kind, shown meanwhile, stays.
    AfficheBoiteSansAttente(QStringLiteral("Autre chose"), BoutonsMsg::OK, QStringLiteral("Rotalier"));
    Horloge_().Avance(5000);
    Redemarre();
    ASSERT_TRUE(AttendReprise()) << LignesJournal().join('\n').toStdString();
    BanqueAuMur();
    EXPECT_EQ(ouvertsDuServeur(), QStringList{});
    EXPECT_TRUE(ecran.Ouvertes().contains(QStringLiteral("Autre chose")));
    for (const int c : {0, 3}) {
        const QString code = Tableur().TextMatrix(TableurCartouches::Ligne(c), ColCart::Artiste);
        const QString nom = NomArtiste(code, QString());
        ASSERT_FALSE(nom.trimmed().isEmpty()) << c;
        EXPECT_EQ(Tuile(static_cast<int16_t>(c)).LabelCartoucheArtiste.Caption,
                  QString(nom).replace(u'-', u' ').replace(QStringLiteral(" & "), QStringLiteral(" && ")))
            << c;
    }
}

TEST_F(CatalogueRevenuTest, ALoginRefusedAtTheStartIsJoinedOnceThePasswordFileIsMended) {
    // The station's line names a password file of its own, holding a password the server does not take.
    const QString chaine = ServeurPgEssai::Partage().ConnexionTcp();
    const QString fichier = racine.Natif(QStringLiteral("C:\\pgpass-station"));
    racine.EcritFichier(
        QStringLiteral("C:\\pgpass-station"),
        QStringLiteral("127.0.0.1:%1:*:essai:faux-8Kq\n").arg(ServeurPgEssai::Partage().Port()).toUtf8());
    ASSERT_TRUE(QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QString lecteurs = QString::fromUtf8(racine.LitFichier(QStringLiteral("Lecteurs.ini")));
    ASSERT_TRUE(lecteurs.contains(chaine));
    racine.EcritFichier(QStringLiteral("Lecteurs.ini"),
                        lecteurs.replace(chaine, chaine + QStringLiteral(" passfile=") + fichier).toUtf8());
    RechargeCarteLecteurs();
    ASSERT_TRUE(Charge());
    EXPECT_TRUE(Code(0).isEmpty());
    // The probes of the night meet the same refusal: it is said once.
    for (int i = 0; i < 3; ++i) {
        Horloge_().Avance(5000);
        ASSERT_TRUE(Jusqua([&] {
            TimerMain_Timer();
            return SondesOuvertureBTr[0].faite && !SondesOuvertureBTr[0].enCours;
        }));
    }
    EXPECT_EQ(Lignes("refused this station's login"), 1);
    EXPECT_FALSE(LignesJournal().filter("refused this station's login")[0].contains("faux-8Kq"));
    // Mended: the tests' own password file's line.
    QFile bon(qEnvironmentVariable("PGPASSFILE"));
    ASSERT_TRUE(bon.open(QIODevice::ReadOnly));
    racine.EcritFichier(QStringLiteral("C:\\pgpass-station"), bon.readAll());
    Horloge_().Avance(5000);
    ASSERT_TRUE(AttendReprise()) << LignesJournal().join('\n').toStdString();
    ApresLeRetour();
    EXPECT_EQ(Lignes("refused this station's login"), 1);
}

} // namespace
