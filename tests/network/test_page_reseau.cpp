// The settings window's network page: its three tabs, the row labels, the received-data boxes and the
// peers' column, and the "Envoyer" buttons that send their link's text.

#include "network/fixture_reseau.h"
#include "settings/fenetre_setup.h"
#include "settings/pages_setup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Checks the network page from both sides: widgets are found by object name, while the setup
// fields behind them are read or written through s(). The first test builds the page and follows
// one click through to a datagram received by a UDP peer. The second builds no page and writes the
// setup fields directly, watching which writes raise the modified flags.
class PageReseauTest : public ReseauTest {};

TEST_F(PageReseauTest, TheLinksStandOnThreeTabsAndEnvoyerSendsItsLink) {
    std::unique_ptr<QWidget> page(PageReseau(s()));
    auto* onglets = page->findChild<QTabWidget*>("SSTabReseau");
    ASSERT_NE(onglets, nullptr);
    ASSERT_EQ(onglets->count(), 3);
    EXPECT_EQ(onglets->tabText(0), QString::fromUtf8("Réception"));
    EXPECT_EQ(onglets->tabText(1), "Emission");
    EXPECT_EQ(onglets->tabText(2), "Convert");
    QStringList libelles;
    // The search is recursive, so labels nested in inner containers count too; their order doesn't
    // matter to the checks below.
    for (QLabel* l : onglets->widget(1)->findChildren<QLabel*>())
        libelles << l->text();
    for (const char* role : {"Status", "Clavier", "Infos On Air", "ON AIR"})
        EXPECT_TRUE(libelles.contains(role)) << role;
    for (int i = 0; i < 4; ++i) {
        auto* recues = page->findChild<QLineEdit*>(QStringLiteral("TexteUDPDonneeRecues_%1").arg(i));
        ASSERT_NE(recues, nullptr);
        EXPECT_TRUE(recues->isReadOnly());
        EXPECT_NE(page->findChild<QLineEdit*>(QStringLiteral("TexteUDPPostesAutorises_%1").arg(i)), nullptr);
    }
    EXPECT_EQ(page->findChild<QLineEdit*>("TexteComputerNameAdresse_2")->isReadOnly(), true);

    PairUdp pair;
    // Index 2 ties together this target, the button "BtnUDPSend_2" and TexteUDPSend[2]; change
    // them together.
    Cible(2, "127.0.0.2", pair.PortTexte(), "<Cart:A1><Status:Loaded>");
    auto* envoyer = page->findChild<QPushButton*>("BtnUDPSend_2");
    ASSERT_NE(envoyer, nullptr);
    EXPECT_EQ(envoyer->text(), "Envoyer");
    envoyer->click();
    // Arrival is asynchronous, so the texts are compared only once one datagram is in.
    ASSERT_TRUE(pair.Attend(1));
    EXPECT_EQ(pair.Textes(), QStringList{"<Cart:A1><Status:Loaded>"});
    EXPECT_EQ(s().TexteUDPSend[2].Texte(), "<Cart:A1><Status:Loaded>") << "a manual send keeps its text";
}

TEST_F(PageReseauTest, TheReplyAndReceivedBoxesMarkNothingAndThePeersBoxDoes) {
    // Cleared first, so that a later true can only come from the writes below.
    s().SetupModifie = false;
    s().TexteUDPPortCibleAvertirRetour[0].DefinitTexte("<Info:Ok> Dur: 3 ms");
    s().TexteUDPDonneeRecues[1].DefinitTexte("<Do:Play>");
    EXPECT_FALSE(s().SetupModifie);
    // Checked before the write to box 3, which shows that write is what sets the flag.
    EXPECT_FALSE(s().PostesAutorisesDefinis[3]);
    s().TexteUDPPostesAutorises[3].DefinitTexte("10.0.0.5");
    EXPECT_TRUE(s().SetupModifie);
    EXPECT_TRUE(s().PostesAutorisesDefinis[3]);
}

} // namespace
