#pragma once
// The operating-mode rows of the master/slave mirroring, held for the whole run by the network's
// installer and shown by the "Mode de fonctionnement" dialog (dialogue_mode_fonctionnement.h):
// - four master rows: a pipe, a target station and the actions it mirrors. GestionMaitreEsclave sends
//   a pipe's cart loads, unloads, starts, stops and bank changes to the rows of that pipe while the
//   pipe's mode is "Maitre";
// - four slave rows, one per pipe: a UDP listener on this computer's address, which hands what its
//   masters send to the command interpreter through mailbox i (shared with receive link i).
//
// A slave row takes datagrams only from the masters it names ("Maitres" of "Esclave_Pipe_" i,
// IPv4 addresses separated by blanks or commas); anyone else is dropped before anything is shown.
// A master row aimed at one of this station's own active slave rows does not go through the network
// (the listener drops this computer's own datagrams): its translated text is posted to that row's
// mailbox behind the current handler, as a datagram would arrive.

#include "foundation/controles.h"
#include "network/pertes_udp.h"
#include "platform/sockets/winsock.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>

class QDialog;

struct LigneMaitre {
    ControleCombo ComboNoPipe;          // "0" to "3", -1 nothing chosen
    ControleTexte TexteUDPIPCible;      // target address or name
    ControleTexte TexteUDPPortCible;    // target port
    ControleCase CheckMaitreCharger;    // "Load", "UnLoad"
    ControleCase CheckMaitrePlay;       // "Play"
    ControleCase CheckMaitreStop;       // "Stop"
    ControleCase CheckMaitreBanque;     // "Change"
    ControleCase CheckMaitreLockBanque; // stored and shown only
};

struct LigneEsclave {
    ControleCase CheckReseau;           // "Activer": listening
    ControleTexte TexteUDPIPSource;     // this computer's address, set at each load
    ControleTexte TexteUDPPortSource;   // the listen port
    ControleTexte TexteUDPDonneeRecues; // the last text received (read only)
    ControleTexte TexteMaitres;         // the masters whose datagrams are taken
};

constexpr int NombreLignesMode = 4;

// The five "Action" flags of a stored text: trimmed, completed with "11111", the first five characters;
// "1" ticks, anything else clears. Order: load, play, stop, bank, bank-lock.
std::array<bool, 5> LectureActions(const QString& stocke);
// The IPv4 addresses of a masters text; entries that are not IPv4 addresses are left out.
QList<QHostAddress> AdressesMaitres(const QString& texte);

class FrmSetupModeFonctionnement : public QObject {
    Q_OBJECT
public:
    FrmSetupModeFonctionnement();
    ~FrmSetupModeFonctionnement() override;

    std::array<LigneMaitre, NombreLignesMode> Maitres;
    std::array<LigneEsclave, NombreLignesMode> Esclaves;
    // Slave row i's listener, and the socket through which master row i sends.
    std::array<sockets::Winsock, NombreLignesMode> SocketUDP;

    bool ModeFonctionnementModifie = false;
    static QString Caption() { return QStringLiteral("Mode de fonctionnement"); }

    // Start-up: the dialog made hidden at its saved position, the rows loaded (active rows listen).
    void Form_Load();
    // End of the program: the question when something changed, the position, the listeners released.
    void Form_Unload();
    void InitSettings();
    void SaveSettings();
    void CommandSave_Click() { SaveSettings(); }
    // Shows the dialog on tab 0 ("Maitre") or 1 ("Esclave"); -1 keeps the tab.
    void Affiche(int onglet);
    QDialog* Dialogue() const;

    // A slave row's "Activer" box changed: binds or releases its listener.
    void CheckReseau_Click(int index);
    bool Ecoute(int index) const { return ecoute_.at(size_t(index)); }
    void SocketUDP_DataArrival(int index);
    void SocketUDP_Error(int index, int32_t numero, const QString& description);
    // What a slave row does with a text it received from the sender.
    void Recoit(int index, const QString& texte, const QString& adresse, int port);
    void LibereEcouteurs();

    // Mirrors a cart action ("Load", "Unload", "UnLoad", "Play", "Stop") or a bank change ("Change"
    // with the bank index) to the master rows of the cart's pipe.
    void GestionMaitreEsclave(int cartouche, const QString& action, int16_t banque);

private:
    void Modifie() { ModeFonctionnementModifie = true; }
    // What the listeners' sockets dropped, said once a minute.
    ReleveurPertesUDP pertes_;
    QTimer minutePertes_;
    void Boites(int index, bool modifiables);
    void Relie(int index);
    // The own slave row a master row is aimed at, -1 when none.
    int EsclavePropre(const LigneMaitre& m) const;
    // The text for the slave pipe's cart at the master cart's position; `refus` says why no cart of the
    // slave pipe can take it (the text is then not carried out).
    QString Traduit(const QString& texte, int cartouche, int pipe, int esclave, QString& refus) const;

    std::array<bool, NombreLignesMode> ecoute_{};
    QPointer<QDialog> dialogue_;
    bool chargement_ = false;
};

// The window made by the installer; nullptr before it (or after the uninstaller).
FrmSetupModeFonctionnement* ModeFonctionnement();
void DefinitModeFonctionnement(FrmSetupModeFonctionnement* fenetre);

// The "Tester" button of the notification targets: the probe to every used target.
void CommandPlanningTestUDP_Click();
