// The start/stop mode and the contact pages, loaded from the main settings file by the real store with
// the GPIO links' rules: which option items, Start/Stop boxes and selectors are enabled, the start/stop
// mode the wall reads, and the inputs mapped.

#include "gpio/contacts.h"
#include "gpio/installation_gpio.h"
#include "settings/fixture_setup.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "state_machine/mode_start_stop.h"
#include "support/lignes_log.h"

#include <span>

namespace {

struct CasModes {
    const char* nom;
    const char* mode;         // "OptionModeStartStop", nullptr: absent
    const char* option;       // "OptionModeContact"
    const char* comportement; // "CheckComportement"
    bool rami;                // the console link's "Actif"
    const char* selecteurs;   // "k=index,..."
    // After the load:
    const char* options;  // items 0-5 enabled, "1"/"0"
    const char* boites;   // Start/Stop boxes 0-5 enabled
    const char* familles; // per family: n none, c continuous row, i pulse rows, t every selector enabled
    int16_t modeStartStop;
    const char* entrees; // mapped inputs "family:input:pipe:mode,..."
    bool erreur;         // an index the file holds was refused
};

void PrintTo(const CasModes& c, std::ostream* os) {
    *os << c.nom;
}

const CasModes kCasModes[] = {
    {"SansReglages", nullptr, nullptr, nullptr, false, "", "000000", "000000", "cnn", 4, "", false},
    {"CarteImpulsion", "0", "1", "1", false, "1=4,0=2", "110000", "110000", "inn", 0, "0:3:0:2", false},
    {"AxiaImpulsion", "3", "3", "1", false, "17=6,0=2", "001100", "001100", "nin", 5, "1:5:1:3", false},
    {"AxiaAvecLeContinuDeLaCarte", "3", "0", "1", false, "0=2,13=1", "001100", "001100", "cin", 5,
     "0:1:0:1,1:0:0:2", false},
    {"ClavierImpulsionCarte", "1", "1", "0", false, "2=16", "000000", "110000", "inn", 1, "0:15:0:3", false},
    {"ClavierSansArmer", "1", "0", "1", false, "", "000000", "000000", "cnn", 3, "", false},
    {"SourisAvecArmement", "2", "0", "0", false, "", "000000", "000000", "cnn", 2, "", false},
    {"RamiImpulsionWheatstone", "4", "5", "0", false, "31=128,24=1", "000000", "000011", "nni", 6,
     "2:127:2:2", false},
    {"WheatstoneContinu", "5", "4", "1", false, "30=5", "000011", "000000", "nnc", 7, "2:4:2:1", false},
    {"LaConsoleCocheLeDepartSansArmer", "2", "0", "0", true, "", "000000", "000000", "cnn", 4, "", false},
    {"DeuxSelecteursPourUneEntree", "0", "1", "1", false, "1=4,11=4", "110000", "110000", "inn", 0, "0:3:3:3",
     false},
    // A damaged file: the mode list keeps no choice and no control is enabled or disabled by it; the mode
    // stays at its 0, the card's contacts, where a click only arms.
    {"ModeAbsentDeLaListe", "9", "0", "1", false, "14=3", "111111", "001111", "ctt", 0, "1:2:0:3", true},
    {"OptionAbsenteDuGroupe", "0", "7", "1", false, "1=4", "110000", "110000", "inn", 0, "0:3:0:2", true},
    {"SelecteurHorsDeSaListe", "0", "0", "1", false, "0=99,3=2", "110000", "000000", "cnn", 0, "0:1:1:1",
     true},
};

class ModesFixture : public TestSetup {
protected:
    void SetUp() override {
        TestSetup::SetUp();
        gpio = Gpio::InstalleGPIO();
    }
    void TearDown() override {
        gpio.reset();
        TestSetup::TearDown();
    }
    // What a family's selectors show: n none enabled, c only row 0, i only rows 1 and 2, t all, ? other.
    char Famille(int f) {
        QString actifs;
        for (int k = 12 * f; k < 12 * f + 12; ++k)
            actifs += s().ComboPeriphGPIO[k].Active() ? u'1' : u'0';
        if (actifs == QStringLiteral("000000000000")) return 'n';
        if (actifs == QStringLiteral("100100100100")) return 'c';
        if (actifs == QStringLiteral("011011011011")) return 'i';
        if (actifs == QStringLiteral("111111111111")) return 't';
        return '?';
    }
    std::unique_ptr<Gpio::InstallationGPIO> gpio;
};

class ModesContacts : public ModesFixture, public ::testing::WithParamInterface<CasModes> {};

TEST_P(ModesContacts, LeChargementDonneLesControlesLeModeEtLesEntrees) {
    const CasModes& c = GetParam();
    const QString p = QStringLiteral("Peripheriques");
    if (c.mode) Ecrit(p, "OptionModeStartStop", c.mode);
    if (c.option) Ecrit(p, "OptionModeContact", c.option);
    if (c.comportement) Ecrit(p, "CheckComportement", c.comportement);
    if (c.rami) Ecrit("RAMICartridgeII", "Actif", "1");
    for (const QString& k : QString::fromLatin1(c.selecteurs).split(u',', Qt::SkipEmptyParts))
        Ecrit(p, QStringLiteral("ComboPeriphGPIO_") + k.section(u'=', 0, 0), k.section(u'=', 1, 1));
    ListeIncidents().Vide();
    Charge();

    QString options, boites;
    for (int i = 0; i < 6; ++i) {
        options += s().OptionModeContact.ActiveElement(i) ? u'1' : u'0';
        boites += s().CheckPeriphContactImpulsion[i].Active() ? u'1' : u'0';
    }
    EXPECT_EQ(options, QString::fromLatin1(c.options));
    EXPECT_EQ(boites, QString::fromLatin1(c.boites));
    QString familles;
    for (int f = 0; f < 3; ++f)
        familles += QLatin1Char(Famille(f));
    EXPECT_EQ(familles, QString::fromLatin1(c.familles));
    EXPECT_EQ(Machine::ModeStartStop(), c.modeStartStop);

    const std::span<const EntreeGPIO> tables[] = {EntreesGPIOP8R8, EntreesGPIOAxia, EntreesGPIOWheatstone};
    QStringList mappees;
    for (int f = 0; f < 3; ++f)
        for (int n = 0; n < static_cast<int>(tables[f].size()); ++n)
            if (tables[f][n].NoPipe != -1 || tables[f][n].Mode != -1)
                mappees << QStringLiteral("%1:%2:%3:%4")
                               .arg(f)
                               .arg(n)
                               .arg(tables[f][n].NoPipe)
                               .arg(tables[f][n].Mode);
    EXPECT_EQ(mappees.join(u','), QString::fromLatin1(c.entrees));
    EXPECT_EQ(!TextesIncidents().filter(QStringLiteral("FrmSetup:InitSettings")).isEmpty(), c.erreur)
        << TextesIncidents().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fichiers, ModesContacts, ::testing::ValuesIn(kCasModes),
                         [](const auto& info) { return std::string(info.param.nom); });

class ModesApresChargement : public ModesFixture {};

// After the load the operator's choices act on the page at once; the mode follows its list at once, and
// the box at the list's next click. The contact tables do not change before the next start.
TEST_F(ModesApresChargement, LesChoixDeLOperateurAgissentSurLaPage) {
    Ecrit("Peripheriques", "OptionModeStartStop", "0");
    Ecrit("Peripheriques", "ComboPeriphGPIO_0", "1");
    Charge();
    ASSERT_EQ(EntreesGPIOP8R8[0].NoPipe, 0);
    s().OptionModeContact.Definit(1);
    EXPECT_EQ(Famille(0), 'i');
    EXPECT_TRUE(s().CheckPeriphContactImpulsion[0].Active());
    EXPECT_TRUE(s().SetupModifie);
    s().ComboModeStart.DefinitListIndex(3);
    EXPECT_EQ(Famille(0), 'n');
    EXPECT_EQ(Famille(1), 'i') << "Axia's option is not the chosen one";
    EXPECT_EQ(Machine::ModeStartStop(), Machine::START_STOP_GPIO_AXIA);
    s().CheckComportement[0].DefinitValeur(0);
    EXPECT_EQ(Machine::ModeStartStop(), Machine::START_STOP_GPIO_AXIA) << "the box waits for the list";
    s().ComboModeStart.DefinitListIndex(1);
    EXPECT_EQ(Machine::ModeStartStop(), Machine::START_STOP_CLAVIER);
    s().CheckComportement[0].DefinitValeur(1);
    EXPECT_EQ(Machine::ModeStartStop(), Machine::START_STOP_CLAVIER)
        << "the box waits for the list's next click";
    s().ComboModeStart.DefinitListIndex(2);
    s().ComboModeStart.DefinitListIndex(1);
    EXPECT_EQ(Machine::ModeStartStop(), Machine::START_STOP_CLAVIER_SANS_ARMER);
    EXPECT_EQ(EntreesGPIOP8R8[0].NoPipe, 0) << "the tables wait for the next start";
    EXPECT_EQ(EntreesGPIOP8R8[0].Mode, 1);
}

// The table build frees every pipe's contact state.
TEST_F(ModesApresChargement, LaConstructionDesTablesLibereLesPipes) {
    EtatContactPipe[2] = {4, 4, 7, 9};
    Charge();
    EXPECT_EQ(EtatContactPipe[2].NoPeriphEnCours, -1);
    EXPECT_EQ(EtatContactPipe[2].NoPeriphAffiche, -1);
    EXPECT_EQ(EtatContactPipe[2].NoCartoucheStart, -1);
    EXPECT_EQ(EtatContactPipe[2].NoCartoucheStop, -1);
}

} // namespace
