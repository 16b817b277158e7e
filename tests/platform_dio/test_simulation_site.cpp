// A site's simulated cards from its "CarteES.ini", and the helper's socket that sets their inputs.

#include "platform/dio/driver_registry.h"
#include "platform/dio/simulated_card_server.h"
#include "platform/dio/simulated_cards.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace dio;

// A site's ini file is turned into simulated cards, which are then driven by text commands.
// `LoadSimulation` reads the file, registers the cards under the driver path it names, and returns
// them with the path of the socket to listen on. `SimulatedCardServer` works on a cards object it
// is given, so a command's effect can be read back from that object. The command tests call
// `answer` directly, and the last test sends the same kind of lines through a real local socket. A
// failed assertion in this helper leaves the helper only, not the test that called it.
void Ecrit(const QString& chemin, const QByteArray& texte) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texte);
}

TEST(SimulationSite, TheFileSetsTheCardsUpBehindTheDriverPathsItNames) {
    QTemporaryDir dossier;
    const QString ini = dossier.filePath(QStringLiteral("CarteES.ini"));
    Ecrit(ini, "[Drivers]\r\nUniDAQ=C:\\Windows\\System32\\UniDAQ.dll\r\nUniDAQVersion=2.6.0.1\r\n"
               "; two cards\r\n[Cards]\r\nCount=2\r\n[Card1]\r\nModel=PCI-P8R8\r\nOutputPorts=2\r\n"
               "PortWidth=8\r\n");
    DriverRegistry registre;
    const Simulation s = LoadSimulation(ini, registre);
    ASSERT_TRUE(s.cards);
    // `Count` decides how many cards there are, and sections are numbered from 0. The file has no
    // `[Card0]`, so the first card is made from defaults alone.
    ASSERT_EQ(s.cards->cards().size(), 2);
    EXPECT_EQ(s.cards->cards()[0].model, QStringLiteral("PCI-P16R16")) << "a card's defaults";
    EXPECT_EQ(s.cards->cards()[1].model, QStringLiteral("PCI-P8R8"));
    EXPECT_EQ(s.cards->cards()[1].outputPorts, 2);
    EXPECT_EQ(s.cards->cards()[1].portWidth, 8);
    // The registry must hand out the very object returned in `s.cards`; with a copy, inputs set on
    // one would not be seen by reads on the other.
    EXPECT_EQ(registre.driver(QStringLiteral("C:\\Windows\\System32\\UniDAQ.dll")), s.cards.get());
    EXPECT_EQ(registre.version(QStringLiteral("C:\\Windows\\System32\\UniDAQ.dll")),
              QStringLiteral("2.6.0.1"));
    // The socket sits beside the ini file and takes its base name.
    EXPECT_EQ(s.socket, dossier.filePath(QStringLiteral("CarteES.sock")));
}

TEST(SimulationSite, NoFileOrNoDriverSetsNothingUp) {
    QTemporaryDir dossier;
    DriverRegistry registre;
    EXPECT_FALSE(LoadSimulation(dossier.filePath(QStringLiteral("CarteES.ini")), registre).cards);
    const QString ini = dossier.filePath(QStringLiteral("CarteES.ini"));
    // Cards are described here but no driver path is, so there is nothing to register them under
    // and none are created.
    Ecrit(ini, "[Cards]\nCount=1\n");
    EXPECT_FALSE(LoadSimulation(ini, registre).cards);
    EXPECT_FALSE(registre.has(QStringLiteral("C:\\Windows\\System32\\UniDAQ.dll")));
}

struct CasCommande {
    const char* ligne;
    const char* reponse;
};

class CommandesAssistant : public ::testing::TestWithParam<CasCommande> {};

TEST_P(CommandesAssistant, EachCommandGetsItsAnswer) {
    SimulatedCard carte;
    carte.outputPorts = 2;
    SimulatedCards cartes({carte});
    // Closing input 1 sets bit 1, which is the 2 in the expected `INPUTS 2`. Writing 18 to the
    // second output port gives `OUTPUTS 0 18`, one number per port.
    cartes.closeInput(0, 0, 1);
    cartes.Ixud_WriteDO(0, 1, 18);
    SimulatedCardServer serveur(cartes);
    EXPECT_EQ(serveur.answer(QString::fromLatin1(GetParam().ligne)), QString::fromLatin1(GetParam().reponse));
}

// Each row runs on freshly built cards, so no command sees the effect of an earlier row. The rows
// fix that command names ignore case, that `STATE` and `CLOSE` can leave out their trailing
// numbers, that `WORD` takes hexadecimal, and that a missing number is answered like an unreadable
// one.
INSTANTIATE_TEST_SUITE_P(
    Lignes, CommandesAssistant,
    ::testing::Values(CasCommande{"STATE", "INPUTS 2 OUTPUTS 0 18"},
                      CasCommande{"state 0", "INPUTS 2 OUTPUTS 0 18"}, CasCommande{"CLOSE 3", "OK"},
                      CasCommande{"OPEN 1 0 0", "OK"}, CasCommande{"WORD 0x10", "OK"},
                      CasCommande{"CLOSE 3 1", "ERR no such input"},
                      CasCommande{"CLOSE 40", "ERR no such input"}, CasCommande{"CLOSE x", "ERR bad number"},
                      CasCommande{"CLOSE", "ERR bad number"}, CasCommande{"STATE 4", "ERR no such card"},
                      CasCommande{"RESET", "ERR unknown command"}, CasCommande{"", "ERR empty command"}));

// Through the socket, as the helper talks to the running program.
TEST(SimulationSite, AHelperClosesAnInputThroughTheSocket) {
    QTemporaryDir dossier;
    SimulatedCards cartes;
    SimulatedCardServer serveur(cartes);
    const QString socket = dossier.filePath(QStringLiteral("CarteES.sock"));
    ASSERT_TRUE(serveur.listen(socket)) << serveur.errorString().toStdString();
    QLocalSocket client;
    client.connectToServer(socket);
    ASSERT_TRUE(client.waitForConnected(5000));
    // Two commands go out in one write, so the server has to split what it receives at line breaks
    // and answer each line in order.
    client.write("CLOSE 5\nSTATE\n");
    QByteArray recu;
    QElapsedTimer attente;
    attente.start();
    // Server and client share this thread, so the server can answer only while events are
    // processed here. The time limit turns a missing answer into a failed comparison instead of an
    // endless wait.
    while (recu.count('\n') < 2 && attente.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        recu += client.readAll();
    }
    EXPECT_EQ(recu, QByteArray("OK\nINPUTS 32 OUTPUTS 0\n"));
    // Input 5 is bit 5, so the word is 32, and it must be set in the cards themselves and not just
    // in the reply.
    EXPECT_EQ(cartes.inputWord(0, 0), 32);
}

} // namespace
