/*
 * Prepares the data that song editor tests work on and drives the editor's window. SetUp fills the
 * lookup tables and artists in memory; tests then add categories, insert song records, make sound
 * files, open the window and choose or tick its entries. Insertions and reads go through record
 * buffers and a call status shared by the whole program, so the status has to be looked at
 * straight after its call. TearDown removes the window before the base fixture goes.
 */
#include "base_morceaux.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/frm_morceau.h"
#include "foundation/etat_programme.h"
#include "foundation/lecteur_son.h"
#include "foundation/textes.h"
#include "platform/audioengine/card_file.h"
#include "song_lists/listes_cachees.h"
#include "state_machine/installation_machine_etats.h"
#include "support/doublures.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>

const QString BaseMorceaux::DossierMusique = QStringLiteral("C:\\Sons\\Musique\\");
const QString BaseMorceaux::DossierJingles = QStringLiteral("C:\\Sons\\Jingles\\");

void BaseMorceaux::SetUp() {
    // Set before the base set-up so that the count is already in place when that runs;
    // AjouteMorceau later inserts into stations 1 to 3 from it.
    nombreStations = 3;
    BaseCartouches::SetUp();
    DossiersSonsStation[0][0][0] = DossierMusique;
    DossiersSonsStation[0][1][0] = DossierJingles;
    // The durations of the copied sounds are measured by the state machine's reader.
    InstalleMachineEtatsCartouches();
    Horloge_().maintenant = QDateTime(QDate(2026, 12, 17), QTime(10, 30));
    AjouteTable(QStringLiteral("SONOR"), QStringLiteral("A"), QStringLiteral("Acoustique"));
    AjouteTable(QStringLiteral("SONOR"), QStringLiteral("E"), QStringLiteral("Electrique"));
    AjouteTable(QStringLiteral("SONOR"), QStringLiteral("S"), QStringLiteral("Synthé  "));
    AjouteTable(QStringLiteral("VOIX "), QStringLiteral("F"), QStringLiteral("Féminine"));
    AjouteTable(QStringLiteral("VOIX "), QStringLiteral("H"), QStringLiteral("Homme"));
    AjouteTable(QStringLiteral("VOIX "), QStringLiteral("I"), QStringLiteral("Instrumental"));
    // Entries of other types around them are not listed.
    AjouteTable(QStringLiteral("SONOQ"), QStringLiteral("X"), QStringLiteral("Autre type"));
    // SONOQ sorts just before SONOR, and VOIY just after VOIX, so a range read that starts too
    // early or ends too late would show one of these entries.
    AjouteTable(QStringLiteral("VOIY "), QStringLiteral("Y"), QStringLiteral("Autre type"));
    AjouteArtiste(QStringLiteral("Alpha"), QStringLiteral("ART01"));
    AjouteArtiste(QStringLiteral("Beta Band"), QStringLiteral("ART02"));
    AjouteArtiste(QStringLiteral("Beta"), QStringLiteral("ART03"));
}

void BaseMorceaux::TearDown() {
    DechargeFrmMorceau();
    // No event loop runs here, so deletions left by the unloading are carried out now, while the
    // base fixture's state still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BaseCartouches::TearDown();
}

void BaseMorceaux::AjouteCategorie(const QString& libelle, const QString& code) {
    // The entry is read by position: the label takes the first 30 characters, CATEG the next 5,
    // and the code starts at offset 35.
    Listes::ListeCategorie.Ajoute(Cadrer(libelle, {}, 30) + QStringLiteral("CATEG") + code);
}

void BaseMorceaux::AjouteArtiste(const QString& nom, const QString& code) {
    Listes::ListeArtiste.Ajoute(Cadrer(nom, {}, 30) + code);
}

void BaseMorceaux::AjouteMorceau(const QString& code, const QString& titre, const QString& categorie,
                                 const QString& artiste, const QString& voix, const QString& sonorites,
                                 const QString& complement) {
    EnregMorceau& m = MorceauBTr();
    // The buffer is shared between calls, so it is emptied first; otherwise fields of the previous
    // song could stay in this one.
    m.Vide();
    m.Ecrit(EnregMorceau::CodeMorceau, code);
    m.Ecrit(EnregMorceau::CodesArtistes, 0, artiste);
    m.Ecrit(EnregMorceau::TitreMorceau, titre);
    m.Ecrit(EnregMorceau::CodeCategorie, categorie);
    m.EcritCaracteres(EnregMorceau::CodesVoix.position, 5, voix);
    m.EcritCaracteres(EnregMorceau::CodesSonorites.position, 5, sonorites);
    m.PrepareNouveau(QDate(2016, 1, 1));
    // Written after PrepareNouveau, so the given complement is what the record holds whatever that
    // call puts there.
    m.Ecrit(EnregMorceau::VersionTitre, complement);
    for (int32_t station = 1; station <= nombreStations; ++station) {
        QString cle(8, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, 22, station, QStringLiteral("Essai:Ecrit"));
        // A failed assertion leaves this helper, not the calling test, and the remaining stations
        // do not get the record.
        ASSERT_EQ(AppelBTr.Statut, 0);
    }
}

QString BaseMorceaux::Son(const QString& texte, double secondes) {
    racine.CreeDossier(texte.left(texte.lastIndexOf(u'\\') + 1));
    EXPECT_TRUE(sons_test::EcritWav16(racine.Natif(texte), sons_test::Sinus(440, secondes)));
    return texte;
}

QString BaseMorceaux::SonCarte(const QString& texte, double secondes) {
    racine.CreeDossier(texte.left(texte.lastIndexOf(u'\\') + 1));
    const sons_test::Signal signal = sons_test::Sinus(440, secondes);
    audioengine::CardFileWriter ecrivain;
    QString erreur;
    EXPECT_TRUE(ecrivain.open(racine.Natif(texte), signal.rate, &erreur)) << erreur.toStdString();
    EXPECT_TRUE(ecrivain.write(signal.samples.data(), int(signal.frames())));
    EXPECT_TRUE(ecrivain.close(&erreur)) << erreur.toStdString();
    return texte;
}

QByteArray BaseMorceaux::Enregistrement(int16_t fichier, const QString& cle, int32_t station) {
    QString k = cle;
    BTRieve(0, OperationBTr::LectureEgale, k, 0, fichier, station, {});
    // A non-zero status of whatever kind gives an empty array, so a failed read looks the same as
    // a missing record.
    if (AppelBTr.Statut != 0) return {};
    TamponEnreg* t = TamponFichierBTr(fichier);
    return t->Image().left(t->LongueurEnregistrement());
}

FrmMorceau& BaseMorceaux::Ouvre(bool creation, const QString& fichier) {
    return OuvreFrmMorceau(creation, fichier);
}

void BaseMorceaux::Choisit(FrmMorceau& f, int nature, const QString& categorie) {
    f.ComboNature->setCurrentIndex(nature);
    f.ComboNature_Click();
    // The nature is handled first because its click handler prepares the categories; a code absent
    // from the list gives -1 and stops here.
    const int ligne = f.ComboCategorie->findData(categorie);
    ASSERT_GE(ligne, 0) << categorie.toStdString();
    f.ComboCategorie->setCurrentIndex(ligne);
    f.ComboCategorie_Click();
}

void BaseMorceaux::CocheCodes(QListWidget* liste, const QStringList& codes) {
    for (int i = 0; i < liste->count(); ++i)
        if (codes.contains(FrmMorceau::CodeLigne(liste, i))) liste->item(i)->setCheckState(Qt::Checked);
}
