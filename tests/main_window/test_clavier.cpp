// The key map on a small wall: pipe 0 on the simulated card, pipe 1 on a player, both on the offline
// device. Keys are synthesised key events sent to the main window as the window system would (to
// its focused control, else to itself). The commands the keys reach are the real ones, seen through
// what they did: the questions they ask, their entry traces, the carts they start.

#include "accessories/commandes_menu.h"
#include "accessories/frm_start_box.h"
#include "accessories/voisins_accessoires.h"
#include "audio/voisins_carte.h"
#include "carts/frm_detail_donnees.h"
#include "carts/tableur_cartouches.h"
#include "editors/frm_morceau.h"
#include "foundation/clavier.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "main_window/gestion_clavier.h"
#include "main_window/installation_accessoires.h"
#include "main_window/objets_fenetre_principale.h"
#include "running_order/frm_conducteur.h"
#include "settings/setup.h"
#include "song_lists/frm_liste_recherche.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/fixture_antenne.h"
#include "station/etat_fenetre_principale.h"
#include "support/lignes_log.h"
#include "support/taille_mur.h"
#include "support/touche_tenue_x11.h"
#include "wall/tuile_cartouche.h"
#include "wall/voisins_mur.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <memory>

using namespace FrmMain;
using namespace Machine;

namespace {

// Calls its function each time the widget it watches is shown or hidden.
class EspionBascules : public QObject {
public:
    std::function<void()> surBascule;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) surBascule();
        return false;
    }
};

class ClavierTest : public AntenneTest {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        fenetre = std::make_unique<QWidget>();
        InstalleClavier(fenetre.get());
        DefinitFenetrePrincipale(fenetre.get());
        // The settings window, shown or hidden.
        reglages = std::make_unique<QWidget>();
        ::Setup().Fenetre = reglages.get();
        espionReglages.surBascule = [this] { appels << QStringLiteral("SwapAffichageFrmSetup()"); };
        reglages->installEventFilter(&espionReglages);
        // The wall's bank emptying and the quit command ask before they do anything.
        Dialogues_().pendantQuestion = [this](const DialoguesFactices::Question& q) {
            if (q.texte == QStringLiteral("Banque verrouillée") ||
                q.texte == QStringLiteral("Voulez-vous vider la banque ?"))
                appels << QStringLiteral("ViderBanque()");
            else if (q.texte == QStringLiteral("Voulez-vous quitter le rotalier ?"))
                appels << QStringLiteral("Quitter()");
        };
        // The keys relayed to the other stations: the keyboard link's text, which the network writes
        // before it sends it.
        QObject::connect(&::Setup().TexteUDPSend[3], &Controle::EtatChange, fenetre.get(), [this] {
            static const QRegularExpression touches(QStringLiteral("^<Info:Keyboard><Keys:([^>]*)>$"));
            const auto m = touches.match(::Setup().TexteUDPSend[3].Texte());
            if (m.hasMatch()) appels << "SendUDPInfoClavier(" + m.captured(1) + ")";
        });
        // The running order, the song editor and the song lists are called directly: their entry
        // traces show it.
        TraceProcLog = true;
        // The all-carts shortcuts: Ctrl+F9 arms all, Ctrl+F10 disarms all.
        RaccourciToutCtrl = {-1, -1};
        RaccourciToutAlt = {0, 0};
        RaccourciToutShift = {0, 0};
        RaccourciToutTouche = {QStringLiteral("F9"), QStringLiteral("F10")};
    }
    void TearDown() override {
        Conducteur::DechargeFrmConducteur();
        DechargeFrmMorceau();
        ListesRecherche::Decharge();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitFenetrePrincipale(nullptr);
        fenetre.reset();
        ::Setup().Fenetre = nullptr;
        reglages->removeEventFilter(&espionReglages);
        reglages.reset();
        AntenneTest::TearDown();
    }
    void Nettoie() {
        appels.clear();
        basculesConducteur = 0;
        ListeLog().Vide();
        ::Setup().TexteUDPSend[3].DefinitTexte({});
        Dialogues_().questions.clear();
    }
    // What the keys ran: the questions asked and the settings window shown or hidden, the running
    // order's window shown or hidden, then the song editor's creation and the song lists' reload and search
    // as their entry traces show them.
    QStringList Actions() const {
        return appels + QStringList(basculesConducteur, QStringLiteral("ConducteurAfficher")) +
               ProceduresTracees({QStringLiteral("FrmMain:CreationMorceau"),
                                  QStringLiteral("FrmMain:RefreshDonnees"),
                                  QStringLiteral("FrmMain:RechercheTitreDansBase")});
    }
    // The start box opened by its menu entry on a wall of 4 columns of 8 carts, its list returned; and
    // closed by the entry again.
    QComboBox* OuvreBoiteDeDemarrage() {
        DefinitTailleMur(4, 8);
        InstalleAccessoiresFenetre();
        CommandeMenuAccessoires(QStringLiteral("Mnu01_StartBox"), {});
        return FrmStartBox::Chargee() ? FrmStartBox::Chargee()->ComboCartouche() : nullptr;
    }
    void FermeBoiteDeDemarrage() {
        CommandeMenuAccessoires(QStringLiteral("Mnu01_StartBox"), {});
        EXPECT_FALSE(FrmStartBox::Chargee());
        InstalleVoisin<FenetreAccessoires>(nullptr);
        InstalleVoisin<MenusMur>(nullptr);
    }
    // A key given while the running order's window is watched: shown or hidden, once more.
    template <class F> void Suit(F&& touche) {
        const bool avant = Conducteur::ConducteurAffiche();
        touche();
        if (Conducteur::ConducteurAffiche() != avant) ++basculesConducteur;
    }
    // A hot key in the cart's fixed columns.
    void ToucheDe(int c, const QString& code, bool ctrl = false, bool alt = false, bool shift = false) {
        Ecrit(c, ColCart::ToucheCtrl, ctrl ? "1" : "");
        Ecrit(c, ColCart::ToucheAlt, alt ? "1" : "");
        Ecrit(c, ColCart::ToucheShift, shift ? "1" : "");
        Ecrit(c, ColCart::CodeTouche, code);
    }
    // A key pressed and released on the main window, as the window system delivers it. True when the
    // key-down was taken (it goes no further).
    bool Touche(int cle, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texte = {}) {
        QWidget* cible = fenetre->focusWidget() ? fenetre->focusWidget() : fenetre.get();
        bool prise = false;
        Suit([&] {
            QKeyEvent appui(QEvent::KeyPress, cle, m, texte);
            prise = QApplication::sendEvent(cible, &appui) && appui.isAccepted();
            QKeyEvent relache(QEvent::KeyRelease, cle, m, texte);
            QApplication::sendEvent(cible, &relache);
        });
        return prise;
    }
    // A key held down on a control: its first press, the presses the keyboard repeats, its release.
    static void Tient(QWidget* cible, int cle, Qt::KeyboardModifiers m, int repetitions,
                      const QString& texte = {}) {
        QKeyEvent appui(QEvent::KeyPress, cle, m, texte);
        QApplication::sendEvent(cible, &appui);
        for (int i = 0; i < repetitions; ++i) {
            QKeyEvent repete(QEvent::KeyPress, cle, m, texte, true);
            QApplication::sendEvent(cible, &repete);
        }
        QKeyEvent relache(QEvent::KeyRelease, cle, m, texte);
        QApplication::sendEvent(cible, &relache);
    }
    void Tient(int cle, Qt::KeyboardModifiers m, int repetitions, const QString& texte = {}) {
        Suit([&] {
            Tient(fenetre->focusWidget() ? fenetre->focusWidget() : fenetre.get(), cle, m, repetitions,
                  texte);
        });
    }
    // The same key held for three seconds as an X11 server sends it to a busy program, each event sent
    // on its own; the repeat pairs sent.
    static int TientSousX11(QWidget* cible, int cle, Qt::KeyboardModifiers m, const QString& texte = {}) {
        return TientCommeX11({.cle = cle, .modificateurs = m, .texte = texte},
                             [&](std::unique_ptr<QKeyEvent> e) { QApplication::sendEvent(cible, e.get()); });
    }
    void TientSousX11(int cle, Qt::KeyboardModifiers m, const QString& texte = {}) {
        Suit([&] {
            EXPECT_GT(
                TientSousX11(fenetre->focusWidget() ? fenetre->focusWidget() : fenetre.get(), cle, m, texte),
                50);
        });
    }
    QStringList Clavier() const { return LogAvec("Keyboard:"); }
    QStringList Releve(const QString& prefixe = "SendUDPInfoClavier") const { return Appels(prefixe); }
    double Crete(const std::vector<float>& s, size_t depuis) const {
        double m = 0;
        for (size_t i = depuis; i < s.size(); ++i)
            m = std::max(m, double(std::abs(s[i])));
        return m;
    }

    std::unique_ptr<QWidget> fenetre;
    std::unique_ptr<QWidget> reglages;
    EspionBascules espionReglages;
    int basculesConducteur = 0;
};

// ---- Fixed shortcuts --------------------------------------------------------------------------------

struct CasFixe {
    const char* nom;
    int cle;
    Qt::KeyboardModifiers mod;
    const char* appel;  // the neighbour called, "" none
    const char* trace;  // the keyboard trace, "" none
    const char* relais; // the six characters relayed, "" none
};

class RaccourcisFixes : public ClavierTest, public ::testing::WithParamInterface<CasFixe> {};

TEST_P(RaccourcisFixes, ActionTraceEtRelais) {
    const CasFixe c = GetParam();
    // A cart whose hot key is every fixed key: a fixed row always wins, plain F1 never reaches it.
    Mode(2);
    Prepare(0, 1);
    const bool fixe = *c.trace || c.cle == Qt::Key_F1;
    if (fixe)
        ToucheDe(0,
                 c.cle >= Qt::Key_F1 && c.cle <= Qt::Key_F12
                     ? QStringLiteral("F%1").arg(c.cle - Qt::Key_F1 + 1)
                     : QString(QChar(c.cle)),
                 c.mod & Qt::ControlModifier, c.mod & Qt::AltModifier, c.mod & Qt::ShiftModifier);
    Touche(c.cle, c.mod);
    QStringList attendus;
    if (*c.appel) attendus << c.appel;
    if (*c.relais) attendus << QStringLiteral("SendUDPInfoClavier(%1)").arg(c.relais);
    QStringList vus;
    for (const QString& a : Actions())
        if (!a.startsWith("GestionBtn") && !a.startsWith("SendUDPStatus")) vus << a;
    EXPECT_EQ(vus, attendus) << c.nom;
    EXPECT_EQ(Clavier(), *c.trace ? QStringList{c.trace} : QStringList{}) << c.nom;
    if (fixe && c.cle != Qt::Key_F6) {
        EXPECT_EQ(Cellule(0, ColCart::Etat), "1") << c.nom << ": the hot key on the same key never acts";
    }
}

const auto Ctrl = Qt::ControlModifier;
const auto Alt = Qt::AltModifier;
const auto Shift = Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Table, RaccourcisFixes,
    ::testing::Values(
        CasFixe{"Alt+F4 quits", Qt::Key_F4, Alt, "Quitter()", "Keyboard: vbKeyF4", ""},
        CasFixe{"Alt+F4 with Ctrl held quits", Qt::Key_F4, Alt | Ctrl, "Quitter()", "Keyboard: vbKeyF4", ""},
        CasFixe{"Alt+Shift+F4 is relayed", Qt::Key_F4, Alt | Shift, "", "", "011115"},
        CasFixe{"Ctrl+F2 opens a log", Qt::Key_F2, Ctrl, "", "Keyboard: vbKeyF2 + CtrlDown", ""},
        CasFixe{"Ctrl+F3 the running order", Qt::Key_F3, Ctrl, "ConducteurAfficher",
                "Keyboard: vbKeyF3 + CtrlDown", ""},
        CasFixe{"Ctrl+F5 reloads the lists", Qt::Key_F5, Ctrl, "FrmMain:RefreshDonnees",
                "Keyboard: vbKeyF5 + CtrlDown", ""},
        CasFixe{"Ctrl+F6 reloads the carts", Qt::Key_F6, Ctrl, "", "Keyboard: vbKeyF6 + CtrlDown", ""},
        CasFixe{"plain F1 does nothing", Qt::Key_F1, Qt::NoModifier, "", "", ""},
        CasFixe{"Ctrl+N creates a song", Qt::Key_N, Ctrl, "FrmMain:CreationMorceau",
                "Keyboard: vbKeyN + CtrlDown", ""},
        CasFixe{"Ctrl+O the settings window", Qt::Key_O, Ctrl, "SwapAffichageFrmSetup()",
                "Keyboard: vbKeyO + CtrlDown", ""},
        CasFixe{"Ctrl+X empties the bank", Qt::Key_X, Ctrl, "ViderBanque()", "Keyboard: vbKeyX + CtrlDown",
                ""},
        CasFixe{"Ctrl+Shift+X is no shortcut: relayed", Qt::Key_X, Ctrl | Shift, "", "", "101088"},
        CasFixe{"Ctrl+Alt+N is no shortcut: relayed", Qt::Key_N, Ctrl | Alt, "", "", "110078"}));

TEST_F(ClavierTest, CtrlF1BasculeLaFenetreDeDonneesEtCtrlRLaListeDeRecherche) {
    EXPECT_FALSE(DetailDonnees().isVisible());
    EXPECT_TRUE(Touche(Qt::Key_F1, Ctrl));
    EXPECT_TRUE(DetailDonnees().isVisible());
    Touche(Qt::Key_F1, Ctrl);
    EXPECT_FALSE(DetailDonnees().isVisible());
    EXPECT_EQ(Clavier(), QStringList(2, "Keyboard: vbKeyF1 + CtrlDown"));
    // The search-list window shown with a blank list, then hidden.
    Touche(Qt::Key_R, Ctrl);
    ASSERT_TRUE(ListesRecherche::Visible());
    EXPECT_TRUE(TrimBlancs(ListesRecherche::Fenetre()->LabelCodeListe()).isEmpty());
    Touche(Qt::Key_R, Ctrl);
    EXPECT_FALSE(ListesRecherche::Visible());
    DechargeDetailDonnees();
}

TEST_F(ClavierTest, CtrlOSousVerrouEstPriseEtTraceeSansRienBasculer) {
    VerrousOptions[0] = true;
    EXPECT_TRUE(Touche(Qt::Key_O, Ctrl));
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(Clavier(), QStringList{"Keyboard: vbKeyO + CtrlDown"});
}

TEST_F(ClavierTest, UneToucheUtiliseeNAtteintPasLeControleQuiALeFocus) {
    auto* texte = new QLineEdit(fenetre.get());
    fenetre->show();
    texte->setFocus();
    ASSERT_EQ(fenetre->focusWidget(), texte);
    Touche(Qt::Key_X, Ctrl, "\x18");
    EXPECT_EQ(Appels("ViderBanque").size(), 1);
    Touche(Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(texte->text(), "b");
    // The dispatcher ran once for each key, not once per control the key went through.
    EXPECT_EQ(Clavier().size(), 1);
}

TEST_F(ClavierTest, PendantLaFermetureLesTouchesNeFontRien) {
    ApplicationEnFermeture = true;
    int16_t code = 'X', utilisees = 7;
    FrmMain::GestionClavier(code, 2, utilisees, 0);
    ApplicationEnFermeture = false;
    EXPECT_EQ(utilisees, 7);
    EXPECT_TRUE(appels.isEmpty());
}

// ---- Hot keys by start/stop mode -----------------------------------------------------------------

struct CasTouche {
    const char* nom;
    int item;
    bool sansArmer;
    int etatAvant;
    int etatApres;
    const char* trace; // "" none
    bool relaye;       // with Ctrl held, the key went to the keyboard link as unused ("100000")
};

class TouchesParMode : public ClavierTest, public ::testing::WithParamInterface<CasTouche> {};

TEST_P(TouchesParMode, EffetSurLeMur) {
    const CasTouche c = GetParam();
    Mode(c.item, c.sansArmer);
    // Cart A1 on the card (key "A", no modifier), cart B1 on the player (Ctrl+F7).
    struct Cartouche {
        int index;
        int cle;
        Qt::KeyboardModifiers mod;
    };
    for (const Cartouche k : {Cartouche{0, Qt::Key_A, Qt::NoModifier}, Cartouche{8, Qt::Key_F7, Ctrl}}) {
        Prepare(k.index, c.etatAvant);
        if (k.index == 0)
            ToucheDe(0, "A");
        else
            ToucheDe(8, "F7", true);
        const size_t avant = (k.index == 0 ? SortieCarte() : SortiePlayer()).size();
        Touche(k.cle, k.mod);
        Rend(200);
        EXPECT_EQ(Cellule(k.index, ColCart::Etat), QString::number(c.etatApres))
            << c.nom << " cart " << k.index;
        EXPECT_EQ(Clavier(), *c.trace ? QStringList{c.trace} : QStringList{}) << c.nom << " cart " << k.index;
        const QStringList relais =
            k.index == 8 && c.relaye ? QStringList{"SendUDPInfoClavier(100000)"} : QStringList{};
        EXPECT_EQ(Releve(), relais) << c.nom << " cart " << k.index;
        // A cart the key put on air sounds on its pipe.
        // Silence is looked for in the last 100 ms rendered: a stopped cart may end on a short ramp.
        const std::vector<float> sortie = k.index == 0 ? SortieCarte() : SortiePlayer();
        if (c.etatApres == 3)
            EXPECT_GT(Crete(sortie, avant), 0.2) << c.nom << " cart " << k.index;
        else
            EXPECT_LT(Crete(sortie, avant + size_t(Trames(100)) * 2), 0.01) << c.nom << " cart " << k.index;
        if (Cellule(k.index, ColCart::Etat) == "3")
            CartoucheONAIR_Off(int16_t(k.index), -1, -1, 0, false, "Test");
        Rend(50);
    }
}

const char* const Gpio = "Keyboard: START_STOP_GPIO_P8R8";
const char* const ClavierSouris = "Keyboard: START_STOP_CLAVIER, START_STOP_SOURIS";
const char* const SansArmer = "Keyboard: START_STOP_CLAVIER_SANS_ARMER, START_STOP_SOURIS_SANS_ARMER";

INSTANTIATE_TEST_SUITE_P(
    Table, TouchesParMode,
    ::testing::Values(CasTouche{"GPIO: arms", 0, false, 1, 2, Gpio, false},
                      CasTouche{"GPIO: disarms", 0, false, 2, 1, Gpio, false},
                      CasTouche{"GPIO: on air stays", 0, false, 3, 3, Gpio, false},
                      CasTouche{"keyboard: arms", 1, false, 1, 2, ClavierSouris, false},
                      CasTouche{"keyboard: starts", 1, false, 2, 3, ClavierSouris, false},
                      CasTouche{"keyboard: stops", 1, false, 3, 1, ClavierSouris, false},
                      CasTouche{"keyboard: a played cart arms", 1, false, 4, 2, ClavierSouris, false},
                      CasTouche{"mouse: arms", 2, false, 1, 2, ClavierSouris, false},
                      CasTouche{"mouse: disarms", 2, false, 2, 1, ClavierSouris, false},
                      CasTouche{"keyboard without arming: arms and starts", 1, true, 1, 3, SansArmer, false},
                      CasTouche{"keyboard without arming: starts", 1, true, 2, 3, SansArmer, false},
                      CasTouche{"keyboard without arming: stops", 1, true, 3, 1, SansArmer, false},
                      CasTouche{"mouse without arming: arms and starts", 2, true, 1, 3, SansArmer, false},
                      CasTouche{"Axia: arms", 3, false, 1, 2, "Keyboard: START_STOP_GPIO_AXIA", false},
                      CasTouche{"RAMI: arms", 4, false, 1, 2, "Keyboard: START_STOP_RAMI_CART_II", false},
                      CasTouche{"SLIO: nothing, relayed as 000", 5, false, 1, 1, "", true}));

TEST_F(ClavierTest, SansArmerUneCartoucheDemarreeParSaToucheChangeSesInfobulles) {
    Mode(1, true);
    Prepare(0, 1);
    ToucheDe(0, "A");
    Touche(Qt::Key_A);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3");
    EXPECT_EQ(LogAvec("Sub:FrmMain:GestionClavier/A").size(), 1);
    const QString info = QString::fromUtf8("Jouer la cartouche (Ctrl + Click pour l'armer)");
    EXPECT_EQ(Tuile(0).ImagePlayGris.ToolTipText, info);
    EXPECT_EQ(Tuile(0).LabelNoCartoucheArmee.ToolTipText, info);
}

TEST_F(ClavierTest, LaBoucleDUneCartoucheALAntenneEstCoupeeEtLaToucheRelayeeEn000) {
    Mode(1);
    Prepare(0, 1);
    Ecrit(0, ColCart::Loop, "1");
    ASSERT_EQ(CartoucheArmer(1, 0, -1, true), -1);
    ASSERT_TRUE(CartoucheONAIR_On(0, -1, -1, false, "Test"));
    ToucheDe(0, "L", true);
    Nettoie();
    Touche(Qt::Key_L, Ctrl);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3");
    EXPECT_EQ(Appels("GestionBtn"), QStringList{"GestionBtn(0,4)"}) << "the Loop button's switch";
    EXPECT_TRUE(Clavier().isEmpty());
    EXPECT_EQ(Releve(), QStringList{"SendUDPInfoClavier(100000)"});
}

TEST_F(ClavierTest, LaPremiereCartoucheDeLaTableGagneEtLesModificateursDoiventEtreExacts) {
    Mode(2);
    Prepare(0, 1);
    Prepare(1, 1);
    ToucheDe(0, "A");
    ToucheDe(1, "A");
    Touche(Qt::Key_A, Ctrl);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1") << "a key without Ctrl does not fire with Ctrl held";
    EXPECT_EQ(Releve(), QStringList{"SendUDPInfoClavier(100065)"});
    Touche(Qt::Key_A, Shift);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    EXPECT_EQ(Releve().size(), 1) << "Shift alone is never relayed";
    Touche(Qt::Key_A);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "2");
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    // Lower case is not a key code: "a" never matches.
    ToucheDe(2, "b");
    Prepare(2, 1);
    ToucheDe(2, "b");
    Touche(Qt::Key_B);
    EXPECT_EQ(Cellule(2, ColCart::Etat), "1");
}

// ---- All-carts shortcuts ----------------------------------------------------------------------------

TEST_F(ClavierTest, ToutArmerNArmeQueLesCartouchesChargeesOuJoueesEtToutDesarmerLesRendSansLesEjecter) {
    Mode(2);
    Prepare(0, 1);
    Prepare(1, 2);
    Prepare(2, 3);
    Prepare(3, 4);
    Prepare(8, 1);
    Ecrit(1, ColCart::Eject, "1");
    Ecrit(1, ColCart::Auto, "1");
    const QString fluxArme = Cellule(1, ColCart::Stream);
    const QString fluxAntenne = Cellule(2, ColCart::Stream);
    EXPECT_TRUE(Touche(Qt::Key_F9, Ctrl));
    EXPECT_EQ(Clavier(), QStringList{"Keyboard: ToutArmer"});
    for (int c : {0, 1, 3, 8})
        EXPECT_EQ(Cellule(c, ColCart::Etat), "2") << c;
    EXPECT_EQ(Cellule(1, ColCart::Stream), fluxArme) << "an armed cart keeps its one stream";
    EXPECT_EQ(Cellule(2, ColCart::Etat), "3");
    EXPECT_EQ(Cellule(2, ColCart::Stream), fluxAntenne);
    EXPECT_EQ(Cellule(4, ColCart::Etat), "");
    EXPECT_EQ(ComboListeArmement[0], (QStringList{"1", "0", "3"}));
    EXPECT_EQ(ComboListeArmement[1], QStringList{"8"});
    Nettoie();
    EXPECT_TRUE(Touche(Qt::Key_F10, Ctrl));
    EXPECT_EQ(Clavier(), QStringList{"Keyboard: ToutDesarmer"});
    for (int c : {0, 1, 3, 8}) {
        EXPECT_EQ(Cellule(c, ColCart::Etat), "1") << c;
        EXPECT_EQ(Cellule(c, ColCart::Stream), "") << c << " gave its stream back";
    }
    EXPECT_EQ(Cellule(1, ColCart::Morceau), "00000001") << "not ejected";
    horloge.Avance(1000);
    Rend(100);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1") << "not re-armed by Auto";
    EXPECT_EQ(Cellule(2, ColCart::Etat), "3") << "the cart on air plays on";
    EXPECT_TRUE(ComboListeArmement[0].isEmpty());
    EXPECT_TRUE(ComboListeArmement[1].isEmpty());
    for (int c : {0, 1, 3, 8})
        EXPECT_TRUE(Tuile(c).ImagePlayGris.Visible && !Tuile(c).ImagePlayJaune.Visible)
            << c << " idle image back";
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(ClavierTest, UneToucheDeCartoucheGagneSurLeRaccourciToutArmer) {
    Mode(2);
    Prepare(0, 1);
    Prepare(5, 1);
    ToucheDe(5, "F9", true);
    Touche(Qt::Key_F9, Ctrl);
    EXPECT_EQ(Cellule(5, ColCart::Etat), "2");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    EXPECT_TRUE(Clavier().filter("ToutArmer").isEmpty());
}

// ---- Enter and Space --------------------------------------------------------------------------------

TEST_F(ClavierTest, EntreeCliqueLaCartoucheQuiPorteLaMarqueSeulementAvecLOption) {
    Mode(2);
    Prepare(0, 1);
    CartoucheFocus = 0;
    Touche(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1") << "option off";
    EXPECT_TRUE(Clavier().isEmpty());
    ::Setup().CheckComportement[2].DefinitValeur(1);
    CartoucheFocus = -1;
    Touche(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1") << "no focus mark";
    CartoucheFocus = 0;
    EXPECT_TRUE(Touche(Qt::Key_Return, Qt::NoModifier, "\r"));
    EXPECT_EQ(Cellule(0, ColCart::Etat), "2") << "grey image: its click arms";
    Touche(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3") << "the click starts";
    ASSERT_TRUE(Tuile(0).ImagePlayJaune.Visible);
    Tuile(0).ImagePlayGris.Visible = false;
    Touche(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1") << "the lit image's click stops";
    EXPECT_EQ(Clavier(), QStringList(3, "Keyboard: vbKeyReturn"));
}

// The lines of the log that hold one of the texts, as those texts, in their order.
QStringList Suite(const QStringList& textes) {
    QStringList suite;
    for (const QString& l : ListeLog().Items())
        for (const QString& t : textes)
            if (l.contains(t)) suite << t;
    return suite;
}

// Enter's click is the play images' own: each handler's entry is traced before the command it gives.
TEST_F(ClavierTest, EntreePasseParLeClicDeLImageDePlay) {
    Mode(2);
    Prepare(0, 1);
    ::Setup().CheckComportement[2].DefinitValeur(1);
    CartoucheFocus = 0;
    TraceProcLog = true;
    ListeLog().Vide();
    Touche(Qt::Key_Return, Qt::NoModifier, "\r");
    Touche(Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_EQ(Cellule(0, ColCart::Etat), "3");
    Tuile(0).ImagePlayGris.Visible = false;
    Touche(Qt::Key_Return, Qt::NoModifier, "\r");
    TraceProcLog = false;
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    const QString gris = QStringLiteral("FrmMain:ImagePlayGris_Click"),
                  clic = QStringLiteral("ClickBtnPlayGris: Cart: 0"),
                  jaune = QStringLiteral("FrmMain:ImagePlayJaune_Click"),
                  stop = QStringLiteral("ClickBtnPlayJaune: Cart: 0");
    EXPECT_EQ(Suite({gris, clic, jaune, stop}), QStringList({gris, clic, gris, clic, jaune, stop}));
}

// Space is the cue editor's while it is open (tests/editors: its pre-listen starts and stops); else
// it is no key of the map.
TEST_F(ClavierTest, EspaceEcouteOuArreteLEditeurDePointsOuvert) {
    Touche(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(Clavier().isEmpty());
    FrmStartOuvert = true;
    Touche(Qt::Key_Space, Qt::NoModifier, " ");
    Touche(Qt::Key_Space, Qt::NoModifier, " ");
    FrmStartOuvert = false;
    EXPECT_EQ(Clavier(), QStringList(2, "Keyboard: vbKeySpace"));
}

struct CasRecherche {
    const char* texte;
    bool contient;
    const char* appel; // "" none
    bool message;      // the 3-character message
    bool annule;       // the character cancelled
};

class EntreeRecherche : public ClavierTest, public ::testing::WithParamInterface<CasRecherche> {};

TEST_P(EntreeRecherche, EntreeDansLaBoiteDeRecherche) {
    const CasRecherche c = GetParam();
    auto* boite = new QLineEdit(fenetre.get());
    boite->setObjectName("TextRechercheDansLaBase");
    boite->setText(c.texte);
    fenetre->show();
    boite->setFocus();
    ::Setup().ListeComportement.DefinitSelectionne(11, c.contient);
    ::Setup().ListeComportement.DefinitSelectionne(13, true);
    Prepare(0, 4);
    Prepare(1, 1);
    int16_t caractere = 13;
    Form_KeyPress(caractere);
    EXPECT_EQ(Actions().filter("RechercheTitreDansBase"), *c.appel ? QStringList{c.appel} : QStringList{})
        << c.texte;
    EXPECT_EQ(Dialogues_().questions.size(), c.message ? 1 : 0) << c.texte;
    if (c.message) {
        EXPECT_EQ(
            Dialogues_().questions[0].texte,
            QString::fromUtf8("Il faut au minimum 3 caractères pour lancer une recherche dans la base"));
        EXPECT_EQ(Dialogues_().questions[0].style & 0xF0, BoutonsMsg::Exclamation);
    }
    EXPECT_EQ(caractere, c.annule ? 0 : 13) << c.texte;
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1") << "the search box never starts the next cart";
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntreeRecherche,
    ::testing::Values(CasRecherche{"ab", true, "", true, true},
                      CasRecherche{" abc ", true, "FrmMain:RechercheTitreDansBase", false, true},
                      CasRecherche{"a", false, "FrmMain:RechercheTitreDansBase", false, true},
                      CasRecherche{"   ", true, "", false, false}));

TEST_F(ClavierTest, EntreeLanceLaCartoucheSuivanteApresLaPremiereQuiJoueSinonApresLaPremiereJouee) {
    ::Setup().ListeComportement.DefinitSelectionne(13, true);
    Mode(2);
    // No cart plays: after the first played cart (2), the first startable one (4, skipping empty 3).
    Prepare(0, 1);
    Prepare(2, 4);
    Prepare(4, 1);
    int16_t caractere = 13;
    Form_KeyPress(caractere);
    EXPECT_EQ(caractere, 13);
    EXPECT_EQ(Cellule(4, ColCart::Etat), "2") << "its grey click arms it in the mouse mode";
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    // A cart plays (5): the next one after it (6); when nothing follows it, the played-cart pass.
    Prepare(5, 3);
    Prepare(6, 1);
    // The card's status as the main timer's status check writes it for a playing stream.
    Ecrit(5, ColCart::Statut, "3");
    Form_KeyPress(caractere);
    EXPECT_EQ(Cellule(6, ColCart::Etat), "2");
    Ecrit(6, ColCart::Etat, "0");
    Ecrit(4, ColCart::Etat, "0");
    Form_KeyPress(caractere);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(2, ColCart::Etat), "4") << "nothing startable after the played cart: nothing starts";
    CartoucheONAIR_Off(5, -1, -1, 0, false, "Test");
}

// With the start box open, Enter in the main window is the box's: its selected entry's cart (an empty
// one here) is started and the selection moves on; the option's start of the next ready cart is not run.
TEST_F(ClavierTest, EntreeDansLaBoiteDeDemarrageNeFaitQueStartBox) {
    ::Setup().ListeComportement.DefinitSelectionne(13, true);
    Prepare(0, 4);
    Prepare(1, 1);
    QComboBox* liste = OuvreBoiteDeDemarrage();
    ASSERT_TRUE(liste);
    liste->setCurrentIndex(2);
    Touche(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(liste->currentIndex(), 3);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    EXPECT_TRUE(LogAvec("Cart ON AIR").isEmpty());
    FermeBoiteDeDemarrage();
}

// ---- Held keys ------------------------------------------------------------------------------------

struct CasTenue {
    const char* nom;
    int cle;
    Qt::KeyboardModifiers mod;
    const char* appel; // the command, which a held key gives once
};

void PrintTo(const CasTenue& c, std::ostream* os) {
    *os << c.nom;
}

// Each case held with Qt's repeat flag on every repeat, and as X11 sends it to a busy program.
class ToucheTenue : public ClavierTest, public ::testing::WithParamInterface<std::tuple<CasTenue, bool>> {
protected:
    void TientLaTouche(const CasTenue& c) {
        if (std::get<1>(GetParam()))
            TientSousX11(c.cle, c.mod);
        else
            Tient(c.cle, c.mod, 6);
    }
};

TEST_P(ToucheTenue, UneToucheTenueNeDonneSaCommandeQuUneFois) {
    const CasTenue& c = std::get<0>(GetParam());
    TientLaTouche(c);
    EXPECT_EQ(Actions(), QStringList{c.appel}) << c.nom;
    EXPECT_EQ(Clavier().size(), 1) << c.nom;
    // Released, the key gives it again.
    TientLaTouche(c);
    EXPECT_EQ(Actions(), (QStringList{c.appel, c.appel})) << c.nom;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToucheTenue,
    ::testing::Combine(
        ::testing::Values(CasTenue{"CtrlX_EmptiesTheBank", Qt::Key_X, Ctrl, "ViderBanque()"},
                          CasTenue{"CtrlF3_TheRunningOrder", Qt::Key_F3, Ctrl, "ConducteurAfficher"},
                          CasTenue{"CtrlO_TheSettingsWindow", Qt::Key_O, Ctrl, "SwapAffichageFrmSetup()"},
                          CasTenue{"AltF4_Quits", Qt::Key_F4, Alt, "Quitter()"}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).nom) + (std::get<1>(info.param) ? "_X11Pairs" : "_QtFlag");
    });

TEST_F(ClavierTest, UneToucheDeCartoucheTenueNeLaLanceQuUneFois) {
    Mode(1, true);
    Prepare(0, 1);
    ToucheDe(0, "A");
    Tient(Qt::Key_A, Qt::NoModifier, 5, "a");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3");
    EXPECT_EQ(LogAvec("Cart ON AIR: 0 |").size(), 1);
    EXPECT_EQ(Clavier().size(), 1);
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
}

// Held for three seconds as X11 sends it to a busy program, a cart's hot key arms and starts its cart
// once, and its repeats neither stop it nor start the next one.
TEST_F(ClavierTest, UneToucheDeCartoucheTenueSousX11ChargeNeLaLanceQuUneFois) {
    Mode(1, true);
    Prepare(0, 1);
    ToucheDe(0, "A");
    TientSousX11(Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3");
    EXPECT_EQ(LogAvec("Cart ON AIR: 0 |").size(), 1);
    EXPECT_TRUE(LogAvec("Cart ON AIR: 1 |").isEmpty());
    EXPECT_EQ(Clavier().size(), 1);
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
}

// The repeats of a key the dispatcher used never reach the focused control (Ctrl+X would cut its
// text); those of a key it left to the control still do.
TEST_F(ClavierTest, LesRepetitionsVontAuControleSeulementQuandLaToucheLuiRevenait) {
    auto* texte = new QLineEdit(fenetre.get());
    fenetre->show();
    texte->setFocus();
    ASSERT_EQ(fenetre->focusWidget(), texte);
    texte->setText("abc");
    texte->selectAll();
    Tient(Qt::Key_X, Ctrl, 3, "\x18");
    EXPECT_EQ(Appels("ViderBanque").size(), 1);
    EXPECT_EQ(texte->text(), "abc");
    texte->clear();
    Tient(Qt::Key_B, Qt::NoModifier, 3, "b");
    EXPECT_EQ(texte->text(), "bbbb");

    // The same as X11 sends it to a busy program, the repeats not marked.
    texte->setText("abc");
    texte->selectAll();
    TientSousX11(Qt::Key_X, Ctrl, "\x18");
    EXPECT_EQ(Appels("ViderBanque").size(), 2);
    EXPECT_EQ(texte->text(), "abc");
    texte->clear();
    const int paires = TientSousX11(texte, Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(texte->text(), QString(paires + 1, u'b'));
}

// Enter held on a menu's entry that opens a sub-menu, as X11 sends it to a busy program: the sub-menu
// opens, and the repeats do not carry out the entry it opens on; a new press does.
TEST_F(ClavierTest, EntreeTenueSurUnMenuNOuvreQueSonSousMenu) {
    fenetre->show();
    QMenu menu;
    QMenu* sousMenu = menu.addMenu(QStringLiteral("Import FTP"));
    int imports = 0;
    QObject::connect(sousMenu->addAction(QStringLiteral("FTP 01")), &QAction::triggered, [&] { ++imports; });
    menu.popup(fenetre->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    menu.setActiveAction(menu.actions().first());
    const auto livre = [](std::unique_ptr<QKeyEvent> e) {
        QWidget* cible = QApplication::activePopupWidget();
        if (cible) QApplication::sendEvent(cible, e.get());
        QApplication::processEvents();
    };
    TientCommeX11({.cle = Qt::Key_Return, .texte = QStringLiteral("\r"), .dureeMs = 1500}, livre);
    EXPECT_TRUE(sousMenu->isVisible()) << "the first press opened the sub-menu";
    EXPECT_EQ(imports, 0);
    TientCommeX11({.cle = Qt::Key_Return, .texte = QStringLiteral("\r"), .dureeMs = 100, .debut = 600000},
                  livre);
    EXPECT_EQ(imports, 1) << "pressed again, Enter carries out the entry";
}

// Held in the main window, Enter moves the open start box's selection once.
TEST_F(ClavierTest, EntreeTenueDansLaFenetreAvecLaBoiteDeDemarrageOuverteNeFaitQuUnStartBox) {
    QComboBox* liste = OuvreBoiteDeDemarrage();
    ASSERT_TRUE(liste);
    liste->setCurrentIndex(2);
    Tient(Qt::Key_Return, Qt::NoModifier, 8, "\r");
    EXPECT_EQ(liste->currentIndex(), 3);
    TientSousX11(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(liste->currentIndex(), 4);
    FermeBoiteDeDemarrage();
}

// Another window hands its keys to the dispatcher through the hook, as the data and list windows do.
class FenetreQuiPasseSesTouches : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (::GestionClavier &&
            ::GestionClavier(CodeToucheWindows(*e), EtatShiftWindows(e->modifiers()), false))
            return;
        QWidget::keyPressEvent(e);
    }
};

TEST_F(ClavierTest, UneToucheTenueDansUneAutreFenetreNeDonneQuUnAppui) {
    Mode(1, true);
    Prepare(0, 1);
    ToucheDe(0, "A");
    FenetreQuiPasseSesTouches autre;
    Tient(&autre, Qt::Key_X, Ctrl, 4);
    EXPECT_EQ(Appels("ViderBanque").size(), 1);
    Tient(&autre, Qt::Key_A, Qt::NoModifier, 4, "a");
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3");
    EXPECT_EQ(LogAvec("Cart ON AIR: 0 |").size(), 1);
    CartoucheONAIR_Off(0, -1, -1, 0, false, "Test");
}

// The start box on a wall of 4 columns of 8 carts: Enter held while its cart waits the pipe's spacing
// puts that cart on air once and moves the selection once; pressed again, Enter starts the next one.
TEST_F(ClavierTest, EntreeTenueDansLaBoiteDeDemarrageNeLanceSaCartoucheQuUneFois) {
    Mode(2, true);
    Prepare(0, 1);
    Prepare(1, 1);
    QComboBox* liste = OuvreBoiteDeDemarrage();
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->currentIndex(), 0);
    // Another cart of the pipe started 50 ms ago: cart 0 waits 150 ms, the key repeating meanwhile.
    DernierLancementPipe[kPipeCarte] = GetTickCount64() - 50;
    bool pendantLAttente = false;
    horloge.DeclencheA(3, [&] {
        pendantLAttente = Cellule(0, ColCart::Etat) == "2" && LogAvec("Waiting").size() == 1;
        for (int i = 0; i < 4; ++i) {
            QKeyEvent repete(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
            QApplication::sendEvent(liste, &repete);
        }
    });
    Tient(liste, Qt::Key_Return, Qt::NoModifier, 0, "\r");
    EXPECT_TRUE(pendantLAttente) << "the repeats came while the cart waited its spacing";
    EXPECT_EQ(LogAvec("Cart ON AIR: 0 |").size(), 1);
    EXPECT_EQ(Cellule(0, ColCart::Etat), "3");
    EXPECT_EQ(liste->currentIndex(), 1);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    horloge.Avance(300);
    Tient(liste, Qt::Key_Return, Qt::NoModifier, 3, "\r");
    EXPECT_EQ(LogAvec("Cart ON AIR: 1 |").size(), 1);
    EXPECT_EQ(liste->currentIndex(), 2);
    FermeBoiteDeDemarrage();
    for (int c : {0, 1})
        CartoucheONAIR_Off(int16_t(c), -1, -1, 0, false, "Test");
}

// ---- Keys from other stations -------------------------------------------------------------------

TEST_F(ClavierTest, UneToucheRecueNEstRejoueeQueDUnExpediteurAccepteEtJamaisRelayee) {
    Mode(2);
    Prepare(0, 1);
    ToucheDe(0, "A", true);
    ToucheCtrl = false;
    ToucheShift = true;
    EXPECT_FALSE(RejoueClavierReseau("100065", "10.1.1.9:5005", {"10.1.1.8", "10.1.1.9:6000"}));
    EXPECT_FALSE(RejoueClavierReseau("100065", "10.1.1.9:5005", {}));
    EXPECT_EQ(Cellule(0, ColCart::Etat), "1");
    EXPECT_EQ(ListeIncidents().Items().filter("10.1.1.9:5005").size(), 2);
    EXPECT_TRUE(RejoueClavierReseau("100065", "10.1.1.9:5005", {"10.1.1.9"}));
    EXPECT_EQ(Cellule(0, ColCart::Etat), "2");
    // An unused key from the network is never sent back out.
    EXPECT_TRUE(RejoueClavierReseau("100066", "10.1.1.9:5005", {"10.1.1.9:5005"}));
    EXPECT_TRUE(Releve().isEmpty());
    EXPECT_FALSE(ToucheCtrl);
    EXPECT_TRUE(ToucheShift) << "the held flags are kept around the replay";
    EXPECT_FALSE(RejoueClavierReseau("1x0065", "10.1.1.9:5005", {"10.1.1.9"}));
    EXPECT_FALSE(RejoueClavierReseau("10006", "10.1.1.9:5005", {"10.1.1.9"}));
}

TEST_F(ClavierTest, LesAutresFenetresPassentParLeDispatcherEtUnEnvoiReseauSansExpediteurEstRefuse) {
    ASSERT_TRUE(::GestionClavier);
    EXPECT_TRUE(::GestionClavier('X', 2, false));
    EXPECT_EQ(appels, QStringList{"ViderBanque()"});
    EXPECT_FALSE(::GestionClavier('X', 2, true));
    EXPECT_EQ(appels.size(), 1);
    EXPECT_FALSE(::GestionClavier('Q', 0, false));
    InstalleClavier(nullptr);
    EXPECT_FALSE(::GestionClavier);
}

TEST(ChaineClavier, SixCaracteres) {
    EXPECT_EQ(ChaineClavier(true, false, false, 65), "100065");
    EXPECT_EQ(ChaineClavier(false, true, true, 115), "011115");
    EXPECT_EQ(ChaineClavier(true, false, false, 0), "100000");
}

} // namespace
