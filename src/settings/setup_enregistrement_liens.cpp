// The save's keys of the on-air information, the contacts, the hot keys, the network devices, the
// Windows options, the UDP links and the FTP rows.

#include "foundation/erreurs.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "settings/cles_setup.h"
#include "settings/lot_setup.h"
#include "settings/setup.h"

using cles_setup::Peripheriques;

namespace {

QString Drapeaux(const std::array<ControleCase, 4>& cases) {
    QString texte;
    for (const ControleCase& c : cases)
        texte += c.Cochee() ? u'1' : u'0';
    return texte;
}

// Ctrl, Alt and Shift as "1"/"0", then the key's code on three digits: "F1" to "F12" are 112 to 123,
// any other key the code of its first character; a combo without a choice gives "000", which the load
// takes as no key.
QString EntreeTouche(const ControleCase& ctrl, const ControleCase& alt, const ControleCase& shift,
                     const ControleCombo& combo) {
    QString entree;
    for (const ControleCase* c : {&ctrl, &alt, &shift})
        entree += c->Cochee() ? u'1' : u'0';
    const QString touche = combo.Item(combo.ListIndex());
    int code = 0;
    bool fonction = false;
    const int f = touche.startsWith(u'F') ? touche.mid(1).toInt(&fonction) : 0;
    if (fonction && f >= 1 && f <= 12)
        code = 111 + f;
    else if (!touche.isEmpty())
        code = touche.at(0).unicode();
    if (code > 999) throw ErreurVB(NumErreur::Debordement);
    return entree + N2S(code, 3, 0, QStringLiteral("0"));
}

void Lien(LotSetup& lot, int etape, const QString& section, const char* cle, int i, const ControleTexte& t) {
    lot.Texte(etape, section, QLatin1String(cle) + QString::number(i), t);
}

} // namespace

// Step 25.
void EnregistreInfosOnAir(const FrmSetup& s, LotSetup& lot) {
    lot.Valeur(250, QStringLiteral("InfosOnAIr"), QStringLiteral("Value"),
               [&]() -> std::optional<QString> { return Drapeaux(s.CheckInfosOnAirPulsaires); });
    lot.Valeur(251, QStringLiteral("InfosOnAIrArchiver"), QStringLiteral("Value"),
               [&]() -> std::optional<QString> { return Drapeaux(s.CheckInfosOnAirPulsairesArchiver); });
}

// Steps 26 to 29.
void EnregistreContactsEtClavier(const FrmSetup& s, LotSetup& lot) {
    lot.Index(260, Peripheriques, QStringLiteral("OptionModeStartStop"), s.ComboModeStart);
    lot.Option(261, Peripheriques, QStringLiteral("OptionModeContact"), s.OptionModeContact);
    lot.Case(262, Peripheriques, QStringLiteral("CartePresente"), s.CheckP8R8Presente);
    lot.Case(263, Peripheriques, QStringLiteral("CheckComportement"), s.CheckComportement[0]);
    for (int i = 0; i < 6; ++i)
        lot.Case(264, Peripheriques,
                 QStringLiteral("CheckPeriphContactImpulsion") + QLatin1String(cles_setup::Impulsions[i]),
                 s.CheckPeriphContactImpulsion[i]);
    for (int k = 0; k < 36; ++k)
        lot.Index(265, Peripheriques, QStringLiteral("ComboPeriphGPIO_%1").arg(k), s.ComboPeriphGPIO[k]);
    const QString clavier = QStringLiteral("Clavier");
    lot.Valeur(270, clavier, QStringLiteral("Keys"), [&]() -> std::optional<QString> {
        QString touches;
        for (int c = 0; c < 32; ++c)
            touches += EntreeTouche(s.CheckCtrl[c], s.CheckAlt[c], s.CheckShift[c], s.ComboClavier[c]);
        return touches;
    });
    for (int i = 0; i < 2; ++i)
        lot.Valeur(271, clavier, QStringLiteral("KeysAll_%1").arg(i), [&]() -> std::optional<QString> {
            return EntreeTouche(s.CheckToutCtrl[i], s.CheckToutAlt[i], s.CheckToutShift[i],
                                s.ComboToutClavier[i]);
        });
    lot.Case(280, Peripheriques, QStringLiteral("ToujoursArmer"), s.CheckComportement[1]);
    lot.Case(281, Peripheriques, QStringLiteral("EnterToPause"), s.CheckComportement[2]);
    const QString axia = QStringLiteral("PeripheriquesGPIOAxia");
    lot.Case(290, axia, QStringLiteral("Actif"), s.CheckGPIOAxia[0]);
    lot.Texte(290, axia, QStringLiteral("IPAdresse"), s.TexteGPIOAxia[0]);
    lot.Texte(290, axia, QStringLiteral("IPPort"), s.TexteGPIOAxia[1]);
    const QString wheatstone = QStringLiteral("PeripheriquesGPIOWheatstone");
    lot.Case(291, wheatstone, QStringLiteral("Actif"), s.CheckGPIOWheatstone[0]);
    lot.Texte(291, wheatstone, QStringLiteral("IPAdresse"), s.TexteGPIOWheatstone[0]);
    lot.Texte(291, wheatstone, QStringLiteral("IPPort"), s.TexteGPIOWheatstone[1]);
    const QString rami = QStringLiteral("RAMICartridgeII");
    lot.Texte(292, rami, QStringLiteral("IpAddress"), s.TexteRAMICartII[0]);
    lot.Texte(292, rami, QStringLiteral("IpPort"), s.TexteRAMICartII[1]);
    lot.Case(292, rami, QStringLiteral("Actif"), s.CheckRAMICART[0]);
}

// Step 30: the start-up entry and its delay do not exist on Windows 8 to 10, whose keys stay as they are.
void EnregistreWindows(const FrmSetup& s, LotSetup& lot) {
    const QString section = QStringLiteral("Windows");
    if (VersionWindows < 8 || VersionWindows > 11) {
        lot.Case(300, section, QStringLiteral("Reboot"), s.CheckComportemenWindows[0]);
        lot.Texte(301, section, QStringLiteral("RebootTempo"), s.TexteRebootTemporisation);
    }
    for (int i = 1; i <= 4; ++i)
        lot.Case(302, section, cles_setup::Windows[i - 1], s.CheckComportemenWindows[i]);
    for (int i = 0; i < 3; ++i)
        lot.Texte(303, section, cles_setup::ServeurHeure[i], s.TexteServeurHeure[i]);
}

// Step 31: link by link, the keys of one link before the next.
void EnregistreLiens(const FrmSetup& s, LotSetup& lot) {
    const QString avertir = QStringLiteral("UDP_Avertir");
    for (int i = 0; i < 8; ++i) {
        Lien(lot, 310, avertir, "IP_", i, s.TexteUDPIPCibleAvertir[i]);
        Lien(lot, 310, avertir, "Port_", i, s.TexteUDPPortCibleAvertir[i]);
    }
    const QString in = QStringLiteral("UDP_IN");
    for (int i = 0; i < 4; ++i) {
        Lien(lot, 311, in, "IP_", i, s.TexteUDPIPSource[i]);
        Lien(lot, 311, in, "Port_", i, s.TexteUDPPortSource[i]);
        lot.Case(311, in, QStringLiteral("Actif_%1").arg(i), s.CheckReseau[i]);
        // Written once set: while the file has no list, the link keeps accepting its usual peers.
        if (s.PostesAutorisesDefinis[i])
            Lien(lot, 311, in, "PostesAutorises_", i, s.TexteUDPPostesAutorises[i]);
    }
    const QString out = QStringLiteral("UDP_OUT");
    for (int i = 0; i < 6; ++i) {
        Lien(lot, 312, out, "IP_", i, s.TexteUDPIPCible[i]);
        Lien(lot, 312, out, "Port_", i, s.TexteUDPPortCible[i]);
        Lien(lot, 312, out, "Chaine_", i, s.TexteUDPSend[i]);
    }
    const QString ftp = QStringLiteral("FTP_Manuel");
    for (int i = 0; i < 4; ++i) {
        Lien(lot, 313, ftp, "Serveur_", i, s.TexteFTPServeur[i]);
        Lien(lot, 313, ftp, "NoPort_", i, s.TexteFTPNoPort[i]);
        Lien(lot, 313, ftp, "User_", i, s.TexteFTPUser[i]);
        // Never in the clear: a password that cannot be protected keeps the key as it is.
        const std::optional<QString> pw = s.ValeurStockeeFTPPW(i);
        if (!pw) lot.Incomplet();
        lot.Valeur(313, ftp, QStringLiteral("PW_%1").arg(i), [&] { return pw; });
        lot.Index(313, ftp, QStringLiteral("Cnx_%1").arg(i), s.ComboFTPCnx[i]);
        Lien(lot, 313, ftp, "Dossier_", i, s.TexteFTPDossier[i]);
    }
}
