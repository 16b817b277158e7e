// A new song's code on a song file of 100 000 songs (90 000 music songs, 9998 jingles, and liners whose
// digits are used up with the first letter code taken): one allocation of a music and of a jingle code
// (goal 0.1 ms each, two look-ups), and the allocation that meets a taken first letter code, with the
// number of look-ups it makes.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/numerotation.h"
#include "foundation/chemins.h"
#include "foundation/fichiers_ini.h"
#include "platform/recordmanager/record_manager.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEssais = 2001;
const QString Donnees = QStringLiteral("C:\\Base\\Data\\");
bool objectifsTenus = true;
int lectures = 0;

bool CreeBase() {
    // The site folders, and the start-up's one-time advice on the desktop style counted as given: no
    // window waits for a click.
    for (const char* dossier : {"C:\\Quenbrel\\Velmora\\Settings\\", "C:\\Quenbrel\\Velmora\\Config\\"})
        QDir().mkpath(CheminNatif(QString::fromLatin1(dossier)).value_or(QString()));
    EcritureIni(QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Config.ini"),
                QStringLiteral("ThemeWindows"), QStringLiteral("Msg"), QStringLiteral("1"));
    EcritureIni(QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\QB_SYS.ini"), QStringLiteral("Repertoires"),
                QStringLiteral("REPBTR"), Donnees);
    QStringList fichiers;
    for (int16_t f : FichiersUtilisesBase)
        fichiers << QString::number(f);
    fichiers << QStringLiteral("6");
    QProcess outil;
    outil.start(QStringLiteral(ZQ3_CREE_BASE),
                {CheminNatif(Donnees).value_or(QString()), QStringLiteral("--stations"), QStringLiteral("1"),
                 QStringLiteral("--fichiers"), fichiers.join(u',')});
    if (!outil.waitForFinished(120000) || outil.exitCode() != 0) {
        std::fprintf(stderr, "The base could not be made: %s\n", outil.readAllStandardError().constData());
        return false;
    }
    OuvreBaseDonnees(0);
    return FichierOuvertBTr(0, 22, 1);
}

void Insere(const QString& code) {
    EnregMorceau& m = MorceauBTr();
    m.Vide();
    m.Ecrit(EnregMorceau::CodeMorceau, code);
    QString cle = code;
    BTRieve(0, OperationBTr::Insertion, cle, 0, 22, 1, {});
}

void RemplitMorceaux() {
    QString cle;
    BTRieve(0, OperationBTr::DebutTransaction, cle, 0, 22, 1, {});
    for (int i = 1; i <= 90000; ++i)
        Insere(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
    for (int i = 1; i <= 9998; ++i)
        Insere(QStringLiteral("JIN%1").arg(i, 5, 10, QLatin1Char('0')));
    Insere(QStringLiteral("LIN99999"));
    Insere(QStringLiteral("LINAAAAB"));
    BTRieve(0, OperationBTr::FinTransaction, cle, 0, 22, 1, {});
}

void Ligne(const char* nom, double valeur, const char* unite, double objectif = 0) {
    std::printf("%s: %.4f %s\n", nom, valeur, unite);
    if (objectif > 0 && valeur > objectif) {
        std::printf("%s: above its goal of %.1f %s\n", nom, objectif, unite);
        objectifsTenus = false;
    }
}

// The median time of one allocation (ms), and its look-ups; the code must be the one expected.
void Mesure(const char* nom, int nature, const QString& attendu, double objectif) {
    std::vector<double> durees;
    for (int i = 0; i < kEssais; ++i) {
        lectures = 0;
        const auto debut = std::chrono::steady_clock::now();
        const QString code = DetermineNouveauCodeMorceau(nature);
        durees.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
        if (code != attendu) {
            std::printf("%s: gave \"%s\" instead of \"%s\"\n", nom, qPrintable(code), qPrintable(attendu));
            objectifsTenus = false;
            return;
        }
    }
    std::sort(durees.begin(), durees.end());
    Ligne(nom, durees[durees.size() / 2], "ms", objectif);
    std::printf("%s_lookups: %d\n", nom, lectures);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir racine;
    qputenv("VELMORA_ROOT", racine.path().toLocal8Bit());
    if (!CreeBase()) return 1;
    RemplitMorceaux();
    InstalleRecordManagerBTr([](int16_t operation, char* bloc, char* donnees, int32_t& longueur, char* cle,
                                int longueurCle, int16_t noCle) -> int16_t {
        ++lectures;
        return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
    });
    Mesure("code_allocation_music", 0, QStringLiteral("00090001"), 0.1);
    Mesure("code_allocation_jingle", 1, QStringLiteral("JIN09999"), 0.1);
    // The first letter code taken: a few look-ups, where a check that proposed it again would make 101
    // before trying the whole range.
    Mesure("code_allocation_after_taken_first_letters", 2, QStringLiteral("LINAAAAC"), 0);
    return objectifsTenus ? 0 : 1;
}
