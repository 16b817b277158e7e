// The simulated digital I/O cards behind the drivers' routines: records and names as UniDAQ gives them,
// input words, every output write kept, and the injected faults.

#include "platform/dio/driver_registry.h"
#include "platform/dio/simulated_cards.h"

#include <gtest/gtest.h>

namespace {

using namespace dio;

// These tests call the simulated cards through the same routines a driver offers, then check the
// result from the other side, through calls such as `outputWord`, `writes` and `dioModes`. Input
// travels the opposite way: a test closes inputs or sets a word, and a driver read must return it.
// This helper builds the pair most tests share: card 0 changes only the model, while card 1 gets
// different port counts and an 8-bit width, so that mixed-up fields or cards show. The last test
// covers the registry that finds a driver by its path.
SimulatedCards DeuxCartes() {
    SimulatedCard premiere;
    premiere.model = QStringLiteral("PCI-P16R16");
    SimulatedCard seconde;
    seconde.model = QStringLiteral("PCI-D96SU");
    seconde.inputPorts = 1;
    seconde.outputPorts = 2;
    seconde.configurablePorts = 3;
    seconde.portWidth = 8;
    return SimulatedCards({premiere, seconde});
}

TEST(CartesSimulees, CardInfoGivesThePortCountsAtTheirOffsetsAndTheNameNulPadded) {
    SimulatedCards cartes = DeuxCartes();
    int16_t nombre = 0;
    cartes.Ixud_DriverInit(nombre);
    EXPECT_EQ(nombre, 2);
    EXPECT_TRUE(cartes.isOpen());
    DeviceRecord peripherique;
    // The record and the name start full of other values, so a zero found in them later was
    // written by the call and not left from initialisation.
    peripherique.fill(0xAA);
    CardRecord carte{};
    ModelName nom;
    nom.fill('x');
    cartes.Ixud_GetCardInfo(1, peripherique, carte, nom);
    EXPECT_EQ(CardRecordField(carte, kInputPortsOffset), 1);
    EXPECT_EQ(CardRecordField(carte, kOutputPortsOffset), 2);
    EXPECT_EQ(CardRecordField(carte, kConfigurablePortsOffset), 3);
    EXPECT_EQ(CardRecordField(carte, kPortWidthOffset), 8);
    EXPECT_EQ(carte[16], 1) << "little-endian";
    EXPECT_EQ(QByteArray(nom.data(), 9), QByteArray("PCI-D96SU"));
    // The name is nine characters long, so index 9 is the first padding byte; index 19 shows that
    // the padding goes on well past a single terminator.
    EXPECT_EQ(nom[9], '\0');
    EXPECT_EQ(nom[19], '\0');
    EXPECT_EQ(peripherique[0], 0);
    cartes.Ixud_DriverClose();
    EXPECT_FALSE(cartes.isOpen());
}

TEST(CartesSimulees, ReadsGiveTheInputWordWithinThePortWidth) {
    SimulatedCards cartes = DeuxCartes();
    ASSERT_TRUE(cartes.closeInput(0, 0, 3));
    ASSERT_TRUE(cartes.closeInput(0, 0, 0));
    // Inputs are bits of the port's word: inputs 3 and 0 give 8 + 1 = 9, and opening input 3 again
    // leaves 1.
    int32_t mot = -1;
    EXPECT_EQ(cartes.Ixud_ReadDI(0, 0, mot), 0);
    EXPECT_EQ(mot, 9);
    ASSERT_TRUE(cartes.openInput(0, 0, 3));
    cartes.Ixud_ReadDI(0, 0, mot);
    EXPECT_EQ(mot, 1);
    // Card 1 has one input port and three configurable ones, so port 3 is the last that can be
    // read and port 4 is refused. The word 0x1FF has nine bits, and the 8-bit width cuts it to
    // 0xFF.
    ASSERT_TRUE(cartes.setInputWord(1, 3, 0x1FF));
    cartes.Ixud_ReadDI(1, 3, mot);
    EXPECT_EQ(mot, 0xFF) << "an 8-bit port";
    mot = 77;
    EXPECT_NE(cartes.Ixud_ReadDI(1, 4, mot), 0) << "no such port";
    EXPECT_EQ(mot, 77) << "left as it was";
    EXPECT_FALSE(cartes.closeInput(2, 0, 0)) << "no such card";
    EXPECT_FALSE(cartes.closeInput(0, 0, 32));
}

TEST(CartesSimulees, EveryOutputWriteIsKept) {
    SimulatedCards cartes = DeuxCartes();
    cartes.Ixud_WriteDO(0, 0, 2);
    cartes.Ixud_WriteDO(0, 0, 18);
    cartes.Ixud_SetDIOModes32(1, 4);
    EXPECT_EQ(cartes.outputWord(0, 0), 18);
    // Three calls were made but two entries are kept: setting the port directions is recorded
    // apart, by card, and -1 stands for a card whose directions were not set.
    ASSERT_EQ(cartes.writes().size(), 2);
    EXPECT_EQ(cartes.writes()[1].routine, QStringLiteral("Ixud_WriteDO"));
    EXPECT_EQ(cartes.writes()[1].word, 18);
    EXPECT_EQ(cartes.dioModes(1), 4);
    EXPECT_EQ(cartes.dioModes(0), -1);
}

TEST(CartesSimulees, TheP16R16RoutinesAnswerForTheBoardAtItsAddress) {
    SimulatedCard p8r8;
    p8r8.boardType = 1;
    p8r8.address = 0x1234;
    SimulatedCards cartes({p8r8});
    int16_t nombre = 0, type = -1, o2, o3, adresse = 0, o5, o6, o7;
    cartes.PCI_DriverInit(nombre);
    // The address returned here is what the later calls use to name the board; they take no card
    // index.
    cartes.PCI_GetConfigAddressSpace(0, type, o2, o3, adresse, o5, o6, o7);
    EXPECT_EQ(nombre, 1);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(adresse, 0x1234);
    cartes.setInputWord(0, 0, 0x0F0F);
    EXPECT_EQ(cartes.PCI_DI8(adresse), 0x0F);
    EXPECT_EQ(cartes.PCI_DI16(adresse), 0x0F0F);
    cartes.PCI_DO8(adresse, 0x81);
    EXPECT_EQ(cartes.outputWord(0, 0), 0x81);
}

TEST(CartesSimulees, AnUnloadableDriverFailsEveryRoutineAndAFailedReadFailsOnce) {
    SimulatedCards cartes;
    cartes.setLoadable(false);
    int16_t nombre = 5;
    try {
        // The count keeps its 5 because the routine throws before writing to it.
        cartes.Ixud_DriverInit(nombre);
        FAIL() << "no failure";
    } catch (const DriverError& e) {
        EXPECT_EQ(e.number(), 48);
        EXPECT_EQ(e.source(), QStringLiteral("UniDAQ.dll"));
    }
    EXPECT_EQ(nombre, 5);
    cartes.setLoadable(true);
    // The fault is used up by the read that throws, so the same read then succeeds. Neither read
    // needs a `Ixud_DriverInit` that worked beforehand.
    cartes.failNextRead();
    int32_t mot = 0;
    EXPECT_THROW(cartes.Ixud_ReadDI(0, 0, mot), DriverError);
    EXPECT_EQ(cartes.Ixud_ReadDI(0, 0, mot), 0) << "the next read works";
}

TEST(RegistrePilotes, ADriverStandsForItsPathWhateverTheLetterCase) {
    DriverRegistry registre;
    auto cartes = std::make_shared<SimulatedCards>();
    registre.add(QStringLiteral("C:\\Windows\\System32\\UniDAQ.dll"), cartes, QStringLiteral("2.6.0.1"));
    EXPECT_EQ(registre.driver(QStringLiteral("c:\\windows\\system32\\unidaq.DLL")), cartes.get());
    EXPECT_EQ(registre.version(QStringLiteral("C:\\WINDOWS\\System32\\UniDAQ.dll")),
              QStringLiteral("2.6.0.1"));
    // Only letter case is ignored: the same file name in another folder is a different driver.
    EXPECT_FALSE(registre.has(QStringLiteral("C:\\Windows\\sysWOW64\\UniDAQ.dll")));
    EXPECT_FALSE(registre.has(QString()));
    registre.clear();
    EXPECT_FALSE(registre.has(QStringLiteral("C:\\Windows\\System32\\UniDAQ.dll")));
}

} // namespace
