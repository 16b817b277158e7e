// The file a player opens for a cart: local copy or server file, with the server date check and its
// one-file cache.

#include "carts/selection_fichier_son.h"
#include "carts/tableur_cartouches.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QFile>

namespace {

const QString Serveur = QStringLiteral("C:\\Serveur\\Sons\\00012345.s48");
const QString Local = QStringLiteral("C:\\Local\\Sons\\00012345.s48");
const QDateTime DateServeur(QDate(2016, 12, 20), QTime(10, 0, 0));

class SelectionFichier : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralTableurCartouches();
        racine.EcritFichier(Serveur, "son");
        racine.EcritFichier(Local, "son");
        DateFichier(Serveur, DateServeur);
        Remplit(1, Serveur, TexteDateCartouche(DateServeur), Local);
    }

    void DateFichier(const QString& chemin, const QDateTime& date) {
        QFile f(racine.Natif(chemin));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
    }

    void Remplit(int ligne, const QString& serveur, const QString& date, const QString& local) {
        Tableur().DefinitTextMatrix(ligne, ColCart::Fichier, serveur);
        Tableur().DefinitTextMatrix(ligne, ColCart::DateFichier, date);
        Tableur().DefinitTextMatrix(ligne, ColCart::FichierLocal, local);
    }

    QString Choix(int ligne, bool verifie) {
        relire = !verifie;
        return SelectionFichierSon(static_cast<int16_t>(ligne), verifie, relire);
    }

    void Avance(int secondes) { Horloge_().maintenant = Horloge_().maintenant.addSecs(secondes); }

    bool relire = false;
};

TEST_F(SelectionFichier, WithoutCheckTheLocalCopyWhenItExists) {
    EXPECT_EQ(Choix(1, false), Local);
    EXPECT_FALSE(relire);
    QFile::remove(racine.Natif(Local));
    EXPECT_EQ(Choix(1, false), Serveur) << "a copy that has gone: the server file, silently";
    EXPECT_FALSE(relire);
}

TEST_F(SelectionFichier, AnUnchangedServerFileKeepsTheLocalCopy) {
    DateFichier(Serveur, DateServeur.addSecs(4));
    EXPECT_EQ(Choix(1, true), Local);
    EXPECT_FALSE(relire);
}

TEST_F(SelectionFichier, AServerFileReplacedAsksForTheDurationAgain) {
    DateFichier(Serveur, DateServeur.addSecs(600));
    EXPECT_EQ(Choix(1, true), Serveur);
    EXPECT_TRUE(relire);
    EXPECT_EQ(Choix(1, false), Local) << "without the check the row's date stands";
}

TEST_F(SelectionFichier, ADateColumnThatIsNoDateAsksForTheDuration) {
    for (const QString& date : {QString(), QStringLiteral("hier")}) {
        Tableur().DefinitTextMatrix(1, ColCart::DateFichier, date);
        Avance(10);
        EXPECT_EQ(Choix(1, true), Serveur);
        EXPECT_TRUE(relire);
    }
}

TEST_F(SelectionFichier, ABlankServerPathIsNotChecked) {
    Remplit(2, QStringLiteral("  "), QString(), Local);
    EXPECT_EQ(Choix(2, true), Local);
    EXPECT_FALSE(relire);
    Remplit(3, QStringLiteral("  "), QString(), QString());
    EXPECT_EQ(Choix(3, true), QStringLiteral("  "));
}

TEST_F(SelectionFichier, RowsOutsideTheTableGiveNothingAndLeaveTheFlag) {
    for (int ligne : {0, 33, -1}) {
        relire = true;
        EXPECT_EQ(SelectionFichierSon(static_cast<int16_t>(ligne), true, relire), "");
        EXPECT_TRUE(relire);
    }
}

TEST_F(SelectionFichier, TheCacheAnswersTheSameFileWithinFiveSeconds) {
    EXPECT_EQ(Choix(1, true), Local);
    // The server file changes, but the date read 2 s ago still answers.
    DateFichier(Serveur, DateServeur.addSecs(600));
    Avance(2);
    EXPECT_EQ(Choix(1, true), Local);
    Avance(3);
    EXPECT_EQ(Choix(1, true), Serveur) << "5 s after the read the file is read again";
    EXPECT_TRUE(relire);
}

TEST_F(SelectionFichier, TheCacheHoldsOneFile) {
    const QString autre = QStringLiteral("C:\\Serveur\\Sons\\00012346.s48");
    racine.EcritFichier(autre, "son");
    DateFichier(autre, DateServeur);
    Remplit(2, autre, TexteDateCartouche(DateServeur), QString());
    EXPECT_EQ(Choix(1, true), Local);
    Avance(2);
    EXPECT_EQ(Choix(2, true), autre);
    EXPECT_EQ(CacheFichierSon.DernierFichierVerifie, autre);
    DateFichier(Serveur, DateServeur.addSecs(600));
    Avance(2);
    EXPECT_EQ(Choix(1, true), Serveur) << "the first file is read again";
    EXPECT_TRUE(relire);
}

} // namespace
