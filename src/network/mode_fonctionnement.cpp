/*
 * Mirrors cart actions between stations over UDP. GestionMaitreEsclave turns an action on a master
 * pipe into a message and sends it to the master rows that admit it; Recoit checks an incoming
 * datagram against its slave row's masters and leaves it in the arrival mailbox. Master row i and
 * slave row i share SocketUDP[i], which sends for the one and listens for the other, while ecoute_
 * remembers whether the row was listening. Sending and receiving read the form's controls
 * directly, so an edited target or master counts before it is saved. Form_Load fills those
 * controls; Form_Unload offers to save them and closes the sockets.
 */
#include "network/mode_fonctionnement.h"

#include "carts/tableur_cartouches.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "network/boites_arrivee.h"
#include "network/dialogue_mode_fonctionnement.h"
#include "network/frm_main_bis.h"
#include "network/liens_udp.h"
#include "network/messages_udp.h"
#include "network/postes_autorises.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"
#include "wall/appels_interaction.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>

namespace {

// Holds the one installed form in a static local. The reference lets DefinitModeFonctionnement
// replace the pointer that ModeFonctionnement reads.
FrmSetupModeFonctionnement*& Installee() {
    static FrmSetupModeFonctionnement* fenetre = nullptr;
    return fenetre;
}

void Trace(const QString& texte, bool versIncidents = false) {
    TraceLog(-1, -1, -1, texte, versIncidents, true);
}

// Serves as this station's own address throughout: the listeners bind to it, Recoit recognises the
// station's own datagrams by it, and GestionMaitreEsclave picks the local route with it.
QString AdresseLocale() {
    return Setup().TexteComputerNameAdresse[1].Texte();
}

QString SectionMaitre(int i) {
    return QStringLiteral("Maitre_Pipe_%1").arg(i);
}
QString SectionEsclave(int i) {
    return QStringLiteral("Esclave_Pipe_%1").arg(i);
}

QString Lecture(const QString& section, const QString& cle, const QString& defaut) {
    return LectureIni(NomFichierSettings(), section, cle, defaut);
}

// The box of a master row that admits an action; nullptr for a word that is never sent.
const ControleCase* Porte(const LigneMaitre& m, const QString& action) {
    // Compared in lower case, so "Unload" and "UnLoad" both pass through the load box.
    const QString mot = action.toLower();
    if (mot == u"load" || mot == u"unload") return &m.CheckMaitreCharger;
    if (mot == u"play") return &m.CheckMaitrePlay;
    if (mot == u"stop") return &m.CheckMaitreStop;
    if (mot == u"change") return &m.CheckMaitreBanque;
    return nullptr;
}

// The message of an action, the word as the caller spells it.
QString MessageAction(int cartouche, const QString& action, int16_t banque) {
    // Lower case is used only to choose the items; the message keeps the caller's spelling. "Play"
    // on cart A1 gives "<Do:Play><Cart:A1>", and "Change" with bank 3 gives "<Do:Change><Bank:3>".
    const QString mot = action.toLower();
    const QString debut = BalisesUDP::Do + action + u'>';
    if (mot == u"change") return debut + BalisesUDP::Bank + QString::number(banque) + u'>';
    // Another word yields its "Do" item alone. GestionMaitreEsclave does not send it, since Porte
    // has no box for it.
    if (mot != u"load" && mot != u"unload" && mot != u"play" && mot != u"stop") return debut;
    QString texte = debut + BalisesUDP::Cart + Tuile(cartouche).LabelIdCartouche.Caption + u'>';
    if (mot == u"load")
        texte += BalisesUDP::Song +
                 Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), ColCart::Morceau) + u'>';
    return texte;
}

// The first row of the cart table whose pipe column reads the pipe, 0 when none.
int PremiereLignePipe(int pipe) {
    // The search starts at row 1, which leaves 0 free to mean that no cart belongs to the pipe.
    // The pipe column is compared as text.
    const TableurCartouches& t = Tableur();
    const QString texte = QString::number(pipe);
    for (int l = 1; l < t.Rows() && l <= TableurCartouches::NombreCartouches; ++l)
        if (t.TextMatrix(l, ColCart::Pipe) == texte) return l;
    return 0;
}

} // namespace

std::array<bool, 5> LectureActions(const QString& stocke) {
    // Padding with ones turns a missing digit into a permission: "0111" becomes "01111", which is
    // load off and play, stop, bank and bank lock on. An empty text gives five times true. The
    // padding also guarantees the five characters that the loop reads.
    const QString texte = (TrimBlancs(stocke) + QStringLiteral("11111")).left(5);
    std::array<bool, 5> drapeaux{};
    for (int k = 0; k < 5; ++k)
        drapeaux[size_t(k)] = texte.at(k) == u'1';
    return drapeaux;
}

// Entries are separated by blanks or commas. One that is not a literal IPv4 address is dropped
// without a message, and host names are not resolved. An empty result means that the row accepts
// nobody.
QList<QHostAddress> AdressesMaitres(const QString& texte) {
    QList<QHostAddress> adresses;
    for (const QString& entree :
         texte.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        QHostAddress a;
        if (a.setAddress(entree) && a.protocol() == QAbstractSocket::IPv4Protocol) adresses << a;
    }
    return adresses;
}

FrmSetupModeFonctionnement* ModeFonctionnement() {
    return Installee();
}

// Only stores the pointer. Ownership stays with the caller, who must replace it before the form is
// destroyed, or ModeFonctionnement would hand out a dangling pointer.
void DefinitModeFonctionnement(FrmSetupModeFonctionnement* fenetre) {
    Installee() = fenetre;
}

FrmSetupModeFonctionnement::FrmSetupModeFonctionnement() {
    auto modifie = [this] { Modifie(); };
    // In each row the starting values go in before the callbacks are attached, so setting them
    // cannot reach Modifie.
    for (int i = 0; i < NombreLignesMode; ++i) {
        LigneMaitre& m = Maitres[size_t(i)];
        // The entries "0" to "3" are added in order, so the list index is the pipe number itself.
        // InitSettings, SaveSettings and GestionMaitreEsclave all use the index that way.
        for (int p = 0; p < 4; ++p)
            m.ComboNoPipe.AjouteItem(QString::number(p));
        m.ComboNoPipe.DefinitListIndex(0);
        m.TexteUDPPortCible.DefinitTexte(QStringLiteral("110"));
        m.ComboNoPipe.SurClick = modifie;
        m.TexteUDPIPCible.SurChange = modifie;
        m.TexteUDPPortCible.SurChange = modifie;
        for (ControleCase* c : {&m.CheckMaitreCharger, &m.CheckMaitrePlay, &m.CheckMaitreStop,
                                &m.CheckMaitreBanque, &m.CheckMaitreLockBanque})
            c->SurClick = modifie;

        LigneEsclave& e = Esclaves[size_t(i)];
        e.TexteUDPPortSource.DefinitTexte(QStringLiteral("110"));
        e.TexteUDPIPSource.SurChange = modifie;
        e.TexteUDPPortSource.SurChange = modifie;
        e.TexteMaitres.SurChange = modifie;
        // Unlike the other controls, this box has an effect at once: its handler opens or closes
        // the row's socket, then calls Modifie itself.
        e.CheckReseau.SurClick = [this, i] { CheckReseau_Click(i); };

        sockets::Winsock& s = SocketUDP[size_t(i)];
        s.DefinitProtocol(sockets::Protocole::UDP);
        // The row number is captured by value, since the handlers run long after the loop. With
        // this form as the context object, Qt drops the connections when it is destroyed.
        connect(&s, &sockets::Winsock::DataArrival, this, [this, i](qint64) { SocketUDP_DataArrival(i); });
        connect(&s, &sockets::Winsock::Error, this,
                [this, i](int32_t n, const QString& d) { SocketUDP_Error(i, n, d); });
        // Registers a way to read the socket's count of lost datagrams. Releve is called on each
        // arrival and from the timer below, so losses are also looked at while nothing arrives.
        pertes_.Suit(QStringLiteral("slave row %1").arg(i),
                     [this, i] { return SocketUDP[size_t(i)].DatagrammesPerdus(); });
    }
    minutePertes_.setInterval(static_cast<int>(PeriodeReleveePertesMs));
    connect(&minutePertes_, &QTimer::timeout, this, [this] { pertes_.Releve(); });
    minutePertes_.start();
}

FrmSetupModeFonctionnement::~FrmSetupModeFonctionnement() {
    // Deleting a null pointer does nothing, so a form that never had a dialog needs no test.
    delete dialogue_.data();
}

QDialog* FrmSetupModeFonctionnement::Dialogue() const {
    return dialogue_.data();
}

void FrmSetupModeFonctionnement::Form_Load() {
    Procedure p(QStringLiteral("FrmSetupModeFonctionnement:Form_Load"));
    // Widgets need a QApplication. Under a plain QCoreApplication the dialog is skipped, and the
    // settings are still loaded, so mirroring works without a window.
    if (!dialogue_ && qobject_cast<QApplication*>(QCoreApplication::instance()))
        dialogue_ = CreeDialogueModeFonctionnement(*this, Setup().Fenetre);
    if (dialogue_) {
        Essaie([&] { PositionFeuille(dialogue_.data()); });
        Essaie([&] { FeuillePremierPlan(dialogue_.data(), -1); });
    }
    InitSettings();
}

void FrmSetupModeFonctionnement::InitSettings() {
    Procedure p(QStringLiteral("FrmSetupModeFonctionnement:InitSettings"));
    for (int i = 0; i < NombreLignesMode; ++i) {
        LigneMaitre& m = Maitres[size_t(i)];
        const QString section = SectionMaitre(i);
        p.Etape(10, [&] {
            m.ComboNoPipe.DefinitListIndex(
                static_cast<int>(Val(TrimBlancs(Lecture(section, "NoPipe", "0")))));
        });
        p.Etape(20, [&] { m.TexteUDPIPCible.DefinitTexte(TrimBlancs(Lecture(section, "Adresse", {}))); });
        p.Etape(30, [&] { m.TexteUDPPortCible.DefinitTexte(TrimBlancs(Lecture(section, "Port", "110"))); });
        // With no stored key the default "0111" switches loading off and everything else on, the
        // fifth digit coming from the padding in LectureActions.
        const std::array<bool, 5> actions = LectureActions(Lecture(section, "Action", "0111"));
        // The order here is the order of the digits in "Action". It has to match the concatenation
        // in SaveSettings, or the permissions would change places on the next load.
        ControleCase* cases[] = {&m.CheckMaitreCharger, &m.CheckMaitrePlay, &m.CheckMaitreStop,
                                 &m.CheckMaitreBanque, &m.CheckMaitreLockBanque};
        for (size_t k = 0; k < 5; ++k)
            p.Etape(40, [&] { cases[k]->DefinitValeur(actions[k] ? 1 : 0); });
    }
    for (int i = 0; i < NombreLignesMode; ++i) {
        LigneEsclave& e = Esclaves[size_t(i)];
        const QString section = SectionEsclave(i);
        // The listening address is this station's own and is not read from the settings;
        // SaveSettings does not write it either.
        p.Etape(50, [&] { e.TexteUDPIPSource.DefinitTexte(AdresseLocale()); });
        p.Etape(60, [&] { e.TexteUDPPortSource.DefinitTexte(TrimBlancs(Lecture(section, "Port", "110"))); });
        p.Etape(70, [&] { e.TexteMaitres.DefinitTexte(TrimBlancs(Lecture(section, "Maitres", {}))); });
        // The box is set after the other fields because CheckReseau_Click binds with the address
        // and port that stand in the row at that moment, and logs its masters.
        p.Etape(80, [&] {
            e.CheckReseau.DefinitValeur(static_cast<int>(Val(Lecture(section, "Activer", "0"))));
        });
        // Nothing on a slave names its master by itself: a listener without masters refuses everything.
        if (e.CheckReseau.Cochee() && AdressesMaitres(e.TexteMaitres.Texte()).isEmpty())
            Trace(
                QStringLiteral("Warning: UDP: Slave pipe %1 listens but names no master (key \"Maitres\" of "
                               "[%2]): every datagram is refused")
                    .arg(QString::number(i), section),
                true);
    }
    // Lowered last: filling the controls can run the same callbacks as a user's edit, and loading
    // must not count as a change to be saved.
    ModeFonctionnementModifie = false;
}

void FrmSetupModeFonctionnement::SaveSettings() {
    Procedure p(QStringLiteral("FrmSetupModeFonctionnement:SaveSettings"));
    // The keys of all rows are gathered first and handed over as one batch, so the file is not
    // written key by key.
    const QString fichier = NomFichierSettings();
    EcrituresAttendues attente(fichier);
    QList<CleIni> cles;
    // Writes the same "1" and "0" that LectureActions reads. Load off with the other four boxes on
    // is stored as "01111".
    auto bit = [](const ControleCase& c) { return c.Cochee() ? QStringLiteral("1") : QStringLiteral("0"); };
    for (int i = 0; i < NombreLignesMode; ++i) {
        const LigneMaitre& m = Maitres[size_t(i)];
        const QString section = SectionMaitre(i);
        cles << CleIni{section, "NoPipe", QString::number(m.ComboNoPipe.ListIndex())}
             << CleIni{section, "Adresse", m.TexteUDPIPCible.Texte()}
             << CleIni{section, "Port", m.TexteUDPPortCible.Texte()}
             << CleIni{section, "Action",
                       bit(m.CheckMaitreCharger) + bit(m.CheckMaitrePlay) + bit(m.CheckMaitreStop) +
                           bit(m.CheckMaitreBanque) + bit(m.CheckMaitreLockBanque)};
    }
    for (int i = 0; i < NombreLignesMode; ++i) {
        const LigneEsclave& e = Esclaves[size_t(i)];
        const QString section = SectionEsclave(i);
        cles << CleIni{section, "Activer", bit(e.CheckReseau)}
             << CleIni{section, "Port", e.TexteUDPPortSource.Texte()}
             << CleIni{section, "Maitres", e.TexteMaitres.Texte()};
    }
    // Lowered before the wait for the disk: a change made meanwhile raises it again.
    ModeFonctionnementModifie = false;
    // The batch's result is kept rather than tested at once, so the wait below takes place even
    // when the batch reports a failure.
    const bool lot = EcritureIniLot(fichier, cles);
    // Said when the disk refused them, not when they were handed to the writer.
    if (!attente.Attend() || !lot)
        p.Signale(10, NumErreur::ErreurES, QStringLiteral("settings not all written"));
}

void FrmSetupModeFonctionnement::Form_Unload() {
    Procedure p(QStringLiteral("FrmSetupModeFonctionnement:Form_Unload"));
    if (ModeFonctionnementModifie) {
        // Stays 0 if the question cannot be shown. Nothing is saved then, as only an explicit yes
        // leads to SaveSettings.
        int reponse = 0;
        const bool pose = p.Etape(10, [&] {
            reponse = MessageBoiteSimple(QString::fromUtf8("Voulez-vous enregistrer les données ?"),
                                         BoutonsMsg::OuiNon | BoutonsMsg::Question, Caption());
        });
        if (pose && reponse == ReponseMsg::Oui) SaveSettings();
    }
    // Lowered whatever the answer, so that a refused save is not asked about again at the next
    // unload.
    ModeFonctionnementModifie = false;
    if (dialogue_) p.Etape(20, [&] { PositionFeuilleSauvegarde(dialogue_.data()); });
    LibereEcouteurs();
}

void FrmSetupModeFonctionnement::Affiche(int onglet) {
    // Covers the cases where Form_Load made no dialog or where it no longer exists. The controls
    // belong to this form and not to the dialog, so their values are there already.
    if (!dialogue_) {
        dialogue_ = CreeDialogueModeFonctionnement(*this, Setup().Fenetre);
        Essaie([&] { PositionFeuille(dialogue_.data()); });
    }
    MontreDialogueModeFonctionnement(dialogue_.data(), onglet, Setup().Fenetre);
}

// Address and port are locked while the box is ticked, because a change would not reach a socket
// that is already bound. The masters stay editable, since Recoit reads them again for each
// datagram.
void FrmSetupModeFonctionnement::Boites(int index, bool modifiables) {
    Esclaves[size_t(index)].TexteUDPIPSource.DefinitActive(modifiables);
    Esclaves[size_t(index)].TexteUDPPortSource.DefinitActive(modifiables);
}

void FrmSetupModeFonctionnement::CheckReseau_Click(int index) {
    Procedure p(QStringLiteral("FrmSetupModeFonctionnement:CheckReseau_Click"));
    if (index < 0 || index >= NombreLignesMode) return;
    LigneEsclave& e = Esclaves[size_t(index)];
    sockets::Winsock& s = SocketUDP[size_t(index)];
    // Lowered before anything is tried and raised only once Bind has succeeded. SocketUDP_Error
    // relies on it to know whether there was a listener to restore.
    ecoute_[size_t(index)] = false;
    if (e.CheckReseau.Cochee()) {
        const QString adresse = e.TexteUDPIPSource.Texte();
        const QString port = e.TexteUDPPortSource.Texte();
        const auto erreur = Essaie([&] {
            // The socket may still be bound from an earlier click or have been used for sending by
            // the master row of the same number, so it is closed before it is bound.
            s.Close();
            s.Bind(LecturePort(port), adresse);
        });
        if (!erreur) {
            ecoute_[size_t(index)] = true;
            // Logs the addresses as they were understood, not the text typed. An entry that
            // AdressesMaitres dropped is therefore missing from the line, and "nobody" means that
            // each datagram will be refused.
            QStringList maitres;
            for (const QHostAddress& a : AdressesMaitres(e.TexteMaitres.Texte()))
                maitres << a.toString();
            Trace(
                QStringLiteral("UDP: Slave pipe %1 listens on %2:%3 |Masters: %4")
                    .arg(QString::number(index), adresse, port,
                         maitres.isEmpty() ? QStringLiteral("nobody") : maitres.join(QStringLiteral(", "))));
        } else if (erreur->Numero() == sockets::ErreurWinsock::AdresseIndisponible)
            Trace(QStringLiteral("Err: Address not available: %1:%2 |Idx: %3 "
                                 "|FrmSetupModeFonctionnement:CheckReseau_Click")
                      .arg(adresse, port, QString::number(index)),
                  true);
        else
            p.Signale(20, *erreur);
        // Also reached after a failed bind, since the box is still ticked. Unticking it frees the
        // two fields for correction.
        Boites(index, false);
    } else {
        p.Etape(30, [&] { s.Close(); });
        Boites(index, true);
    }
    Modifie();
}

// Called by SocketUDP_Error once the flag is lowered and the socket closed. It binds again with
// the row's current address and port but leaves the box and the fields alone, so the settings are
// not marked as modified.
void FrmSetupModeFonctionnement::Relie(int index) {
    const LigneEsclave& e = Esclaves[size_t(index)];
    const QString place = e.TexteUDPIPSource.Texte() + u':' + e.TexteUDPPortSource.Texte();
    sockets::Winsock& s = SocketUDP[size_t(index)];
    if (const auto erreur = Essaie([&] {
            s.Close();
            s.Bind(LecturePort(e.TexteUDPPortSource.Texte()), e.TexteUDPIPSource.Texte());
        })) {
        TraceLogEncadre(
            -1, -1, -1,
            QStringLiteral("Err: Slave pipe %1 cannot listen again on %2: Err: %3: %4")
                .arg(QString::number(index), place, QString::number(erreur->Numero()), erreur->Description()),
            QStringLiteral("="), true);
        // ecoute_ stays false here, so a further error on this socket does not start another
        // attempt and the two methods cannot chase each other. A new click on the box binds
        // afresh.
        return;
    }
    ecoute_[size_t(index)] = true;
    Trace(QStringLiteral("UDP: Slave pipe %1 listens again on %2").arg(QString::number(index), place));
}

void FrmSetupModeFonctionnement::SocketUDP_DataArrival(int index) {
    Procedure p(QStringLiteral("FrmSetupModeFonctionnement:SocketUDP_DataArrival"));
    pertes_.Releve();
    sockets::Winsock& s = SocketUDP.at(size_t(index));
    QString texte;
    // If the read fails, the text stays empty and Recoit returns at its first test.
    p.Etape(10, [&] { s.GetData(texte); });
    Recoit(index, texte, s.RemoteHostIP(), s.RemotePort());
}

void FrmSetupModeFonctionnement::Recoit(int index, const QString& texte, const QString& adresse, int port) {
    Procedure p(QStringLiteral("FrmSetupModeFonctionnement:Recoit"), Procedure::Trace::Aucune);
    if (TrimBlancs(texte).isEmpty()) return;
    LigneEsclave& e = Esclaves.at(size_t(index));
    const QString expediteur = adresse + u':' + QString::number(port);
    // Checked first: a datagram from anyone but the row's masters is never shown, logged as received
    // or interpreted.
    const QList<QHostAddress> maitres = AdressesMaitres(e.TexteMaitres.Texte());
    // The list is read from the field for each datagram, so an edit of the masters counts from the
    // next one. With an empty list no sender matches and everything is refused.
    if (!maitres.contains(sockets::AdresseSimple(QHostAddress(adresse)))) {
        JournaliseRefus(QStringLiteral("slave pipe %1").arg(index), expediteur, texte);
        return;
    }
    // Every line this datagram causes counts against its master (lignes_expediteur.h).
    const PorteeExpediteur portee(adresse, texte);
    p.Etape(20, [&] { e.TexteUDPDonneeRecues.DefinitTexte(texte); });
    Trace(QStringLiteral("UDP: Receive Slave <-- Master <From:") + expediteur + u'>' + TexteEchappe(texte));
    // A station does not obey its own datagrams.
    if (adresse == AdresseLocale()) return;
    // A datagram from a master is shown and logged even when the row is unticked, but it goes no
    // further than that.
    if (!e.CheckReseau.Cochee()) return;
    Cede();
    // Passes on the masters this datagram was checked against, taken from the list above and not
    // from the field, which may have been edited since.
    QStringList pairs;
    for (const QHostAddress& a : maitres)
        pairs << a.toString();
    // The command is not carried out here. It goes to the row's mailbox together with its sender
    // and the accepted masters.
    p.Etape(70, [&] { DeposeArriveeUDP(index, ArriveeUDP{texte, expediteur, pairs}); });
}

void FrmSetupModeFonctionnement::SocketUDP_Error(int index, int32_t numero, const QString& description) {
    Procedure p(QStringLiteral("FrmSetupModeFonctionnement:SocketUDP_Error"));
    p.Etape(10, [&] {
        TraceLogEncadre(-1, -1, -1,
                        QStringLiteral("Err: socket # %1: Err: %2 %3")
                            .arg(QString::number(index), QString::number(numero), description),
                        QStringLiteral("="), false);
    });
    // Remembered before the flag is lowered, because the decision below depends on it. The socket
    // also sends for the master row of the same number, and an error there must not make a row
    // listen that was not listening before.
    const bool ecoutait = ecoute_.at(size_t(index));
    ecoute_[size_t(index)] = false;
    p.Etape(20, [&] { SocketUDP[size_t(index)].Close(); });
    // A ticked "Activer" never hides a deaf listener: the row listens again.
    if (ecoutait && Esclaves[size_t(index)].CheckReseau.Cochee()) Relie(index);
}

void FrmSetupModeFonctionnement::LibereEcouteurs() {
    for (int i = 0; i < NombreLignesMode; ++i) {
        // Lowered before the close, so that an error raised by closing cannot make SocketUDP_Error
        // bind the row again. Each close is tried on its own, so one failure does not leave the
        // later sockets open.
        ecoute_[size_t(i)] = false;
        Essaie([&] { SocketUDP[size_t(i)].Close(); });
    }
}

int FrmSetupModeFonctionnement::EsclavePropre(const LigneMaitre& m) const {
    for (int k = 0; k < NombreLignesMode; ++k) {
        const LigneEsclave& e = Esclaves[size_t(k)];
        // Address and port are compared as text, exactly as they stand in the fields. The first
        // ticked row that matches wins, and -1 tells the caller to send through the socket
        // instead.
        if (e.CheckReseau.Cochee() && e.TexteUDPIPSource.Texte() == m.TexteUDPIPCible.Texte() &&
            e.TexteUDPPortSource.Texte() == m.TexteUDPPortCible.Texte())
            return k;
    }
    return -1;
}

// Rewrites the cart name in a message for a slave pipe on this same station. The cart meant is the
// one at the same distance from the start of its pipe as the master cart is from the start of its
// own. A filled refus means that nothing may be delivered; the text returned with it is the
// untranslated one.
QString FrmSetupModeFonctionnement::Traduit(const QString& texte, int cartouche, int pipe, int esclave,
                                            QString& refus) const {
    refus.clear();
    const TableurCartouches& t = Tableur();
    const QString slave = QStringLiteral("slave pipe %1 ").arg(esclave);
    // Carried out on the master cart itself, the action would be mirrored onto it again, without end.
    if (esclave == pipe) {
        refus = slave + QStringLiteral("is the master's own pipe");
        return texte;
    }
    const int r0 = PremiereLignePipe(pipe);
    const int s0 = PremiereLignePipe(esclave);
    if (s0 == 0) {
        refus = slave + QStringLiteral("has no cart");
        return texte;
    }
    // Without a first row for the master's pipe there is no distance to compute. The text goes
    // back unchanged and refus stays empty, so the caller still delivers it.
    if (r0 == 0) return texte;
    // With the master pipe starting at row 1, the slave pipe at row 13 and the master cart at row
    // 5, the target is row 13 + 5 - 1 = 17.
    const int ligne = s0 + TableurCartouches::Ligne(cartouche) - r0;
    // Never a cart of another pipe: a slave pipe shorter than the master cart's position has no cart.
    if (ligne >= t.Rows() || ligne > TableurCartouches::NombreCartouches ||
        t.TextMatrix(ligne, ColCart::Pipe) != QString::number(esclave)) {
        refus = slave + QStringLiteral("has no cart at the position of ") +
                Tuile(cartouche).LabelIdCartouche.Caption;
        return texte;
    }
    // The letter comes from the slave cart's wall column and the number from the master cart's
    // wall row: column 3 and row 5 give "C5".
    const int colonne = static_cast<int>(t.Nombre(ligne, ColCart::ColonneMur));
    const QString nouvel =
        QChar(u'A' + colonne - 1) +
        QString::number(static_cast<int>(t.Nombre(TableurCartouches::Ligne(cartouche), ColCart::LigneMur)));
    QString resultat = texte;
    // The closing ">" is part of the text looked for, so "A1" is not found inside "A10". The other
    // items, such as the song, stay as they are.
    return resultat.replace(BalisesUDP::Cart + Tuile(cartouche).LabelIdCartouche.Caption + u'>',
                            BalisesUDP::Cart + nouvel + u'>', Qt::CaseSensitive);
}

void FrmSetupModeFonctionnement::GestionMaitreEsclave(int cartouche, const QString& action, int16_t banque) {
    Procedure p(QStringLiteral("FrmMain:GestionMaitreEsclave"));
    if (ApplicationEnFermeture) return;
    // The carts loaded at start-up and those reloaded by a bank change are not mirrored one by one: the
    // bank change goes out once, as its "Change".
    if (!DemarrageTermine || Mur::ChargementBanqueEnCours) return;
    if (cartouche < 0 || cartouche >= TableurCartouches::NombreCartouches) return;
    const int pipe = static_cast<int>(Tableur().Nombre(TableurCartouches::Ligne(cartouche), ColCart::Pipe));
    // The pipe number comes from the table, so it is checked before it is used as an index. Only a
    // pipe whose mode list stands at index 1 sends anything.
    if (pipe < 0 || pipe >= static_cast<int>(Setup().ComboModeFonctionnement.size()) ||
        Setup().ComboModeFonctionnement[size_t(pipe)].ListIndex() != 1)
        return;
    QString message;
    // The message is built once for all rows. If that fails, no row receives anything.
    if (!p.Etape(50, [&] { message = MessageAction(cartouche, action, banque); })) return;
    // Several master rows can serve the same pipe. The log takes only the first text that goes
    // out, not one line per target.
    bool journalise = false;
    auto journal = [&](const QString& texte) {
        if (journalise) return;
        journalise = true;
        TraceLog(-1, static_cast<int16_t>(pipe), -1, QStringLiteral("UDP: Send Master --> Slave: ") + texte,
                 false, true);
    };
    for (int i = 0; i < NombreLignesMode; ++i) {
        const LigneMaitre& m = Maitres[size_t(i)];
        if (m.ComboNoPipe.ListIndex() != pipe) continue;
        if (TrimBlancs(m.TexteUDPIPCible.Texte()).isEmpty() ||
            TrimBlancs(m.TexteUDPPortCible.Texte()).isEmpty())
            continue;
        // Each row decides for itself: an action can be admitted for one slave station and held
        // back from another. No box at all means that the word is not sent.
        const ControleCase* porte = Porte(m, action);
        if (!porte || !porte->Cochee()) continue;
        QString texte = message;
        // Only a call without a bank, marked by -1, takes the local route. A bank change to this
        // computer's own address goes through the socket like any other.
        if (banque == -1 && m.TexteUDPIPCible.Texte() == AdresseLocale()) {
            const int k = EsclavePropre(m);
            if (k >= 0) {
                QString refus;
                texte = Traduit(message, cartouche, pipe, k, refus);
                if (!refus.isEmpty()) {
                    Trace(QStringLiteral("UDP: Master row %1: %2: nothing sent")
                              .arg(QString::number(i), refus));
                    continue;
                }
                journal(texte);
                // The listener drops this computer's own datagrams: the text goes to the slave row's
                // mailbox behind the current handler, after what this handler still sends.
                const QString expediteur = AdresseLocale() + u':' + m.TexteUDPPortCible.Texte();
                // A queued call runs once control is back in the event loop, so the lambda holds
                // its own copies of the text and sender. Qt drops the call if the form is
                // destroyed first.
                QMetaObject::invokeMethod(
                    this,
                    [this, k, texte, expediteur] {
                        // Tested again because the box may have been unticked between the queuing
                        // and this call.
                        if (!Esclaves[size_t(k)].CheckReseau.Cochee()) return;
                        Esclaves[size_t(k)].TexteUDPDonneeRecues.DefinitTexte(texte);
                        DeposeArriveeUDP(k, ArriveeUDP{texte, expediteur, {}});
                    },
                    Qt::QueuedConnection);
                continue;
            }
        }
        p.Etape(60, [&] {
            // Sends from the socket that slave row i listens on. If that row is bound, its port is
            // the source port the other station sees.
            Frm_MainBis::EnvoiWinsock(SocketUDP[size_t(i)], m.TexteUDPIPCible.Texte(),
                                      LecturePort(m.TexteUDPPortCible.Texte()), texte);
        });
        journal(texte);
    }
}

void CommandPlanningTestUDP_Click() {
    Procedure p(QStringLiteral("FrmSetup:CommandPlanningTestUDP_Click"));
    Frm_MainBis* f = FrmMainBis();
    if (!f) return;
    const FrmSetup& s = Setup();
    const QString adresse = AdresseLocale();
    const QString message = MessageTest(adresse);
    sockets::Winsock& socket = f->SocketUDPPlanning;
    // Port 0 asks the system for any free port. A socket that is already open keeps its port: the
    // number is read before Close, and Bind then takes it again.
    if (socket.State() != sockets::EtatSocket::Ouvert) socket.DefinitLocalPort(0);
    const int portLocal = socket.LocalPort();
    if (const auto e = Essaie([&] {
            socket.Close();
            socket.Bind(portLocal, adresse);
        })) {
        if (e->Numero() == sockets::ErreurWinsock::AdresseIndisponible)
            Trace(QStringLiteral("Err: Address not available: %1:%2 |FrmSetup:CommandPlanningTestUDP_Click")
                      .arg(adresse, QString::number(portLocal)),
                  true);
        else
            p.Signale(20, *e);
    }
    for (int i = 0; i < 8; ++i) {
        // The start time is taken once, before the first target is examined, so it is set even
        // when the first row is blank.
        if (i == 0) TickEnvoiTestPlanning = GetTickCount64();
        const QString cible = s.TexteUDPIPCibleAvertir[size_t(i)].Texte();
        const QString port = s.TexteUDPPortCibleAvertir[size_t(i)].Texte();
        // A row lacking its address or its port is skipped. Each remaining target is sent in a
        // step of its own, so a failure at one does not keep the later ones from being probed.
        if (TrimBlancs(cible).isEmpty() || TrimBlancs(port).isEmpty()) continue;
        p.Etape(40, [&] { Frm_MainBis::EnvoiWinsock(socket, cible, LecturePort(port), message); });
    }
}
