// The file a player opens for a cart: local copy or server file, with the server date check and its
// one-file cache.

#include "carts/selection_fichier_son.h"
#include "carts/tableur_cartouches.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QFile>

namespace {

// Asks SelectionFichierSon which path a row of the cart table should play, the local copy or the
// server file, and whether the duration must be read again. The fixture writes both files and
// fills row 1 with a date equal to the server file's modification time; a test then changes a
// file, a cell or the clock and asks again through Choix. Table, clock and CacheFichierSon are
// shared state, so the order of Choix and Avance decides whether a date comes from disk or from
// the cache. The closing test checks the date column's text conversions alone.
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
        // Stamped after the write, which would leave the current time on the file; row 1 then
        // records the same instant, so a check starts out finding no change.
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
        // Starts the flag at the opposite of what matters: a checked call begins at false, so true
        // proves that the call set it, and an unchecked call begins at true, so false proves that
        // the call cleared it.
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
        // Moves past the five seconds a date is kept, so the second text cannot be answered from
        // the first round's read.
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
        // Called directly, since Choix would preset the flag to false for a checked call and the
        // test needs to see true survive.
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
    // The read was at 0 s and the cache answered at 2 s; now, at 5 s, it no longer does. So the
    // limit itself is excluded, and an answer from the cache does not renew the date's age, which
    // would be only 3 s here.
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
    // Row 1's date was read 4 s ago, still inside the five seconds, so the server file is chosen
    // only because row 2's read at 2 s took the single place.
    Avance(2);
    EXPECT_EQ(Choix(1, true), Serveur) << "the first file is read again";
    EXPECT_TRUE(relire);
}

} // namespace

namespace {

// The table's date column read back: its own form, the other forms the column has held, and texts
// that are no date. Each reads as the general parse of its form reads it.
TEST(DateCartouche, EachFormReadsAsItsGeneralParse) {
    const QString complet = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    struct Cas {
        const char* texte;
        const char* forme; // the form that reads it; null for a text that is no date
    };
    const Cas cas[] = {{"20/12/2016 10:00:00", "dd/MM/yyyy HH:mm:ss"},
                       {"  01/01/2000 00:00:00 ", "dd/MM/yyyy HH:mm:ss"},
                       {"29/02/2024 23:59:59", "dd/MM/yyyy HH:mm:ss"},
                       {"05/03/2024 9:05:07", "dd/MM/yyyy H:mm:ss"},
                       {"05/03/2024", "dd/MM/yyyy"},
                       {"29/02/2023 10:00:00", nullptr},
                       {"31/04/2024 10:00:00", nullptr},
                       {"20/12/2016 24:00:00", nullptr},
                       {"20/12/2016 10:60:00", nullptr},
                       {"2a/12/2016 10:00:00", nullptr},
                       {"20-12-2016 10:00:00", nullptr},
                       {"", nullptr}};
    for (const Cas& c : cas) {
        const auto lue = LitDateCartouche(QString::fromLatin1(c.texte));
        if (!c.forme) {
            EXPECT_FALSE(lue.has_value()) << c.texte;
            continue;
        }
        ASSERT_TRUE(lue.has_value()) << c.texte;
        const QDateTime attendue =
            QDateTime::fromString(QString::fromLatin1(c.texte).trimmed(), QString::fromLatin1(c.forme));
        EXPECT_EQ(*lue, attendue) << c.texte;
        // QDateTime equality compares instants, so two values with different time specs can be
        // equal; the spec needs its own check.
        EXPECT_EQ(lue->timeSpec(), attendue.timeSpec()) << c.texte;
    }
    // Edge cases of the writer: 678 ms that the form drops, a year below 1000 that yyyy pads to
    // 0999, and an invalid date, whose text is empty.
    for (const QDateTime& d : {QDateTime(QDate(2016, 12, 20), QTime(10, 0, 1)),
                               QDateTime(QDate(1999, 1, 2), QTime(3, 4, 5, 678)), QDateTime(QDate(999, 5, 6), QTime(7, 8, 9)),
                               QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime()})
        EXPECT_EQ(TexteDateCartouche(d), d.toString(complet)) << d.toString().toStdString();
    const QDateTime date(QDate(2016, 12, 20), QTime(10, 0, 1));
    EXPECT_EQ(LitDateCartouche(TexteDateCartouche(date)), date);
    EXPECT_EQ(TexteDateCartouche(*LitDateCartouche(QStringLiteral("07/08/2019 06:05:04"))),
              QDateTime::fromString(QStringLiteral("07/08/2019 06:05:04"), complet).toString(complet));
}

} // namespace
