#pragma once
// The RAMI "Cartridge II" console: 32 lamp buttons, columns A to D of 8 rows, one for each cart of
// the first four wall columns. The link (a TCP connection and a UDP discovery) carries lamp frames to
// the console and button events from it; a press toggles the button's lamp, and the cart follows the
// lamp: lit asks it to play, unlit to stop. The state machine toggles the lamps when carts start and
// leave the air.

#include "platform/sockets/winsock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

namespace Gpio {

class ConsoleRAMI : public QObject {
    Q_OBJECT
public:
    // Where the discovery goes and the console's fixed TCP port: the console's own values by default;
    // tests keep to loopback and their own ports.
    struct Parametres {
        QString adresseDecouverte = QStringLiteral("255.255.255.255");
        int portDecouverteLocal = 30303;
        int portDecouverteDistant = 30303;
        int portConsole = 4687;
    };

    ConsoleRAMI();
    ~ConsoleRAMI() override;

    void DefinitParametres(const Parametres& parametres) { parametres_ = parametres; }

    // 0 connect, 1 disconnect.
    void CommandRAMICartII_Click(int index);
    // The "Actif" box: unticked while connected disconnects; enables and captions the controls.
    void CheckRAMICART_Click();
    // A settings-page button: column 1 to 4, index 0 to 7.
    void CmdRAMICol_Click(int colonne, int index);
    // At the settings window's unload: closes both sockets while connected.
    void FermeConsoleRAMI();

    // The lamp table and the frames.
    void Data_SendedAction(int16_t colonne, int16_t ligne);
    void Change_Button(int16_t colonne, int16_t ligne);
    void Data_Sended(int16_t colonne, int16_t ligne);

    bool RAMIConnecte() const { return connecte_; }
    // True for a lit lamp; false outside the grid.
    bool LampeAllumee(int16_t colonne, int16_t ligne) const;
    const QString& AdresseRAMI() const { return adresseRAMI_; }
    sockets::Winsock& SocketTCP() { return tcp_; }
    sockets::Winsock& SocketUDP() { return udp_; }

    // The two bytes of a button event, decoded and handled (nothing while disconnected); before the end
    // of the start-up the event waits for it.
    void Data_Recepted(int16_t premier, int16_t second);

private:
    // A button event handled now.
    void Bouton(int16_t premier, int16_t second);
    void Deconnecte();
    void ConnectToServer();
    void Decouverte();
    void SocketConnect();
    void SocketClose();
    void TCPDataArrival();
    void UDPDataArrival();
    void Scrute(const QByteArray& octets);
    void AfficheLampe(int16_t colonne, int16_t ligne);
    // The cart-table row of the button's cart, 0 when none.
    static int LigneCartouche(int16_t colonne, int16_t ligne);

    Parametres parametres_;
    sockets::Winsock tcp_;
    sockets::Winsock udp_;
    bool connecte_ = false;
    QString adresseRAMI_;
    // -1 lit, 0 unlit; column 1 to 4, row 1 to 8 at [c - 1][r - 1].
    std::array<std::array<int16_t, 8>, 4> lampes_{};
    bool lectureEnCours_ = false;
    // The first byte of a button event whose second byte has not come yet.
    QByteArray reste_;
    // The console's address as the connection has it: the log lines its buttons cause count against it.
    QString pair_;
};

} // namespace Gpio
