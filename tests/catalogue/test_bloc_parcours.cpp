// A walk's own position block, on a base the creation tool made and the real record manager: walks
// alive at once have one each and a later walk takes a freed one; reads through it leave the station's
// block where it stood; no block for a file this program did not open itself or whose second open is
// refused; none kept across a reset of the layer's state.

#include "catalogue/bloc_parcours.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/fichiers_ini.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QProcess>

namespace {

// Goes both into the settings under REPBTR and, through racine.Natif, to the creation tool. The
// two have to name the same directory, or the open looks where no file was made.
const QString Donnees = QStringLiteral("C:\\Base\\Data\\");

// Gives each test a base holding three songs and a record manager that counts opens and can refuse
// them. The counting wrapper goes in last, so the opens and insertions of the setup stay out of
// ouvertures.
class BlocsParcours : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        const QString systeme = QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\QB_SYS.ini");
        ASSERT_TRUE(EcritureIni(systeme, QStringLiteral("Repertoires"), QStringLiteral("REPBTR"), Donnees));
        QStringList fichiers;
        for (int16_t f : FichiersUtilisesBase)
            fichiers << QString::number(f);
        QProcess outil;
        outil.start(QStringLiteral(ZQ3_CREE_BASE),
                    {racine.Natif(Donnees), QStringLiteral("--stations"), QStringLiteral("1"),
                     QStringLiteral("--fichiers"), fichiers.join(u',')});
        // A tool that does not start, or runs past a minute, stops the setup here, before its exit
        // code is looked at.
        ASSERT_TRUE(outil.waitForFinished(60000));
        ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();
        ASSERT_TRUE(OuvreBaseDonnees(0));
        Dialogues_().questions.clear();
        // Three neighbouring codes, so that a position on 00000002 has a record on either side for
        // the reads to tell apart.
        for (const char* code : {"00000001", "00000002", "00000003"}) {
            EnregMorceau& m = MorceauBTr();
            m.Vide();
            m.Ecrit(EnregMorceau::CodeMorceau, QString::fromLatin1(code));
            // A Btrieve insertion takes its keys from the record and writes the key back, so the
            // buffer only needs room for the eight characters of key 0.
            QString cle(8, u' ');
            BTRieve(0, OperationBTr::Insertion, cle, 0, 22, 1, {});
            ASSERT_EQ(AppelBTr.Statut, 0);
        }
        // An open is counted before it may be refused, so refused ones count too. The lambda keeps
        // a pointer to the fixture and must not be called once the test is over.
        InstalleRecordManagerBTr([this](int16_t operation, char* bloc, char* donnees, int32_t& longueur,
                                        char* cle, int longueurCle, int16_t noCle) -> int16_t {
            if (operation == OperationBTr::Ouverture) {
                ++ouvertures;
                if (refuse) return StatutBTr::FichierOccupe;
            }
            return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
        });
    }

    // Reads the record buffer shared by the song reads, so it shows the latest one, whichever
    // position block it went through.
    static QString Code() { return MorceauBTr().Lit(EnregMorceau::CodeMorceau); }

    int ouvertures = 0;
    bool refuse = false;
};

TEST_F(BlocsParcours, WalksAliveAtOnceHaveABlockEachAndALaterWalkTakesAFreedOne) {
    QByteArray premier;
    {
        BlocParcoursBTr a(0, 22, 1), b(0, 22, 1);
        ASSERT_TRUE(a.Bloc() && b.Bloc());
        EXPECT_NE(*a.Bloc(), *b.Bloc());
        EXPECT_NE(*a.Bloc(), BlocsPosition[0][22][1]);
        EXPECT_EQ(ouvertures, 2);
        // Copied while a is alive, since its block goes back to the free ones when the scope ends.
        premier = *a.Bloc();
    }
    BlocParcoursBTr c(0, 22, 1), d(0, 22, 1);
    EXPECT_EQ(ouvertures, 2) << "the freed blocks are used again";
    ASSERT_TRUE(c.Bloc() && d.Bloc());
    // Either walk may receive it: the test does not depend on the order in which freed blocks are
    // handed out.
    EXPECT_TRUE(*c.Bloc() == premier || *d.Bloc() == premier);
}

// The station stands on 00000002 and the walk on 00000001. Each then reads its next record: the
// station gets 00000003 and the walk 00000002. With one shared block the station's read would have
// given 00000002.
TEST_F(BlocsParcours, ReadsThroughItLeaveTheStationsBlockWhereItStood) {
    QString cle = QStringLiteral("00000002");
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, {});
    ASSERT_EQ(AppelBTr.Statut, 0);
    BlocParcoursBTr propre(0, 22, 1);
    QByteArray octets("00000000");
    BTRieve(0, OperationBTr::LectureSuperieureOuEgale, octets, 0, 22, 1, QStringLiteral("Essai:Parcours"),
            propre.Bloc());
    EXPECT_EQ(Code(), "00000001");
    BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 22, 1, {});
    EXPECT_EQ(Code(), "00000003") << "the station's block went on from its own record";
    BTRieve(0, OperationBTr::LectureSuivante, octets, 0, 22, 1, QStringLiteral("Essai:Parcours"),
            propre.Bloc());
    EXPECT_EQ(Code(), "00000002") << "and so did the walk's";
    EXPECT_EQ(octets, "00000002");
    // The line keeps the key as it was sent, 00000001 from the walk's first read, although octets
    // already holds 00000002.
    EXPECT_EQ(HistoriqueAppelsBTr[0][0], "S:0 File:22 Station:1 OP:06 K:00 [00000001] [Essai:Parcours]");
}

TEST_F(BlocsParcours, NoneForAFileNotOpenedHereOrWhenItsSecondOpenIsRefused) {
    EXPECT_FALSE(BlocParcoursBTr(0, 6, 1).Bloc()) << "file 6 is not opened";
    EXPECT_FALSE(BlocParcoursBTr(0, 22, 2).Bloc()) << "no station 2";
    refuse = true;
    EXPECT_FALSE(BlocParcoursBTr(0, 22, 1).Bloc());
    refuse = false;
    // A refusal is not remembered: the same request gets its block as soon as opens succeed again.
    EXPECT_TRUE(BlocParcoursBTr(0, 22, 1).Bloc());
}

// The block a gives back is there for b, and the reset comes while b still holds one. When b is
// destroyed afterwards it must not put its block back, or the cleared state would offer a block
// opened before the reset.
TEST_F(BlocsParcours, AResetOfTheStateKeepsNoneOfItsBlocks) {
    { BlocParcoursBTr a(0, 22, 1); }
    {
        BlocParcoursBTr b(0, 22, 1);
        ASSERT_TRUE(b.Bloc());
        RemetEtatBTrAZero();
    }
    EXPECT_TRUE(BlocsParcoursLibres[0][22][1].empty());
}

} // namespace
