#include "gpio/lien_axia.h"

#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_lignes.h"
#include "gpio/contacts.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

namespace Gpio {

namespace {

constexpr int kBrochesParPort = 5;
constexpr int kBoites = 40;
constexpr int kLignesListe = 200;
// A line that never ends is read as it stands once it reaches this size, so that a peer that sends no
// line ends cannot grow the buffer without bound.
constexpr int kLongueurMaxLigne = 4096;
// Lines handled between two turns of the event loop: a few milliseconds of work, also with the settings'
// GPIO page on screen, whose list shows every line.
constexpr int kLignesParTranche = 50;
constexpr int32_t kNoir = 0;
constexpr int32_t kRouge = 255;

void Trace(const QString& texte) {
    if (TraceGPIOAxia) TraceLog(-1, -1, -1, texte, false, true);
}

void Log(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

QString TexteDeconnecte() {
    return QString::fromUtf8("Déconnecté");
}

} // namespace

LienAxia::LienAxia() : recues_(kLignesParTranche, [this](Recu& r) { Traite(r); }) {
    connect(&socket_, &sockets::Winsock::Connexion, this, &LienAxia::SocketConnect);
    connect(&socket_, &sockets::Winsock::Fermeture, this, &LienAxia::SocketClose);
    connect(&socket_, &sockets::Winsock::Error, this, &LienAxia::SocketError);
    connect(&socket_, &sockets::Winsock::DataArrival, this, &LienAxia::SocketDataArrival);
    Setup().LabelEtatGPIOAxia.Definit(TexteDeconnecte(), kRouge);
}

LienAxia::~LienAxia() {
    socket_.disconnect(this);
}

void LienAxia::CheckGPIOAxia_Click() {
    FrmSetup& s = Setup();
    const bool actif = s.CheckGPIOAxia[0].Cochee();
    for (Controle& c : s.CommandGPIOAxia)
        c.DefinitActive(actif);
    for (ControleTexte& t : s.TexteGPIOAxia)
        t.DefinitActive(actif);
}

void LienAxia::Deconnecte() {
    // The operator closes the link: the node's lines still waiting are not acted on.
    int64_t lignes = 0;
    for (const Recu& r : recues_.Vide())
        if (r.genre == Recu::Genre::Ligne) ++lignes;
    if (lignes > 0)
        Log(QStringLiteral("GPIO Axia: Data arrival: %1 lines received not acted on: disconnected")
                .arg(lignes));
    TermineLot();
    socket_.Close();
    Setup().LabelEtatGPIOAxia.Definit(TexteDeconnecte(), kRouge);
    Log(QStringLiteral("GPIO Axia: Disconnected"));
}

void LienAxia::CommandGPIOAxia_Click(int index) {
    Procedure p(QStringLiteral("FrmSetup:CommandGPIOAxia_Click"));
    FrmSetup& s = Setup();
    if (!s.CheckGPIOAxia[0].Cochee()) return;
    switch (index) {
    case 0:
        p.Etape(10, [&] { Deconnecte(); });
        p.Etape(20,
                [&] { socket_.Connect(s.TexteGPIOAxia[0].Texte().trimmed(), s.TexteGPIOAxia[1].Texte()); });
        break;
    case 1:
        p.Etape(30, [&] { s.TexteGPIOAxia[3].DefinitTexte(s.TexteGPIOAxia[2].Texte()); });
        break;
    case 2:
        p.Etape(40, [&] { Deconnecte(); });
        break;
    default:
        break;
    }
}

void LienAxia::TexteGPIOAxia_Change(int index) {
    if (index != 3) return;
    Procedure p(QStringLiteral("FrmSetup:TexteGPIOAxia_Change"), Procedure::Trace::Aucune);
    ControleTexte& boite = Setup().TexteGPIOAxia[3];
    const QString texte = boite.Texte();
    if (texte.trimmed().isEmpty()) return;
    Trace(QStringLiteral("GPIO Axia: Send: ") + texte);
    p.Etape(10, [&] { socket_.SendData(texte + QStringLiteral("\r\n")); });
    p.Etape(20, [&] { boite.DefinitTexte(QString()); });
    Cede();
}

void LienAxia::CheckGPIOAxiaIn_Click(int index) {
    const FrmSetup& s = Setup();
    if (index < 0 || index >= kBoites) return;
    ContactRecuAxia(s.CheckGPIOAxiaIn[static_cast<size_t>(index)].Cochee() ? 0 : 1,
                    static_cast<int16_t>(index));
}

void LienAxia::SocketConnect() {
    Procedure p(QStringLiteral("FrmSetup:SocketGPIOAxia_Connect"));
    FrmSetup& s = Setup();
    bloc_ = false;
    reste_.clear();
    pair_ = socket_.RemoteHostIP();
    lot_.Termine();
    s.LabelEtatGPIOAxia.Definit(QStringLiteral("Connecté"), kNoir);
    Log(QStringLiteral("GPIO Axia: Connected"));
    for (const char* ligne : {"", "LOGIN", "ADD GPO", "ADD GPI"})
        p.Etape(10, [&] { s.TexteGPIOAxia[3].DefinitTexte(QString::fromLatin1(ligne)); });
}

void LienAxia::SocketClose() {
    // After the lines the node sent before it closed.
    recues_.Ajoute(Recu{Recu::Genre::Fermeture, {}, 0, 0});
    recues_.Traite();
}

void LienAxia::Ferme() {
    TermineLot();
    Setup().LabelEtatGPIOAxia.Definit(TexteDeconnecte(), kRouge);
    Log(QStringLiteral("GPIO Axia: Disconnected"));
}

void LienAxia::SocketError(int32_t numero, const QString& description) {
    TraceLogEncadre(
        -1, -1, -1,
        QStringLiteral("Err: SocketRAMITCP: Err: %1 %2 |SocketGPIOAxia").arg(numero).arg(description),
        QStringLiteral("="), false);
}

void LienAxia::AjouteListe(const QString& ligne) {
    ControleListe& liste = Setup().ListeGPIOAxia;
    if (liste.NbItems() > kLignesListe) liste.Vide();
    liste.AjouteItem(TimingMilliSec() + QStringLiteral(": ") + TexteEchappe(ligne));
}

void LienAxia::SocketDataArrival(qint64 octets) {
    if (!LitAttente(octets)) return;
    // A slice now; a longer text goes on at the next turns of the event loop.
    recues_.Traite();
    // Text that came while the slice yielded is announced by no further event (a socket does not
    // signal again inside the handler of its signal): it is read now and waits behind the rest.
    if (LitAttente(0)) recues_.Programme();
}

bool LienAxia::LitAttente(qint64 octets) {
    Procedure p(QStringLiteral("FrmSetup:SocketGPIOAxia_DataArrival"), Procedure::Trace::Aucune);
    bool lu = false;
    for (;;) {
        QString recu;
        p.Etape(10, [&] { socket_.GetData(recu); });
        if (recu.isEmpty()) break;
        LitTexte(recu, octets > 0 ? octets : recu.size());
        octets = 0;
        lu = true;
    }
    if (lu) recues_.Ajoute(Recu{Recu::Genre::FinLecture, {}, 0, 0});
    return lu;
}

void LienAxia::Traite(Recu& recu) {
    Procedure p(QStringLiteral("FrmSetup:SocketGPIOAxia_DataArrival"), Procedure::Trace::Aucune);
    switch (recu.genre) {
    case Recu::Genre::Ligne: {
        // A node in a loop must not fill the disk: the lines a line causes count against the node.
        const PorteeExpediteur portee(pair_);
        p.Etape(30, [&] { LitLigne(recu.ligne, recu.numero, recu.dernier); });
        break;
    }
    case Recu::Genre::FinLecture:
        p.Etape(20, [&] { FinLecture(); });
        break;
    case Recu::Genre::Fermeture:
        Ferme();
        break;
    }
}

void LienAxia::FinLecture() {
    ControleListe& liste = Setup().ListeGPIOAxia;
    if (liste.NbItems() > 0) liste.DefinitSelectionne(liste.NbItems() - 1, true);
    // What came outside a BEGIN ... END block ends with the read; a block ends with its END.
    if (!bloc_) TermineLot();
}

void LienAxia::TermineLot() {
    const PorteeExpediteur portee(pair_);
    if (const int64_t omises = lot_.Termine())
        Log(QStringLiteral("GPIO Axia: Data arrival: %1 more lines not logged").arg(omises));
}

void LienAxia::LitTexte(const QString& recu, qint64 octets) {
    QString texte = reste_ + recu;
    reste_.clear();
    texte.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    texte.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    texte.remove(QChar(0));
    QStringList lignes = texte.split(QStringLiteral("\r\n"));
    // The last piece is a line still arriving, unless it grew too long to wait for.
    reste_ = lignes.takeLast();
    if (reste_.size() >= kLongueurMaxLigne) {
        lignes << reste_;
        reste_.clear();
    }
    const int dernier = static_cast<int>(lignes.size());
    {
        // Each read's line counts against the node too: one sending its lines one by one makes as many.
        const PorteeExpediteur portee(pair_);
        Trace(QStringLiteral("GPIO Axia: Data arrival: Occurs: %1 |BytesTotal: %2").arg(dernier).arg(octets));
    }
    for (int k = 0; k < lignes.size(); ++k)
        recues_.Ajoute(Recu{Recu::Genre::Ligne, std::move(lignes[k]), k, dernier});
}

void LienAxia::LitLigne(const QString& brute, int numero, int dernier) {
    FrmSetup& s = Setup();
    QString ligne = brute;
    ligne.remove(u'\r');
    if (ligne.trimmed().isEmpty()) return;
    // Only the first lines of a batch are logged: past them a line acts without a log line of its own.
    const bool ecrit = lot_.Admet();
    auto traceLigne = [ecrit](const QString& texte) {
        if (ecrit) Trace(texte);
    };
    auto logLigne = [ecrit](const QString& texte) {
        if (ecrit) Log(texte);
    };
    traceLigne(QStringLiteral("GPIO Axia: Data arrival: %1 |%2/%3")
                   .arg(TexteEchappe(ligne))
                   .arg(numero + 1)
                   .arg(dernier));
    AjouteListe(ligne);
    int port = 0;
    QString etats;
    bool sortie = false;
    bool gpi = false;
    auto litPort = [&] {
        const QChar c = ligne.size() >= 5 ? ligne.at(4) : QChar();
        port = c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0' : 0;
        etats = ligne.mid(6, kBrochesParPort);
    };
    if (ligne.startsWith(QStringLiteral("ERROR"), Qt::CaseInsensitive)) {
        logLigne(QStringLiteral("GPIO Axia: Err: ") + TexteEchappe(ligne));
    } else if (ligne.startsWith(QStringLiteral("BEGIN"), Qt::CaseInsensitive)) {
        bloc_ = true;
    } else if (ligne.startsWith(QStringLiteral("END"), Qt::CaseInsensitive)) {
        bloc_ = false;
        TermineLot();
    } else if (ligne.startsWith(QStringLiteral("GPI"), Qt::CaseInsensitive)) {
        litPort();
        sortie = true;
        gpi = true;
    } else if (ligne.startsWith(QStringLiteral("GPO"), Qt::CaseInsensitive)) {
        litPort();
    } else {
        logLigne(QStringLiteral("GPIO Axia: Receipt: ") + TexteEchappe(ligne));
    }
    if (gpi && !bloc_) port = 0;
    if (port < 1 || etats.isEmpty()) return;
    int index = (port - 1) * kBrochesParPort;
    if (!sortie)
        traceLigne(QStringLiteral("GPIO Axia: Data arrival: %1 |NoPortDeb: %2 |LngChaine: %3")
                       .arg(TexteEchappe(etats))
                       .arg(index)
                       .arg(etats.size()));
    if (index < 0 || index > kBoites - 1) {
        logLigne(QStringLiteral("GPIO Axia: Err: NoPort out of range: %1 |%2").arg(index).arg(port));
        return;
    }
    QStringList broches;
    for (int b = 0; b < etats.size() && index < kBoites; ++b, ++index) {
        const QChar c = etats.at(b).toLower();
        const auto i = static_cast<size_t>(index);
        if (c != u'h' && c != u'l') continue;
        const int valeur = c == u'l' ? 1 : 0;
        if (sortie) {
            if (valeur == 1) traceLigne(QStringLiteral("GPIO Axia: CheckGPIOAxiaOut Checked: %1").arg(index));
            s.CheckGPIOAxiaOut[i].DefinitValeur(valeur);
        } else if (EntreesGPIOAxia[i].NoPipe >= 0) {
            s.CheckGPIOAxiaIn[i].DefinitValeur(valeur);
        } else {
            traceLigne(QStringLiteral("GPIO Axia: Data arrival: No Action: Pipe < 0"));
        }
        if (valeur == 1) broches << QString::number(b + 1);
    }
    const QString sens = sortie ? QStringLiteral("Out") : QStringLiteral("In");
    if (broches.isEmpty())
        traceLigne(QStringLiteral("GPIO Axia: %1 |Port: %2 |No more %3")
                       .arg(sens)
                       .arg(port)
                       .arg(sortie ? QStringLiteral("send") : QStringLiteral("receipt")));
    else
        traceLigne(
            QStringLiteral("GPIO Axia: %1 |Port: %2 |Data: %3").arg(sens).arg(port).arg(broches.join(u' ')));
}

} // namespace Gpio
