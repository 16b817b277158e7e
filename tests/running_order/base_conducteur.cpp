/*
 * Feeds the running-order tests and reads back what they produced. Lines go in and broadcast
 * events come out through the database layer's shared record buffers and its global status, while
 * a separate sqlite3 process looks at the files on disk independently of that layer.
 */
#include "base_conducteur.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cp1252.h"
#include "running_order/tableur_conducteur.h"
#include "support/doublures.h"

#include <QProcess>

void BaseConducteur::SetUp() {
    CatalogueListes::SetUp();
    Horloge_().pasParCession = 0;
    Horloge_().maintenant = QDateTime(QDate(2024, 12, 15), QTime(14, 22, 45));
    Conducteur::InitGeneralTableurConducteur();
}

void BaseConducteur::TearDown() {
    CatalogueListes::TearDown();
}

void AjouteLigneConducteur(const LigneConducteur& l) {
    EnregHistoEvenement& e = HistoEvenementBTr();
    using E = EnregHistoEvenement;
    // The record buffer is shared, so it is emptied first; otherwise a field not written below
    // would keep the previous record's value.
    e.Vide();
    // A timing of 15 December 2024 at 14:22:45 is stored as "20241215", "14", "22" and "45", each
    // in its own field.
    e.Ecrit(E::DateEvenement, l.timing.date().toString(QStringLiteral("yyyyMMdd")));
    e.Ecrit(E::HeureEvenement, l.timing.time().toString(QStringLiteral("HH")));
    e.Ecrit(E::TypeEvenement, l.type);
    e.Ecrit(E::MinuteEvenement, l.timing.time().toString(QStringLiteral("mm")));
    e.Ecrit(E::SecondeEvenement, l.timing.time().toString(QStringLiteral("ss")));
    e.Ecrit(E::Reserve018, l.suffixe);
    e.Ecrit(E::DureeEvenement, l.duree);
    e.Ecrit(E::CleElement0, l.genre);
    e.Ecrit(E::CleElement1, l.sousGenre);
    e.Ecrit(E::CleElement4, l.cle4);
    e.Ecrit(E::TitreEvenement, l.titre);
    e.Ecrit(E::PointeursDebut, l.debut);
    e.Ecrit(E::PosDebut, l.points[0]);
    e.Ecrit(E::PosFadeIn, l.points[1]);
    e.Ecrit(E::PosIntro, l.points[2]);
    e.Ecrit(E::PointeursFin, l.fin);
    e.Ecrit(E::PosFin, l.points[3]);
    e.Ecrit(E::PosFadeOut, l.points[4]);
    e.Ecrit(E::PosEnchainement, l.points[5]);
    QString cle(19, u' ');
    BTRieve(0, OperationBTr::Insertion, cle, 0, 35, 1, QStringLiteral("Essai:Ecrit"));
    // A failed insertion ends only this function; the calling test runs on.
    ASSERT_EQ(AppelBTr.Statut, 0);
}

QList<QByteArray> EvenementsDiffuses() {
    QList<QByteArray> liste;
    // A key of NULs sorts before any other, so the first read lands on the lowest record.
    QString cle(16, QChar(0));
    int16_t op = OperationBTr::LectureSuperieureOuEgale;
    for (;;) {
        BTRieve(0, op, cle, 0, 28, 1, QStringLiteral("Essai:Lit"));
        // Any non-zero status ends the loop, so an error gives a shorter or empty list just as the
        // end of file does.
        if (AppelBTr.Statut != 0) break;
        liste << DiffuseBTr().Image().left(150);
        op = OperationBTr::LectureSuivante;
    }
    return liste;
}

QString Sqlite(const QString& dossier, const QString& numero, const QString& requete) {
    QProcess outil;
    // The folder and the query reach the shell as $1 and $2, so their spaces and quotes need no
    // escaping; only the number is pasted in, "A28" giving FRADA28.bt6.
    outil.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("sqlite3 -readonly \"$1/FRAD%1.bt6\" \"$2\"").arg(numero),
                 QStringLiteral("sh"), dossier, requete});
    EXPECT_TRUE(outil.waitForFinished(60000));
    // Only standard output is returned: an sqlite3 error shows up as missing text.
    return QString::fromUtf8(outil.readAllStandardOutput()).trimmed();
}
