// The file that carries the writes a full disk kept from the end of a run to the next start: beside the
// catalogue's files, in the settings folder when that disk refuses it, one file only, and a file that
// does not read set aside.

#include "catalogue/ecritures_gardees.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_settings.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

const QString DossierGardees = QStringLiteral("C:\\Velmora\\Data\\");
const QString ReglagesGardees = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\");
const QString NomGardees = QStringLiteral("EcrituresGardees_03.json");

class EcrituresGardees : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        racine.CreeDossier(DossierGardees);
        racine.CreeDossier(ReglagesGardees);
        DossierData[0] = DossierGardees;
        DossierDesSettings = ReglagesGardees;
        NoStationBase[0] = 3;
        LogActif = true;
    }
    static QJsonObject Gardees(const QString& code) {
        return QJsonObject{
            {QStringLiteral("diffusions"), QJsonArray{QJsonObject{{QStringLiteral("code"), code}}}}};
    }
};

TEST_F(EcrituresGardees, BesideTheCatalogueElseInTheSettingsFolderAndReadBackOnce) {
    EXPECT_EQ(SauveEcrituresGardees(Gardees(QStringLiteral("00000001"))), DossierGardees + NomGardees);
    EXPECT_TRUE(racine.Existe(DossierGardees + NomGardees));
    // The catalogue's disk refuses it: the settings folder takes it, and the older file goes.
    Fautes_().Ajoute(racine.Natif(DossierGardees + NomGardees), OperationFichier::Ecriture, 61);
    EXPECT_EQ(SauveEcrituresGardees(Gardees(QStringLiteral("00000002"))), ReglagesGardees + NomGardees);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Err: Kept writes: ") + DossierGardees + NomGardees +
                            QStringLiteral(" not written: Disk full"))
                  .size(),
              1);
    EXPECT_FALSE(racine.Existe(DossierGardees + NomGardees));
    const QJsonArray lues = RelitEcrituresGardees().value(QStringLiteral("diffusions")).toArray();
    ASSERT_EQ(lues.size(), 1);
    EXPECT_EQ(lues.at(0).toObject().value(QStringLiteral("code")).toString(), "00000002");
    // Nowhere to go: said, and nothing claimed.
    Fautes_().Ajoute(racine.Natif(ReglagesGardees + NomGardees), OperationFichier::Ecriture, 61);
    EXPECT_TRUE(SauveEcrituresGardees(Gardees(QStringLiteral("00000003"))).isEmpty());
    Fautes_().Vide();
    RetireEcrituresGardees();
    EXPECT_FALSE(racine.Existe(ReglagesGardees + NomGardees));
    EXPECT_TRUE(RelitEcrituresGardees().isEmpty());
}

TEST_F(EcrituresGardees, AFileThatDoesNotReadIsSetAsideAndTheOtherStillRead) {
    racine.EcritFichier(DossierGardees + NomGardees, "{\"diffusions\": [");
    racine.EcritFichier(ReglagesGardees + NomGardees, "{\"banques\": [{\"cle\": \"MURADCTAAA\"}]}");
    const QJsonObject lu = RelitEcrituresGardees();
    EXPECT_EQ(lu.value(QStringLiteral("banques")).toArray().size(), 1);
    EXPECT_FALSE(lu.contains(QStringLiteral("diffusions")));
    EXPECT_FALSE(racine.Existe(DossierGardees + NomGardees));
    EXPECT_EQ(
        QDir(racine.Natif(DossierGardees)).entryList({NomGardees + QStringLiteral(".Damaged-*")}).size(), 1);
    EXPECT_EQ(
        TextesLogAvec(QStringLiteral("Err: Kept writes: the file of a previous run does not read")).size(),
        1);
}

// A real full disk (a small one of the test's own, where the test may mount one): the file is not
// claimed written when the disk took none of it.
TEST_F(EcrituresGardees, AFullDiskIsNotTakenForAWrittenFile) {
    const QString dossier = racine.Natif(DossierGardees);
    if (::mount("tmpfs", dossier.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small disk of the test's own: " << std::strerror(errno);
    {
        QFile f(dossier + QStringLiteral("/remplissage"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloc(4096, 'x');
        while (f.write(bloc) == bloc.size() && f.flush()) {
        }
    }
    EXPECT_EQ(SauveEcrituresGardees(Gardees(QStringLiteral("00000001"))), ReglagesGardees + NomGardees);
    EXPECT_FALSE(QFile::exists(dossier + u'/' + NomGardees));
    ::umount2(dossier.toLocal8Bit().constData(), MNT_DETACH);
}

} // namespace
