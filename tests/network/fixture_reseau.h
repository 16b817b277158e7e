#pragma once
// A test of the network links on a fresh program: the network installed (its window and sockets, the
// settings' links), the log on, the settings store's link boxes empty unless the test fills them.

#include "network/frm_main_bis.h"
#include "network/installation_reseau.h"
#include "network/pair_udp.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QRegularExpression>

class ReseauTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        // The program as it runs once started: what arrives is carried out at once.
        DemarrageTermine = true;
        InstalleReseau();
    }
    void TearDown() override {
        DesinstalleReseau();
        TestAvecRacine::TearDown();
    }
    static FrmSetup& s() { return ::Setup(); }
    static Frm_MainBis& f() { return *FrmMainBis(); }
    // Link i's target and text, as the operator types them.
    static void Cible(int lien, const QString& adresse, const QString& port, const QString& texte = {}) {
        s().TexteUDPIPCible[size_t(lien)].DefinitTexte(adresse);
        s().TexteUDPPortCible[size_t(lien)].DefinitTexte(port);
        s().TexteUDPSend[size_t(lien)].DefinitTexte(texte);
    }
    // Receive link i bound on 127.0.0.1 at a free port through its "Activer" box; the port.
    static int Ecoute(int lien) {
        const int port = PortLibre();
        s().TexteUDPIPSource[size_t(lien)].DefinitTexte(QStringLiteral("127.0.0.1"));
        s().TexteUDPPortSource[size_t(lien)].DefinitTexte(QString::number(port));
        s().CheckReseau[size_t(lien)].DefinitValeur(1);
        return port;
    }
    // The log without the send-complete lines, which each send adds when the event loop runs.
    static QStringList Journal() {
        QStringList lignes = TextesLog();
        lignes.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("UDP: Send complete")); });
        return lignes;
    }
    static QStringList Lignes(const QString& debut) {
        return TextesLog().filter(QRegularExpression("^" + QRegularExpression::escape(debut)));
    }
    static QStringList Questions() {
        QStringList q;
        for (const auto& question : Dialogues_().questions)
            q << question.texte;
        return q;
    }
};
