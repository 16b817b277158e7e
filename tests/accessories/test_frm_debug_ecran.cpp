// The monitoring window as the settings' "Mode Debug Ecran" option opens and closes it.

#include "accessories/frm_debug_ecran.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"
#include "support/racine_temporaire.h"

#include <QCoreApplication>
#include <QListView>

namespace {

class Moniteur : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        RemiseAZeroSetup();
        InstalleFenetresAccessoires();
        ::Setup().CreationDesObjets();
    }
    void TearDown() override {
        FrmDebugEcran::Decharge();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstalleBureau(nullptr);
        RemiseAZeroSetup();
        TestAvecRacine::TearDown();
    }
    static QStringList Lignes(const FrmDebugEcran& f) {
        QStringList lignes;
        const QAbstractItemModel* modele = f.ListeDebug()->model();
        for (int i = 0; i < modele->rowCount(); ++i)
            lignes << modele->index(i, 0).data().toString();
        return lignes;
    }
};

TEST_F(Moniteur, TheScreenTraceOptionOpensTheWindowWithTheNewestLineFirst) {
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    FrmDebugEcran* fenetre = FrmDebugEcran::Chargee();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->windowTitle(), "Monitoring");
    EXPECT_TRUE(TraceProcEcran);
    DebugEcr("premiere");
    DebugEcr("seconde");
    const QStringList lignes = Lignes(*fenetre);
    ASSERT_GE(lignes.size(), 2);
    EXPECT_EQ(lignes[0], "14:05:09:042 seconde");
    EXPECT_EQ(lignes[1], "14:05:09:042 premiere");
    fenetre->resize(400, 150);
    EXPECT_EQ(fenetre->ListeDebug()->geometry(), QRect(0, 0, 400, 150));
}

TEST_F(Moniteur, ClosingTheWindowUnselectsTheOptionAndSavesItsPlace) {
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    FrmDebugEcran* fenetre = FrmDebugEcran::Chargee();
    ASSERT_NE(fenetre, nullptr);
    fenetre->move(90, 60);
    fenetre->close();
    EXPECT_FALSE(::Setup().ListeOptionsLog.Selectionne(1));
    EXPECT_FALSE(TraceProcEcran);
    EXPECT_EQ(FrmDebugEcran::Chargee(), nullptr);
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    EXPECT_EQ(LectureIni(positions, "FrmPos", "FrmDebugEcran_Left", "?"), QString::number(90 * 15));

    // The next time the option is selected, the window comes back where it was left.
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    ASSERT_NE(FrmDebugEcran::Chargee(), nullptr);
    EXPECT_EQ(FrmDebugEcran::Chargee()->x(), 90);
}

TEST_F(Moniteur, UnselectingTheOptionUnloadsTheWindow) {
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, false);
    EXPECT_EQ(FrmDebugEcran::Chargee(), nullptr);
    EXPECT_FALSE(TraceProcEcran);
    DebugEcr("rien");
}

} // namespace
