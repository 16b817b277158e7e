// The settings window's life after its load: hidden rather than closed, its two buttons, its keys,
// and its unload at program end with the questions that offer to save what was changed.

#include "foundation/boites_messages.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/clavier.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/selection_dossier.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"

namespace {

bool Oui(const QString& question, const QString& titre) {
    return MessageBoiteSimple(question, BoutonsMsg::OuiNon + BoutonsMsg::Question, titre) == ReponseMsg::Oui;
}

// An end no one at the station asked for (a stop signal) has no one to answer: the changes not saved
// yet stay unsaved, as a "Non" leaves them, and the files keep what was last saved.
bool Demande(const QString& question, const QString& titre) {
    if (OperateurAbsent()) {
        TraceLog(-1, -1, -1, QStringLiteral("Setup: not saved, no one to answer: ") + question, false, false);
        return false;
    }
    return Oui(question, titre);
}

} // namespace

bool FrmSetup::Form_QueryUnload(int mode) {
    if (mode != 0) return false;
    Voisin<FenetrePrincipaleSetup>().SwapAffichageFrmSetup();
    return true;
}

void FrmSetup::CommandSave_Click() {
    SaveSettings();
}

void FrmSetup::CommandFermer_Click() {
    Voisin<FenetrePrincipaleSetup>().SwapAffichageFrmSetup();
}

// The key goes on to the focused control whatever the dispatcher did with it.
void FrmSetup::Form_KeyDown(int touche, int shift) {
    if (!GestionClavier) return;
    (void)Essaie([&] { GestionClavier(touche, shift, false); });
}

void FrmSetup::Form_KeyUp(int, int shift) {
    ToucheCtrl = (shift & 2) != 0;
    ToucheAlt = (shift & 4) != 0;
    ToucheShift = (shift & 1) != 0;
}

void FrmSetup::Form_Unload() {
    Procedure p(QStringLiteral("FrmSetup:Form_Unload"));
    // Only what this unload fails to save is said at its end.
    (void)EcrituresIniEchouees();
    LiensGPIO& gpio = Voisin<LiensGPIO>();
    p.Etape(30, [&] { gpio.FermeConsoleRAMI(); });
    p.Etape(40, [&] { gpio.ArreteScrutationCarteES(); });
    p.Etape(50, [&] {
        if (Fenetre) PositionFeuilleSauvegarde(Fenetre);
    });
    p.Etape(60, [&] {
        if (CheckComportemenWindows[2].Cochee()) AfficherBureau(-1);
    });
    p.Etape(61, [&] {
        if (CheckComportemenWindows[3].Cochee()) Voisin<Bureau>().AfficherBarreDeTache(true);
    });
    p.Etape(70, [&] { gpio.FermePiloteUniDAQ(); });
    p.Etape(80, [&] {
        if (!(SetupModifie || LookModifie || FluxWebModifie || RecorderModifie || ConvertModifie)) return;
        if (Demande(QStringLiteral("Voulez-vous enregistrer les données du Setup ?"), Caption)) {
            // The main save also saves the changed pages (the bank labels among them).
            if (SetupModifie) SaveSettings();
            if (LookModifie) SaveSettingsLook();
            if (FluxWebModifie) SaveSettingsFluxWeb();
            if (ConvertModifie) Voisin<ConversionSetup>().SaveSettingsConvert();
            if (RecorderModifie) Voisin<EnregistreurSetup>().SaveSettingsRecorder();
        }
        SetupModifie = LookModifie = FluxWebModifie = RecorderModifie = ConvertModifie = false;
    });
    p.Etape(90, [&] {
        if (!BanqueModifie) return;
        if (Demande(QStringLiteral("Voulez-vous enregistrer les données des Banques ?"), Caption))
            SaveSettingsBanque();
        BanqueModifie = false;
    });
    for (int i = 0; i < static_cast<int>(SliderVolumeFluxWeb.size()); ++i)
        p.Etape(100, [&] {
            EcritureIni(NomFichierSettings(QStringLiteral("_FluxWeb")), QStringLiteral("Flux"),
                        QStringLiteral("Level_%1").arg(i), QString::number(SliderVolumeFluxWeb[i].Valeur()));
        });
    p.Etape(110, [&] { gpio.FermePiloteP16R16(); });
    // Past the window's end no one reads a box: what could not be saved is said where the run's
    // output goes, and in the log; the keys written behind are on the disk, or failed, first.
    p.Etape(115, [] { AttendEcrituresIni(); });
    if (const QStringList echecs = EcrituresIniEchouees(); !echecs.isEmpty()) {
        const QString texte = QStringLiteral("Settings not saved, the files could not be written: ") +
                              echecs.join(QStringLiteral(", "));
        TraceLog(-1, -1, -1, QStringLiteral("Err: ") + texte, true, false);
        DitSurErreurStandard(texte);
    }
    TraceLog(-1, -1, -1, QStringLiteral("Unload_FrmSetup: End"), false, true);
    p.Etape(130, [&] {
        QString nomDate;
        TraceLogFinal(nomDate);
    });
    LogActif = false;
}
