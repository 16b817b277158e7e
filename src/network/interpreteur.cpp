#include "network/interpreteur.h"

#include "carts/boite_code_cartouche.h"
#include "carts/mise_a_jour_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/erreurs.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "network/boites_arrivee.h"
#include "network/liens_udp.h"
#include "network/messages_udp.h"
#include "network/voisins_reseau.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "state_machine/commandes_start_stop.h"
#include "wall/banques_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/spectre_cartouche.h"

namespace {

const QString Nom = QStringLiteral("FrmSetup:LabelDataArrivalUDP_Change");
// The import's mark in a loading mailbox: a cart without a catalogue song, whose sound a file chooser
// would ask for. A remote Load never brings an outside sound in.
const QString CodeExterieur = QStringLiteral("xxxxxxxx");

CommandesReseau*& Installees() {
    static CommandesReseau* commandes = nullptr;
    return commandes;
}

// A step that carries out the sender's command: every line of the message is written (the per-sender
// bound is for what a peer makes the program write without a command carried out).
template <typename F> bool Obeit(Procedure& p, int etape, F&& f) {
    CommandeExpediteurExecutee();
    return p.Etape(etape, std::forward<F>(f));
}

void Trace(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

bool Egal(const QString& mot, const char* attendu) {
    return mot.compare(QLatin1String(attendu), Qt::CaseInsensitive) == 0;
}

bool Blanc(const QString& texte) {
    return TrimBlancs(texte).isEmpty();
}

// A whole number as the old runtime converted it: rounded half to even, an overflow raised.
int16_t EntierCourt(double valeur) {
    const double arrondi = ArrondiPair(valeur);
    if (arrondi < -32768 || arrondi > 32767) throw ErreurVB(NumErreur::Debordement);
    return static_cast<int16_t>(arrondi);
}

bool BanqueVerrouillee() {
    return BanqueCourante >= 0 && BanqueCourante < static_cast<int16_t>(VerrousBanques.size()) &&
           VerrousBanques[static_cast<size_t>(BanqueCourante)];
}

// The cart that a cart text names: the column is the first character's code minus 64, the line the
// second character alone; the first row of the cart table at that place. A letter below "A" or a line
// 0 names no cart (rows not laid out yet read 0 there).
int16_t TrouveCartouche(const QString& texte) {
    const int colonne = texte.at(0).unicode() - 64;
    const double ligne = Val(texte.mid(1, 1));
    if (colonne < 1 || ligne < 1) return -1;
    const TableurCartouches& t = Tableur();
    for (int l = 1; l < t.Rows() && l <= TableurCartouches::NombreCartouches; ++l)
        if (t.Nombre(l, ColCart::ColonneMur) == colonne && t.Nombre(l, ColCart::LigneMur) == ligne)
            return static_cast<int16_t>(l - 1);
    return -1;
}

struct Message {
    int boite;
    ArriveeUDP arrivee;
    QString action;
    int16_t cartouche = -1;
    int16_t banque = -1;
};

void Web(Procedure& p, const Message& m) {
    Trace(QStringLiteral("UDP: Cart:Web"));
    CommandesReseau& c = Commandes();
    if (Egal(m.action, "Play")) {
        Obeit(p, 61, [&] {
            const QString flux = ExtraireBalise(m.arrivee.texte, BalisesUDP::Flux);
            if (!Blanc(flux) && Val(flux) - 1 >= 0) c.ChoisitFluxWeb(EntierCourt(Val(flux) - 1));
        });
        Obeit(p, 62, [&] { c.GestionBtn(0, 19); });
    } else if (Egal(m.action, "Stop")) {
        Obeit(p, 63, [&] { c.GestionBtn(0, 23); });
    }
}

void Charge(Procedure& p, const Message& m) {
    if (m.cartouche < 0) return;
    if (BanqueVerrouillee()) {
        Trace(QStringLiteral("UDP: Bank locked: Load refused"));
        return;
    }
    const QString code = Cadrer(ExtraireBalise(m.arrivee.texte, BalisesUDP::Song), {}, 8);
    if (code == CodeExterieur) {
        Trace(QStringLiteral("UDP: Load of an outside sound refused"));
        return;
    }
    CommandesReseau& c = Commandes();
    Obeit(p, 81, [&] {
        // An empty cart whose mailbox still holds this code (its load failed, the catalogue's server
        // away) takes it again only through a change of text: "*", which does nothing, goes first, so
        // that a Load repeated once the catalogue answers is carried out.
        if (!Blanc(code) && Cadrer(::LabelCartoucheCode(m.cartouche), {}, 8) == code)
            c.EcritLabelCartoucheCode(m.cartouche, QStringLiteral("*"));
        c.EcritLabelCartoucheCode(m.cartouche, code);
    });
    Obeit(p, 82, [&] { c.AfficherSpectreSpecifique(m.cartouche, true); });
}

void Change(Procedure& p, const Message& m) {
    if (m.banque < 0) {
        Trace(QStringLiteral("UDP: Change without a bank: nothing done"));
        return;
    }
    bool enJeu = true;
    if (!p.Etape(85, [&] { enJeu = CartoucheEnJeu(); })) return;
    if (enJeu) {
        Trace(QStringLiteral("UDP: Change refused: a cart is playing"));
        return;
    }
    Obeit(p, 89, [&] { Commandes().DefinitIndexListeBanques(m.banque); });
}

// Step 8: the action on the cart (or the bank alone), by the cart's state.
void Action(Procedure& p, const Message& m) {
    double etat = 0;
    p.Etape(80, [&] { etat = Tableur().Nombre(m.cartouche + 1, ColCart::Etat); });
    CommandesReseau& c = Commandes();
    const int16_t n = m.cartouche;
    const QString& a = m.action;
    const bool charge = etat == 1 || etat == 4;
    if (Egal(a, "Load")) {
        if (etat == 0)
            Charge(p, m);
        else
            Trace(QStringLiteral("UDP: Cart no free"));
    } else if (Egal(a, "Lock")) {
        if (charge)
            Obeit(p, 83, [&] { c.ArmeSansDemarrer(n); });
        else
            Trace(QStringLiteral("UDP: Cart not loaded"));
    } else if (Egal(a, "Play")) {
        if (charge || etat == 2)
            Obeit(p, 84, [&] { c.ClickBtnPlayGris(n, 0, -1, 0, -1); });
        else if (etat == 3)
            Trace(QStringLiteral("UDP: Cart already playing"));
        else if (etat == 0)
            Trace(QStringLiteral("UDP: Cart empty"));
        else
            Trace(QStringLiteral("UDP: Cart not locked"));
    } else if (Egal(a, "Stop")) {
        if (etat == 3)
            Obeit(p, 86, [&] { c.ClickBtnPlayJaune(n, -1); });
        else
            Trace(QStringLiteral("UDP: Cart not On Air"));
    } else if (Egal(a, "UnLock")) {
        if (etat == 2)
            Obeit(p, 87, [&] { c.ClickBtnPlayGris(n, -1, -1, 0, 0); });
        else
            Trace(QStringLiteral("UDP: Cart not locked"));
    } else if (Egal(a, "UnLoad")) {
        if (!charge)
            Trace(QStringLiteral("UDP: Cart not loaded"));
        else if (BanqueVerrouillee())
            Trace(QStringLiteral("UDP: Bank locked: UnLoad refused"));
        else
            Obeit(p, 88, [&] { c.GestionBtn(n, 8); });
    } else if (Egal(a, "Change")) {
        Change(p, m);
    } else if (!Egal(a, "LockBnk")) {
        Trace(QStringLiteral("UDP: Unknow action: '") + TexteEchappe(a) + u'\'');
    }
}

// Step 9: the wall's size, on the link the request came in by. The link's own text is left as it is.
void Configuration(Procedure& p, int lien) {
    const FrmSetup& s = Setup();
    for (const QString& reponse :
         MessagesConfiguration(s.ComboNbTranches.Texte(), s.ComboNbCartouchesParTranche.Texte()))
        Obeit(p, 90, [&] { EnvoiTexteUDP(lien, reponse, false); });
}

// Step 10: the notices.
void Information(Procedure& p, const Message& m) {
    const QString& texte = m.arrivee.texte;
    const QString mot = ExtraireBalise(texte, BalisesUDP::Info);
    if (Blanc(mot)) return;
    const QString motLog = QStringLiteral("UDP: Info: '") + TexteEchappe(mot) + u'\'';
    if (Egal(mot, "Converted") || Egal(mot, "Recorded") || Egal(mot, "Updated") || Egal(mot, "Changed")) {
        const QString morceau = ExtraireBalise(texte, BalisesUDP::Song);
        if (Blanc(morceau)) return;
        Trace(motLog + QStringLiteral(" update todo for song ") + TexteEchappe(morceau));
        Obeit(p, 101, [&] { Commandes().EcritLabelCodeMorceauAMettreAJour(morceau); });
        Trace(motLog + QStringLiteral(" update done"));
    } else if (Egal(mot, "Keyboard")) {
        const QString touches = ExtraireBalise(texte, BalisesUDP::Keys);
        if (Blanc(touches)) return;
        Trace(motLog + QStringLiteral(" Keys: ") + TexteEchappe(touches));
        Obeit(p, 102,
              [&] { Commandes().RejoueClavierReseau(touches, m.arrivee.expediteur, m.arrivee.pairs); });
    } else if (!Egal(mot, "Test")) {
        Trace(QStringLiteral("UDP: Unknow info: '") + TexteEchappe(mot) + u'\'');
    }
}

// Steps 4 to 10 on one message.
void Interprete(Procedure& p, Message& m) {
    const QString& texte = m.arrivee.texte;
    m.action = ExtraireBalise(texte, BalisesUDP::Do);
    if (Blanc(m.action)) {
        Information(p, m);
        return;
    }
    const QString carte = ExtraireBalise(texte, BalisesUDP::Cart);
    if (!Blanc(carte)) {
        if (Egal(carte, "Web"))
            Web(p, m);
        else
            p.Etape(60, [&] { m.cartouche = TrouveCartouche(carte); });
    }
    if (InStrTexte(texte, BalisesUDP::Bank) > 0)
        p.Etape(70, [&] { m.banque = EntierCourt(Val(ExtraireBalise(texte, BalisesUDP::Bank))); });
    if (m.cartouche >= 0 || m.banque >= 0)
        Action(p, m);
    else if (Egal(m.action, "SendCfg"))
        Configuration(p, m.boite);
}

} // namespace

void CommandesReseau::ClickBtnPlayGris(int16_t NoCartouche, int16_t ForcerUnLock, int16_t NoStream,
                                       int16_t TestCtrlDown, int16_t ForcerPlay) {
    Machine::ClickBtnPlayGris(NoCartouche, ForcerUnLock, NoStream, TestCtrlDown, ForcerPlay);
}

void CommandesReseau::ArmeSansDemarrer(int16_t NoCartouche) {
    Machine::ArmeSansDemarrer(NoCartouche);
}

void CommandesReseau::ClickBtnPlayJaune(int16_t NoCartouche, int16_t ForcerStop) {
    Machine::ClickBtnPlayJaune(NoCartouche, ForcerStop);
}

void CommandesReseau::GestionBtn(int16_t NoCartouche, int16_t code) {
    GestionBtnMur(NoCartouche, code);
}

void CommandesReseau::AfficherSpectreSpecifique(int16_t NoCartouche, bool Sens) {
    Mur::AfficherSpectreSpecifique(NoCartouche, Sens);
}

void CommandesReseau::EcritLabelCartoucheCode(int16_t NoCartouche, const QString& code) {
    ::EcritLabelCartoucheCode(NoCartouche, code);
}

void CommandesReseau::EcritLabelCodeMorceauAMettreAJour(const QString& code) {
    ::EcritLabelCodeMorceauAMettreAJour(code);
}

void CommandesReseau::DefinitIndexListeBanques(int16_t banque) {
    Voisin<ListesFenetrePrincipale>().ComboBanque().DefinitListIndex(banque);
}

void CommandesReseau::ChoisitFluxWeb(int index) {
    Voisin<ListesFenetrePrincipale>().ComboFluxWeb().DefinitListIndex(index);
}

bool CommandesReseau::RejoueClavierReseau(const QString& touches, const QString& expediteur,
                                          const QStringList& pairs) {
    return Voisin<FenetreReseau>().RejoueClavierReseau(touches, expediteur, pairs);
}

CommandesReseau& Commandes() {
    static CommandesReseau programme;
    return Installees() ? *Installees() : programme;
}

void InstalleCommandesReseau(CommandesReseau* commandes) {
    Installees() = commandes;
}

void LabelDataArrivalUDP_Change(int index) {
    if (LectureUDPEnCours) return;
    LectureUDPEnCours = true;
    {
        // A remote command is no operator's click: a box it meets must not wait for one.
        SansOperateur distant;
        Message m{index, LabelDataArrivalUDP(index).Contenu(), {}, -1, -1};
        // What the command logs, its errors included, is its sender's (a queued datagram runs after
        // its receipt, outside the receiver's scope).
        const PorteeExpediteur portee(m.arrivee.expediteur, m.arrivee.texte);
        Procedure p(Nom);
        if (!Blanc(m.arrivee.texte)) {
            Trace(QStringLiteral("UDP: Receipt: ") + TexteEchappe(m.arrivee.texte));
            // Whatever fails inside is reported and the run still ends here, so the flag never stays
            // raised.
            p.Etape(50, [&] { Interprete(p, m); });
            p.Etape(110, [&] { LabelDataArrivalUDP(index).Ecrit(ArriveeUDP{}); });
        }
    }
    LectureUDPEnCours = false;
    RelanceFileArrivees();
}
