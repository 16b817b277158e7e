/*
 * Keeps a grid of button lamps in step between a TCP console, the settings page and the cart
 * table. Bytes received go through TCPDataArrival, Scrute and Data_Recepted to Bouton, which flips
 * the lamp with Change_Button and then calls Data_Sended to send the lamp frame and start or stop
 * the cart. Clicks on the settings page join that path at the same two calls, in the same order,
 * because Data_Sended acts on the lamp as it finds it. SocketConnect raises connecte_ and
 * Deconnecte lowers it; while it is down, presses and frames are dropped. A UDP discovery sent
 * after each connection can move the link to another address of the configured console.
 */
#include "gpio/console_rami.h"

#include "carts/effacement_cartouche.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "network/arrivees_demarrage.h"
#include "settings/setup.h"
#include "state_machine/commandes_start_stop.h"

#include <QHostAddress>
#include <QPointer>

namespace Gpio {

namespace {

// These bounds match the dimensions of lampes_ and are used to index the settings page's
// CmdRAMICol, so a change here must be made there too.
constexpr int kColonnes = 4;
constexpr int kLignes = 8;
// Closes each outgoing frame. Scrute never looks for it on the way in: 0x21 lies outside 0x80 to
// 0x8F and is skipped.
constexpr uint8_t kFinTrame = 0x21;

void LogRami(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

bool DansLaGrille(int colonne, int ligne) {
    return colonne >= 1 && colonne <= kColonnes && ligne >= 1 && ligne <= kLignes;
}

// Column 2, row 3 gives "B3". A column outside 1 to 4 gives the row number alone, which matters
// because Data_Recepted names a button before anything has checked it against the grid.
QString NomBouton(int16_t colonne, int16_t ligne) {
    const QString lettre =
        colonne >= 1 && colonne <= kColonnes ? QString(QChar(u'A' + colonne - 1)) : QString();
    return lettre + QString::number(ligne);
}

// Both sides are resolved first, so a host name typed in the settings can match the numeric
// address of a sender. If either does not resolve, the answer is false.
bool MemeAdresse(const QString& a, const QString& b) {
    const auto ra = sockets::ResoutHote(a);
    const auto rb = sockets::ResoutHote(b);
    return ra && rb && sockets::AdresseSimple(*ra).isEqual(sockets::AdresseSimple(*rb));
}

} // namespace

ConsoleRAMI::ConsoleRAMI() {
    connect(&tcp_, &sockets::Winsock::Connexion, this, &ConsoleRAMI::SocketConnect);
    connect(&tcp_, &sockets::Winsock::Fermeture, this, &ConsoleRAMI::SocketClose);
    connect(&tcp_, &sockets::Winsock::DataArrival, this, [this] { TCPDataArrival(); });
    connect(&udp_, &sockets::Winsock::DataArrival, this, [this] { UDPDataArrival(); });
    // The captions are written here as well as in CheckRAMICART_Click, so the buttons read A1 to
    // D8 before the box is ever clicked.
    FrmSetup& s = Setup();
    for (int c = 0; c < kColonnes; ++c)
        for (int i = 0; i < kLignes; ++i)
            s.CmdRAMICol[c][i].DefinitCaption(
                NomBouton(static_cast<int16_t>(c + 1), static_cast<int16_t>(i + 1)));
}

// The handlers are cut off before the members go. reste_ and pair_ are declared after the sockets
// and so are destroyed before them; a signal from a socket being torn down would otherwise reach
// handlers that use them.
ConsoleRAMI::~ConsoleRAMI() {
    tcp_.disconnect(this);
    udp_.disconnect(this);
}

// The grid test comes first and short-circuits, so the table is never indexed with a bad column or
// row.
bool ConsoleRAMI::LampeAllumee(int16_t colonne, int16_t ligne) const {
    return DansLaGrille(colonne, ligne) && lampes_[colonne - 1][ligne - 1] == -1;
}

void ConsoleRAMI::CommandRAMICartII_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:CommandRAMICartII_Click"));
    if (index == 1) {
        Deconnecte();
        return;
    }
    if (index != 0) return;
    switch (tcp_.State()) {
    case sockets::EtatSocket::Connecte:
        LogRami(QStringLiteral("RAMI: CART: Try to connect but already Connected"));
        return;
    case sockets::EtatSocket::Ouvert:
        LogRami(QStringLiteral("RAMI: CART: Try to connect but already Ope,"));
        return;
    case sockets::EtatSocket::Resolution:
    case sockets::EtatSocket::Connexion:
        LogRami(QStringLiteral("RAMI: CART: Try to connect but already Connecting"));
        return;
    case sockets::EtatSocket::Ferme:
        break;
    default:
        // A refused or failed attempt leaves the socket in its error state, a console that hung up in
        // its closing one: either is closed so that this attempt is made.
        p.Etape(10, [&] { tcp_.Close(); });
        break;
    }
    const FrmSetup& s = Setup();
    const QString adresse = s.TexteRAMICartII[0].Texte();
    const QString port = s.TexteRAMICartII[1].Texte();
    if (auto e = Essaie([&] { tcp_.Connect(adresse.trimmed(), port); })) {
        // An invalid operation gets a message box of its own and ends the attempt without a log
        // line; other errors are handed to Signale.
        if (e->Numero() == sockets::ErreurWinsock::OperationInvalide) {
            MessageBoiteSimple(QStringLiteral("Connexion au Cartridge II de RAmi impossible.\r\n\r\n"
                                              "Vérifiez qu'un autre programme n'y est pas déjà connecté."),
                               BoutonsMsg::OK + BoutonsMsg::Information + BoutonsMsg::PremierPlan,
                               TitreFenetrePrincipale());
            return;
        }
        p.Signale(20, *e);
    }
    LogRami(QStringLiteral("RAMI: CART: Connecting to ") + adresse + u':' + port);
}

// Shared by the disconnect button and the socket's closing event. The lamp table is left as it is,
// since SocketConnect rebuilds it from the carts.
void ConsoleRAMI::Deconnecte() {
    Procedure p(QStringLiteral("FrmSetup:CommandRAMICartII_Click"), Procedure::Trace::Aucune);
    p.Etape(10, [&] { tcp_.Close(); });
    LogRami(QStringLiteral("RAMI: CART: Connection Closed"));
    connecte_ = false;
    // Half an event left from this link must not be joined to the first byte of the next one.
    reste_.clear();
}

void ConsoleRAMI::SocketClose() {
    Deconnecte();
}

void ConsoleRAMI::CheckRAMICART_Click() {
    FrmSetup& s = Setup();
    const bool actif = s.CheckRAMICART[0].Cochee();
    // The link is dropped through the same path as the disconnect button, before that button is
    // disabled below.
    if (!actif && connecte_) CommandRAMICartII_Click(1);
    for (Controle& c : s.CommandRAMICartII)
        c.DefinitActive(actif);
    for (ControleTexte& t : s.TexteRAMICartII)
        t.DefinitActive(actif);
    for (int c = 0; c < kColonnes; ++c)
        for (int i = 0; i < kLignes; ++i) {
            s.CmdRAMICol[c][i].DefinitActive(actif);
            s.CmdRAMICol[c][i].DefinitCaption(
                NomBouton(static_cast<int16_t>(c + 1), static_cast<int16_t>(i + 1)));
        }
}

// The lamp is flipped first because Data_Sended reads the new state to choose between play and
// stop. While disconnected both calls return at once, so a click changes nothing.
void ConsoleRAMI::CmdRAMICol_Click(int colonne, int index) {
    const auto c = static_cast<int16_t>(colonne);
    const auto r = static_cast<int16_t>(index + 1);
    Change_Button(c, r);
    Data_Sended(c, r);
}

void ConsoleRAMI::FermeConsoleRAMI() {
    if (!connecte_) return;
    Procedure p(QStringLiteral("FrmSetup:Form_Unload"), Procedure::Trace::Aucune);
    p.Etape(10, [&] { tcp_.Close(); });
    p.Etape(20, [&] { udp_.Close(); });
}

// The search starts at row 1, which leaves 0 free to mean no cart. If two rows carry the same wall
// position, the first one wins.
int ConsoleRAMI::LigneCartouche(int16_t colonne, int16_t ligne) {
    const TableurCartouches& t = Tableur();
    for (int lig = 1; lig < t.Rows(); ++lig)
        if (Val(t.TextMatrix(lig, ColCart::ColonneMur)) == colonne &&
            Val(t.TextMatrix(lig, ColCart::LigneMur)) == ligne)
            return lig;
    return 0;
}

void ConsoleRAMI::SocketConnect() {
    Procedure p(QStringLiteral("FrmSetup:SocketRAMITCP_Connect"));
    LogRami(QStringLiteral("RAMI: CART: Connected"));
    // Must be set before the frames below: Data_SendedAction sends nothing while it is false.
    connecte_ = true;
    reste_.clear();
    pair_ = tcp_.RemoteHostIP();
    p.Etape(30, [&] { Setup().CheckComportement[0].DefinitValeur(1); });
    // The lamps follow the carts as they stand: a connection starts and stops no cart, whatever the
    // lamps showed when the link went down.
    for (int16_t c = 1; c <= kColonnes; ++c)
        for (int16_t r = 1; r <= kLignes; ++r)
            p.Etape(40, [&] {
                // Only a cart in state 3, on air, lights its lamp; a button with no cart gets an
                // unlit one.
                const int lig = LigneCartouche(c, r);
                lampes_[c - 1][r - 1] =
                    lig > 0 && Val(Tableur().TextMatrix(lig, ColCart::Etat)) == 3 ? int16_t(-1) : int16_t(0);
            });
    for (int16_t c = 1; c <= kColonnes; ++c)
        for (int16_t r = 1; r <= kLignes; ++r) {
            // Data_SendedAction sends the frame and nothing more. Data_Sended here would also
            // issue play or stop commands to the carts.
            p.Etape(41, [&] { Data_SendedAction(c, r); });
            AfficheLampe(c, r);
        }
    // The reply to this probe does not restart the link just made, since UDPDataArrival returns
    // when the sender is the address already connected.
    p.Etape(60, [&] { Decouverte(); });
}

void ConsoleRAMI::Decouverte() {
    // Discovery runs again at each connection, so the socket is closed before it is configured and
    // bound anew.
    udp_.Close();
    udp_.DefinitProtocol(sockets::Protocole::UDP);
    udp_.DefinitRemoteHost(parametres_.adresseDecouverte);
    udp_.DefinitLocalPort(parametres_.portDecouverteLocal);
    udp_.DefinitRemotePort(parametres_.portDecouverteDistant);
    udp_.Bind(parametres_.portDecouverteLocal);
    udp_.SendData(QStringLiteral("Discovery: Who is out there?"));
}

void ConsoleRAMI::UDPDataArrival() {
    Procedure p(QStringLiteral("FrmSetup:SocketRAMIUDP_DataArrival"), Procedure::Trace::Aucune);
    QString texte;
    if (!p.Etape(10, [&] { udp_.GetData(texte); })) return;
    if (!texte.startsWith(QStringLiteral("GTC112"))) return;
    const QString expediteur = udp_.RemoteHostIP();
    // Only the configured console may move the link; a reply from the address already connected
    // leaves the connection as it is.
    if (!MemeAdresse(expediteur, Setup().TexteRAMICartII[0].Texte().trimmed())) {
        LogRami(QStringLiteral("RAMI: CART: Discovery reply ignored from ") + TexteEchappe(expediteur));
        return;
    }
    if (tcp_.State() == sockets::EtatSocket::Connecte && MemeAdresse(expediteur, tcp_.RemoteHostIP())) return;
    adresseRAMI_ = expediteur;
    if (!adresseRAMI_.isEmpty()) p.Etape(40, [&] { ConnectToServer(); });
}

// The address is the one that answered the discovery and the port comes from parametres_, not from
// the settings page. The socket is closed first because it may still be connected to another
// address.
void ConsoleRAMI::ConnectToServer() {
    Procedure p(QStringLiteral("Lib_RAMI:ConnectToServer"));
    p.Etape(10, [&] { tcp_.Close(); });
    tcp_.DefinitRemoteHost(adresseRAMI_);
    tcp_.DefinitRemotePort(parametres_.portConsole);
    p.Etape(20, [&] { tcp_.Connect(); });
}

void ConsoleRAMI::TCPDataArrival() {
    // Scrute yields, so a new arrival can call this method while it is still running. The inner
    // call returns and leaves the bytes to the outer loop, which keeps events in order.
    if (lectureEnCours_) return;
    if (tcp_.State() != sockets::EtatSocket::Connecte) return;
    lectureEnCours_ = true;
    Procedure p(QStringLiteral("FrmSetup:SocketRAMITCP_DataArrival"), Procedure::Trace::Aucune);
    // Bytes that come while the scan yields are announced by no further event: read them here.
    for (;;) {
        QString texte;
        if (!p.Etape(10, [&] { tcp_.GetData(texte); }) || texte.isEmpty()) break;
        Scrute(VersCp1252(texte));
        // A button handled by the scan, or the yield inside it, may have closed the link, so the
        // state is tested again before another read.
        if (tcp_.State() != sockets::EtatSocket::Connecte) break;
    }
    lectureEnCours_ = false;
}

void ConsoleRAMI::Scrute(const QByteArray& recus) {
    // An event's first byte may end one read and its second begin the next; the second byte of a
    // decoded event never starts another (a row-8 frame's second byte is 0x80 or 0x81).
    const QByteArray octets = reste_ + recus;
    reste_.clear();
    const qsizetype n = octets.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto premier = static_cast<uint8_t>(octets[i]);
        // Stray bytes are passed over until one from 0x80 to 0x8F appears. With 0x21 0x82 0x30,
        // the 0x21 is skipped and 0x82 0x30 is decoded as one event.
        if ((premier & 0xF0) != 0x80) continue;
        if (i + 1 >= n) {
            reste_ = octets.mid(i);
            break;
        }
        Cede();
        // The link can go down during the yield. The bytes still waiting are then dropped, and
        // nothing is put back in reste_.
        if (!connecte_) return;
        Data_Recepted(premier, static_cast<uint8_t>(octets[i + 1]));
        ++i;
    }
}

void ConsoleRAMI::Data_Recepted(int16_t premier, int16_t second) {
    if (!connecte_) return;
    // Before the wall exists a button would act on an empty cart table: it waits for the start-up's end.
    if (ArriveeAttendDemarrage()) {
        // The deferred call may outlive this object; the QPointer turns null when the console is
        // destroyed. Bouton tests connecte_ again because the link may also have gone down during
        // the wait.
        const QPointer<ConsoleRAMI> console(this);
        ReporteApresDemarrage(QStringLiteral("RAMI button %1")
                                  .arg(NomBouton(static_cast<int16_t>(premier & 0x0F),
                                                 static_cast<int16_t>((second & 0xF0) / 16))),
                              [console, premier, second] {
                                  if (console) console->Bouton(premier, second);
                              });
        return;
    }
    Bouton(premier, second);
}

void ConsoleRAMI::Bouton(int16_t premier, int16_t second) {
    if (!connecte_) return;
    // A console button is no click on the program: a box it meets must not wait for one. A console in
    // a loop must not fill the disk: the lines a button causes count against the console.
    SansOperateur console;
    const PorteeExpediteur portee(pair_);
    // The low half of the first byte is the column and the high half of the second is the row:
    // 0x83 0x50 is column 3, row 5, button C5. The low half of the second byte is ignored, as the
    // lamp is flipped from the program's own table.
    const auto colonne = static_cast<int16_t>(premier & 0x0F);
    const auto ligne = static_cast<int16_t>((second & 0xF0) / 16);
    Change_Button(colonne, ligne);
    Data_Sended(colonne, ligne);
}

void ConsoleRAMI::AfficheLampe(int16_t colonne, int16_t ligne) {
    if (!DansLaGrille(colonne, ligne)) return;
    Setup().CmdRAMICol[colonne - 1][ligne - 1].DefinitImage(
        LampeAllumee(colonne, ligne) ? ControleBoutonLampe::ImageAllumee : ControleBoutonLampe::ImageEteinte);
}

void ConsoleRAMI::Data_SendedAction(int16_t colonne, int16_t ligne) {
    if (!connecte_ || !DansLaGrille(colonne, ligne)) return;
    // Column 2, row 3 with a lit lamp gives 0x82 0x31 0x21; unlit, the second byte is 0x30.
    QByteArray trame(3, '\0');
    trame[0] = static_cast<char>(0x80 + colonne);
    trame[1] = static_cast<char>(ligne * 16 + (LampeAllumee(colonne, ligne) ? 1 : 0));
    trame[2] = static_cast<char>(kFinTrame);
    Procedure p(QStringLiteral("Lib_RAMI:Data_SendedAction"), Procedure::Trace::Aucune);
    // The socket carries text, so the bytes travel as Windows-1252 characters; TCPDataArrival
    // makes the reverse conversion.
    p.Etape(30, [&] { tcp_.SendData(DepuisCp1252(trame)); });
}

// Flips the table entry and its image on the settings page, without sending a frame or touching
// the cart. Callers follow it with Data_Sended or Data_SendedAction.
void ConsoleRAMI::Change_Button(int16_t colonne, int16_t ligne) {
    if (!connecte_) return;
    // Column 0 with row 0 stands for the whole grid: each lit lamp goes through Data_Sended, cart
    // action included, instead of one lamp being flipped.
    if (colonne == 0 && ligne == 0) {
        for (int16_t c = 1; c <= kColonnes; ++c)
            for (int16_t r = 1; r <= kLignes; ++r)
                if (LampeAllumee(c, r)) Data_Sended(c, r);
        return;
    }
    if (!DansLaGrille(colonne, ligne)) return;
    int16_t& lampe = lampes_[colonne - 1][ligne - 1];
    lampe = lampe == -1 ? int16_t(0) : int16_t(-1);
    AfficheLampe(colonne, ligne);
}

void ConsoleRAMI::Data_Sended(int16_t colonne, int16_t ligne) {
    if (!connecte_) return;
    // A button outside the console's grid has no lamp and no cart to act on.
    if (!DansLaGrille(colonne, ligne)) return;
    Procedure p(QStringLiteral("Lib_RAMI:Data_Sended"), Procedure::Trace::Aucune);
    // The frame leaves before the cart is looked up, so the console shows the new lamp even for a
    // button with no cart.
    Data_SendedAction(colonne, ligne);
    const QString nom = NomBouton(colonne, ligne);
    const int lig = LigneCartouche(colonne, ligne);
    if (lig == 0) return;
    // Table rows count from 1 and carts from 0: row 5 is cart 4.
    const auto cartouche = static_cast<int16_t>(lig - 1);
    const int etat = static_cast<int>(Val(Tableur().TextMatrix(lig, ColCart::Etat)));
    if (LampeAllumee(colonne, ligne)) {
        switch (etat) {
        case 0:
            // An empty cart cannot play, so the lamp just lit is flipped back and a second frame
            // tells the console. For B3, 0x82 0x31 0x21 is followed by 0x82 0x30 0x21.
            Change_Button(colonne, ligne);
            Data_SendedAction(colonne, ligne);
            LogRami(QStringLiteral("RAMI: Cart ") + nom + QStringLiteral(" empty"));
            break;
        case 1:
        case 2:
        case 4:
            p.Etape(60, [&] {
                int16_t forcerUnLock = 0, noStream = -1, testCtrl = 0, forcerPlay = -1;
                Machine::ClickBtnPlayGris(cartouche, forcerUnLock, noStream, testCtrl, forcerPlay);
            });
            break;
        // The cart already does what the lamp asks, so the lamp stays lit and no command is
        // issued.
        case 3:
            LogRami(QStringLiteral("RAMI: Cart ") + nom + QStringLiteral(" already playing"));
            break;
        default:
            Change_Button(colonne, ligne);
            Data_SendedAction(colonne, ligne);
            LogRami(QStringLiteral("RAMI: Cart ") + nom + QStringLiteral(" not locked"));
            break;
        }
        return;
    }
    // An unlit lamp asks for a stop, which makes sense only for a cart on air; in other states the
    // lamp stays unlit and the press is just logged.
    if (etat == 3) {
        p.Etape(70, [&] {
            int16_t forcerStop = -1;
            Machine::ClickBtnPlayJaune(cartouche, forcerStop);
        });
    } else {
        LogRami(QStringLiteral("RAMI: Cart ") + nom + QStringLiteral(" not On Air"));
    }
}

} // namespace Gpio
