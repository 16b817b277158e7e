/*
 * Builds, drives and inspects the record files the tests work on, in SQLite or on a PostgreSQL
 * server. DossierEssai comes first: it makes the temporary folder, declares it on the server when
 * that back-end is asked for, and supplies the schema through which AutreProgramme and the
 * integrity check reach a table. Poignee works through the record manager, its buffers carrying
 * state from call to call, while AutreProgramme changes the same rows by direct SQL. The fixtures
 * chain these steps and stop at the first that fails.
 */
#include "fichier_essai.h"

#include "support/serveur_pg.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <cstring>
#include <sqlite3.h>
#include <thread>

DescriptionFichierRM DescriptionEssai() {
    DescriptionFichierRM d;
    d.longueurEnregistrement = kLongueurEssai;
    d.taillePage = 512;
    using namespace AttributCle;
    // Positions count from 1. Segmentee joins the second entry to the third, so these four
    // segments make three keys, numbered 0 to 2.
    d.segments = {{1, 6, Modifiable},
                  {7, 4, Doublons | Modifiable | SansCasse | Segmentee},
                  {11, 4, Doublons | Modifiable},
                  {15, 5, Doublons | Modifiable}};
    return d;
}

namespace {
std::string Champ(const std::string& texte, size_t largeur) {
    std::string c = texte.substr(0, largeur);
    c.resize(largeur, ' ');
    return c;
}

std::string AvecTable(std::string sql, const std::string& table) {
    // The search resumes after the inserted name, so a name that itself held "{t}" would not be
    // replaced again.
    for (size_t i = sql.find("{t}"); i != std::string::npos; i = sql.find("{t}", i + table.size()))
        sql.replace(i, 3, table);
    return sql;
}
} // namespace

std::string Enreg(const std::string& code, const std::string& groupe, const std::string& nom,
                  const std::string& sorte, const std::string& donnee) {
    // The widths add up to 6 + 4 + 4 + 5 + 21 = 40, which must stay equal to kLongueurEssai.
    return Champ(code, 6) + Champ(groupe, 4) + Champ(nom, 4) + Champ(sorte, 5) + Champ(donnee, 21);
}

std::string CodeDe(const std::string& image) {
    std::string code = image.substr(0, 6);
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    return code;
}

std::string NomMoteur(MoteurRM moteur) {
    return moteur == MoteurRM::Sqlite ? "Sqlite" : "Serveur";
}

DossierEssai::DossierEssai(MoteurRM moteur) : moteur_(moteur) {
    pret_ = dossier_.isValid();
    if (!pret_ || moteur_ != MoteurRM::Serveur) return;
    const ServeurPgEssai& serveur = ServeurPgEssai::Partage();
    // Set only for a valid folder on the server's back-end; the destructor takes an empty schema_
    // to mean there is nothing to withdraw.
    schema_ = SchemaServeurRM(dossier_.path());
    pret_ = serveur.Demarre() && DeclareServeurRM(dossier_.path(), serveur.ConnexionTcp(), schema_);
}

DossierEssai::~DossierEssai() {
    if (moteur_ != MoteurRM::Serveur || schema_.isEmpty()) return;
    // The body runs before the member dossier_ deletes the folder, so its path still exists here.
    // The declaration is withdrawn even when the server is down; only the schema's removal needs a
    // connection.
    RetireServeurRM(dossier_.path());
    const ServeurPgEssai& serveur = ServeurPgEssai::Instance();
    if (!serveur.Demarre()) return;
    ConnexionPgEssai c(serveur.ConnexionSocket());
    c.Execute("DROP SCHEMA IF EXISTS \"" + schema_.toStdString() + "\" CASCADE");
}

std::string DossierEssai::Table(const QString& nomFichier) const {
    // PostgreSQL keeps the case of quoted names, hence the explicit lowering: FRADA99.bt6 becomes
    // "frada99.bt6", its dot part of the name.
    return "\"" + schema_.toStdString() + "\".\"" + nomFichier.toLower().toStdString() + "\"";
}

// One side is filled according to the back-end: db for SQLite, pg and table for the server. The
// methods choose their SQL by testing which pointer is set.
struct AutreProgramme::Acces {
    sqlite3* db = nullptr;
    std::unique_ptr<ConnexionPgEssai> pg;
    std::string table;
};

AutreProgramme::AutreProgramme(const DossierEssai& dossier, const QString& nomFichier)
    : acces_(std::make_unique<Acces>()) {
    if (dossier.Moteur() == MoteurRM::Sqlite) {
        sqlite3_open(QFile::encodeName(dossier.filePath(nomFichier)).constData(), &acces_->db);
        // With no wait, a statement that meets another connection's lock fails at once instead of
        // stalling the test.
        sqlite3_busy_timeout(acces_->db, 0);
        return;
    }
    acces_->pg = std::make_unique<ConnexionPgEssai>(ServeurPgEssai::Partage().ConnexionSocket());
    acces_->table = dossier.Table(nomFichier);
}

AutreProgramme::~AutreProgramme() {
    sqlite3_close(acces_->db);
}

// A refusal by SQLite is only returned, so a test may expect it; an error on the server also fails
// the test.
bool AutreProgramme::Execute(const std::string& sqlite, const std::string& serveur) {
    if (acces_->db) return sqlite3_exec(acces_->db, sqlite.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string erreur = acces_->pg->Execute(AvecTable(serveur, acces_->table));
    EXPECT_EQ(erreur, "");
    return erreur.empty();
}

// Matches the whole image byte for byte, so every record holding that same image is rewritten, and
// 0 means none matched. Raising ver along with img marks the change as a new version.
int AutreProgramme::Remplace(const std::string& avant, const std::string& apres) {
    if (acces_->pg) {
        PGresult* r = acces_->pg->ExecuteOctets(
            AvecTable("UPDATE {t} SET img = $1, ver = ver + 1 WHERE img = $2", acces_->table),
            {apres, avant});
        const int n = PQresultStatus(r) == PGRES_COMMAND_OK ? std::atoi(PQcmdTuples(r)) : -1;
        PQclear(r);
        return n;
    }
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(acces_->db, "UPDATE rec SET img = ?1, ver = ver + 1 WHERE img = ?2", -1, &s, nullptr);
    sqlite3_bind_blob(s, 1, apres.data(), static_cast<int>(apres.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 2, avant.data(), static_cast<int>(avant.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? sqlite3_changes(acces_->db) : -1;
}

bool AutreProgramme::Tient() {
    // SQLite's write lock; on the server, a lock that lets reads through and stops every write.
    return Execute("BEGIN IMMEDIATE", "BEGIN; LOCK TABLE {t} IN EXCLUSIVE MODE");
}

void AutreProgramme::Relache() {
    Execute("ROLLBACK", "ROLLBACK");
}

namespace {} // namespace

QString VerificationIntegrite(const QString& chemin) {
    QProcess sqlite;
    sqlite.start("sqlite3", {chemin, "PRAGMA integrity_check"});
    // Also false when the program could not be started, so either case gives a text other than
    // "ok".
    if (!sqlite.waitForFinished(30000)) return "sqlite3 did not finish";
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

namespace {

QString IntegriteServeur(const DossierEssai& dossier, const QString& chemin) {
    DescriptionFichierRM d;
    if (const int16_t s = LitDescriptionFichierRM(chemin, d)) return QStringLiteral("status %1").arg(s);
    const std::vector<CleRM> cles = ClesDe(d);
    std::string colonnes = "img";
    for (size_t n = 0; n < cles.size(); ++n)
        colonnes += ", k" + std::to_string(n);
    ConnexionPgEssai c(ServeurPgEssai::Partage().ConnexionSocket());
    // The final 1 asks for binary results, so images and keys arrive as raw bytes. Column 0 is the
    // id, 1 the image, and key n is column n + 2.
    PGresult* r = PQexecParams(
        c.Brut(),
        ("SELECT id, " + colonnes + " FROM " + dossier.Table(QFileInfo(chemin).fileName()) + " ORDER BY id")
            .c_str(),
        0, nullptr, nullptr, nullptr, nullptr, 1);
    QString verdict = QStringLiteral("ok");
    if (PQresultStatus(r) != PGRES_TUPLES_OK) verdict = QString::fromUtf8(PQresultErrorMessage(r));
    // The verdict also drives the loop: a failed query reads no row, and the first bad row is the
    // last one read. The row number reported is its rank from 0 in id order, not its id.
    for (int i = 0; verdict == u"ok" && i < PQntuples(r); ++i) {
        const std::string image(PQgetvalue(r, i, 1), static_cast<size_t>(PQgetlength(r, i, 1)));
        if (static_cast<int32_t>(image.size()) != d.longueurEnregistrement) continue; // a damaged one
        for (size_t n = 0; n < cles.size(); ++n) {
            std::string attendu;
            // The expected key is worked out afresh from the image, so a key column left behind by
            // a change of image shows up as a difference.
            ValeurTriee(cles[n], reinterpret_cast<const uint8_t*>(image.data()), attendu);
            const std::string stocke(PQgetvalue(r, i, static_cast<int>(n) + 2),
                                     static_cast<size_t>(PQgetlength(r, i, static_cast<int>(n) + 2)));
            if (stocke != attendu)
                verdict = QStringLiteral("row %1: key %2 is not its image's").arg(i).arg(n);
        }
    }
    PQclear(r);
    return verdict;
}

} // namespace

QString VerificationIntegrite(const DossierEssai& dossier, const QString& chemin) {
    return dossier.Moteur() == MoteurRM::Sqlite ? VerificationIntegrite(chemin)
                                                : IntegriteServeur(dossier, chemin);
}

int16_t Poignee::Ouvre(const QString& chemin) {
    std::string cle = QFile::encodeName(chemin).toStdString() + " ";
    // Wipes what an earlier open left in the block. Unlike Op, this call passes longueurDonnees as
    // it stands.
    std::memset(bloc, ' ', sizeof bloc);
    return client_.Appel(OperationRM::Ouverture, bloc, donnees.data(), longueurDonnees, cle.data(),
                         static_cast<int>(cle.size()), 0);
}

int16_t Poignee::Op(int16_t operation, int numeroCle, const std::string& cle) {
    cleRendue = cle;
    // A call may change the length, so it is set again from the buffer each time. Insere and
    // MetAJour replace donnees, so after a 10-byte image the next read offers only 10 bytes.
    longueurDonnees = static_cast<int32_t>(donnees.size());
    return client_.Appel(operation, bloc, donnees.data(), longueurDonnees, cleRendue.data(),
                         static_cast<int>(cleRendue.size()), static_cast<int16_t>(numeroCle));
}

int16_t Poignee::Insere(const std::string& image, int numeroCle) {
    donnees = image;
    return Op(OperationRM::Insertion, numeroCle);
}

int16_t Poignee::MetAJour(const std::string& image, int numeroCle) {
    donnees = image;
    return Op(OperationRM::MiseAJour, numeroCle);
}

int16_t Poignee::LitCode(const std::string& code) {
    std::string cle = code;
    // Key 0 is six bytes wide: "B1" is searched as "B1" and four blanks, and a longer code is cut.
    cle.resize(6, ' ');
    return Op(OperationRM::LectureEgale, 0, cle);
}

std::vector<std::string> Parcours(Poignee& p, int numeroCle, bool versLAvant) {
    std::vector<std::string> codes;
    int16_t s = p.Op(versLAvant ? OperationRM::LecturePremier : OperationRM::LectureDernier, numeroCle);
    while (s == 0) {
        codes.push_back(CodeDe(p.donnees));
        s = p.Op(versLAvant ? OperationRM::LectureSuivante : OperationRM::LecturePrecedente, numeroCle);
    }
    // Any nonzero status ends the walk; only the end of the file is a normal stop. On another
    // status the test fails, but the codes met so far are still returned.
    EXPECT_EQ(s, StatutRM::FinDeFichier);
    return codes;
}

void CreeFichierEssaiFerme(const QString& chemin, int nombre) {
    // A failed ASSERT leaves only this function, so a caller that must not go on has to check
    // HasFatalFailure.
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    ClientRM client;
    Poignee p(client);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    for (int i = 1; i <= nombre; ++i)
        ASSERT_EQ(p.Insere(Enreg(std::to_string(i), "g", "n", "MUS", std::string(21, 'x'))), 0);
    ASSERT_EQ(p.Ferme(), 0);
}

void EcraseUnePage(const QString& chemin) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray o = f.readAll();
    ASSERT_GT(o.size(), 100);
    // SQLite's header stores the page size big-endian in bytes 16 and 17, with 1 standing for
    // 65536. Bytes 0x10 0x00 give 4096, so the write covers offsets 16384 to 20479 of a file of at
    // least 24576 bytes.
    const int t = (static_cast<uint8_t>(o[16]) << 8) | static_cast<uint8_t>(o[17]);
    const int page = t == 1 ? 65536 : t;
    ASSERT_GE(o.size(), 6 * page);
    ASSERT_TRUE(f.seek(4 * page));
    ASSERT_EQ(f.write(QByteArray(page, '\x5A')), page);
}

void TestMoteurRM::SetUp() {
    dossier = std::make_unique<DossierEssai>(Moteur());
    ASSERT_TRUE(dossier->Pret()) << ServeurPgEssai::Instance().Erreur().toStdString();
}

void TestFichierRM::SetUp() {
    TestMoteurRM::SetUp();
    // An ASSERT that fails in the base SetUp returns only from there; without this test the file
    // would be created in a folder that is not ready.
    if (HasFatalFailure()) return;
    chemin = Chemin("FRADA99.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    ASSERT_EQ(f.Ouvre(chemin), 0);
}

int FinsDesLecturesJusqua(const std::function<bool()>& vu) {
    // The minute only bounds a notice that never comes; the loop ends as soon as it is seen.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int fins = 1; std::chrono::steady_clock::now() < limite; ++fins) {
        // The reads end before vu is asked, so the smallest count is 1. When vu reads the file
        // itself, the next turn ends those reads too, letting it see newer data.
        TermineLecturesRM();
        if (vu()) return fins;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
