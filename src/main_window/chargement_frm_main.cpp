// The main window's load: the start-up sequence in its fixed order.

#include "carts/services_cartouches.h"
#include "conversion/conversion_import.h"
#include "conversion/convertisseur_son.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/cession.h"
#include "foundation/chargement_site.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/selection_dossier.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "main_window/branchement_mur.h"
#include "main_window/demarrage.h"
#include "main_window/entretien_timer.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/initialisation_generale.h"
#include "main_window/installation_entretien.h"
#include "main_window/onglets_donnees.h"
#include "main_window/services_demarrage.h"
#include "main_window/timer_cartouches.h"
#include "main_window/utilitaires_fenetre.h"
#include "network/installation_reseau.h"
#include "settings/setup.h"
#include "settings/valeurs_setup.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/selecteur_nature.h"
#include "state_machine/installation_machine_etats.h"
#include "station/etat_fenetre_principale.h"
#include "wall/etat_mur.h"
#include "wall/installation_mur.h"
#include "wall/labels_options.h"
#include "wall/mur.h"
#include "wall/spectre_cartouche.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

void TraceChargement(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

QString Principal(const QString& section, const QString& cle, const QString& defaut) {
    return LectureIni(NomFichierSettings(), section, cle, defaut);
}

QString Position(const QString& cle, const QString& defaut) {
    return LectureIni(NomFichierSettings(QStringLiteral("_Positions")), QStringLiteral("FrmPos"),
                      QStringLiteral("Frm_Main") + cle, defaut);
}

void Appelle(const std::function<void()>& f) {
    if (f) f();
}

// The smallest main window whose wall and left column the operator can still work: a stored size below
// it (a damaged file) is raised to it.
constexpr QSize kTailleMinimale(400, 300);

// A stored side of the main window, in pixels. A text that is no size (no number, 0 or less) reads as a
// missing key, and one beyond any screen is held at the largest side a window is given: each with a line
// in the log, so that the engineer finds why the window did not open at the size the file holds.
int CoteStocke(const char* cle, int defaut) {
    const QString texte = Position(QLatin1String(cle), QString::number(PixelsVersTwips(defaut)));
    const double twips = Val(texte);
    const double maximum = PixelsVersTwips(CoteMaximalFenetre);
    if (twips > 0 && twips <= maximum) return TwipsVersPixels(twips);
    TraceLog(-1, -1, -1,
             QStringLiteral("Err: [FrmPos] Frm_Main%1: no window size: %2, taken as %3")
                 .arg(QLatin1String(cle), TexteEchappe(texte),
                      twips > 0 ? QString::number(maximum) : QString::number(PixelsVersTwips(defaut))),
             false, true);
    return twips > 0 ? CoteMaximalFenetre : defaut;
}

// The stored width of the left column, in twips, at least 100. One that leaves the wall no room in the
// window (a damaged file) reads as a missing key, with a line in the log: the default, within half the
// window.
int32_t LargeurColonneStockee(int largeurFenetre) {
    const QString texte = Position(QStringLiteral("_PvLLargeurMenu"), QStringLiteral("4000"));
    const int32_t largeur = std::max(100, Entier32(texte));
    if (largeur < largeurFenetre) return largeur;
    const int32_t defaut = std::clamp(4000, 100, std::max(100, largeurFenetre / 2));
    TraceLog(
        -1, -1, -1,
        QStringLiteral("Err: [FrmPos] Frm_Main_PvLLargeurMenu: no room left for the wall: %1, taken as %2")
            .arg(TexteEchappe(texte))
            .arg(defaut),
        false, true);
    return defaut;
}

} // namespace

void Frm_Main::ChargeGeometrie() {
    Procedure p(QStringLiteral("FrmMain:Form_Load"));
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const QRect surface = ecran ? ecran->availableGeometry() : QRect(0, 0, 1024, 768);
    // The stored size is fitted to the screen before anything is laid out at it: a wall laid out at a
    // damaged file's size would take the memory of a window that size.
    int largeur = surface.width();
    p.Etape(140, [&] { largeur = CoteStocke("_Width", surface.width()); });
    p.Etape(141, [&] {
        DonneTailleStockee(this, QSize(largeur, CoteStocke("_Height", surface.height())), kTailleMinimale);
    });
    p.Etape(142, [&] {
        const int etat = Entier16(Position(QStringLiteral("_WindowState"), QStringLiteral("0")));
        setWindowState(etat == 1 ? Qt::WindowMinimized : etat == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    });
    p.Etape(143, [&] { PvLLargeurMenu = LargeurColonneStockee(PixelsVersTwips(width())); });
    // A window not shown yet gets no resize event: the wall is laid out now, so that the saved bank
    // loads into tiles of their size.
    p.Etape(144, [&] { Form_Resize(); });
    // The stored place and size, or the screen's whole area by default, are then kept inside the screen's
    // area once the window manager has put its frame and title bar around the window.
    p.Etape(145, [&] { GardeDansEcran(this); });
    // The please-wait box, owned by this window, has put it on the window system at its default size
    // before the stored one was read: what the window system reports until the show is kept out.
    p.Etape(146, [&] { GardeGeometrieJusquALAffichage(this); });
}

// Setting the selector's position runs its change; nothing selected afterwards selects the first entry.
void Frm_Main::SelectionneSauvegarde(ControleCombo& combo, const QString& section,
                                     const std::function<void()>& clic) {
    Procedure p(QStringLiteral("FrmMain:Form_Load"));
    combo.SurClick = [clic] { Appelle(clic); };
    p.Etape(150, [&] {
        const int index = Entier16(Principal(section, QStringLiteral("Idx"), QStringLiteral("0")));
        // The saved position may already be the selector's: the change is then run all the same.
        const bool deja = combo.ListIndex() == index;
        combo.DefinitListIndex(index);
        if (deja && index >= 0) Appelle(clic);
    });
    p.Etape(151, [&] {
        if (combo.ListIndex() < 0 && combo.NbItems() > 0) combo.DefinitListIndex(0);
    });
}

void Frm_Main::OuvreOngletsSauvegardes() {
    Procedure p(QStringLiteral("FrmMain:Form_Load"));
    for (int16_t i = 0; i < int16_t(PictureOngletData.size()); ++i)
        p.Etape(260, [&] {
            if (Principal(QStringLiteral("Onglets"), QStringLiteral("Idx_") + QString::number(i),
                          QStringLiteral("0FF")) != u"ON")
                return;
            FrmMain::GestionOngletData(i);
        });
}

bool Frm_Main::Form_Load(const QString& ligneCommande, std::unique_ptr<ServicesDemarrage>& services,
                         const audioengine::EngineOptions& moteur) {
    Procedure p(QStringLiteral("FrmMain:Form_Load"));
    // Quit path: nothing of the start-up has run, so nothing is saved, released or announced.
    if (ComposantsManquants) return false;
    // The operator's absence is counted from this program's start: the machine may have been up for
    // hours without it, and no pointer movement was watched before.
    TickDernierMouvementSouris = GetTickCount64();
    p.Etape(30, [&] {
        setWindowTitle(CaptionApplication());
        CaptionFenetrePrincipale = windowTitle();
        DefinitFenetrePrincipale(this);
    });
    if (!TesterPrevInstance(15000)) return false;
    // No one may be there to click while the program starts (an autostart after a restart): a box met
    // until the wall is ready does not hold the start-up.
    const SansOperateur demarrage;
    // The start-up's lines are kept from here on, and written once the log folder is known.
    LogActif = true;
    TraceChargement(QStringLiteral("---------- Form_Load: Start"));
    bool veille = false;
    p.Etape(60, [&] {
        if (!ligneCommande.trimmed().isEmpty())
            AnalyseChaineCommand(ligneCommande, veille);
        else
            NumeroInstance = 0;
    });
    // The audio engine and back-ends, before the general initialisation loads the settings; the ones
    // of a former load go first, as they give back what they installed.
    p.Etape(70, [&] {
        services.reset();
        services = std::make_unique<ServicesDemarrage>(moteur);
    });
    // The cart state machine and the wall take their hooks before the first cart is emptied or loaded.
    p.Etape(75, [this] {
        InstalleMachineEtatsCartouches();
        ::InstalleMur();
        BrancheMur(*this);
        // The window's answers to the wall, the state machine and the network.
        InstalleEntretienFenetre();
    });
    // On a site of several bases the operator chooses the base before anything of it is read: the
    // settings, the station folders and the database that the general initialisation opens are then
    // the chosen base's.
    bool base = true;
    p.Etape(78, [&] { base = ChoixBaseAuDemarrage(); });
    if (!base) return false;
    const int64_t tick = GetTickCount64();
    p.Etape(80, [&] { InitGeneral(*this, tick); });
    p.Etape(90, [] { ChargeFrmMainBis(); });
    TraceTiming(QStringLiteral("InitGeneralSite"), tick);
    bool site = true;
    p.Etape(100, [&] { site = InitGeneralSite(); });
    if (!site) return false;
    TraceTiming(QStringLiteral("CreationDesObjets"), tick);
    p.Etape(110, [&] { CreationDesObjets(); });
    TraceTiming(QStringLiteral("InitCartouches"), tick);
    p.Etape(120, [] { InitCartouches(); });
    p.Etape(130, [&] { PositionFeuille(this); });
    ChargeGeometrie();
    SelectionneSauvegarde(comboBanque_, QStringLiteral("Bank"), [] { ChangementBanque(); });
    if (PanneauListes* listes = PanneauDesListes())
        SelectionneSauvegarde(listes->ComboNature, QStringLiteral("Nature"),
                              [] { Listes::ComboNature_Click(); });
    p.Etape(170, [] {
        PbBSendInfoOnAirPulsaires = Booleen(Principal(
            QStringLiteral("General_Out"), QStringLiteral("SendInfoONAIR"), QStringLiteral("False")));
    });
    p.Etape(180, [&] {
        NiveauxVisibles = Booleen(Principal(QStringLiteral("General_Out"), QStringLiteral("AfficherNiveaux"),
                                            QStringLiteral("False")));
        if (!NiveauxVisibles) return;
        TraceTiming(QStringLiteral("AfficherNiveaux"), tick);
        Mur::AfficherNiveaux();
    });
    p.Etape(190, [&] { DechargeFrmMsg(*this); });
    // The window system's close box and its Close command no longer end the program by themselves: they
    // run the program's own quit command, whose question decides whether the window closes.
    p.Etape(200, [&] {
        RemoveCloseMenuItem(this, [] {
            Quitter();
            return QuitterDemande;
        });
    });
    p.Etape(210, [&] {
        TraceLogEncadre(-1, -1, -1,
                        QStringLiteral("Form_Load: End: Duration:").leftJustified(37, u' ') +
                            QString::number(GetTickCount64() - tick) + QStringLiteral(" ms"),
                        QStringLiteral("="), false);
    });
    p.Etape(220, [] { Setup().SetupModifie = false; });
    DemarrageTermine = true;
    p.Etape(240, [&] {
        EnregistreBattement([] { ::TimerMain_Timer(); }, 100);
        TimerMain->start();
    });
    p.Etape(250, [&] {
        DemandeVeille = veille;
        if (!veille) return;
        show();
        FrmMain::MiseEnVeilleForcee();
    });
    OuvreOngletsSauvegardes();
    // The removal questions the start met wait for the operator beside a working wall: posted last, so
    // that they come once the window is shown.
    p.Etape(270, [&] { QTimer::singleShot(0, this, [] { Mur::DemandeSuppressionsRetenues(); }); });
    return true;
}
