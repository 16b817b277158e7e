// Two studio machines of one station on one catalogue server: each is a child process (this test
// program started again) with its own site root, its own record-manager client and its own connection,
// working on the base's files through the program's own procedures (the song editor's numbering and
// save, the song lists' key scan, the database call entry and its report). The test drives them line
// by line over their standard input and reads their answers; the server is the test's own.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "editors/numerotation.h"
#include "editors/sauvegarde_morceau.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "song_lists/parcours_cle.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"
#include "support/serveur_pg.h"

#include <QProcess>
#include <csignal>
#include <iostream>
#include <set>
#include <string>

namespace {

constexpr int16_t FichierMorceaux = 22;
const QString kCategorie = QStringLiteral("JIN01");
const QString kAppelant = QStringLiteral("Essai:Station");

// ---- The child: one studio machine, answering one line for each line it reads. ----

QString LitCode(const QString& code, int16_t& statut) {
    QString cle = code;
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, FichierMorceaux, 1, kAppelant);
    statut = AppelBTr.Statut;
    return statut == 0 ? MorceauBTr().Lit(EnregMorceau::TitreMorceau).trimmed() : QString();
}

// A jingle created as the song editor's save creates it: the next free code of its nature, then the
// song written into the base; "double" when another station stored that code first.
QString Cree(const QString& titre) {
    NouveauMorceauSaisi s;
    s.nature = 1;
    s.titre = titre;
    s.categorie = kCategorie;
    s.code = DetermineNouveauCodeMorceau(s.nature);
    if (s.code.trimmed().isEmpty()) return QStringLiteral("vide");
    return (EcritNouveauMorceau(s, QDate(2026, 1, 1)) ? QStringLiteral("cree ") : QStringLiteral("double ")) +
           s.code;
}

// The category's songs as the song lists scan them, along the category key.
QString Liste() {
    QStringList codes;
    ParcoursCle p(FichierMorceaux, 4, kAppelant);
    for (bool ok = p.Debut(kCategorie, kCategorie.toLatin1()); ok; ok = p.Suivant())
        codes << MorceauBTr().Lit(EnregMorceau::CodeMorceau).trimmed();
    return QStringLiteral("liste ") + codes.join(u',');
}

// A walk of the song file by code, one record a line; the report's box text when one was shown.
QString Lu(int16_t operation) {
    const qsizetype avant = Dialogues_().questions.size();
    QString cle(8, u' ');
    BTRieve(0, operation, cle, 0, FichierMorceaux, 1, kAppelant);
    QString reponse = QStringLiteral("lu %1 %2")
                          .arg(AppelBTr.Statut)
                          .arg(AppelBTr.Statut == 0 ? MorceauBTr().Lit(EnregMorceau::CodeMorceau).trimmed()
                                                    : QStringLiteral("-"));
    if (Dialogues_().questions.size() > avant)
        reponse += u'|' + Dialogues_().questions.last().texte.section(u'\r', 0, 0);
    return reponse;
}

QString Execute(const QString& ligne) {
    const QString commande = ligne.section(u' ', 0, 0), reste = ligne.section(u' ', 1);
    int16_t statut = 0;
    if (commande == u"cree") return Cree(reste);
    if (commande == u"serie") {
        // That many jingles at once with the other station; a code taken first is saved again, as the
        // operator saves again after the editor's message.
        QStringList codes;
        int doubles = 0;
        const int nombre = reste.section(u' ', 0, 0).toInt();
        while (codes.size() < nombre && doubles < 1000) {
            const QString r = Cree(reste.section(u' ', 1) + QString::number(codes.size()));
            if (r.startsWith(u"cree "))
                codes << r.mid(5);
            else
                ++doubles;
        }
        return QStringLiteral("serie %1 %2").arg(doubles).arg(codes.join(u','));
    }
    if (commande == u"liste") return Liste();
    if (commande == u"lis") {
        const QString titre = LitCode(reste, statut);
        return QStringLiteral("lis %1 %2").arg(statut).arg(titre);
    }
    if (commande == u"ecris") {
        // An update of the record read last, as the song editor writes its changes.
        MorceauBTr().Ecrit(EnregMorceau::TitreMorceau, reste);
        QString cle = MorceauBTr().Lit(EnregMorceau::CodeMorceau);
        BTRieve(0, OperationBTr::MiseAJour, cle, 0, FichierMorceaux, 1, kAppelant);
        return QStringLiteral("ecris %1").arg(AppelBTr.Statut);
    }
    if (commande == u"transaction") {
        // Songs written inside a transaction that this station never ends.
        QString cle(8, u' ');
        BTRieve(0, OperationBTr::DebutTransaction, cle, 0, FichierMorceaux, 1, kAppelant);
        for (int i = 1; i <= reste.toInt() && AppelBTr.Statut == 0; ++i) {
            EnregMorceau& m = MorceauBTr();
            m.Vide();
            m.Ecrit(EnregMorceau::CodeMorceau, QStringLiteral("JIN%1").arg(i, 5, 10, QLatin1Char('0')));
            m.Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Jamais"));
            m.Ecrit(EnregMorceau::CodeCategorie, kCategorie);
            BTRieve(0, OperationBTr::Insertion, cle, 0, FichierMorceaux, 1, kAppelant);
        }
        return QStringLiteral("dedans %1").arg(AppelBTr.Statut);
    }
    if (commande == u"premier") return Lu(OperationBTr::LecturePremier);
    if (commande == u"suivant") return Lu(OperationBTr::LectureSuivante);
    return QStringLiteral("inconnu ") + ligne;
}

class StationServeur : public TestAvecRacine {};

TEST_F(StationServeur, Travaille) {
    const QByteArray connexion = qgetenv("ZQ3_STATION_SERVEUR");
    if (connexion.isEmpty()) GTEST_SKIP() << "run by the two-station tests below";
    const QString donnees = qEnvironmentVariable("ZQ3_STATION_DONNEES");
    // The site of this machine: one base of one station whose data folder is held on the server.
    const QString systeme = QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\QB_SYS.ini");
    ASSERT_TRUE(EcritureIni(systeme, QStringLiteral("Repertoires"), QStringLiteral("REPBTR"), donnees));
    ASSERT_TRUE(
        EcritureIni(systeme, QStringLiteral("Stations"), QStringLiteral("NB_MAX"), QStringLiteral("1")));
    racine.EcritFichier(QStringLiteral("Lecteurs.ini"),
                        (QStringLiteral("[Catalogues]\r\n") + donnees + u'=' + QString::fromUtf8(connexion) +
                         QStringLiteral("\r\n"))
                            .toUtf8());
    RechargeCarteLecteurs();
    InitGeneralData();
    ASSERT_TRUE(OuvreBaseDonnees(0));
    // An operator at the machine, who answers the report's box with "Ignore".
    TickDernierMouvementSouris = GetTickCount64();
    Dialogues_().reponsesMsg.assign(1000, ReponseMsg::Ignorer);
    std::cout << "pret" << std::endl;
    std::string ligne;
    while (std::getline(std::cin, ligne) && ligne != "fin") {
        TickDernierMouvementSouris = GetTickCount64();
        std::cout << Execute(QString::fromStdString(ligne)).toStdString() << std::endl;
    }
}

// ---- The test's side. ----

// One station: the child started with the server's place, its answers read line by line.
class Station {
public:
    Station(const QString& connexion, const QString& donnees) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZQ3_STATION_SERVEUR"), connexion);
        env.insert(QStringLiteral("ZQ3_STATION_DONNEES"), donnees);
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=StationServeur.Travaille")});
    }
    ~Station() {
        if (p_.state() == QProcess::NotRunning) return;
        p_.write("fin\n");
        p_.closeWriteChannel();
        if (!p_.waitForFinished(30000)) p_.kill();
        p_.waitForFinished(30000);
    }
    bool Prete() { return Attend(QStringLiteral("pret")) == u"pret"; }
    void Envoie(const QString& commande) {
        p_.write((commande + u'\n').toUtf8());
        p_.waitForBytesWritten(30000);
    }
    // The answer to the command sent last (empty when the child said nothing in time).
    QString Reponse() { return Attend({}); }
    QString Demande(const QString& commande) {
        Envoie(commande);
        return Reponse();
    }
    void Tue() {
        ::kill(static_cast<pid_t>(p_.processId()), SIGKILL);
        p_.waitForFinished(30000);
    }

private:
    // The next line of the child's own (GoogleTest's lines are passed over).
    QString Attend(const QString& mot) {
        for (;;) {
            while (!p_.canReadLine())
                if (!p_.waitForReadyRead(120000)) return {};
            const QString ligne = QString::fromUtf8(p_.readLine()).trimmed();
            if (ligne.startsWith(u'[') || ligne.startsWith(u"Note:") || ligne.isEmpty()) continue;
            if (mot.isEmpty() || ligne == mot) return ligne;
        }
    }
    QProcess p_;
};

class DeuxStationsServeur : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        ASSERT_TRUE(ServeurPgPret());
        connexion = ServeurPgEssai::Partage().ConnexionTcp();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        donnees = QStringLiteral("C:\\Deux\\%1\\").arg(QString::fromLatin1(test->name()).left(30));
        schema = SchemaServeurRM(donnees).toStdString();
        // The base's files made on the server by the creation tool, for station 1.
        QStringList fichiers;
        for (int16_t f : FichiersUtilisesBase)
            fichiers << QString::number(f);
        QProcess outil;
        outil.start(ZQ3_CREE_BASE,
                    {racine.Natif(donnees), QStringLiteral("--fichiers"), fichiers.join(u','),
                     QStringLiteral("--serveur"), connexion, QStringLiteral("--dossier-donnees"), donnees});
        ASSERT_TRUE(outil.waitForFinished(60000));
        ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();
        a = std::make_unique<Station>(connexion, donnees);
        b = std::make_unique<Station>(connexion, donnees);
        ASSERT_TRUE(a->Prete());
        ASSERT_TRUE(b->Prete());
    }
    void TearDown() override {
        a.reset();
        b.reset();
        ServeurPgEssai& serveur = ServeurPgEssai::Instance();
        if (serveur.Demarre()) {
            if (arrete) serveur.Redemarre(); // a test that stopped it and failed before it started it again
            ConnexionPgEssai(serveur.ConnexionSocket())
                .Execute("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        }
        TestAvecRacine::TearDown();
    }
    std::string Sql(const std::string& requete) const {
        return ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket()).Valeur(requete);
    }
    std::string Chansons() const { return "\"" + schema + "\".\"frada22.bt6\""; }
    static QStringList Codes(const QString& reponse, int partie) {
        return reponse.section(u' ', partie).split(u',', Qt::SkipEmptyParts);
    }

    QString connexion, donnees;
    std::string schema;
    std::unique_ptr<Station> a, b;
    bool arrete = false;
};

TEST_F(DeuxStationsServeur, ASongCreatedByOneIsListedByTheOtherAndALaterUpdateThanTheOthersReadIsAConflict) {
    EXPECT_EQ(a->Demande(QStringLiteral("cree Premier")), QStringLiteral("cree JIN00001"));
    EXPECT_EQ(b->Demande(QStringLiteral("liste")), QStringLiteral("liste JIN00001"));
    EXPECT_EQ(b->Demande(QStringLiteral("cree Second")), QStringLiteral("cree JIN00002"));
    EXPECT_EQ(a->Demande(QStringLiteral("liste")), QStringLiteral("liste JIN00001,JIN00002"));

    // Both read the song; B writes first, and A's write over a record changed since its read is refused.
    EXPECT_EQ(a->Demande(QStringLiteral("lis JIN00001")), QStringLiteral("lis 0 Premier"));
    EXPECT_EQ(b->Demande(QStringLiteral("lis JIN00001")), QStringLiteral("lis 0 Premier"));
    EXPECT_EQ(b->Demande(QStringLiteral("ecris Par B")), QStringLiteral("ecris 0"));
    EXPECT_EQ(a->Demande(QStringLiteral("ecris Par A")), QStringLiteral("ecris 80"));
    EXPECT_EQ(a->Demande(QStringLiteral("lis JIN00001")), QStringLiteral("lis 0 Par B"));
    // Read again, A's update goes through.
    EXPECT_EQ(a->Demande(QStringLiteral("ecris Par A")), QStringLiteral("ecris 0"));
    EXPECT_EQ(b->Demande(QStringLiteral("lis JIN00001")), QStringLiteral("lis 0 Par A"));
}

TEST_F(DeuxStationsServeur, BothCreatingJinglesAtOnceGetDistinctCodesWithNoneLost) {
    constexpr int kParStation = 25;
    a->Envoie(QStringLiteral("serie %1 A").arg(kParStation));
    b->Envoie(QStringLiteral("serie %1 B").arg(kParStation));
    const QString ra = a->Reponse(), rb = b->Reponse();
    const QStringList codesA = Codes(ra, 2), codesB = Codes(rb, 2);
    ASSERT_EQ(codesA.size(), kParStation) << ra.toStdString();
    ASSERT_EQ(codesB.size(), kParStation) << rb.toStdString();
    // How often one station's code was stored first by the other: a figure, not a check.
    std::printf("codes taken first by the other station: A %s, B %s\n", qPrintable(ra.section(u' ', 1, 1)),
                qPrintable(rb.section(u' ', 1, 1)));
    std::set<QString> tous(codesA.begin(), codesA.end());
    tous.insert(codesB.begin(), codesB.end());
    ASSERT_EQ(tous.size(), size_t(2 * kParStation)) << "distinct codes";
    // The codes follow each other from the first: a code lost to the other station is never skipped.
    int n = 0;
    for (const QString& code : tous)
        EXPECT_EQ(code, QStringLiteral("JIN%1").arg(++n, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(Sql("SELECT count(*) FROM " + Chansons()), std::to_string(2 * kParStation));
    // Each song is its creator's own: the title it gave that code.
    for (int i = 0; i < kParStation; ++i) {
        EXPECT_EQ(b->Demande(QStringLiteral("lis ") + codesA[i]), QStringLiteral("lis 0 A%1").arg(i));
        EXPECT_EQ(a->Demande(QStringLiteral("lis ") + codesB[i]), QStringLiteral("lis 0 B%1").arg(i));
    }
}

TEST_F(DeuxStationsServeur, AStationKilledInsideATransactionLeavesNothingOfIt) {
    ASSERT_EQ(a->Demande(QStringLiteral("transaction 5")), QStringLiteral("dedans 0"));
    EXPECT_EQ(b->Demande(QStringLiteral("liste")), QStringLiteral("liste")) << "nothing seen before its end";
    EXPECT_EQ(Sql("SELECT count(*) FROM pg_stat_activity WHERE state = 'idle in transaction'"), "1");
    a->Tue();
    // Nothing of it, and nothing of it in the way: the other station's next jingle takes the first code.
    EXPECT_EQ(b->Demande(QStringLiteral("liste")), QStringLiteral("liste"));
    EXPECT_EQ(b->Demande(QStringLiteral("cree Apres")), QStringLiteral("cree JIN00001"));
    EXPECT_EQ(b->Demande(QStringLiteral("liste")), QStringLiteral("liste JIN00001"));
    EXPECT_EQ(Sql("SELECT count(*) FROM " + Chansons()), "1");
}

TEST_F(DeuxStationsServeur, TheServerStoppedDuringAWalkGivesTheNetworkReportAndTheWalkResumesOnceItIsBack) {
    constexpr int kChansons = 60;
    ASSERT_EQ(Codes(a->Demande(QStringLiteral("serie %1 W").arg(kChansons)), 2).size(), kChansons);
    QStringList vus;
    QString r = b->Demande(QStringLiteral("premier"));
    for (int i = 0; i < 5 && r.startsWith(u"lu 0 "); ++i, r = b->Demande(QStringLiteral("suivant")))
        vus << r.section(u' ', 2);
    ASSERT_TRUE(r.startsWith(u"lu 0 ")) << r.toStdString();
    vus << r.section(u' ', 2);
    arrete = true;
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    // What was read ahead is still answered; past it, the network status and the report's box.
    while ((r = b->Demande(QStringLiteral("suivant"))).startsWith(u"lu 0 "))
        vus << r.section(u' ', 2);
    const int16_t statut = static_cast<int16_t>(r.section(u' ', 1, 1).toInt());
    EXPECT_TRUE(statut == StatutRM::ServeurInjoignable || statut == StatutRM::ConnexionPerdue)
        << r.toStdString();
    EXPECT_TRUE(r.endsWith(QStringLiteral("|Le programme a rencontré un problème de connexion au serveur.")))
        << r.toStdString();
    EXPECT_LT(vus.size(), kChansons);
    ASSERT_TRUE(ServeurPgEssai::Partage().Redemarre());
    arrete = false;
    while ((r = b->Demande(QStringLiteral("suivant"))).startsWith(u"lu 0 "))
        vus << r.section(u' ', 2);
    EXPECT_EQ(r, QStringLiteral("lu 9 -"));
    QStringList attendus;
    for (int i = 1; i <= kChansons; ++i)
        attendus << QStringLiteral("JIN%1").arg(i, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(vus, attendus) << "the walk goes on from its last record, none twice, none missed";
    // The other station's connection, idle across the restart, serves its next call.
    EXPECT_EQ(a->Demande(QStringLiteral("lis JIN00060")), QStringLiteral("lis 0 W59"));
}

} // namespace
