// A recording on the card's record pipe through the program's own start on the demo station
// ("[In] Nature=2"): the record input lists the machine's inputs (here the null input alone), the card
// records from the one chosen, and the take placed in a song's sound decodes as what the input gave.

#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "carts/voisins_cartouches.h"
#include "fixtures/sons_test.h"
#include "foundation/chemins.h"
#include "foundation/log_lignes.h"
#include "main_window/enregistrement_carte_station.h"
#include "platform/soundcard/engine_card_tools.h"
#include "recorder/panneau_enregistreur.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "station_demo.h"
#include "wall/tuile_cartouche.h"

#include <QFile>
#include <QScopeGuard>
#include <cmath>
#include <sys/stat.h>

namespace {

const QString kEntreeNulle = QStringLiteral("Null input (test tone)");

class EnregistrementCarteStation : public EnregistrementCarteStationTest {
protected:
    void SetUp() override {
        // The songs with their sounds: the take must take the place of a real one.
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--sans-banque")};
        EnregistrementCarteStationTest::SetUp();
    }
};

// The log's last lines, to tell why a step did not happen.
std::string FinDuLog() {
    const QStringList& lignes = ListeLog().Items();
    return lignes.mid(std::max<qsizetype>(0, lignes.size() - 40)).join(u'\n').toStdString();
}

// The number of rises through zero a second of the left channel makes: the tone's frequency.
double Frequence(const sons_test::Signal& s) {
    int montees = 0;
    for (int64_t i = 1; i < s.frames(); ++i)
        if (s.samples[size_t(2 * (i - 1))] < 0 && s.samples[size_t(2 * i)] >= 0) ++montees;
    return s.frames() > 0 ? montees * double(s.rate) / double(s.frames()) : 0;
}

TEST_F(EnregistrementCarteStation, ASongIsRecordedOnTheNullInputAndItsSoundDecodesAsTheTake) {
    ASSERT_NO_FATAL_FAILURE(ChargeAvecCarte());
    ASSERT_EQ(TypeEntreeRecorder[0], 2);
    ASSERT_TRUE(PCXPipeIn[0].PipeAlloue);
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.Items(), QStringList{kEntreeNulle}) << "the machine's inputs";
    EXPECT_EQ(::Setup().ComboPeripheriqueIn.ListIndex(), 0);
    EXPECT_EQ(OutilsCarte()->profile().inputDevice, kEntreeNulle);

    const QString code = StationDemo::CodeMorceau(0, 2);
    EcritLabelRecordCode(code);
    const QString son = PanneauEnregistreur().LabelRecordFichierSon.Caption;
    ASSERT_FALSE(son.isEmpty());
    const QString natif = CheminNatif(son).value_or(QString());
    ASSERT_TRUE(QFile::exists(natif));
    const sons_test::Signal avant = sons_test::DecodeFfmpeg(natif);
    ASSERT_GT(avant.frames(), 3 * 48000) << "the demo song's own sound";
    // The take, written under the strictest umask, takes the place of a sound whose mode the station set.
    ASSERT_EQ(::chmod(QFile::encodeName(natif).constData(), 0604), 0);
    const mode_t umaskAvant = ::umask(077);
    const auto remet = qScopeGuard([&] { ::umask(umaskAvant); });

    Bouton(11);
    ASSERT_TRUE(PCXPipeIn[0].RecordPret) << "armed\n" << FinDuLog();
    Bouton(14);
    ASSERT_TRUE(PCXPipeIn[0].RecordDemarre) << "released\n" << FinDuLog();
    EXPECT_TRUE(ListeLog().Items().filter(QStringLiteral("no input to record from")).isEmpty());
    Passe(2000);
    Bouton(15);
    EXPECT_FALSE(PCXPipeIn[0].RecordEnCours) << "stopped";
    EXPECT_TRUE(ListeLog().Items().filter(QStringLiteral("nothing recorded")).isEmpty());
    struct stat etat {};
    ASSERT_EQ(::stat(QFile::encodeName(natif).constData(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, mode_t(0604)) << std::oct << (etat.st_mode & 07777);

    // The song's sound is the take: two seconds of the null input's 1 kHz tone at half scale.
    const sons_test::Signal take = sons_test::DecodeFfmpeg(natif);
    EXPECT_NEAR(double(take.frames()) / take.rate, 2.0, 0.1);
    EXPECT_NEAR(Frequence(take), 1000.0, 20.0);
    double somme = 0;
    for (float v : take.samples)
        somme += double(v) * v;
    EXPECT_NEAR(std::sqrt(somme / double(std::max<size_t>(1, take.samples.size()))), 0.5 / std::sqrt(2.0),
                0.05);
}

} // namespace
