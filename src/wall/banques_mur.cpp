#include "wall/banques_mur.h"

#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/import_exterieur.h"
#include "carts/remplissage_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/annonces_btr.h"
#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/memo_fichiers.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "state_machine/machine_etats.h"
#include "wall/appels_interaction.h"
#include "wall/gestion_boutons.h"
#include "wall/niveaux_cartouches.h"
#include "wall/retenue_tuiles.h"
#include "wall/tuile_cartouche.h"

using namespace Mur;

namespace {

const QString Nom = QStringLiteral("FrmMain:ComboBanque_Click");
const QString CodeExterieur = QStringLiteral("xxxxxxxx");
constexpr int16_t FichierCles = 29;
bool changementEnCours = false;

QString Cellule(int index, int colonne) {
    return Tableur().TextMatrix(TableurCartouches::Ligne(index), colonne);
}
void Cellule(int index, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(index), colonne, texte);
}

void Refuse() {
    FeuillesPremierPlan(-1);
    MessageBoiteSimple(QStringLiteral("Cartouche en cours de jeu: Impossible de changer de banque"),
                       BoutonsMsg::Exclamation | BoutonsMsg::PremierPlan, CaptionFenetrePrincipale);
    FeuillesPremierPlan(0);
    Voisin<FrmMainMur>().DefinitIndexListeBanques(BanqueCourante);
}

// Empties the cart, running the unload even when it was empty already.
void RemetAZero(int index) {
    if (LabelCartoucheCode(index).isEmpty()) EcritLabelCartoucheCode(index, QStringLiteral("*"));
    EcritLabelCartoucheCode(index, QString());
}

void OptionBanque(int index, ControleTuile TuileCartouche::*label, int colonne, bool active,
                  bool viderSiInactive = true) {
    (Tuile(index).*label).ForeColor = active ? CouleurOptionActive() : CouleurOptionInactive();
    if (active)
        Cellule(index, colonne, QStringLiteral("1"));
    else if (viderSiInactive)
        Cellule(index, colonne, QString());
}

struct Entree {
    QString code, options;
    int16_t banque;
    int ligne, colonne;
};
// What the position's read gives: nothing for it (no entry, another position's entry below the
// position's last key, a failed read), a key beyond the position (the cart is reset), or its entry.
enum class Lecture { Rien, Reinitialise, Charge };

double NiveauEntree(const QString& options) {
    const double grandeur = Val(options.mid(6, 4));
    return options.mid(5, 1) == u"-" ? -grandeur : grandeur;
}

void SonExterieur(Procedure& p, int index, const Entree& e) {
    SonExterieurBanque son = LectureSonExterieur(e.banque, e.ligne, e.colonne);
    if (TrimBlancs(son.fichier).isEmpty() || !File_Exist(son.fichier, Nom)) return;
    p.Etape(130, [&] {
        ImportFichierExterieur(static_cast<int16_t>(index), son.fichier, false, son.titre, son.artiste, Nom,
                               false);
    });
    const int pipe = static_cast<int>(Val(Cellule(index, ColCart::Pipe)));
    p.Etape(131, [&] {
        if (Setup().CheckComportement[1].Cochee() && Voisin<AudioCartouches>().TypeSortiePipeAudio(pipe) == 2)
            Voisin<MachineEtats>().ArmeSansDemarrer(static_cast<int16_t>(index));
    });
}

void ChargeEntree(Procedure& p, int index, const Entree& e) {
    const auto on = [&](int position) { return e.options.mid(position - 1, 1) == u"1"; };
    p.Etape(110, [&] { EcritLabelCartoucheCode(index, e.code); });
    p.Etape(111, [&] { Voisin<MurCartouches>().AfficherSpectreSpecifique(index, true); });
    p.Etape(112, [&] {
        OptionBanque(index, &TuileCartouche::LabelEjectCartouche, ColCart::Eject, on(1));
        OptionBanque(index, &TuileCartouche::LabelLoopCartouche, ColCart::Loop, on(2));
        Cellule(index, ColCart::LoopOff, {});
        OptionBanque(index, &TuileCartouche::LabelSoloCartouche, ColCart::Solo, on(3));
        OptionBanque(index, &TuileCartouche::LabelHookCartouche, ColCart::Hook, on(4));
        if (on(4)) Voisin<MurCartouches>().AfficheDureeDeJeuCartouche(index);
        OptionBanque(index, &TuileCartouche::LabelLinkCartouche, ColCart::Link, on(5));
        Cellule(index, ColCart::LinkOn, {});
        Cellule(index, ColCart::TimingAnalyse, {});
    });
    p.Etape(113, [&] {
        const double niveau = NiveauEntree(e.options);
        Tuile(index).PictureLevelBtn.Left =
            static_cast<float>(LeveldB2Pos(static_cast<int16_t>(index), static_cast<float>(niveau)));
        EcritLabelCartoucheLevel(index, TexteNiveau(niveau));
    });
    p.Etape(114, [&] {
        const bool toujoursArmees = Setup().CheckComportement[1].Cochee();
        Tuile(index).LabelAutoArmerCartouche.Enabled = toujoursArmees;
        if (toujoursArmees)
            OptionBanque(index, &TuileCartouche::LabelAutoArmerCartouche, ColCart::Auto, on(11), false);
        Cellule(index, ColCart::CleConducteur, e.options.mid(11, 19));
        OptionBanque(index, &TuileCartouche::LabelIntroCartouche, ColCart::Intro, on(31), false);
    });
    if (e.code == CodeExterieur) SonExterieur(p, index, e);
    SignaleTuileModifiee(index);
    Cede();
}

// The station's and position's part of an entry's key.
QString PrefixeEntree(int banque, int ligne, int colonne) {
    return CleStationBanque() + CleCartoucheBanque(banque, ligne, colonne);
}

// The position's entry of the bank. A failed read leaves the position empty: the record buffer then
// holds another position's entry.
Lecture LitEntree(Procedure& p, Entree& e) {
    const QString prefixe = PrefixeEntree(e.banque, e.ligne, e.colonne);
    const QByteArray fin = VersCp1252(prefixe + QStringLiteral("zzzzzzzz"));
    QString tampon = prefixe + QString(8, QChar(0));
    BTRieve(StationCourante, OperationBTr::LectureSuperieureOuEgale, tampon, 0, FichierCles,
            NoStationBase[static_cast<size_t>(StationCourante)], p.Nom());
    if (AppelBTr.Statut == StatutBTr::FinDeFichier) return Lecture::Rien;
    if (AppelBTr.Statut != StatutBTr::Succes) {
        BTrErreur(StationCourante, FichierCles, tampon);
        return Lecture::Rien;
    }
    const QByteArray lue = VersCp1252(tampon);
    if (lue > fin) return Lecture::Reinitialise;
    for (int i = 0; i < lue.size() && i < fin.size(); ++i)
        if (static_cast<uint8_t>(lue[i]) > static_cast<uint8_t>(fin[i])) return Lecture::Rien;
    const EnregCleMorceau& r = CleMorceauBTr();
    e.code = r.Lit(EnregCleMorceau::CodeMorceau);
    e.options = r.Lit(EnregCleMorceau::OptionsCartouche);
    return Lecture::Charge;
}

// No cart on the position: nothing loaded there, emptied, or a load that failed.
bool PositionVide(int index) {
    return Val(Cellule(index, ColCart::Etat)) == 0;
}

// The bank's positions loaded from its records (only those without a cart: `seulementVides`).
void Recharge(Procedure& p, int16_t banque, bool seulementVides = false) {
    // Every position's entry is read first, then what the carts' loads will read is announced for all of
    // them at once: on a catalogue server the bank's loads then share one round trip, not one each.
    std::vector<std::pair<Entree, Lecture>> entrees;
    QStringList codes;
    // The bank's entries lie together along the key, one a position at most: one read ahead for all.
    AnnonceDepuisBTr(StationCourante, FichierCles, NoStationBase[static_cast<size_t>(StationCourante)], 0,
                     VersCp1252(PrefixeEntree(banque, 0, 0) + QString(8, QChar(0))).toStdString(),
                     NbTranches * NbCartouchesParTranche);
    for (int colonne = 0; colonne < NbTranches; ++colonne)
        for (int ligne = 0; ligne < NbCartouchesParTranche && ligne < 8; ++ligne) {
            Entree e{{}, {}, banque, ligne, colonne};
            Lecture lecture = Lecture::Rien;
            if (!seulementVides || PositionVide(8 * colonne + ligne))
                p.Etape(100, [&] { lecture = LitEntree(p, e); });
            if (lecture == Lecture::Charge && !TrimBlancs(e.code).isEmpty() && TrimBlancs(e.code) != u"*")
                codes << Cadrer(e.code, {}, 8);
            entrees.emplace_back(std::move(e), lecture);
        }
    AnnonceLecturesCartouches(codes);
    auto entree = entrees.cbegin();
    for (int colonne = 0; colonne < NbTranches; ++colonne) {
        for (int ligne = 0; ligne < 8; ++ligne) {
            const int index = 8 * colonne + ligne;
            if (ligne >= NbCartouchesParTranche) {
                if (!seulementVides) p.Etape(90, [&] { RemetAZero(index); });
                continue;
            }
            const auto& [e, lecture] = *entree++;
            // A cart loaded since its entry was read (a load handled during a yield) stays.
            if (seulementVides && !PositionVide(index)) continue;
            // A load that failed left its code in the mailbox, where the entry's would change nothing.
            if (seulementVides && lecture == Lecture::Charge && !LabelCartoucheCode(index).isEmpty())
                p.Etape(102, [&] { EcritLabelCartoucheCode(index, QString()); });
            if (lecture == Lecture::Charge)
                ChargeEntree(p, index, e);
            else if (lecture == Lecture::Reinitialise && !seulementVides)
                p.Etape(101, [&] { RemetAZero(index); });
        }
    }
}

} // namespace

// A cart playing or paused on its stream keeps the wall: emptying it would leave the stream orphaned.
bool CartoucheEnJeu() {
    for (int i = 0; i < NbTuiles; ++i) {
        const QString statut = Cellule(i, ColCart::Statut);
        if (statut == u"13" || statut == u"3" || statut == u"15") return true;
    }
    return false;
}

void ComboBanque_Click() {
    Procedure p(Nom);
    // The settings store refilling the list with the bank labels sets its index: no change then.
    if (ApplicationEnFermeture || MiseAJourListeBanques || ComboBanqueEnMAJ || changementEnCours) return;
    changementEnCours = true;
    // One reading of the list: a change of the list during the reload's yields must not mix two banks.
    const int16_t banque = IndexBanqueListe();
    if (CartoucheEnJeu()) {
        p.Etape(20, [&] { Refuse(); });
    } else {
        // The tiles loaded one by one are painted together once the bank is in, and each file the
        // carts name is looked up once for the whole switch.
        RetenueTuiles retenue;
        PorteeMemoFichiers memo;
        p.Etape(30, [&] {
            EcritureIniDifferee(NomFichierSettings({}), QStringLiteral("Bank"), QStringLiteral("Idx"),
                                QString::number(banque));
        });
        ChargementBanqueEnCours = true;
        for (int i = 0; i < NbTuiles; ++i)
            if (Val(Cellule(i, ColCart::Etat)) == 2)
                p.Etape(50, [&] {
                    const auto ligne = static_cast<int16_t>(TableurCartouches::Ligne(i));
                    int16_t flux = -1;
                    MachineEtats& machine = Voisin<MachineEtats>();
                    machine.GestionArmementCartouche(ligne, -1, flux);
                    // The Wheatstone contacts' mode leaves an armed cart armed: the new bank is no
                    // place for it, so it is disarmed all the same.
                    if (Val(Cellule(i, ColCart::Etat)) == 2)
                        machine.CartoucheDesarmer(ligne, static_cast<int16_t>(i));
                });
        BanqueEnChargement = true;
        for (int i = 0; i < NbTuiles; ++i)
            p.Etape(70, [&] { EcritLabelCartoucheCode(i, QString()); });
        Recharge(p, banque);
        ChargementBanqueEnCours = false;
        BanqueCourante = banque;
        p.Etape(100, [&] {
            Voisin<ReseauCartouches>().GestionMaitreEsclave(0, QStringLiteral("Change"), banque);
        });
        BanqueEnChargement = false;
    }
    changementEnCours = false;
    Voisin<FrmMainMur>().SetFocusOnList();
}

void CompleteBanque() {
    Procedure p(QStringLiteral("FrmMain:CompleteBanque"));
    if (ApplicationEnFermeture || MiseAJourListeBanques || ComboBanqueEnMAJ || changementEnCours) return;
    changementEnCours = true;
    {
        RetenueTuiles retenue;
        PorteeMemoFichiers memo;
        // The entries come from the bank's records: the loads do not store them back.
        ChargementBanqueEnCours = true;
        BanqueEnChargement = true;
        Recharge(p, BanqueCourante, true);
        ChargementBanqueEnCours = false;
        BanqueEnChargement = false;
    }
    changementEnCours = false;
}

void ViderBanque() {
    Procedure p(QStringLiteral("FrmMain:ViderBanque"));
    const int16_t banque = IndexBanqueListe();
    if (banque < 0 || banque >= static_cast<int16_t>(VerrousBanques.size()) || VerrousBanques[banque]) {
        MessageBoiteSimple(QStringLiteral("Banque verrouillée"), BoutonsMsg::Information,
                           CaptionFenetrePrincipale);
        return;
    }
    if (MessageBoiteSimple(QStringLiteral("Voulez-vous vider la banque ?"),
                           BoutonsMsg::OuiNon | BoutonsMsg::Question,
                           CaptionFenetrePrincipale) != ReponseMsg::Oui)
        return;
    for (int i = 0; i < NbTuiles; ++i) {
        const double etat = Val(Cellule(i, ColCart::Etat));
        if (etat == 2)
            p.Etape(30, [&] {
                Voisin<MachineEtats>().CartoucheONAIR_Off(static_cast<int16_t>(i), -1, -1, 0, false, p.Nom());
            });
        if (etat == 1 || etat == 2 || etat == 4) p.Etape(40, [&] { EcritLabelCartoucheCode(i, QString()); });
    }
}

void ReinitialiseBanquesMur() {
    changementEnCours = false;
}
