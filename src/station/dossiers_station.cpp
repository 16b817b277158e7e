/*
 * Works out where a slot keeps its sounds, recordings, downloads, data, logs and notes, and
 * creates most of those folders. InitGeneralDossiers carries one PassageDossiers through the
 * steps, and later steps read what earlier ones put there, so their order matters. A folder comes
 * from a settings box where there is one, then from a configuration file, then from a default, and
 * configured texts pass through DossierConfigure. Results go into tables indexed by slot, while
 * the program-wide DossierLocal and DossierLog are set by slot 0 alone.
 */
#include "station/dossiers_station.h"

#include "carts/services_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/config_site.h"
#include "foundation/dossiers.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/partages.h"
#include "foundation/reseau.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "ftp/telechargement_ftp.h"
#include "settings/setup.h"
#include "station/donnees_station.h"

#include <QDir>

namespace {

const QString NomProcedure = QStringLiteral("FrmMain:InitGeneralDossiers");

// What one pass works out for its slot before the program-wide values are taken from slot 0.
struct PassageDossiers {
    int16_t slot = 0;
    // Full path of the slot's QB_SYS.ini, set in step 20 and read by every DossierSysteme call.
    QString systeme;
    // This computer's name; while it is empty, SansPartageLocal returns network paths unchanged.
    QString ordinateur;
    // The slot's base folder from step 30, and the last resort for the sound root.
    QString local;
    QString racineSons;
    // Filled for every slot, even those whose log folder is not made, because the advertising log
    // falls back on it.
    QString log;
};

void TraceDossiers(int16_t slot, const QString& texte) {
    TraceLog(-1, slot, -1, texte, false, true);
}

// A specific-folder box of the settings page, when it names an acceptable folder.
QString DossierSpecifique(int index) {
    // The boxes read in this set-up are 0 for the sound root, 1 for the log, 3 for the advertising
    // log and 4 for the local folder. An empty answer, for a blank or a refused text, sends the
    // caller to its next source.
    const QString texte = Setup().TexteDossiers[static_cast<size_t>(index)].Texte();
    if (texte.trimmed().isEmpty()) return {};
    return DossierConfigure(texte, QStringLiteral("TexteDossiers(%1)").arg(index));
}

// A folder key of the slot's system file: "UNC_Actif" chooses the section ("ON" exactly), the chosen
// section gives the folder; a refused text gives the default.
QString DossierSysteme(const QString& systeme, const QString& cle, const QString& defaut) {
    const QString section =
        LectureIni(systeme, QStringLiteral("UNC_Actif"), cle, QStringLiteral("0FF")) == u"ON"
            ? QStringLiteral("Repertoires_UNC")
            : QStringLiteral("Repertoires");
    // The default can come in twice: here when the key is missing, and below when the text found
    // is blank or refused.
    const QString lu = LectureIni(systeme, section, cle, defaut);
    const QString dossier = DossierConfigure(lu, cle);
    return dossier.isEmpty() ? AjouteBackslash(defaut) : dossier;
}

// A network folder of this computer's own shares becomes the share's local path.
QString SansPartageLocal(const QString& dossier, const QString& ordinateur) {
    // The empty name is tested first, since the prefix would then be just two backslashes and
    // every network path would match.
    if (!ordinateur.isEmpty() && dossier.startsWith(QStringLiteral("\\\\") + ordinateur, Qt::CaseInsensitive))
        return ChangeUNCFolder2LocalFolder(-1, dossier, ordinateur);
    return dossier;
}

bool DossierExiste(const QString& dossier) {
    const auto natif = CheminNatif(dossier);
    // A path that has no native form counts as a folder that does not exist.
    return natif && QDir(*natif).exists();
}

// Removes a folder only when it is empty.
void RetireDossierVide(const QString& dossier) {
    // QDir::rmdir fails on a folder that still holds something, and the result is ignored, so
    // calling this on a full folder does no harm to its files.
    if (const auto natif = CheminNatif(dossier)) QDir().rmdir(*natif);
}

// The sound files of the older layout "Sons_Rotalier_NN\" (with its "Record\" and "Download\") move
// into the slot's folders, file by file, without a shell; folders left holding a file stay.
void MigreAncienDossier(const PassageDossiers& pas) {
    const size_t s = static_cast<size_t>(pas.slot);
    const QString ancien =
        pas.racineSons + QStringLiteral("Sons_Rotalier_") + N2S(pas.slot, 2, 0, QStringLiteral("0")) + u'\\';
    // No old folder means nothing to move, the usual case for a new installation.
    if (!DossierExiste(ancien)) return;
    constexpr int32_t drapeaux = DrapeauxFichier::OuiATout | DrapeauxFichier::Silencieux;
    File_MoveContenuDossier(ancien, QStringLiteral("*.*"), DossiersSonLocal[s], drapeaux);
    File_MoveContenuDossier(ancien + QStringLiteral("Record\\"), QStringLiteral("*.*"), DossiersRecord[s],
                            drapeaux);
    RetireDossierVide(ancien + QStringLiteral("Record\\"));
    File_MoveContenuDossier(ancien + QStringLiteral("Download\\"), QStringLiteral("*.*"), DossiersDownload[s],
                            drapeaux);
    RetireDossierVide(ancien + QStringLiteral("Download\\"));
    RetireDossierVide(ancien);
}

// Step 7: every error is ignored here; the file operations log their own failures.
void CreeDossiersSons(const PassageDossiers& pas) {
    const size_t s = static_cast<size_t>(pas.slot);
    (void)Essaie([&] {
        // When the slot's folder already exists, only its two subfolders are checked and the old
        // layout is not looked at. The move therefore runs only in a pass that finds the new
        // folder absent.
        if (DossierExiste(DossiersSonLocal[s])) {
            VerificationEtCreationRepertoire(DossiersRecord[s], true);
            VerificationEtCreationRepertoire(DossiersDownload[s], true);
            return;
        }
        VerificationEtCreationRepertoire(DossiersSonLocal[s], true);
        VerificationEtCreationRepertoire(DossiersRecord[s], true);
        VerificationEtCreationRepertoire(DossiersDownload[s], true);
        // Called last, so that the three target folders have been made before files move into
        // them.
        MigreAncienDossier(pas);
    });
}

void DossiersSons(Procedure& p, PassageDossiers& pas) {
    const size_t s = static_cast<size_t>(pas.slot);
    p.Etape(40, [&] {
        // The sound root comes from box 0, then from the SonLocal key of the settings file, then
        // from the slot's local folder. A refused SonLocal text also ends at the local folder.
        pas.racineSons = DossierSpecifique(0);
        if (pas.racineSons.isEmpty()) {
            const QString lu = LectureIni(NomFichierSettings(), QStringLiteral("Dossier"),
                                          QStringLiteral("SonLocal"), pas.local);
            pas.racineSons = DossierConfigure(lu, QStringLiteral("SonLocal"));
            if (pas.racineSons.isEmpty()) pas.racineSons = pas.local;
        }
        if (pas.racineSons != pas.local)
            TraceLog(-1, -1, -1, QStringLiteral("Specific_Local_Sound_Folder: ") + pas.racineSons, false,
                     true);
    });
    p.Etape(50, [&] {
        QString dossier = pas.racineSons + QStringLiteral("Serveur_Sons\\Rotalier\\") +
                          N2S(pas.slot, 2, 0, QStringLiteral("0"));
        if (NumeroInstance != 0) dossier += QStringLiteral("_Instance_") + QString::number(NumeroInstance);
        DossiersSonLocal[s] = dossier + u'\\';
        // The same path is held in two tables; a change to one has to be made to the other.
        DossierSonLocal[s] = DossiersSonLocal[s];
        Trace(pas.slot, QStringLiteral("Local_Sound_Folder: ") + DossiersSonLocal[s]);
    });
    p.Etape(60, [&] {
        // Built on the path from step 50, which already ends with a backslash.
        DossiersRecord[s] = DossiersSonLocal[s] + QStringLiteral("Record\\");
        DossiersDownload[s] = DossiersSonLocal[s] + QStringLiteral("Download\\");
        DossierDownload[s] = DossiersDownload[s];
    });
    // Called outside a numbered step because it ignores its own errors; the free-space line that
    // follows is written either way.
    CreeDossiersSons(pas);
    p.Etape(80, [&] {
        Trace(pas.slot, QStringLiteral("Free space available for Local_Sound_Folder: ") +
                            TexteEspaceLibre(EspaceLibreDisque(DossiersSonLocal[s])));
    });
}

void DossiersJournaux(Procedure& p, PassageDossiers& pas) {
    const size_t s = static_cast<size_t>(pas.slot);
    p.Etape(100, [&] {
        // A folder given in box 1 is used as it stands. Only a root read from the system file gets
        // the history subfolder and, for an instance other than 0, an Instance_ subfolder.
        pas.log = DossierSpecifique(1);
        if (pas.log.isEmpty()) {
            const QString racine =
                DossierSysteme(pas.systeme, QStringLiteral("REPLOG"), QStringLiteral("C:\\Kestrune\\"));
            pas.log = racine + QStringLiteral("Histo_ZQ3_Rotalier\\");
            if (NumeroInstance != 0)
                pas.log += QStringLiteral("Instance_") + QString::number(NumeroInstance) + u'\\';
        }
        // Only slot 0's log folder is the program's: the other slots' are not made.
        if (pas.slot != 0) return;
        // Reached by slot 0 alone, so DossierLog cannot be replaced by another slot's folder.
        VerificationEtCreationRepertoire(pas.log, true);
        DossierLog = pas.log;
        Trace(pas.slot, QStringLiteral("Log_Folder: ") + pas.log);
    });
    p.Etape(110, [&] {
        // Tries box 3, then the REPLOGPUB key, then the log folder found in step 100.
        DossiersLogPub[s] = DossierSpecifique(3);
        if (DossiersLogPub[s].isEmpty())
            DossiersLogPub[s] = DossierSysteme(pas.systeme, QStringLiteral("REPLOGPUB"), pas.log);
        // A slot other than 0 has no station number until its data are opened.
        const int16_t station = s == 0 || StationFixee[s] ? NoStationBase[s] : 0;
        if (station < 1 || station > 5) return;
        const QString sousDossier =
            DossiersLogPub[s] + QStringLiteral("Station_") + N2S(station, 3, 0, QStringLiteral("0")) + u'\\';
        VerificationEtCreationRepertoire(sousDossier, true);
        Trace(pas.slot, QStringLiteral("Log_Folder_Adv: ") + sousDossier);
    });
    p.Etape(120, [&] {
        // There is no settings box for the notes: the system file decides, with the program's own
        // folder as default.
        DossiersBlocNotes[s] =
            DossierSysteme(pas.systeme, QStringLiteral("REPBLOCNOTES"), DossierApplication);
        DossierNotes[s] = DossiersBlocNotes[s];
        VerificationEtCreationRepertoire(DossiersBlocNotes[s], true);
        Trace(pas.slot, QStringLiteral("Log_Folder_Notes: ") + DossiersBlocNotes[s]);
    });
}

} // namespace

// Checks a folder text and returns it trimmed and ending with a backslash, or empty when it cannot
// be used. A blank text is returned empty in silence, while a refused one is also logged under
// nomCle; callers see the same empty result for both.
QString DossierConfigure(const QString& texte, const QString& nomCle) {
    const QString dossier = AjouteBackslash(texte.trimmed());
    if (dossier.isEmpty()) return {};
    bool refuse = false;
    for (const QChar c : dossier)
        if (c.unicode() < 32 || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
            refuse = true;
    // Slashes are turned round in a copy, so that "a/../b" is split into levels as well; the text
    // returned keeps its own slashes.
    QString niveaux = dossier;
    niveaux.replace(u'/', u'\\');
    for (const QString& niveau : niveaux.split(u'\\'))
        if (niveau.trimmed() == QStringLiteral("..")) refuse = true;
    if (!refuse) return dossier;
    TraceLog(-1, -1, -1,
             QStringLiteral("Err: Folder refused (") + nomCle + QStringLiteral("): '") + texte + u'\'', true,
             true);
    return {};
}

// Takes kilobytes and divides by 1024 at most twice: 5242880 becomes 5120, then 5, and reads "5
// Go". The tests are strict, so exactly 1024 stays "1024 KBytes".
QString TexteEspaceLibre(double kilooctets) {
    double valeur = kilooctets;
    QString unite = QStringLiteral(" KBytes");
    if (valeur > 1024) {
        valeur /= 1024;
        unite = QStringLiteral(" Mo");
        if (valeur > 1024) {
            valeur /= 1024;
            unite = QStringLiteral(" Go");
        }
    }
    return QString::number(static_cast<qint64>(ArrondiPair(valeur))) + unite;
}

// Runs the whole folder set-up for one slot, 0 to 3. Slot 0 has to be done for DossierLocal to be
// set, which InitGeneralDonnees uses as a default for every slot.
void InitGeneralDossiers(int16_t slot) {
    if (ApplicationEnFermeture) return;
    Procedure p(NomProcedure);
    if (slot < 0 || slot > 3) {
        p.Signale(5, NumErreur::IndiceHorsLimites, QStringLiteral("Slot %1").arg(slot));
        return;
    }
    const size_t s = static_cast<size_t>(slot);
    PassageDossiers pas;
    pas.slot = slot;
    p.Etape(10, [&] { pas.ordinateur = ComputerName(); });
    p.Etape(20, [&] {
        // A configuration folder already known is kept. Otherwise it is looked up under a number
        // counted from 1, so slot 0 asks for 1 and slot 3 for 4.
        if (DossiersConfigStation[s].trimmed().isEmpty())
            DossiersConfigStation[s] =
                DetermineDossierConfig_Fichier(DetermineDossierConfig(), int16_t(slot + 1));
        // The base copy is filled only while blank, so it can differ from the slot's configuration
        // folder if it was set before.
        if (DossierConfigBase[s].trimmed().isEmpty()) DossierConfigBase[s] = DossiersConfigStation[s];
        pas.systeme = DossiersConfigStation[s] + QStringLiteral("QB_SYS.ini");
    });
    p.Etape(30, [&] {
        pas.local = DossierSpecifique(4);
        if (pas.local.isEmpty())
            pas.local = DossierSysteme(pas.systeme, QStringLiteral("REPLOCAL"), DossierApplication);
        // The other slots keep their base folder in pas.local for the steps below, without
        // touching the program-wide one.
        if (slot != 0) return;
        DossierLocal = pas.local;
        TraceDossiers(slot, QStringLiteral("Local_Folder: ") + pas.local);
    });
    // Needs pas.local from step 30 and has to come before any use of the slot's sound folders.
    DossiersSons(p, pas);
    p.Etape(90, [&] {
        // A data folder on a share of this same computer is replaced by its local path, using the
        // name read in step 10.
        DossierData[s] = SansPartageLocal(
            DossierSysteme(pas.systeme, QStringLiteral("REPBTR"), QStringLiteral("C:\\BTRieve\\Data\\")),
            pas.ordinateur);
        TraceDossiers(slot, QStringLiteral("Data_Folder: ") + DossierData[s]);
    });
    DossiersJournaux(p, pas);
}

// The configuration folders are not cleared, so the next pass uses them again instead of looking
// them up.
void ReinitialiseDossiersStation() {
    for (auto* table :
         {&DossiersSonLocal, &DossiersRecord, &DossiersDownload, &DossiersLogPub, &DossiersBlocNotes})
        table->fill(QString());
    DossierDownload.fill(QString());
}
