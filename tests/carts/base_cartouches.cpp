/*
 * Builds a database for a test and fills it one record at a time. SetUp writes the ini settings,
 * runs the creation tool and then opens the base, which the other methods need open. Each Ajoute
 * method clears a shared record buffer, fills its fields and lets Insere store it, so the buffer's
 * former content is lost.
 */
#include "base_cartouches.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/fichiers_ini.h"
#include "support/doublures.h"

#include <QProcess>

const QString BaseCartouches::Donnees = QStringLiteral("C:\\Base\\Data\\");

namespace {

// No record is passed: the one stored is what the file's shared buffer now holds. A failed
// assertion returns from this helper only, so its caller goes on.
void Insere(int16_t fichier, int32_t station) {
    QString cle(8, u' ');
    BTRieve(0, OperationBTr::Insertion, cle, 0, fichier, station, QStringLiteral("Essai:Ecrit"));
    ASSERT_EQ(AppelBTr.Statut, 0) << "file " << fichier;
}

} // namespace

void BaseCartouches::SetUp() {
    TestAvecRacine::SetUp();
    const QString systeme = QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\QB_SYS.ini");
    // The station count goes to two places that must agree: with nombreStations at 2, NB_MAX
    // becomes 2 and the tool below gets the range 1-2.
    ASSERT_TRUE(EcritureIni(systeme, QStringLiteral("Repertoires"), QStringLiteral("REPBTR"), Donnees));
    ASSERT_TRUE(EcritureIni(systeme, QStringLiteral("Stations"), QStringLiteral("NB_MAX"),
                            QString::number(nombreStations)));
    QStringList fichiers;
    for (int16_t f : FichiersUtilisesBase)
        fichiers << QString::number(f);
    fichiers << QStringLiteral("6");
    QProcess outil;
    outil.start(QStringLiteral(ZQ3_CREE_BASE), {racine.Natif(Donnees), QStringLiteral("--stations"),
                                                QStringLiteral("1-%1").arg(nombreStations),
                                                QStringLiteral("--fichiers"), fichiers.join(u',')});
    ASSERT_TRUE(outil.waitForFinished(60000));
    ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();
    ASSERT_TRUE(OuvreBaseDonnees(0));
    // The start-up's one-time advice on the desktop style is not what these tests look at.
    Dialogues_().questions.clear();
}

void BaseCartouches::AjouteSon(const QString& code, const QString& dossier, int32_t duree,
                               const QString& courbe) {
    EnregMagnetophone& s = MagnetophoneBTr();
    s.Vide();
    // The code must not be empty, since its first character is read. A leading digit gives the
    // nature *, anything else gives that character: JIN00012 gives J.
    s.EcritCodeEtNature(code, code.at(0).isDigit() ? QStringLiteral("*") : code.left(1));
    s.PrepareNouveau();
    s.Ecrit(EnregMagnetophone::NoDossierSon, dossier);
    s.Ecrit(EnregMagnetophone::DureeReelle, duree);
    s.Ecrit(EnregMagnetophone::Courbe, courbe);
    Insere(26, 1);
}

void BaseCartouches::AjoutePointeur(const QString& code, const QString& type, const QString& sequence,
                                    const QString& valeur1, const QString& valeur2, const QString& complement,
                                    int32_t station) {
    EnregPointeur& p = PointeurBTr();
    p.Vide();
    p.Ecrit(EnregPointeur::CodeMorceau, code);
    p.Ecrit(EnregPointeur::TypePointeur, type);
    p.Ecrit(EnregPointeur::NoSequence, sequence);
    p.Ecrit(EnregPointeur::Valeur1, valeur1);
    p.Ecrit(EnregPointeur::Valeur2, valeur2);
    p.Ecrit(EnregPointeur::Complement, complement);
    Insere(31, station);
}

void BaseCartouches::AjouteTable(const QString& type, const QString& code, const QString& libelle,
                                 const QString& donnees) {
    EnregTable& t = TableBTr();
    t.Vide();
    t.Ecrit(EnregTable::TypeTable, type);
    t.Ecrit(EnregTable::CodeTable, code);
    t.Ecrit(EnregTable::LibelleTable, libelle);
    t.Ecrit(EnregTable::Donnees, donnees);
    Insere(21, 1);
}

int BaseCartouches::NombrePointeurs(const QString& code, int32_t station) {
    int n = 0;
    // The search starts at the code followed by 000, such as JIN00012000. Each read puts the key
    // it found back in cle, so the first key of another song ends the count. The limit of 1000
    // stops a walk that no longer advances, and caps the result.
    QString cle = code + QStringLiteral("000");
    BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 0, 31, station, {});
    while (AppelBTr.Statut == 0 && cle.startsWith(code) && n < 1000) {
        ++n;
        BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 31, station, {});
    }
    return n;
}
