#include "main_window/initialisation_generale.h"

#include "accessories/frm_msg.h"
#include "accessories/frm_pitch.h"
#include "audio/pipes_carte.h"
#include "carts/services_cartouches.h"
#include "carts/sons_en_place.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_gpio.h"
#include "conversion/temporaires_conversion.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_entiers.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "main_window/demarrage.h"
#include "main_window/frm_main.h"
#include "main_window/reprise_gardees.h"
#include "network/installation_reseau.h"
#include "recorder/panneau_enregistreur.h"
#include "running_order/grille_historique.h"
#include "running_order/reconciliation.h"
#include "running_order/tableur_conducteur.h"
#include "settings/setup.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "station/donnees_station.h"
#include "station/dossiers_station.h"
#include "station/etat_fenetre_principale.h"

#include <QLabel>
#include <algorithm>
#include <cstdint>

namespace {

const QString NomProcedure = QStringLiteral("FrmMain:InitGeneral");

// A step's please-wait text, shown while the box is.
void TexteAttente(Frm_Main& fenetre, const QString& texte) {
    if (!FrmMsgAffichee || !fenetre.Msg) return;
    fenetre.Msg->LabelMsgInit->setText(texte);
    Cede();
}

void TaillesMur(Procedure& p) {
    p.Etape(140, [] {
        NbTranches = static_cast<int16_t>(std::max(1, Setup().ComboNbTranches.ListIndex() + 1));
        NbCartouchesParTranche =
            static_cast<int16_t>(std::max<double>(1, Val(Setup().ComboNbCartouchesParTranche.Texte())));
    });
}

// A folder's temporaries that this machine's killed writers left.
void NettoieDossiers(const std::array<QString, 4>& dossiers) {
    for (const QString& dossier : dossiers)
        if (const auto natif = CheminNatif(dossier); natif && !dossier.trimmed().isEmpty())
            NettoieTemporairesAbandonnes(*natif);
}

// The pipes' local copies' folders: the temporaries of killed conversions and of killed copies; the
// download folders: those of killed FTP imports, which may be hundreds of megabytes and would otherwise
// wait for the next download into the folder.
void NettoieDossiersLocaux() {
    NettoieTemporairesConversion(QStringList(DossierSonLocal.begin(), DossierSonLocal.end()));
    NettoieDossiers(DossierSonLocal);
    NettoieDossiers(DossiersDownload);
}

void Tables(Frm_Main& fenetre, Procedure& p, int64_t tick) {
    auto etape = [&](int ligne, const QString& nom, const std::function<void()>& action) {
        TexteAttente(fenetre, QStringLiteral("Init: ") + nom);
        TraceTiming(nom, tick);
        p.Etape(ligne, action);
    };
    etape(150, QStringLiteral("InitGeneralTableurCartouches"), [] { InitGeneralTableurCartouches(); });
    etape(160, QStringLiteral("InitGeneralTableurGPIO"), [] { InitGeneralTableurGPIO(); });
    etape(170, QStringLiteral("InitGeneralTableurConducteur"),
          [] { Conducteur::InitGeneralTableurConducteur(); });
    etape(180, QStringLiteral("InitGeneralTableurHisto"), [] { Conducteur::InitGeneralTableurHisto(); });
    etape(190, QStringLiteral("InitGeneralDossiers"), [] {
        for (int16_t slot = 0; slot < 4; ++slot)
            InitGeneralDossiers(slot);
    });
    etape(200, QStringLiteral("InitGeneralDonnees"), [] { InitGeneralDonnees(NoStationCourante); });
    // What a stopped run left beside the songs' sounds, settled once the sound folders are known, and
    // what its killed writers left there and in the pipes' local copies' folders.
    p.Etape(205, [] {
        RepriseSonsMorceaux({MotifTemporaireConversion()});
        NettoieDossiersLocaux();
    });
    // What a previous run's end could not write for want of room goes in before the banks load.
    p.Etape(206, [] { RepriseEcrituresGardees(); });
}

void ValeursStation(Procedure& p) {
    p.Etape(210, [] {
        const QString fichier =
            DossiersConfigStation[size_t(NoStationCourante)] + QStringLiteral("QB_SON.ini");
        const QString texte = LectureIni(fichier, QStringLiteral("Diffusion_Reconciliation"),
                                         QStringLiteral("DUREE_MINIMUM"), QStringLiteral("180"));
        // Rounded to whole seconds, half to even; a value the 16-bit minimum cannot hold keeps its sense
        // (no broadcast counts by it, or every one) at the end of the range nearest it, with a line.
        const int64_t secondes = ArrondiEntier(Val(texte));
        DureeMinimum = static_cast<int16_t>(std::clamp<int64_t>(secondes, INT16_MIN, INT16_MAX));
        if (DureeMinimum != secondes)
            TraceLog(-1, -1, -1,
                     QStringLiteral("Err: %1 [Diffusion_Reconciliation] DUREE_MINIMUM: out of range: %2, "
                                    "held at %3")
                         .arg(fichier, TexteEchappe(texte))
                         .arg(DureeMinimum),
                     false, true);
    });
    for (int i = 0; i <= 9; ++i)
        p.Etape(220, [&] {
            QString defaut;
            if (i == 0)
                defaut =
                    DossierApplication.endsWith(u'\\') ? DossierApplication.chopped(1) : DossierApplication;
            DossiersImport[size_t(i)] = LectureIni(NomFichierSettings(QStringLiteral("_Dossiers")),
                                                   QStringLiteral("Dossiers"), QString::number(i), defaut);
        });
}

void FenetresSecondaires(Frm_Main& fenetre, Procedure& p, int64_t tick) {
    // The tables window is hidden until the operator opens it (Ctrl+F1): its tables, the grids, are there
    // without it, and it is made, on its first tab, where it was left and above the others, when it is
    // first shown.
    TraceTiming(QStringLiteral("FrmDetailDonnees"), tick);
    TraceTiming(QStringLiteral("FrmPitch"), tick);
    p.Etape(70, [] { FrmPitch::Charge(); });
    TraceTiming(QStringLiteral("FrmSetup"), tick);
    p.Etape(80, [] { Setup().Form_Load(); });
    TraceTiming(QStringLiteral("FrmSetupModeFonctionnement"), tick);
    p.Etape(90, [] { ChargeFrmSetupModeFonctionnement(); });
    TraceTiming(QStringLiteral("FrmListeRecherche"), tick);
    p.Etape(100, [] { ListesRecherche::Charge(); });
    TexteAttente(fenetre, QStringLiteral("Init: InitGeneralComposants"));
    TraceTiming(QStringLiteral("InitGeneralComposants"), tick);
    p.Etape(110, [&] { fenetre.InitGeneralComposants(); });
    TexteAttente(fenetre, QStringLiteral("Init: InitGeneralRecorder"));
    TraceTiming(QStringLiteral("InitGeneralRecorder"), tick);
    p.Etape(120, [] {
        InitGeneralRecorder();
        BrancheEvenementsRecorder();
    });
    TexteAttente(fenetre, QStringLiteral("Init: TriColonneListView"));
    TraceTiming(QStringLiteral("TriColonneListView"), tick);
    p.Etape(130, [] { Listes::TriColonneListView(NoStationCourante, 0, false); });
}

} // namespace

void InitGeneral(Frm_Main& fenetre, int64_t tick) {
    if (ApplicationEnFermeture) return;
    Procedure p(NomProcedure);
    p.Etape(20, [&] {
        FrmMsgAffichee = true;
        if (!fenetre.Msg) fenetre.Msg = new FrmMsg(&fenetre);
        fenetre.Msg->show();
        Cede();
        TexteAttente(fenetre, QStringLiteral("Init: General"));
    });
    p.Etape(30, [] {
        NoStationCourante = 0;
        DateJourCourant = HorlogeCourante().Maintenant();
        CartoucheFocus = -1;
        for (int pipe = 0; pipe < 4; ++pipe)
            RatioPitch[size_t(pipe)] = 1.0f;
    });
    TraceTiming(QStringLiteral("InitGeneralSysteme"), tick);
    p.Etape(40, [] { InitGeneralSysteme(); });
    TexteAttente(fenetre, QStringLiteral("Init: InitGeneralUpdate"));
    TraceTiming(QStringLiteral("InitGeneralUpdate"), tick);
    p.Etape(50, [] { InitGeneralUpdate(); });
    FenetresSecondaires(fenetre, p, tick);
    TaillesMur(p);
    Tables(fenetre, p, tick);
    ValeursStation(p);
    TexteAttente(fenetre, QStringLiteral("Init: ReInitData"));
    TraceTiming(QStringLiteral("ReInitData"), tick);
    p.Etape(230, [] { Listes::ReInitData(NomProcedure); });
    TraceTiming(QStringLiteral("Lock"), tick);
    RestaureVerrous(p);
    p.Etape(250, [&] {
        if (Setup().ListeComportement.Selectionne(8)) FeuillePremierPlan(&fenetre, -1);
    });
    TraceTiming(QStringLiteral("End"), tick);
}

void DechargeFrmMsg(Frm_Main& fenetre) {
    if (!FrmMsgAffichee) return;
    delete fenetre.Msg;
    fenetre.Msg = nullptr;
    FrmMsgAffichee = false;
}

void ReinitialiseInitialisationGenerale() {
    FrmMsgAffichee = false;
    NoStationCourante = 0;
    DateJourCourant = QDateTime();
    DureeMinimum = 180;
}
