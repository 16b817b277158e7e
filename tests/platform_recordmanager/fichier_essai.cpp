#include "fichier_essai.h"

#include <QFile>
#include <QProcess>
#include <cstring>

DescriptionFichierRM DescriptionEssai() {
    DescriptionFichierRM d;
    d.longueurEnregistrement = kLongueurEssai;
    d.taillePage = 512;
    using namespace AttributCle;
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
} // namespace

std::string Enreg(const std::string& code, const std::string& groupe, const std::string& nom,
                  const std::string& sorte, const std::string& donnee) {
    return Champ(code, 6) + Champ(groupe, 4) + Champ(nom, 4) + Champ(sorte, 5) + Champ(donnee, 21);
}

std::string CodeDe(const std::string& image) {
    std::string code = image.substr(0, 6);
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    return code;
}

int16_t Poignee::Ouvre(const QString& chemin) {
    std::string cle = QFile::encodeName(chemin).toStdString() + " ";
    std::memset(bloc, ' ', sizeof bloc);
    return client_.Appel(OperationRM::Ouverture, bloc, donnees.data(), longueurDonnees, cle.data(),
                         static_cast<int>(cle.size()), 0);
}

int16_t Poignee::Op(int16_t operation, int numeroCle, const std::string& cle) {
    cleRendue = cle;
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
    cle.resize(6, ' ');
    return Op(OperationRM::LectureEgale, 0, cle);
}

void TestFichierRM::SetUp() {
    ASSERT_TRUE(dossier.isValid());
    chemin = Chemin("FRADA99.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    ASSERT_EQ(f.Ouvre(chemin), 0);
}

std::vector<std::string> TestFichierRM::Parcours(Poignee& p, int numeroCle, bool versLAvant) {
    std::vector<std::string> codes;
    int16_t s = p.Op(versLAvant ? OperationRM::LecturePremier : OperationRM::LectureDernier, numeroCle);
    while (s == 0) {
        codes.push_back(CodeDe(p.donnees));
        s = p.Op(versLAvant ? OperationRM::LectureSuivante : OperationRM::LecturePrecedente, numeroCle);
    }
    EXPECT_EQ(s, StatutRM::FinDeFichier);
    return codes;
}

QString VerificationIntegrite(const QString& chemin) {
    QProcess sqlite;
    sqlite.start("sqlite3", {chemin, "PRAGMA integrity_check"});
    if (!sqlite.waitForFinished(30000)) return "sqlite3 did not finish";
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}
