#include "catalogue/ouverture_btr.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/etat_btr.h"
#include "catalogue/historique_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "foundation/chemins.h"
#include "foundation/config_site.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "foundation/partages.h"
#include "foundation/reseau.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/recordmanager/record_manager.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString NomOuvrirFichier = QStringLiteral("Lib_Data_Pervasive:OpenPervasiveFile");
const QString NomOuvertureDifferee = QStringLiteral("Lib_Data_Pervasive:OuvertureDiffereeBTr");
constexpr int16_t SelecteurFichierZero = -999;
constexpr int NombreStations = 10;
constexpr int16_t FichierEntetesSpots = 6;

// While set, a failed open reports through no box: the late opening of a base that waited for its
// server, which the start has reported already and whose failure answers the calls as they were.
bool rapportsSuspendus = false;

// The base's system file; its configuration folder is worked out when still unknown.
QString SystemeBase(int16_t base) {
    const auto b = static_cast<size_t>(base);
    if (DossierConfigBase[b].trimmed().isEmpty())
        DossierConfigBase[b] =
            DetermineDossierConfig_Fichier(DetermineDossierConfig(), static_cast<int16_t>(base + 1));
    return DossierConfigBase[b] + QStringLiteral("QB_SYS.ini");
}

// The folder of the base's database files, from the base's system file.
QString DossierDataDepuisSysteme(int16_t base) {
    DossierConfigBase[static_cast<size_t>(base)].clear();
    const QString systeme = SystemeBase(base);
    const QString section = LectureIni(systeme, QStringLiteral("UNC_Actif"), QStringLiteral("REPBTR"),
                                       QStringLiteral("0FF")) == u"ON"
                                ? QStringLiteral("Repertoires_UNC")
                                : QStringLiteral("Repertoires");
    QString dossier = AjouteBackslash(
        LectureIni(systeme, section, QStringLiteral("REPBTR"), QStringLiteral("C:\\BTRieve\\Data\\")));
    const QString ordinateur = ComputerName();
    if (dossier.startsWith(QStringLiteral("\\\\") + ordinateur, Qt::CaseInsensitive))
        dossier = ChangeUNCFolder2LocalFolder(-1, dossier, ordinateur);
    return dossier;
}

// The existence test of the open: a plain listing of the file, which shows no hidden entry. The record
// manager says whether the file is there, on this machine's disk or on the server that holds its
// folder: 0, 12, or the network status of a server that cannot say.
int16_t StatutListe(const QString& chemin) {
    const auto natif = CheminNatif(chemin.trimmed());
    if (!natif || natif->isEmpty()) return StatutBTr::FichierIntrouvable;
    if (FautesCourantes().Faute(*natif, OperationFichier::Lecture) != 0) return StatutBTr::FichierIntrouvable;
    if (QFileInfo(*natif).isHidden()) return StatutBTr::FichierIntrouvable;
    return FichierExisteRM(*natif);
}

// The key buffer of the open: the file's native path, in the system's encoding, ended by one blank.
QByteArray CleOuverture(const QString& chemin) {
    const auto natif = CheminNatif(chemin.trimmed());
    return (natif ? QFile::encodeName(*natif) : QByteArray()) + ' ';
}

void NoteEchecOuverture(int16_t base, int16_t fichier, const QString& chemin, int32_t station) {
    QString imprimable = chemin;
    TexteImprimable(imprimable);
    const QString entre =
        AppelBTr.Statut == StatutBTr::FichierIntrouvable ? QStringLiteral(" (") + chemin + u')' : QString();
    AjouteHistoriqueBTr(base, QStringLiteral("File:%1%2 Station:%3 OP:00 K:00 [%4]")
                                  .arg(DeuxChiffresBTr(fichier), entre)
                                  .arg(station)
                                  .arg(imprimable));
    BTrErreur(base, fichier, chemin, NomOuvrirFichier);
}

// The open itself: the position block and data length kept on success, the status in AppelBTr.
bool OuvreSansRapport(int16_t base, int16_t fichier, const QString& chemin, int32_t longueur, int32_t station,
                      int16_t mode) {
    int16_t liste = StatutBTr::FichierIntrouvable;
    Essaie([&] { liste = StatutListe(chemin); });
    QByteArray bloc(TailleBlocPosition, ' ');
    if (liste != StatutBTr::Succes) {
        AppelBTr.Statut = liste;
    } else {
        const QByteArray donnee = CleOuverture(chemin);
        QByteArray cle = donnee;
        AppelBTr.Statut = BTrAppelOctets(fichier, 0, bloc, longueur, cle, mode);
        if (AppelBTr.Statut == StatutBTr::Succes)
            OuverturesBTr[static_cast<size_t>(base)][static_cast<size_t>(fichier)]
                         [static_cast<size_t>(station)] = {donnee, mode};
    }
    if (AppelBTr.Statut != StatutBTr::Succes) return false;
    BlocsPosition[static_cast<size_t>(base)][static_cast<size_t>(fichier)][static_cast<size_t>(station)] =
        bloc;
    LongueursDonnees[static_cast<size_t>(fichier)] = longueur;
    return true;
}

// The folder of the base's files as BTr_Ouverture works it out for a blank folder.
QString RepertoireBase(int16_t base) {
    const auto b = static_cast<size_t>(base);
    if (DossierData[b].trimmed().isEmpty()) DossierData[b] = DossierDataDepuisSysteme(base);
    return DossierData[b];
}

// The files of the range that the loop of BTr_Ouverture is about to open, told to the record manager,
// which opens them meanwhile: those flagged, not open yet, named, and there as the open's own test
// sees a file of this disk (a folder held on a server is asked nothing here).
void AnnonceFichiers(int16_t base, const QString& repertoire, int premierFichier, int dernierFichier,
                     int premiereStation, int derniereStation) {
    const auto b = static_cast<size_t>(base);
    QStringList natifs;
    for (int f = premierFichier; f <= dernierFichier && f < NombreFichiersBTr; ++f)
        for (int s = premiereStation; s <= derniereStation; ++s) {
            if (!IndicesBTrValides(base, f, s)) continue;
            const auto fi = static_cast<size_t>(f), si = static_cast<size_t>(s);
            if (!FichiersAOuvrir[b][fi][si] || FichiersOuverts[b][fi][si]) continue;
            const QString nom = NomFichierStation(TableFichiersBase[fi], s);
            if (nom.isEmpty()) continue;
            const auto natif = CheminNatif(repertoire + nom + QStringLiteral(".bt6"));
            if (!natif || natif->isEmpty() ||
                FautesCourantes().Faute(*natif, OperationFichier::Lecture) != 0 ||
                QFileInfo(*natif).isHidden())
                continue;
            natifs << *natif;
        }
    AnnonceOuverturesRM(natifs);
}

} // namespace

bool OpenPervasiveFile(int16_t base, int16_t fichier, const QString& chemin, int32_t longueur,
                       int32_t station, int16_t mode) {
    if (!IndicesBTrValides(base, fichier, station)) return false;
    if (!TamponFichierBTr(fichier)) {
        // A number the program keeps no record for: refused and logged, the program goes on.
        AppelBTr.Statut = StatutBTr::FichierNonOuvertProgramme;
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: OpenPervasiveFile: no record buffer for file %1").arg(fichier), true,
                 true);
        return false;
    }
    if (OuvreSansRapport(base, fichier, chemin, longueur, station, mode)) return true;
    if (!rapportsSuspendus) Essaie([&] { NoteEchecOuverture(base, fichier, chemin, station); });
    return false;
}

bool BTr_Ouverture(int16_t base, int16_t fichier, const QString& dossier, int16_t station) {
    Procedure p(QStringLiteral("Lib_Data_Pervasive:BTr_Ouverture"));
    if (base < 0 || base >= NombreBasesBTr) {
        p.Signale(5, NumErreur::IndiceHorsLimites, QStringLiteral("Base %1").arg(base));
        return false;
    }
    const auto b = static_cast<size_t>(base);
    QString repertoire = dossier;
    p.Etape(10, [&] {
        if (dossier.trimmed().isEmpty()) repertoire = RepertoireBase(base);
    });
    const int premierFichier = fichier >= 0 ? 0 : fichier == SelecteurFichierZero ? 0 : -fichier;
    const int dernierFichier = fichier >= 0 ? NombreFichiersBTr - 1 : premierFichier;
    const int premiereStation = station == -1 ? 1 : station;
    const int derniereStation = station == -1 ? NombreStations : station;
    p.Etape(15, [&] {
        AnnonceFichiers(base, repertoire, premierFichier, dernierFichier, premiereStation, derniereStation);
    });
    bool resultat = true;
    for (int f = premierFichier; f <= dernierFichier && f < NombreFichiersBTr; ++f) {
        for (int s = premiereStation; s <= derniereStation; ++s) {
            if (!IndicesBTrValides(base, f, s)) continue;
            const auto fi = static_cast<size_t>(f), si = static_cast<size_t>(s);
            if (!FichiersAOuvrir[b][fi][si] || FichiersOuverts[b][fi][si]) continue;
            if (NomsFichiersBase[b][fi].trimmed().isEmpty())
                NomsFichiersBase[b][fi] = QStringLiteral("FRAD") + N2S(f, 3, 0, QStringLiteral("0"));
            const FichierBase& entree = TableFichiersBase[fi];
            const QString nom = NomFichierStation(entree, s);
            if (nom.isEmpty()) {
                resultat = false;
                continue;
            }
            const QString chemin = repertoire + nom + QStringLiteral(".bt6 ");
            resultat =
                OpenPervasiveFile(base, static_cast<int16_t>(f), chemin, entree.longueurEnregistrement, s, 0);
            if (!resultat) {
                // A server away or refusing the login comes back by itself: the files left are then
                // opened late.
                OuvertureEnAttenteBTr[b] = StatutPassagerBTr(AppelBTr.Statut) ? AppelBTr.Statut : 0;
                break;
            }
            FichiersOuverts[b][fi][si] = true;
        }
        if (!resultat) return false;
    }
    if (resultat) OuvertureEnAttenteBTr[b] = 0;
    return resultat;
}

void MarqueFichiersAOuvrir(int16_t base, int32_t premiereStation, int32_t derniereStation) {
    for (int32_t s = premiereStation; s <= derniereStation; ++s)
        for (int16_t f : FichiersUtilisesBase)
            if (IndicesBTrValides(base, f, s))
                FichiersAOuvrir[static_cast<size_t>(base)][static_cast<size_t>(f)][static_cast<size_t>(s)] =
                    true;
}

bool OuvreBaseDonnees(int16_t base) {
    Procedure p(QStringLiteral("Lib_Data_Pervasive:OuvreBaseDonnees"));
    if (base < 0 || base >= NombreBasesBTr) return false;
    const auto b = static_cast<size_t>(base);
    p.Etape(10, [] {
        if (TableFichiersRemplie) return;
        InitGeneralData();
        TableFichiersRemplie = true;
        TraceLog(-1, -1, -1, QStringLiteral("InitGeneralDonnees: InitGeneralData"), false, true);
    });
    p.Etape(20, [&] {
        PremiereStationBase[b] = 1;
        DerniereStationBase[b] = static_cast<int16_t>(Val(LectureIni(
            SystemeBase(base), QStringLiteral("Stations"), QStringLiteral("NB_MAX"), QStringLiteral("1"))));
    });
    p.Etape(30, [&] { MarqueFichiersAOuvrir(base, PremiereStationBase[b], DerniereStationBase[b]); });
    bool ouverts = false;
    p.Etape(40, [&] { ouverts = BTr_Ouverture(base, 0, QString(), -1); });
    p.Etape(50, [&] { OuvreFichierEntetesSpots(base); });
    return ouverts;
}

void OuvreFichierEntetesSpots(int16_t base) {
    Procedure p(QStringLiteral("Lib_Data_Pervasive:OuvreFichierEntetesSpots"));
    if (base < 0 || base >= NombreBasesBTr) return;
    const auto b = static_cast<size_t>(base), f = static_cast<size_t>(FichierEntetesSpots);
    EntetesSpotsEnAttenteBTr[b] = false;
    QStringList echecs;
    p.Etape(10, [&] {
        const QString repertoire = RepertoireBase(base);
        const FichierBase& entree = TableFichiersBase[f];
        for (int32_t s = PremiereStationBase[b]; s <= DerniereStationBase[b]; ++s) {
            if (!IndicesBTrValides(base, FichierEntetesSpots, s)) continue;
            const auto si = static_cast<size_t>(s);
            if (FichiersOuverts[b][f][si]) continue;
            const QString nom = NomFichierStation(entree, s);
            if (!nom.isEmpty() &&
                OuvreSansRapport(base, FichierEntetesSpots, repertoire + nom + QStringLiteral(".bt6 "),
                                 entree.longueurEnregistrement, s, 0)) {
                FichiersAOuvrir[b][f][si] = FichiersOuverts[b][f][si] = true;
                continue;
            }
            // Left unmarked, so that no later opening of the base reports it again; a server away is
            // asked again with the base's other files.
            FichiersAOuvrir[b][f][si] = false;
            if (!nom.isEmpty() && StatutPassagerBTr(AppelBTr.Statut)) EntetesSpotsEnAttenteBTr[b] = true;
            echecs << QStringLiteral("%1 (%2%3.bt6, status %4)")
                          .arg(s)
                          .arg(repertoire, nom)
                          .arg(nom.isEmpty() ? 0 : AppelBTr.Statut);
        }
    });
    if (!echecs.isEmpty())
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: the advert headers file could not be opened for station %1: adverts' "
                                "durations are not kept there")
                     .arg(echecs.join(QStringLiteral(", "))),
                 true, true);
}

namespace {

// The files that waited for their server, opened now that it answers.
bool OuvreFichiersEnAttente(int16_t base) {
    Procedure p(NomOuvertureDifferee);
    const auto b = static_cast<size_t>(base);
    bool ouverts = false;
    rapportsSuspendus = true;
    p.Etape(10, [&] { ouverts = BTr_Ouverture(base, 0, QString(), -1); });
    const int16_t statut = AppelBTr.Statut;
    // A server gone again meanwhile costs one wait, not two.
    p.Etape(20, [&] {
        if (ouverts && EntetesSpotsEnAttenteBTr[b]) OuvreFichierEntetesSpots(base);
    });
    rapportsSuspendus = false;
    if (ouverts) {
        ++OuverturesDiffereesBTr[b];
        TraceLog(-1, -1, -1,
                 QStringLiteral("BTr_Ouverture: the catalogue server answers again: the files of the base "
                                "that were not open are open now (%1)")
                     .arg(DossierData[b]),
                 false, true);
        return true;
    }
    // Any other refusal is the file's own: the start reported its kind already, and it is not asked again.
    if (!StatutPassagerBTr(statut)) {
        OuvertureEnAttenteBTr[b] = 0;
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: BTr_Ouverture: the catalogue server answers again, but a file of the "
                                "base could still not be opened (status %1): the files not open stay so")
                     .arg(statut),
                 true, true);
    }
    return false;
}

} // namespace

bool OuvertureDiffereeBTr(int16_t base) {
    if (base < 0 || base >= NombreBasesBTr || rapportsSuspendus || EnTransaction) return false;
    const auto b = static_cast<size_t>(base);
    if (OuvertureEnAttenteBTr[b] == 0) return false;
    SondeOuvertureBTr& sonde = SondesOuvertureBTr[b];
    if (!sonde.enCours) {
        const int64_t maintenant = GetTickCount64();
        // A clock that went back starts again.
        if (sonde.faite && maintenant >= sonde.debut && maintenant - sonde.debut < IntervalleSondeOuvertureMs)
            return false;
        sonde = {true, true, maintenant, {}};
        Essaie([&] {
            if (const auto natif = CheminNatif(RepertoireBase(base))) sonde.dossier = *natif;
        });
    }
    int16_t reponse = StatutBTr::Succes;
    Essaie([&] {
        if (!sonde.dossier.isEmpty()) reponse = SondeServeurRM(sonde.dossier);
    });
    if (reponse < 0) return false;
    sonde.enCours = false;
    if (reponse != StatutBTr::Succes) return false;
    return OuvreFichiersEnAttente(base);
}
