// The save of the main settings file: every key of the store in its fixed order, written with one
// rewrite of the file, then the pages that keep their own keys, then the backup of the folder.

#include "foundation/boites_messages.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "settings/cles_setup.h"
#include "settings/lot_setup.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"

using cles_setup::GeneralOut;
using cles_setup::Peripheriques;

namespace {

QString ClePipe(int p, const QString& suffixe) {
    return QStringLiteral("Pipe_%1_").arg(p) + suffixe;
}

// Page saves run only for a raised flag; a page that saved lowers it.
void SauvePage(bool& drapeau, const std::function<bool()>& sauve) {
    if (drapeau && sauve()) drapeau = false;
}

} // namespace

QString TexteReglagesNonEnregistres(const QString& fichier) {
    // In the sentence, the path broke after its drive ("C:" at a line's end, the rest below).
    return QString::fromUtf8("Les réglages n'ont pas pu être tous enregistrés dans le fichier\n") + fichier +
           QString::fromUtf8("\nIls restent à enregistrer.");
}

void FrmSetup::SaveSettings() {
    Procedure p(QStringLiteral("FrmSetup:SaveSettings"), Procedure::Trace::Aucune);
    const QString fichier = NomFichierSettings();
    EcrituresAttendues attente(fichier);
    LotSetup lot(p);
    EnregistreMurEtPipes(*this, lot);
    EnregistreSortiesNumeriques(*this, lot);
    EnregistreComportementEtLog(*this, lot);
    EnregistreAudio(*this, lot);
    EnregistreInfosOnAir(*this, lot);
    EnregistreContactsEtClavier(*this, lot);
    EnregistreWindows(*this, lot);
    EnregistreLiens(*this, lot);
    // The keys are what the controls hold now: a change made while the save waits for the disk raises
    // the flag again.
    SetupModifie = false;
    bool ecrit = false;
    p.Etape(500, [&] { ecrit = EcritureIniLot(fichier, lot.Cles()) && lot.Complet(); });
    // What the operator is told is what the disk holds: the file's write is over, done or failed.
    p.Etape(505, [&] { ecrit = attente.Attend() && ecrit; });
    if (!ecrit) {
        // The flag stays up, so that the question at the end still offers the save.
        SetupModifie = true;
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: SaveSettings: the settings could not be saved whole in ") + fichier,
                 true, true);
        p.Etape(510, [&] {
            MessageBoiteSimple(TexteReglagesNonEnregistres(fichier), BoutonsMsg::OK + BoutonsMsg::Exclamation,
                               QStringLiteral("Setup"));
        });
    }
    p.Etape(600, [&] {
        SauvePage(ConvertModifie, [] { return Voisin<ConversionSetup>().SaveSettingsConvert(); });
    });
    p.Etape(610, [&] {
        SauvePage(RecorderModifie, [] { return Voisin<EnregistreurSetup>().SaveSettingsRecorder(); });
    });
    p.Etape(620, [&] { SauvePage(LookModifie, [&] { return SaveSettingsLook(); }); });
    p.Etape(630, [&] { SauvePage(BanqueModifie, [&] { return SaveSettingsBanque(); }); });
    p.Etape(640, [&] { SauvePage(FluxWebModifie, [&] { return SaveSettingsFluxWeb(); }); });
    SaveSettingsBkp();
}

// Steps 1 to 7: station, pipes and wall size.
void EnregistreMurEtPipes(const FrmSetup& s, LotSetup& lot) {
    lot.Nombre(10, GeneralOut, QStringLiteral("NoStation"), s.ComboStation.ListIndex() + 1);
    for (int p = 0; p < 4; ++p)
        lot.Index(20, GeneralOut, ClePipe(p, QStringLiteral("Nature")), s.ComboNatureTranche[p]);
    // Only a player pipe has streams to choose: a card pipe keeps its old stream keys.
    for (int p = 0; p < 4; ++p)
        if (s.ComboNatureTranche[p].ListIndex() == 1)
            for (int j = 0; j < 4; ++j)
                lot.Case(30, GeneralOut, ClePipe(p, QStringLiteral("Stream_%1").arg(j)), s.CheckStream[p][j]);
    for (int p = 0; p < 4; ++p) {
        const QString cle = ClePipe(p, QStringLiteral("NbTranches"));
        if (s.ComboNatureTranche[p].ListIndex() < 1)
            lot.Nombre(40, GeneralOut, cle, 0);
        else
            lot.Index(40, GeneralOut, cle, s.ComboPipeNbTranches[p]);
    }
    for (int p = 0; p < 4; ++p)
        lot.Index(50, GeneralOut, ClePipe(p, QStringLiteral("Fonctionnement")), s.ComboModeFonctionnement[p]);
    for (int p = 0; p < 4; ++p) {
        lot.Case(60, GeneralOut, ClePipe(p, QStringLiteral("Contact_Actif")), s.CheckContactSurOnAir[p]);
        lot.Index(61, GeneralOut, ClePipe(p, QStringLiteral("Contact_NoPeriph")), s.ComboContactOnAir[p]);
    }
    lot.Nombre(70, GeneralOut, QStringLiteral("NbTranches"), s.ComboNbTranches.ListIndex() + 1);
    lot.Valeur(71, GeneralOut, QStringLiteral("NbCartouchesParTranche"),
               [&]() -> std::optional<QString> { return s.ComboNbCartouchesParTranche.Texte(); });
}

// Steps 9 to 15: behaviour options, log, local copy, folders, link mode, refresh and version.
void EnregistreComportementEtLog(const FrmSetup& s, LotSetup& lot) {
    for (int i = 0; i < static_cast<int>(cles_setup::Comportement.size()); ++i) {
        const cles_setup::OptionComportement& o = cles_setup::Comportement[i];
        lot.Nombre(90, o.section, o.cle,
                   FrmSetup::Selected2Value(s.ListeComportement.Selectionne(i) ? -1 : 0));
    }
    for (int i = 0; i < 3; ++i)
        lot.Valeur(100, GeneralOut, cles_setup::OptionsLog[i], [&]() -> std::optional<QString> {
            return s.ListeOptionsLog.Selectionne(i) ? QStringLiteral("True") : QStringLiteral("False");
        });
    lot.Texte(101, GeneralOut, QStringLiteral("LogNbMaxLigBuffer"), s.TexteLogNbMaxlignes);
    lot.Case(110, QStringLiteral("SoundCopy"), QStringLiteral("Actif"), s.CheckSoundCopy[0]);
    lot.Texte(111, GeneralOut, QStringLiteral("CopieLocalDureeMax"), s.TexteDureeMaxCopieLocal);
    for (int i = 0; i < 5; ++i)
        lot.Texte(120, GeneralOut, cles_setup::Dossiers[i], s.TexteDossiers[i]);
    lot.Index(130, QStringLiteral("Link"), QStringLiteral("ModeLink"), s.ComboModeLink);
    const QString refresh = QStringLiteral("Refresh_Auto");
    lot.Case(140, refresh, QStringLiteral("Rubrique"), s.CheckRefreshAuto[0]);
    lot.Case(141, refresh, QStringLiteral("Information"), s.CheckRefreshAuto[1]);
    for (int k = 0; k < 4; ++k)
        lot.Valeur(142, refresh, QStringLiteral("Timing_%1").arg(k),
                   [&]() -> std::optional<QString> { return s.ComboRefreshAuto[k].Texte(); });
    const QString version = QStringLiteral("MAJ_Version");
    for (int i = 0; i < 3; ++i)
        lot.Case(150, version, cles_setup::MAJVersion[i], s.CheckMAJVersion[i]);
    lot.Index(151, version, QStringLiteral("Format"), s.ComboFormatVersion);
}
