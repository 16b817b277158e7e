// The broadcast path on the demo station as the program starts, under a locale whose date separator
// is not "/": A1 put on air and taken off by the operator is recorded as a broadcast (its log line and
// its event in the broadcast file), its on-air times written in the cells' own fixed form.

#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "main_window/station_chargement.h"
#include "state_machine/arret_antenne.h"
#include "support/lignes_log.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>

namespace {

class DiffusionLocaleTest : public StationA1EnJeuTest,
                            public ::testing::WithParamInterface<QLocale::Language> {
protected:
    void TearDown() override {
        QLocale::setDefault(ancienne);
        StationA1EnJeuTest::TearDown();
    }
    const QLocale ancienne;
};

TEST_P(DiffusionLocaleTest, APlayTakenOffTheAirIsRecorded) {
    QLocale::setDefault(QLocale(GetParam()));
    const QDateTime moment(QDate(2024, 3, 12), QTime(10, 0));
    ASSERT_FALSE(FormatDateHeure(moment, QStringLiteral("dd/MM/yyyy")).contains(u'/'))
        << "the locale writes its own date separator";
    DemarreAvecA1EnJeu();
    const int ligne = TableurCartouches::Ligne(0);
    const QString code = Tableur().TextMatrix(ligne, ColCart::Morceau);
    const QString titre = Tableur().TextMatrix(ligne, ColCart::Titre);
    const QRegularExpression cellule(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(cellule.match(Tableur().TextMatrix(ligne, ColCart::TimingOnAir)).hasMatch())
        << Tableur().TextMatrix(ligne, ColCart::TimingOnAir).toStdString();
    EXPECT_TRUE(cellule.match(Tableur().TextMatrix(ligne, ColCart::FinOnAir)).hasMatch());

    Machine::StopperPlayer(0, static_cast<int16_t>(ligne));
    QApplication::processEvents();
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Err: Historization")), QStringList{});
    const QStringList historises = TextesLogAvec(QStringLiteral("Historization: Timing:"));
    ASSERT_EQ(historises.size(), 1) << TextesLog().join(u'\n').toStdString();
    EXPECT_TRUE(historises[0].endsWith(QStringLiteral(" for ") + titre)) << historises[0].toStdString();

    QString cle = Cadrer(code, QStringLiteral(" "), 8);
    BTRieve(0, OperationBTr::LectureEgale, cle, 1, 28, NoStationBase[0], {});
    ASSERT_EQ(AppelBTr.Statut, 0) << "the broadcast's event is in the broadcast file";
    EXPECT_EQ(DiffuseBTr().Lit(EnregDiffuse::CodeMorceau), code);
    EXPECT_EQ(DiffuseBTr().Lit(EnregDiffuse::TitreDiffuse).trimmed(), titre.trimmed());
}

INSTANTIATE_TEST_SUITE_P(Locales, DiffusionLocaleTest, ::testing::Values(QLocale::German, QLocale::Turkish),
                         [](const auto& info) { return QLocale::languageToCode(info.param).toStdString(); });

} // namespace
