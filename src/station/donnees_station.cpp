/*
 * Prepares the facts and data the program needs at start-up, then opens a station slot's database
 * and lists its sound folders. InitGeneralDonnees does the slot's work in numbered steps: it fixes
 * the station number, reads the station range, marks the files of each station, opens them and
 * fills DossiersSonsStation. It reads QB_SYS.ini under DossiersConfigStation and falls back on
 * DossierLocal, both set by InitGeneralDossiers, which therefore has to run first. Results are
 * left in program-wide variables and tables indexed by slot.
 */
#include "station/donnees_station.h"

#include "catalogue/ouverture_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/partages.h"
#include "foundation/registre.h"
#include "foundation/reseau.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/registry/registry.h"
#include "station/dossiers_station.h"

namespace {

// The song kinds' codes in the system file, by index of DossiersSonsStation.
const char16_t* const CodesGenres[9] = {u"000", u"JIN", u"LIN", u"RUB", u"INF",
                                        u"PRE", u"PUB", u"TMP", u"NUM"};

void Trace(int16_t slot, const QString& texte) {
    TraceLog(-1, slot, -1, texte, false, true);
}

// One folder entry of a station: "UNC_Actif<ttt>" chooses the section ("ON" exactly).
QString EntreeStation(const QString& systeme, const QString& ttt, const QString& cle) {
    // A missing switch reads as the default text, which is not "ON", so the plain section is used.
    const bool unc =
        LectureIni(systeme, QStringLiteral("UNC_Actif") + ttt, cle, QStringLiteral("0FF")) == u"ON";
    const QString section =
        unc ? QStringLiteral("Repertoire_Station_UNC_") + ttt : QStringLiteral("Repertoire_Station_") + ttt;
    return LectureIni(systeme, section, cle, QString());
}

// The folder of an entry in use ("O," then the folder), empty for any other entry.
QString DossierEnService(const QString& entree) {
    // The size test comes before the two index reads, which need at least two characters.
    // "O,D:\Sons" passes on "D:\Sons"; an entry with another first letter counts as out of use.
    if (entree.trimmed().isEmpty() || entree.size() < 2 || entree[0] != u'O' || entree[1] != u',') return {};
    return DossierConfigure(entree.mid(2), QStringLiteral("Repertoire_Station"));
}

// Reads up to ten entries for one song kind, such as JIN_00 to JIN_09 for kind 1, and packs the
// usable folders at the front of the table. The table is emptied first, so folders from an earlier
// opening do not remain.
void DossiersSonsDuGenre(int16_t slot, int genre, const QString& systeme, const QString& ordinateur) {
    auto& dossiers = DossiersSonsStation[static_cast<size_t>(slot)][static_cast<size_t>(genre)];
    dossiers.fill(QString());
    const int16_t station = NoStationBase[static_cast<size_t>(slot)];
    const QString code = QString::fromUtf16(CodesGenres[genre]);
    int n = -1;
    for (int rang = 0; rang <= 9; ++rang) {
        const QString cle = code + u'_' + N2S(rang, 2, 0, QStringLiteral("0"));
        QString entree = EntreeStation(systeme, N2S(station, 3, 0, QStringLiteral("0")), cle);
        // A station without its own entry takes that of station 001; station 1 has nothing further
        // to fall back on.
        if (entree.isEmpty() && station > 1) entree = EntreeStation(systeme, QStringLiteral("001"), cle);
        // Only rank 0 gets a default, so a kind with no entry at all is still given the local
        // folder. Kind 8 uses a subfolder of it. The "O," prefix is added so that DossierEnService
        // accepts the text.
        if (entree.trimmed().isEmpty() && rang == 0)
            entree = QStringLiteral("O,") + DossierLocal +
                     (genre == 8 ? QStringLiteral("Sons_Recorder\\") : QString());
        QString dossier = DossierEnService(entree);
        if (dossier.isEmpty()) continue;
        if (!ordinateur.isEmpty() &&
            dossier.startsWith(QStringLiteral("\\\\") + ordinateur, Qt::CaseInsensitive))
            dossier = ChangeUNCFolder2LocalFolder(-1, dossier, ordinateur);
        // n advances only for a folder that is kept: if ranks 0 and 3 alone are usable, they land
        // at indexes 0 and 1, without a gap.
        dossiers[static_cast<size_t>(++n)] = dossier;
        Trace(slot, QStringLiteral("Sound Folder: ") + code + QStringLiteral(": ") + dossier);
    }
}

} // namespace

void InitGeneralSysteme() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralSysteme"));
    p.Etape(10, [] {
        QString valeur;
        Reg_GetValue(registry::HKEY_CURRENT_USER,
                     QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"),
                     QStringLiteral("ThemeActive"), valeur);
        const double theme = Val(valeur);
        // Any value other than 0 or 1 leaves the margin as it stood.
        if (theme == 0) MargeTitreFenetre = 450;
        if (theme == 1) MargeTitreFenetre = 550;
    });
    p.Etape(20, [] { RemplitInfoVersionSysteme(); });
    p.Etape(30, [] {
        FormatDate = QStringLiteral("dd/MM/yyyy");
        FormatHeure = QStringLiteral("HH:MM:SS");
    });
    p.Etape(40, [] { DateRechargementListes = HorlogeCourante().Maintenant(); });
    p.Etape(50, [] {
        // A settings folder already chosen is kept; the search runs only when the name is blank.
        if (DossierDesSettings.trimmed().isEmpty()) DossierSettings();
    });
}

void InitGeneralUpdate() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralUpdate"));
    p.Etape(10, [&] {
        const QString ancien = NomFichierSettings(QStringLiteral("_Sons_Exterieur"));
        const QString nouveau = NomFichierSettings(QStringLiteral("_Sons_Exterieurs"));
        // Once the rename has succeeded, the next start finds no old file and stops here.
        if (!File_Exist(ancien) || File_Exist(nouveau)) return;
        File_Rename(ancien, nouveau, 0, p.Nom());
    });
}

void InitGeneralDonnees(int16_t slot) {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:InitGeneralDonnees"));
    // The slot indexes tables of four entries, so it is checked before any of them is touched.
    if (slot < 0 || slot > 3) {
        p.Signale(5, NumErreur::IndiceHorsLimites, QStringLiteral("Slot %1").arg(slot));
        return;
    }
    const size_t s = static_cast<size_t>(slot);
    const QString systeme = DossiersConfigStation[s] + QStringLiteral("QB_SYS.ini");
    p.Etape(10, [] { RemplitInfoVersionSysteme(); });
    p.Etape(20, [] {
        if (TableFichiersRemplie) return;
        InitGeneralData();
        // Set after the fill, so that an error in InitGeneralData leaves it false and the next
        // opening tries again.
        TableFichiersRemplie = true;
    });
    p.Etape(30, [&] {
        if (NoStationBase[s] < 1) NoStationBase[s] = 1;
        // DossiersJournaux in the folder set-up reads this flag: until it is true, a slot other
        // than 0 is treated as having no station number.
        StationFixee[s] = true;
    });
    p.Etape(40, [&] {
        PremiereStationBase[s] = 1;
        // Without an NB_MAX key the range is station 1 alone. With 0 the range is empty and the
        // loop of step 60 marks nothing.
        DerniereStationBase[s] = static_cast<int16_t>(ArrondiPair(Val(
            LectureIni(systeme, QStringLiteral("Stations"), QStringLiteral("NB_MAX"), QStringLiteral("1")))));
    });
    QString ordinateur;
    p.Etape(50, [&] {
        ordinateur = ComputerName();
        Trace(slot, QString());
        Trace(slot, QStringLiteral("Station Inf: %1 Station Sup: %2")
                        .arg(PremiereStationBase[s])
                        .arg(DerniereStationBase[s]));
        Trace(slot, QString());
        Trace(slot, QStringLiteral("ComputerName: ") + ordinateur);
        Trace(slot, QString());
    });
    // Stations beyond the table are refused one by one and reported; the others are still marked.
    for (int32_t station = PremiereStationBase[s]; station <= DerniereStationBase[s]; ++station)
        p.Etape(60, [&] {
            // With NB_MAX at 12, stations 1 to 10 are marked and 11 and 12 each raise an error
            // inside their own step.
            if (station < 1 || station > 10)
                throw ErreurVB(NumErreur::IndiceHorsLimites, QStringLiteral("Station %1").arg(station));
            MarqueFichiersAOuvrir(slot, station, station);
        });
    // Comes after step 60, because the files to open are marked there.
    p.Etape(70, [&] { BaseOuverte = BTr_Ouverture(slot, 0, QString(), -1); });
    p.Etape(75, [&] { OuvreFichierEntetesSpots(slot); });
    for (int genre = 0; genre <= 8; ++genre)
        p.Etape(80, [&] { DossiersSonsDuGenre(slot, genre, systeme, ordinateur); });
}

// TableFichiersRemplie and the station numbers are left as they are, so a later opening does not
// fill the file table again.
void ReinitialiseDonneesStation() {
    MargeTitreFenetre = 450;
    DateRechargementListes = QDateTime();
    BaseOuverte = false;
    StationFixee.fill(false);
}
