#include "main_window/fermeture.h"

#include "accessories/frm_pitch.h"
#include "accessories/veille.h"
#include "audio/carte_etat.h"
#include "audio/erreurs_carte.h"
#include "audio/fermeture_carte.h"
#include "audio/flux_carte.h"
#include "audio/flux_web.h"
#include "audio/init_lecteurs.h"
#include "audio/lecteurs.h"
#include "audio/lib_directx.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "carts/effacement_cartouche.h"
#include "carts/frm_detail_donnees.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "editors/frm_morceau.h"
#include "foundation/arret_boites.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "main_window/arret_signaux.h"
#include "main_window/demarrage.h"
#include "main_window/fermeture_console.h"
#include "main_window/frm_main.h"
#include "main_window/reprise_gardees.h"
#include "network/installation_reseau.h"
#include "platform/player/amp3dj.h"
#include "running_order/frm_conducteur.h"
#include "settings/setup.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/frm_recherche_duree.h"
#include "station/etat_fenetre_principale.h"
#include "wall/appels_interaction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kUnload = QStringLiteral("FrmMain:Form_Unload");
const QString kQuestion = QStringLiteral("Voulez-vous quitter le rotalier ?");

void Trace(const QString& texte, int16_t pipe = -1) {
    TraceLog(-1, pipe, -1, texte, false, true);
}

// "Non", which keeps the station on air, is the default: an Enter meant for the wall after a stray
// Alt+F4 must not end the playout.
bool Confirme() {
    const Frm_Main* f = FenetreFrmMain();
    const QString titre = f ? f->windowTitle() : CaptionFenetrePrincipale;
    return MessageBoiteSimple(kQuestion,
                              BoutonsMsg::OuiNon | BoutonsMsg::Question | BoutonsMsg::DefautBouton2,
                              titre) == ReponseMsg::Oui;
}

// The closing mode's text, logged framed with "=".
QString TexteMode(int16_t mode) {
    switch (mode) {
    case 1:
        return QStringLiteral("Form closed by code action");
    case 2:
        return QStringLiteral("Form closed because Windows is shutting down");
    case 3:
        return QStringLiteral("Form closed by the Taskmanager");
    case 4:
        return QStringLiteral("Form closed because MDI Form closed");
    case 5:
        return QStringLiteral("Form closed by the owner");
    default:
        return QStringLiteral("Form closed: mode %1").arg(mode);
    }
}

// A blank entry is not written: the file keeps its former value for that key.
void SauveDossiers(Procedure& p) {
    const QString fichier = NomFichierSettings(QStringLiteral("_Dossiers"));
    for (int i = 0; i < int(DossiersImport.size()); ++i)
        p.Etape(30, [&] {
            if (DossiersImport[size_t(i)].trimmed().isEmpty()) return;
            EcritureIni(fichier, QStringLiteral("Dossiers"), QString::number(i), DossiersImport[size_t(i)]);
        });
}

void SauveGeometrie(Procedure& p) {
    Frm_Main* f = FenetreFrmMain();
    if (!f) return;
    p.Etape(40, [&] { PositionFeuilleSauvegarde(f); });
    const QString fichier = NomFichierSettings(QStringLiteral("_Positions"));
    const auto ecrit = [&](const char* cle, const QString& valeur) {
        EcritureIni(fichier, QStringLiteral("FrmPos"), QStringLiteral("Frm_Main") + QLatin1String(cle),
                    valeur);
    };
    // A reduced or enlarged window keeps the size it will take back.
    const QSize taille = f->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)
                             ? f->normalGeometry().size()
                             : TailleAEnregistrer(f);
    p.Etape(41, [&] { ecrit("_Width", QString::number(PixelsVersTwips(taille.width()))); });
    p.Etape(42, [&] { ecrit("_Height", QString::number(PixelsVersTwips(taille.height()))); });
    p.Etape(43, [&] {
        const Qt::WindowStates etat = f->windowState();
        ecrit("_WindowState", QString::number(etat & Qt::WindowMinimized   ? 1
                                              : etat & Qt::WindowMaximized ? 2
                                                                           : 0));
    });
    p.Etape(44, [&] { ecrit("_PvLLargeurMenu", QString::number(PvLLargeurMenu)); });
}

void FermeEditeurs(Procedure& p) {
    p.Etape(50, [] {
        if (!FrmStartOuvert) return;
        Trace(QStringLiteral("Unload: FrmStart"));
        Voisin<EditeurMur>().DechargeFrmStart();
        FrmStartOuvert = false;
    });
    p.Etape(60, [] {
        if (EditeurMorceauCharge != -1) return;
        Trace(QStringLiteral("Unload: FrmMorceau"));
        DechargeFrmMorceau();
        EditeurMorceauCharge = 0;
    });
}

// A refused card call is reported with its text and the next call still runs.
void AppelCarte(int16_t pipe, const QString& libelle, const std::function<int16_t()>& appel) {
    if (!HandleZEDOvuda) return;
    RetourTOOL = appel();
    if (RetourTOOL == 0) GestionErreurZEDOvuda(pipe, kUnload, libelle);
}

void ArretePipe(Procedure& p, int16_t pipe) {
    const size_t i = size_t(pipe);
    if (TypeSortiePipe[i] == 1 && DirectXPlayer[i].Initialise) {
        Trace(QStringLiteral("Unload: Stop Sound"), pipe);
        for (int16_t s = 0; s < NbFluxPlayer; ++s)
            p.Etape(80, [&] { DirectXOutStopSound(pipe, s, 0); });
        // A stop's event takes its cart off the air (its broadcast recorded) while the player still
        // stands: released, the player has no stream left for that cart's own stop.
        p.Etape(81, [&] { TraiteEvenementsLecteur(pipe); });
        // The player is reset and bound again on its device, as its set-up left it.
        p.Etape(82, [&] {
            if (Amp3dj* lecteur = Amp3dj1(pipe)) {
                lecteur->ResetEngine();
                RelieLecteur(*lecteur, pipe, quintptr(FenetrePrincipale()));
            }
        });
    } else if (TypeSortiePipe[i] == 2 && PCXPipeOut[i].PipeAlloue) {
        Trace(QStringLiteral("Unload: Stop Sound"), pipe);
        for (int16_t s = 0; s < PCXPipeOut[i].NbMaxStream && s < NbMaxFluxCarte; ++s)
            p.Etape(83, [&] { ZEDOvudaOutStopSound(pipe, s, 0); });
        const int32_t poignee = PCXPipeOut[i].PipeHandle;
        p.Etape(84, [&] {
            AppelCarte(pipe, QStringLiteral("TOOLPipeStop |OUT"),
                       [&] { return HandleZEDOvuda->TOOLPipeStop(poignee, 0); });
        });
        p.Etape(85, [&] {
            AppelCarte(pipe, QStringLiteral("TOOLReleasePipe |OUT"),
                       [&] { return HandleZEDOvuda->TOOLReleasePipe(poignee, 0); });
        });
    }
}

void ArreteEnregistrement(Procedure& p) {
    const int32_t poignee = PCXPipeIn[0].PipeHandle;
    if (poignee <= 0) return;
    Trace(QStringLiteral("Unload: Stop Record"));
    p.Etape(90, [&] {
        AppelCarte(0, QStringLiteral("TOOLPipeStop |IN"),
                   [&] { return HandleZEDOvuda->TOOLPipeStop(0, poignee); });
    });
    p.Etape(91, [&] {
        AppelCarte(0, QStringLiteral("TOOLReleasePipe |IN"),
                   [&] { return HandleZEDOvuda->TOOLReleasePipe(0, poignee); });
    });
}

void AnnonceCartouchesVides(Procedure& p) {
    for (int lig = 1; lig <= 32; ++lig)
        p.Etape(110, [&] {
            Voisin<ReseauCartouches>().SendUDPStatus(IdCartouche(lig), 0);
            Cede();
        });
}

// A window closed when it is open, with its log line.
void Decharge(Procedure& p, int etape, const char* nom, const std::function<bool()>& ouvert,
              const std::function<void()>& decharge) {
    p.Etape(etape, [&] {
        if (ouvert && !ouvert()) return;
        Trace(QStringLiteral("Unload: ") + QLatin1String(nom));
        decharge();
    });
}

void FermeFenetres(Procedure& p) {
    Decharge(
        p, 120, "FrmConducteur", [] { return ConducteurOuvert(); },
        [] { Conducteur::DechargeFrmConducteur(); });
    Decharge(p, 130, "FrmDetailDonnees", nullptr, [] { DechargeDetailDonnees(); });
    Decharge(p, 140, "FrmPitch", nullptr, [] { FrmPitch::Decharge(); });
    Decharge(
        p, 150, "FrmRechercheDuree", [] { return RechercheDureeChargee; },
        [] { RecherchesDuree::Decharge(); });
    Decharge(
        p, 160, "FrmListeRecherche", [] { return ListeRechercheChargee; },
        [] { ListesRecherche::Decharge(); });
    Trace(QStringLiteral("---------- Form_Unload: End"));
    Decharge(p, 180, "FrmSetupModeFonctionnement", nullptr, [] { DechargeFrmSetupModeFonctionnement(); });
    // The tray window goes with the others: a stand-by still on gives back its windows and its icon.
    DechargeFrmSysTray();
}

void Fin(Procedure& p) {
    QString outil;
    p.Etape(200, [&] { outil = OutilsKillUtilisable(); });
    if (!outil.isEmpty()) {
        const Frm_Main* f = FenetreFrmMain();
        const QString caption = f ? f->windowTitle() : CaptionFenetrePrincipale;
        int64_t id = -1;
        p.Etape(201,
                [&] { id = ProcessusCourant().Lance(outil, {caption}, QFileInfo(outil).absolutePath()); });
        if (id > 0) return;
    }
    if (FinProgramme)
        FinProgramme(0);
    else
        QCoreApplication::exit(0);
}

// Nobody but this user (or root) may have put or changed the program that is about to run.
bool SurDeConfiance(const QFileInfo& info) {
    const uint proprietaire = info.ownerId();
    const bool proprietaireSur = proprietaire == 0 || proprietaire == uint(::getuid());
    const bool personneDAutre = !(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
    return proprietaireSur && personneDAutre;
}

} // namespace

QString OutilsKillUtilisable() {
    const std::optional<QString> chemin = CheminNatif(DossierApplication + NomOutilsKill);
    if (!chemin) return {};
    const QFileInfo info(*chemin);
    if (!info.exists() || !info.isFile() || !info.isExecutable() || info.isSymLink()) return {};
    if (!SurDeConfiance(info) || !SurDeConfiance(QFileInfo(info.absolutePath()))) {
        TraceLogEncadre(-1, -1, -1,
                        QStringLiteral("Err: ") + NomOutilsKill +
                            QStringLiteral(" not started: writable by others"),
                        QStringLiteral("="), true);
        return {};
    }
    return info.absoluteFilePath();
}

void Quitter() {
    Procedure p(QStringLiteral("FrmMain:Quitter"), Procedure::Trace::Aucune);
    bool oui = false;
    p.Etape(10, [&] { oui = Confirme(); });
    if (!oui) {
        // A stop signal that came while the question was open still ends the run.
        if (!QuitterSansOperateur) QuitterDemande = false;
        return;
    }
    p.Etape(20, [] { Trace(QStringLiteral("Application closed by human action (Menu action)")); });
    QuitterDemande = true;
}

void QuitterSurSignal(int numero) {
    Procedure p(QStringLiteral("FrmMain:QuitterSurSignal"), Procedure::Trace::Aucune);
    const QString texte = QStringLiteral("Application closed by signal ") + NomSignal(numero);
    p.Etape(10, [&] { TraceLogEncadre(-1, -1, -1, texte, QStringLiteral("*"), false); });
    // Before the start has found its log folder (a second copy, the base's choice), or while it cannot
    // be written (a site with nothing laid out), the line would reach no file.
    AussiSurErreurStandard(texte);
    QuitterSansOperateur = true;
    QuitterDemande = true;
    // A box that waits would hold the end: each is closed with its cancelling answer, and the code that
    // asked goes on as after that answer (an early end of the start ends it, with its own code).
    p.Etape(20, [] { ArreteBoites(); });
}

void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) {
    Procedure p(QStringLiteral("FrmMain:Form_QueryUnload"));
    if (UnloadMode == 0) {
        if (QuitterDemande) return;
        bool oui = false;
        p.Etape(10, [&] { oui = Confirme(); });
        // A stop signal that came while the question was open: the window closes, as for any quit
        // already asked.
        if (QuitterSansOperateur) return;
        if (!oui) {
            QuitterDemande = false;
            Cancel = 1;
            return;
        }
        p.Etape(20, [] {
            TraceLogEncadre(-1, -1, -1, QStringLiteral("Application closed by human action |Menu action"),
                            QStringLiteral("*"), false);
        });
        QuitterDemande = true;
        return;
    }
    p.Etape(30, [&] { TraceLogEncadre(-1, -1, -1, TexteMode(UnloadMode), QStringLiteral("="), false); });
    p.Etape(40, [] {
        QString nomDate;
        TraceLogForce(nomDate);
    });
}

void Form_Unload(int16_t& Cancel) {
    Procedure p(kUnload);
    if (Cancel != 0) return;
    // A load that never ended has nothing of its own to save or announce (a refused second copy must
    // not overwrite the running copy's values nor announce its carts as empty).
    const bool charge = DemarrageTermine;
    EteintConsoleRAMI(p);
    ApplicationEnFermeture = true;
    Trace(QStringLiteral("---------- Form_Unload: Start"));
    if (charge) {
        // What the end saves goes to the disk together, at the settings' unload that waits for it: each
        // file written once, side by side.
        p.Etape(25, [] { RassembleEcrituresIni(); });
        SauveDossiers(p);
        SauveGeometrie(p);
    }
    FermeEditeurs(p);
    p.Etape(70, [] { ArretFluxWebFermeture(); });
    for (int16_t pipe = 0; pipe < NbPipesSortie; ++pipe)
        ArretePipe(p, pipe);
    ArreteEnregistrement(p);
    p.Etape(100, [] { LibereOutilsCarte(); });
    if (charge) AnnonceCartouchesVides(p);
    // The carts are off the air: their broadcasts are all there is to write.
    if (charge) p.Etape(185, [] { FinEcrituresGardees(); });
    FermeFenetres(p);
    if (charge)
        p.Etape(190, [] {
            Trace(QStringLiteral("Unload_FrmSetup: Start"));
            Setup().Form_Unload();
        });
    Fin(p);
}

void DechargeFrmMain() {
    if (Frm_Main* f = FenetreFrmMain()) {
        f->close();
        return;
    }
    int16_t annule = 0;
    Form_QueryUnload(annule, 1);
    Form_Unload(annule);
}

void ArreteTimerMain() {
    if (Frm_Main* f = FenetreFrmMain(); f && f->TimerMain) f->TimerMain->stop();
    RetireBattement();
}
