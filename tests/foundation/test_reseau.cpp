/*
 * Checks how the program learns the machine's name and network address. Some tests read the real
 * machine, compare the name with Qt's own answer and check the shape of the address, so they hold
 * on different hosts; the address test skips when nothing is found. The rest feed made-up
 * interface lists to PremiereAdresseIPv4, which tests the choice of address without depending on
 * the hardware.
 */
#include "foundation/reseau.h"
#include "support/racine_temporaire.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSysInfo>

class ReseauTest : public TestAvecRacine {};

TEST_F(ReseauTest, ComputerNameIsTheHostsFirstLabelInCapitals) {
    const QString nom = ComputerName();
    EXPECT_EQ(nom, QSysInfo::machineHostName().section('.', 0, 0).toUpper().left(255));
    EXPECT_FALSE(nom.contains('.'));
    EXPECT_EQ(nom, nom.toUpper());
}

TEST_F(ReseauTest, AddressIsADottedIPv4ThatIsNeverLoopback) {
    const QString adresse = GetHostName();
    if (adresse.isEmpty()) GTEST_SKIP() << "no network interface is up on this machine";
    static const QRegularExpression quatre("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$");
    const auto m = quatre.match(adresse);
    ASSERT_TRUE(m.hasMatch()) << adresse.toStdString();
    for (int i = 1; i <= 4; ++i)
        EXPECT_LE(m.captured(i).toInt(), 255);
    EXPECT_NE(m.captured(1), "127");
}

TEST_F(ReseauTest, ASetAddressTakesPrecedence) {
    // The blanks around the address are part of the case: a set address is trimmed before it is
    // returned in place of a detected one.
    AdresseReseauReglee = " 192.0.2.17 ";
    EXPECT_EQ(GetHostName(), "192.0.2.17");
}

struct CasInterfaces {
    const char* nom;
    QList<InterfaceReseau> interfaces;
    const char* attendu;
};

class ChoixAdresseTest : public ReseauTest, public ::testing::WithParamInterface<CasInterfaces> {};

TEST_P(ChoixAdresseTest, FirstIPv4OfAnInterfaceThatIsUpAndNotLoopback) {
    EXPECT_EQ(PremiereAdresseIPv4(GetParam().interfaces), QString(GetParam().attendu));
}

const QHostAddress kBoucle("127.0.0.1"), kBoucleDebian("127.0.1.1"), kV6("fe80::1"), kA("192.0.2.10"),
    kB("198.51.100.4");

INSTANTIATE_TEST_SUITE_P(
    Interfaces, ChoixAdresseTest,
    ::testing::Values(CasInterfaces{"none", {}, ""},
                      CasInterfaces{"loopbackOnly", {{true, true, {kBoucle, kBoucleDebian}}}, ""},
                      CasInterfaces{"downFirst", {{false, false, {kA}}, {true, false, {kB}}}, "198.51.100.4"},
                      CasInterfaces{"ipv6Skipped", {{true, false, {kV6, kB}}}, "198.51.100.4"},
                      CasInterfaces{"loopbackAddressOnAnInterface",
                                    {{true, false, {kBoucleDebian}}, {true, false, {kA}}},
                                    "192.0.2.10"},
                      CasInterfaces{"firstInterfaceWins",
                                    {{true, true, {kBoucle}}, {true, false, {kA}}, {true, false, {kB}}},
                                    "192.0.2.10"}),
    [](const auto& info) { return std::string(info.param.nom); });
