/*
 * Turns key events into actions on carts, windows, the title search and the cue editor.
 * GestionClavier first copies the event's modifier mask into the shared flags ToucheCtrl,
 * ToucheAlt and ToucheShift, which the matching helpers read. It then tries the fixed shortcuts,
 * the carts' hot keys, the all-carts shortcuts, Space and finally the relay, with KeyCode at 0 and
 * TouchesUtilisees at -1 telling later stages what has been consumed. An Enter that the key-down
 * leaves alone is dealt with by Form_KeyPress. RejoueClavierReseau feeds a received key through
 * the same path once its sender and form have been checked.
 */
#include "main_window/gestion_clavier.h"

#include "accessories/frm_start_box.h"
#include "audio/voisins_carte.h"
#include "carts/frm_detail_donnees.h"
#include "carts/rafraichissement_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "editors/editeur_cue.h"
#include "editors/frm_morceau.h"
#include "foundation/boites_messages.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/menu_log.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/verrous.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/objets_fenetre_principale.h"
#include "main_window/utilitaires_fenetre.h"
#include "network/envois_statut.h"
#include "running_order/frm_conducteur.h"
#include "settings/setup.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/recherche_titre.h"
#include "state_machine/boucle_ejection.h"
#include "state_machine/cellules_cartouche.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/mode_start_stop.h"
#include "station/etat_fenetre_principale.h"
#include "wall/banques_mur.h"
#include "wall/souris_mur.h"
#include "wall/tuile_cartouche.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>

namespace FrmMain {

namespace {

// The codes for F1 to F12 run without a gap from 112 to 123, which ToucheCorrespond relies on for
// its range test and its subtraction of 111.
constexpr int16_t ToucheEntree = 13, ToucheEspace = 32, ToucheF1 = 112, ToucheF2 = 113, ToucheF3 = 114,
                  ToucheF4 = 115, ToucheF5 = 116, ToucheF6 = 117, ToucheF12 = 123;

void Trace(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

// The key text a hot key or an all-carts shortcut is written with: "F1" to "F12", else the character.
bool ToucheCorrespond(int16_t KeyCode, const QString& texte) {
    // A cart or shortcut with no key text never matches, whatever the key.
    if (texte.isEmpty()) return false;
    // Code 116 gives 116 - 111 = 5, so it matches the text "F5".
    if (KeyCode >= ToucheF1 && KeyCode <= ToucheF12)
        return texte == QStringLiteral("F") + QString::number(KeyCode - 111);
    // The code itself is taken as the character and compared with case: 65 matches "A" but not
    // "a". A KeyCode already set to 0 by an earlier match is refused.
    return KeyCode > 0 && texte == QString(QChar(KeyCode));
}

bool Modificateurs(bool ctrl, bool alt, bool shift) {
    // The match is exact in both directions, so an extra modifier defeats it: Ctrl+Shift+N is not
    // Ctrl+N.
    return ctrl == ToucheCtrl && alt == ToucheAlt && shift == ToucheShift;
}

bool CtrlSeul() {
    return Modificateurs(true, false, false);
}

// The click an Enter gives the cart holding the focus mark (middle-click/Enter behaviour): the grey
// play image when shown, else the lit one. True when a click was made.
bool ClickFocus() {
    // CartoucheFocus is -1 when no cart has the mark, so the range must be tested before Tuile is
    // indexed with it.
    if (!::Setup().CheckComportement[2].Cochee() || CartoucheFocus < 0 || CartoucheFocus >= NbTuiles)
        return false;
    const int16_t c = CartoucheFocus;
    const TuileCartouche& t = Tuile(c);
    if (t.ImagePlayGris.Visible) {
        Mur::ImagePlayGris_Click(c);
        return true;
    }
    if (t.ImagePlayJaune.Visible) {
        Mur::ImagePlayJaune_Click(c);
        return true;
    }
    return false;
}

// One Ctrl shortcut: its action, the flag cleared, used, and its trace.
void RaccourciCtrl(const char* nom, int16_t& TouchesUtilisees, const std::function<void()>& action) {
    if (action) action();
    // The shared flag drops although the key may still be held; the next key-down or key-up sets
    // it again from its own mask.
    ToucheCtrl = false;
    TouchesUtilisees = -1;
    Trace(QStringLiteral("Keyboard: %1 + CtrlDown").arg(QLatin1String(nom)));
}

void BasculeListeRecherche() {
    // The state is read before the change, then inverted; the code label is emptied on showing and
    // on hiding alike.
    const bool visible = ListesRecherche::Visible();
    ListesRecherche::Affiche(!visible);
    ListesRecherche::ViderLabelCodeListe();
}

// The fixed shortcuts, in their order; true when a row fitted (the relay comes next). A row that fits a
// key from the network does nothing: another station replays only the carts' keys.
bool RaccourcisFixes(int16_t KeyCode, int16_t& TouchesUtilisees, bool agir, Procedure& p) {
    // Ctrl is not tested here, so Ctrl+Alt+F4 quits as well.
    if (KeyCode == ToucheF4 && ToucheAlt && !ToucheShift) {
        // Returning true without acting still claims the key, so a network key that fits this row
        // cannot go on to match a cart's hot key.
        if (!agir) return true;
        p.Etape(30, [&] { ::Quitter(); });
        ToucheAlt = false;
        TouchesUtilisees = -1;
        Trace(QStringLiteral("Keyboard: vbKeyF4"));
        return true;
    }
    if (KeyCode == ToucheEntree && Modificateurs(false, false, false)) {
        if (!agir) return true;
        bool clic = false;
        p.Etape(40, [&] { clic = ClickFocus(); });
        if (clic) {
            TouchesUtilisees = -1;
            Trace(QStringLiteral("Keyboard: vbKeyReturn"));
        }
        // Enter is claimed even without a click, but TouchesUtilisees stays 0 and KeyCode stays
        // 13. Form_KeyDown therefore lets it through, and Form_KeyPress can use it for the start
        // box, the search or the next cart.
        return true;
    }
    if (CtrlSeul()) {
        std::function<void()> action;
        const char* nom = nullptr;
        switch (KeyCode) {
        case ToucheF1:
            nom = "vbKeyF1", action = [] { DetailDonnees().Bascule(); };
            break;
        case ToucheF2:
            nom = "vbKeyF2", action = [] { MnuLog_Click(); };
            break;
        case ToucheF3:
            nom = "vbKeyF3", action = [] { Conducteur::ConducteurAfficher(true); };
            break;
        case ToucheF5:
            nom = "vbKeyF5", action = [] { Listes::RefreshDonnees(); };
            break;
        case ToucheF6:
            nom = "vbKeyF6", action = [] { RefreshCartouches(); };
            break;
        default:
            break;
        }
        // A name is set only by a matching case, so a null one means that no function key fitted
        // and the search goes on.
        if (nom) {
            if (agir) p.Etape(50, [&] { RaccourciCtrl(nom, TouchesUtilisees, action); });
            return true;
        }
    }
    // Ctrl+F1 has returned above, so this is F1 alone. It is claimed with no action, which means a
    // cart's hot key "F1" without modifiers is never looked up.
    if (KeyCode == ToucheF1 && !ToucheAlt && !ToucheShift) return true;
    if (!CtrlSeul()) return false;
    std::function<void()> action;
    const char* nom = nullptr;
    // Letter keys have their capital's character code as key code, hence the plain character
    // cases.
    switch (KeyCode) {
    case 'N':
        nom = "vbKeyN", action = [] { CreationMorceau(); };
        break;
    case 'O':
        // The options lock keeps the settings window as it is; the key is used all the same.
        nom = "vbKeyO", action = [] {
            if (!VerrousOptions[0]) SwapAffichageFrmSetup();
        };
        break;
    case 'R':
        nom = "vbKeyR", action = BasculeListeRecherche;
        break;
    case 'X':
        nom = "vbKeyX", action = [] { ViderBanque(); };
        break;
    default:
        return false;
    }
    if (agir) p.Etape(60, [&] { RaccourciCtrl(nom, TouchesUtilisees, action); });
    return true;
}

QString TraceMode(int16_t mode) {
    switch (mode) {
    case Machine::START_STOP_GPIO_P8R8:
        return QStringLiteral("Keyboard: START_STOP_GPIO_P8R8");
    case Machine::START_STOP_CLAVIER:
    case Machine::START_STOP_SOURIS:
        return QStringLiteral("Keyboard: START_STOP_CLAVIER, START_STOP_SOURIS");
    case Machine::START_STOP_CLAVIER_SANS_ARMER:
    case Machine::START_STOP_SOURIS_SANS_ARMER:
        return QStringLiteral("Keyboard: START_STOP_CLAVIER_SANS_ARMER, START_STOP_SOURIS_SANS_ARMER");
    case Machine::START_STOP_GPIO_AXIA:
        return QStringLiteral("Keyboard: START_STOP_GPIO_AXIA");
    case Machine::START_STOP_RAMI_CART_II:
        return QStringLiteral("Keyboard: START_STOP_RAMI_CART_II");
    default:
        return {};
    }
}

// A cart's hot key by the start/stop mode; in the modes without arming, a cart the key armed starts.
void ToucheCartouche(int ligne, int16_t& TouchesUtilisees, Procedure& p) {
    // Table rows count from 1 and carts from 0: row 1 is cart 0.
    const auto c = static_cast<int16_t>(ligne - 1);
    // A cart in state 3 with its loop cell at "1" goes to GestionLoop, and the key neither arms
    // nor starts it.
    if (Machine::Entier(ligne, ColCart::Etat) == 3 &&
        Machine::Cellule(ligne, ColCart::Loop) == QStringLiteral("1")) {
        p.Etape(80, [&] { GestionLoop(c); });
        return;
    }
    const int16_t mode = Machine::ModeStartStop();
    // The test takes in every value between the two bounds, so it depends on the numeric order of
    // the START_STOP constants; a new mode outside them would leave the hot keys without effect.
    if (mode < Machine::START_STOP_GPIO_P8R8 || mode > Machine::START_STOP_RAMI_CART_II) return;
    p.Etape(90, [&] {
        int16_t flux = -1;
        const int16_t r = Machine::GestionArmementCartouche(static_cast<int16_t>(ligne), 0, flux);
        if (mode != Machine::START_STOP_CLAVIER_SANS_ARMER && mode != Machine::START_STOP_SOURIS_SANS_ARMER)
            return;
        // The state is read again after the arming call, which may have changed it: the start
        // needs both the -1 result and state 2.
        if (r != -1 || Machine::Entier(ligne, ColCart::Etat) != 2) return;
        // When the start is refused, the tile keeps its present tool-tips.
        if (!Machine::CartoucheONAIR_On(c, -1, -1, true, QStringLiteral("FrmMain:GestionClavier/A"))) return;
        const QString info = QStringLiteral("Jouer la cartouche (Ctrl + Click pour l'armer)");
        TuileCartouche& t = Tuile(c);
        t.ImagePlayGris.ToolTipText = info;
        t.LabelNoCartoucheArmee.ToolTipText = info;
        // Signalled last, once both tool-tips hold their new text.
        SignaleTuileModifiee(c);
    });
    // The key counts as used whatever the arming or start gave, so it is not relayed to the other
    // stations.
    TouchesUtilisees = -1;
    Trace(TraceMode(mode));
}

// The first cart whose hot key is this key with exactly the held modifiers; -1 none.
int ToucheCartoucheTrouvee(int16_t KeyCode) {
    TableurCartouches& t = Tableur();
    if (t.Cols() < 6) return -1;
    // When several carts share a key and modifiers, the lowest row wins and the others are not
    // reached.
    for (int ligne = 1; ligne < t.Rows(); ++ligne)
        if (Modificateurs(Machine::Nombre(ligne, ColCart::ToucheCtrl) != 0,
                          Machine::Nombre(ligne, ColCart::ToucheAlt) != 0,
                          Machine::Nombre(ligne, ColCart::ToucheShift) != 0) &&
            ToucheCorrespond(KeyCode, Machine::Cellule(ligne, ColCart::CodeTouche)))
            return ligne;
    return -1;
}

void RaccourcisTout(int16_t& KeyCode, int16_t& TouchesUtilisees, Procedure& p) {
    // A cart match has already set KeyCode to 0, which skips this loop. A match on the first
    // shortcut does the same, so when both are written with the same key only the arming runs.
    for (size_t i = 0; i < 2 && KeyCode > 0; ++i) {
        if (!Modificateurs(RaccourciToutCtrl[i] != 0, RaccourciToutAlt[i] != 0, RaccourciToutShift[i] != 0) ||
            !ToucheCorrespond(KeyCode, RaccourciToutTouche[i]))
            continue;
        p.Etape(100, [&] {
            if (i == 0)
                Mur::ToutArmer();
            else
                Mur::ToutDesarmer();
        });
        TouchesUtilisees = -1;
        KeyCode = 0;
        Trace(i == 0 ? QStringLiteral("Keyboard: ToutArmer") : QStringLiteral("Keyboard: ToutDesarmer"));
    }
}

void Espace(int16_t KeyCode, int16_t& TouchesUtilisees, Procedure& p) {
    // Modifiers are not looked at: Space with Ctrl or Shift also works the pre-listen while the
    // editor is open.
    if (KeyCode != ToucheEspace || !FrmStartOuvert) return;
    p.Etape(110, [&] {
        if (PreEcouteEditeurEnCours())
            StopSongEditeur();
        else
            PlaySongEditeur(0, -1);
    });
    TouchesUtilisees = -1;
    Trace(QStringLiteral("Keyboard: vbKeySpace"));
}

// Behaviour options read by Enter: the title search looks for any part of the title; Enter starts
// the next cart.
constexpr int OptionRechercheContient = 11, OptionEnterSuivante = 13;

// The control holding the keyboard focus: the application's, or, when no window of the program is
// active, the main window's own.
QWidget* ControleAvecFocus() {
    if (QWidget* w = QApplication::focusWidget()) return w;
    QWidget* principale = FenetrePrincipale();
    return principale ? principale->focusWidget() : nullptr;
}

void RechercheTitre(const QString& texte) {
    // The three-character minimum applies only to the search for any part of a title; without that
    // option even one character starts a search.
    if (!::Setup().ListeComportement.Selectionne(OptionRechercheContient)) {
        Listes::RechercheTitreDansBase(9999, -1);
        return;
    }
    if (texte.size() < 3) {
        MessageBoite(QStringLiteral("Il faut au minimum 3 caractères pour lancer une recherche dans la base"),
                     BoutonsMsg::OK + BoutonsMsg::Exclamation, TitreFenetrePrincipale());
        return;
    }
    Listes::RechercheTitreDansBase(9999, 0);
}

// State 3 is left out, so a cart in that state is passed over when looking for the next one.
bool Demarrable(int ligne) {
    const int16_t etat = Machine::Entier(ligne, ColCart::Etat);
    return etat == 1 || etat == 2 || etat == 4;
}

// The first startable cart after the row, -1 none.
int16_t DemarrableApres(int ligne) {
    // The search goes down to the last row and does not wrap to the top. From row 3 the first
    // candidate is row 4, returned as cart 3.
    for (int l = ligne + 1; l < Tableur().Rows(); ++l)
        if (Demarrable(l)) return static_cast<int16_t>(l - 1);
    return -1;
}

// The cart Enter starts: the first startable one after the first playing cart, else after the first
// played cart; -1 none.
int16_t CartoucheSuivante() {
    const int lignes = Tableur().Rows();
    for (int l = 1; l < lignes; ++l) {
        const QString statut = Machine::Cellule(l, ColCart::Statut);
        if (statut != QStringLiteral("3") && statut != QStringLiteral("13")) continue;
        const int16_t c = DemarrableApres(l);
        if (c >= 0) return c;
        // Only the first playing cart counts. If nothing below it can start, the second pass looks
        // for a played cart instead of trying a later playing one.
        break;
    }
    // The first row in state 4 decides alone: its result is returned even when it is -1.
    for (int l = 1; l < lignes; ++l)
        if (Machine::Entier(l, ColCart::Etat) == 4) return DemarrableApres(l);
    return -1;
}

} // namespace

QString ChaineClavier(bool ctrl, bool alt, bool shift, int16_t KeyCode) {
    const auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    // Ctrl+F5 gives "100116" and Ctrl+Shift+A gives "101065"; RejoueClavierReseau reads the same
    // layout back.
    return bit(ctrl) + bit(alt) + bit(shift) + N2S(KeyCode, 3, 0, QStringLiteral("0"));
}

void GestionClavier(int16_t& KeyCode, int16_t Shift, int16_t& TouchesUtilisees, int16_t SendUDP) {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:GestionClavier"));
    // These flags must be set before any matching, because the helpers compare against them and
    // not against Shift.
    ToucheCtrl = (Shift & 2) != 0;
    ToucheAlt = (Shift & 4) != 0;
    ToucheShift = (Shift & 1) != 0;
    TouchesUtilisees = 0;
    // A key from another station starts, stops or arms carts only: its hot keys and the two all-carts
    // shortcuts. The fixed shortcuts (quit, the windows, the wall's emptying) and the editor's Space
    // stay the operator's of this station.
    const bool reseau = SendUDP != 0;
    if (RaccourcisFixes(KeyCode, TouchesUtilisees, !reseau, p)) {
        if (reseau) Trace(QStringLiteral("Keyboard: shortcut from the network not replayed"));
    } else {
        int ligne = -1;
        p.Etape(70, [&] { ligne = ToucheCartoucheTrouvee(KeyCode); });
        if (ligne > 0) {
            ToucheCartouche(ligne, TouchesUtilisees, p);
            // Cleared even when the cart's state or mode led to no action, so the same key cannot
            // also fire an all-carts shortcut or Space.
            KeyCode = 0;
        }
        RaccourcisTout(KeyCode, TouchesUtilisees, p);
        if (!reseau) Espace(KeyCode, TouchesUtilisees, p);
    }
    // Shift alone does not make a key worth relaying; the flags are read after the actions, which
    // may have cleared them.
    if (TouchesUtilisees != 0 || SendUDP != 0 || !(ToucheCtrl || ToucheAlt)) return;
    p.Etape(120, [&] {
        const QString chaine = ChaineClavier(ToucheCtrl, ToucheAlt, ToucheShift, KeyCode);
        ReseauUDP::SendUDPInfoClavier(chaine);
    });
    // A relayed key counts as used here, so Form_KeyDown stops it from reaching the window's
    // controls.
    TouchesUtilisees = -1;
}

void Form_KeyDown(int16_t& KeyCode, int16_t Shift) {
    // Errors here are ignored without a report: a key must never bring up an error.
    (void)Essaie([&] {
        int16_t utilisees = 0;
        GestionClavier(KeyCode, Shift, utilisees, 0);
        if (utilisees == -1) KeyCode = 0;
    });
}

void Form_KeyPress(int16_t& KeyAscii) {
    if (KeyAscii != ToucheEntree) return;
    Procedure p(QStringLiteral("FrmMain:Form_KeyPress"));
    // While the start box is open it takes Enter first, ahead of the search and the next cart.
    if (StartBoxOuverte && FrmStartBox::Chargee()) {
        p.Etape(10, [&] { StartBox(); });
        return;
    }
    bool candidat = true;
    p.Etape(20, [&] {
        const auto* recherche = qobject_cast<const QLineEdit*>(ControleAvecFocus());
        if (!recherche || recherche->objectName() != QStringLiteral("TextRechercheDansLaBase")) return;
        const QString texte = recherche->text().trimmed();
        // With the focus in the search field, Enter never starts a cart, even when the field is
        // empty.
        candidat = false;
        if (texte.isEmpty()) return;
        RechercheTitre(texte);
        // The character is cancelled even when the search was refused for too short a text.
        KeyAscii = 0;
    });
    if (!candidat || !::Setup().ListeComportement.Selectionne(OptionEnterSuivante)) return;
    p.Etape(30, [&] {
        int16_t c = CartoucheSuivante();
        if (c < 0) return;
        // The click takes named variables; they are local, so nothing it writes into them outlasts
        // this step.
        int16_t zero = 0, flux = -1, ctrl = -1, forcer = 0;
        Machine::ClickBtnPlayGris(c, zero, flux, ctrl, forcer);
    });
}

void Form_KeyUp(int16_t KeyCode, int16_t Shift) {
    (void)KeyCode;
    Procedure p(QStringLiteral("FrmMain:Form_KeyUp"));
    ToucheCtrl = (Shift & 2) != 0;
    ToucheAlt = (Shift & 4) != 0;
    ToucheShift = (Shift & 1) != 0;
}

bool RejoueClavierReseau(const QString& chaine, const QString& expediteur, const QStringList& pairsAcceptes) {
    Procedure p(QStringLiteral("FrmMain:RejoueClavierReseau"));
    const QString adresse = expediteur.section(QLatin1Char(':'), 0, 0).trimmed();
    bool accepte = false;
    for (const QString& pair : pairsAcceptes) {
        const QString t = pair.trimmed();
        // An empty entry must be skipped, or it would equal the empty address of a sender such as
        // ":port".
        if (t.isEmpty()) continue;
        // An entry with a port must equal the whole sender, while one without a port is compared
        // with the address part only, so it accepts every port.
        if (t.compare(expediteur.trimmed(), Qt::CaseInsensitive) == 0 ||
            (!t.contains(QLatin1Char(':')) && t.compare(adresse, Qt::CaseInsensitive) == 0))
            accepte = true;
    }
    if (!accepte || adresse.isEmpty()) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Keyboard: keys from %1 refused (sender not accepted)").arg(expediteur), true,
                 true);
        return false;
    }
    static const QRegularExpression forme(QStringLiteral("^[01]{3}[0-9]{3}$"));
    // Past this test the string has its three flags and three digits, so the indexing below is in
    // range and the code is at most 999, which fits 16 bits.
    if (!forme.match(chaine).hasMatch()) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Keyboard: garbled keys from %1: %2").arg(expediteur, TexteEchappe(chaine)),
                 true, true);
        return false;
    }
    // Rebuilds the mask GestionClavier expects: "101065" gives 2 | 0 | 1 = 3, Ctrl with Shift, and
    // code 65.
    const int16_t masque = static_cast<int16_t>((chaine[0] == u'1' ? 2 : 0) | (chaine[1] == u'1' ? 4 : 0) |
                                                (chaine[2] == u'1' ? 1 : 0));
    auto code = static_cast<int16_t>(chaine.mid(3).toInt());
    // GestionClavier overwrites the flags with the other station's modifiers. Without this copy,
    // keys the local operator is holding would seem released after the replay.
    const bool ctrl = ToucheCtrl, alt = ToucheAlt, shift = ToucheShift;
    int16_t utilisees = 0;
    p.Etape(10, [&] { GestionClavier(code, masque, utilisees, -1); });
    ToucheCtrl = ctrl;
    ToucheAlt = alt;
    ToucheShift = shift;
    // True means the key was accepted and handed on, not that a cart or shortcut matched it.
    return true;
}

} // namespace FrmMain
