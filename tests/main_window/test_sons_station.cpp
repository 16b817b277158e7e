// The carts' sound files on the demo station as the program starts, with its sounds and its saved bank:
// a sound cut short on a cart that the saved bank brings in at the start is named, as it is whatever
// path filled its cart; and a cart whose server file is gone after a restart plays from the local copy
// that the previous run made of it.

#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "main_window/station_chargement.h"
#include "state_machine/machine_etats.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {

class SonsStationTest : public ChargementStationTest {
protected:
    SonsStationTest() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("3")};
    }
    static QString Cellule(int cartouche, int colonne) {
        return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), colonne);
    }
    // Pipe 0 on the player control, then the start.
    void Demarre() {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                                QStringLiteral("Pipe_0_Nature"), QStringLiteral("1")));
        InstalleLeProgramme();
        ASSERT_TRUE(Charge());
    }
    // The texts of the run's log lines that hold the text, those the start wrote out included.
    QStringList LignesDuJournal(const QString& texte) {
        QString date;
        TraceLogForce(date);
        // Nothing left to write: the day's file is the one written last.
        if (date.isEmpty()) date = jour;
        jour = date;
        QStringList lignes;
        for (const QString& l :
             QString::fromLatin1(racine.LitFichier(DossierLog + date + QStringLiteral(".Log"))).split(u'\n'))
            if (l.contains(texte)) lignes << TexteLigneLog(l.trimmed());
        return lignes;
    }
    QString jour;
};

TEST_F(SonsStationTest, ASoundCutShortOnACartOfTheSavedBankIsNamedAtTheStart) {
    Demarre();
    const QString fichier = Cellule(0, ColCart::Fichier);
    ASSERT_FALSE(fichier.trimmed().isEmpty());
    ASSERT_GE(Cellule(0, ColCart::Duree).toInt(), 2500) << "A1's song lasts its three seconds";
    ASSERT_TRUE(QFile::resize(racine.Natif(fichier), 3000));

    QString date;
    TraceLogForce(date);
    QFile::remove(racine.Natif(DossierLog + date + QStringLiteral(".Log")));
    Relance();
    ListeIncidents().Vide();
    ASSERT_TRUE(Charge());
    const QString debut =
        QStringLiteral("Err: cart A1: its sound file ") + fichier + QStringLiteral(" is damaged: it holds ");
    const QStringList lignes = LignesDuJournal(debut);
    ASSERT_EQ(lignes.size(), 1) << LignesDuJournal(QStringLiteral("A1")).join(u'\n').toStdString();
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("the song's duration is ")) &&
                !lignes[0].endsWith(QStringLiteral("is none")))
        << lignes[0].toStdString();
    EXPECT_FALSE(TextesIncidents().filter(debut).isEmpty());
    // Only the carts holding the cut file are named (the bank has A1's song on another cart too).
    for (const QString& l : LignesDuJournal(QStringLiteral(" is damaged: it holds ")))
        EXPECT_TRUE(l.contains(QStringLiteral(" its sound file ") + fichier + QStringLiteral(" is damaged")))
            << l.toStdString();
}

TEST_F(SonsStationTest, ALocalCopyIsPlayedAfterARestartWithTheServerFileGone) {
    Demarre();
    const QString fichier = Cellule(0, ColCart::Fichier);
    const QString local = Cellule(0, ColCart::FichierLocal);
    ASSERT_FALSE(local.trimmed().isEmpty()) << "the start made A1's local copy";
    ASSERT_TRUE(racine.Existe(local));
    ASSERT_TRUE(QFile::remove(racine.Natif(fichier)));

    Relance();
    ListeLog().Vide();
    ASSERT_TRUE(Charge());
    EXPECT_EQ(Cellule(0, ColCart::FichierLocal), local);
    EXPECT_EQ(Cellule(0, ColCart::Fichier), fichier);
    EXPECT_EQ(Cellule(0, ColCart::Etat), QStringLiteral("1"));
    EXPECT_GE(Cellule(0, ColCart::Duree).toInt(), 2500) << "measured on the copy that plays";
    const QStringList remplacements = LignesDuJournal(QStringLiteral("Warning: Sound file not found: "));
    ASSERT_FALSE(remplacements.isEmpty());
    for (const QString& l : remplacements)
        EXPECT_EQ(l, QStringLiteral("Warning: Sound file not found: ") + fichier +
                         QStringLiteral(" |Its local copy plays in its place: ") + local);
    Voisin<MachineEtats>().ClickBtnPlayGris(0);
    EXPECT_EQ(Cellule(0, ColCart::Etat), QStringLiteral("3")) << "A1 on air from its copy";
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Sound loaded: ") + local).size(), 1)
        << TextesLog().join(u'\n').toStdString();
}

} // namespace
