/*
 * Chooses the base of the session and loads its settings at start-up. The site file gives the
 * number of bases and the folder of each; with two or more, the operator picks one, and its folder
 * is moved to position 0 so that the rest of the load sees a single base. Each base's system file
 * then gives its folders, sounds and stations, and folders are created as they are read. Positions
 * count from 0 in the tables but from 1 in the files. A false result travels up from the questions
 * to the caller and means that the program is ending.
 */
#include "foundation/chargement_site.h"

#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/choix_base.h"
#include "foundation/config_site.h"
#include "foundation/controles.h"
#include "foundation/dossiers.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/instance_unique.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/selection_dossier.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/recordmanager/lieu_fichier.h"
#include "platform/recordmanager/record_manager.h"

#include <QSet>
#include <QWidget>
#include <algorithm>

namespace {

const QString Site = QStringLiteral("Site");
const QString ConfigGlobal = QStringLiteral("Dossier_Config_Global");
const QString NomSysteme = QStringLiteral("ZQ3_Systeme.ini");

// Key prefixes by genre: the order is that of the second index of DossiersSons, and index 0 is the
// one that gets the music default in ChargeSons. Reordering them would file the folders under the
// wrong genre.
constexpr const char16_t* ClesSons[NbGenresSons] = {u"Mus_", u"Jin_", u"Lin_", u"Rub_",
                                                    u"Inf_", u"Pre_", u"Pub_", u"Tmp_"};

QString Deux(int n) {
    return N2S(n, 2, 0, QStringLiteral("0"));
}

int16_t Entier16(const QString& texte) {
    const double v = Val(texte);
    if (v < -32768.5 || v >= 32767.5) throw ErreurVB(NumErreur::Debordement);
    return static_cast<int16_t>(ArrondiEntier(v));
}

// The number (from 1) of the base chosen at start-up, 0 when there was no choice.
int16_t BaseChoisie = 0;

// Guards the tables indexed by base position, 0 to NbBasesMax - 1. It must run before the first
// access, since a position can come from the choice window or a caller.
void VerifiePosition(int position) {
    if (position < 0 || position >= NbBasesMax) throw ErreurVB(NumErreur::IndiceHorsLimites);
}

void Cree(const QString& dossier) {
    VerificationEtCreationRepertoire(dossier, true);
}

void Trace(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

// The list of the choice window: one line per base that has a folder, the line carrying its base.
int RemplitListe(ControleCombo& liste) {
    liste.Vide();
    const QString courant = AjouteBackslash(LectureIni(FichierConfigSite, Site, ConfigGlobal, QString()));
    int preselection = 0;
    const int nombre = std::min<int>(NombreBases, NbBasesMax);
    if (NombreBases > NbBasesMax)
        Trace(QStringLiteral("Warning: %1 bases in the site file: only the first %2 can be chosen")
                  .arg(NombreBases)
                  .arg(NbBasesMax));
    for (int base = 1; base <= nombre; ++base) {
        const QString dossier =
            DetermineDossierConfig_Bases_Dossier(FichierConfigSite, static_cast<int16_t>(base));
        if (dossier.trimmed().isEmpty()) continue;
        // The row about to be added has the index NbItems(), so this notes a row and not a base
        // number. The two differ as soon as a base without a folder is skipped: if base 2 has
        // none, base 3 stands in row 1. With no match, row 0 stays preselected.
        if (dossier == courant) preselection = liste.NbItems();
        const QString systeme = dossier + NomSysteme;
        QString nom = LectureIni(systeme, SectionBase(base), QStringLiteral("Lib"), QString());
        // Each base has its own system file, and that file may describe its base under the first
        // section, the one a chosen base is read from, rather than under the base's own number.
        // The numbered label comes last, so that no row is blank.
        if (nom.trimmed().isEmpty())
            nom = LectureIni(systeme, SectionBase(1), QStringLiteral("Lib"), QString());
        if (nom.trimmed().isEmpty()) nom = QStringLiteral("Base ") + Deux(base);
        liste.AjouteItem(nom);
        // The item data holds the base's position, from 0, which is what ChoixBase expects. The
        // row index cannot serve, because skipped bases shift it.
        liste.DefinitItemData(liste.NbItems() - 1, base - 1);
    }
    return preselection;
}

// False when the operator abandoned: the program is ending.
bool ChoixDeLaBase() {
    const auto fenetre = CreeFenetreChoixBase();
    ChoixBase = 0;
    if (fenetre) {
        ControleCombo& liste = fenetre->ComboBase();
        const int preselection = RemplitListe(liste);
        if (liste.NbItems() > 0) liste.DefinitListIndex(preselection);
        // The wait box is hidden while the modal window asks its question and shown again only
        // after the answer.
        QWidget* attente = BoiteAttente();
        if (attente) attente->hide();
        fenetre->AfficheModal();
        if (attente) attente->show();
    } else {
        ControleCombo liste;
        const int preselection = RemplitListe(liste);
        // With no window to ask in, the preselected row decides: the base whose folder was saved
        // by the last choice, or else the first one listed. An empty list gives -1, which the test
        // below handles like an operator's refusal.
        ChoixBase = liste.NbItems() > 0 ? static_cast<int16_t>(liste.ItemData(preselection)) : int16_t(-1);
        Trace(QStringLiteral("Warning: no base choice window: base %1 kept").arg(ChoixBase + 1));
    }
    if (ChoixBase == -1) {
        ApplicationTerminate(false);
        return false;
    }
    VerifiePosition(ChoixBase);
    const QString dossier =
        DetermineDossierConfig_Bases_Dossier(FichierConfigSite, static_cast<int16_t>(ChoixBase + 1));
    // Saving the folder is what lets RemplitListe preselect this base at the next start, since it
    // compares each base's folder with this key.
    EcritureIni(FichierConfigSite, Site, ConfigGlobal, dossier);
    EcritureIni(FichierConfigSite, Site, QStringLiteral("NoBase"), QString::number(ChoixBase + 1));
    BaseChoisie = static_cast<int16_t>(ChoixBase + 1);
    // Called for its effect, not its result: it fills the table entry of the chosen base if that
    // is still empty, and the next line copies that entry.
    DetermineFichierSysteme(ChoixBase);
    // From here the chosen base lives at position 0. Choosing the third base, for example, saves
    // "3" under NoBase, sets BaseChoisie to 3, copies entry 2 into entry 0 and leaves NombreBases
    // at 1 and ChoixBase at 0. BaseChoisie alone still remembers the real number, which
    // SectionDeLaBase needs.
    TableDossiersConfig[0] = TableDossiersConfig[ChoixBase];
    NombreBases = 1;
    ChoixBase = 0;
    return true;
}

// Tells a missing key from a present one by passing a control character as the default: getting it
// back means that the key was not found. Either key is enough for the section to count as written.
bool SectionEcrite(const QString& systeme, const QString& section) {
    const QString absente = QStringLiteral("\u0001");
    for (const char* cle : {"Lib", "Dossier_Data"})
        if (LectureIni(systeme, section, QString::fromLatin1(cle), absente) != absente) return true;
    return false;
}

// The section a base is read from: "Base_" and its position + 1. The base in use after a choice is
// read from "Base_01" of its own file; a file that has no such section but one under the base's own
// number (the move of an older layout writes that one) is read from it, rather than from defaults.
QString SectionDeLaBase(const QString& systeme, int position) {
    const QString section = SectionBase(position + 1);
    // Only position 0 can hold a base moved there by a choice. For BaseChoisie 0 there was no
    // choice, and for 1 both section names are the same, so there is nothing to look for. With
    // BaseChoisie 3, the third section is used only if the first is unwritten and the third is
    // written.
    if (position != 0 || BaseChoisie <= 1) return section;
    const QString propre = SectionBase(BaseChoisie);
    if (SectionEcrite(systeme, section) || !SectionEcrite(systeme, propre)) return section;
    Trace(
        QStringLiteral("Warning: %1 has no [%2]: the base is read from [%3]").arg(systeme, section, propre));
    return propre;
}

// The added backslash lets callers append a file or sub-folder name directly to the result.
QString Dossier(const QString& systeme, const QString& section, const QString& cle, const QString& defaut) {
    return AjouteBackslash(LectureIni(systeme, section, cle, defaut));
}

// The base's first database file in a data folder: on this machine's disk, or, for a folder that the
// site's Lecteurs.ini holds on a server, on that server, which the record manager asks. A server that
// cannot say counts as there: the open of the files reports it in its own box.
bool BaseDonneesPresente(const QString& dossier) {
    const QString chemin = dossier + FichierBaseDonnees;
    const auto natif = CheminNatif(chemin);
    if (!natif || !LieuSurServeur(*natif)) return File_Exist(chemin, QString(), false);
    const int16_t statut = FichierExisteRM(*natif);
    return statut != StatutRM::FichierIntrouvable && statut != StatutRM::NomFichierInvalide;
}

// False when the operator stopped the start-up.
bool VerifieBaseDonnees(InfoBase& base, const QString& systeme, const QString& section) {
    const int style = BoutonsMsg::OuiNonAnnuler | BoutonsMsg::Question;
    // Asks again until the database is found or the operator gives up: Yes opens the folder
    // selection, No goes on with the folder as it is, and Cancel ends the program.
    while (!BaseDonneesPresente(base.RepData)) {
        const QString question = QStringLiteral("Impossible de trouver la base de données pour la base: ") +
                                 base.Lib + QStringLiteral("\r\n\r\nFichier '") + base.RepData +
                                 FichierBaseDonnees +
                                 QStringLiteral("' non trouvé\r\n\r\nVoulez-vous rechercher manuellement la "
                                                "localisation de la base de données Velmora ?");
        const int reponse = MessageBoiteSimple(question, style, TitreFenetrePrincipale());
        if (reponse == ReponseMsg::Annuler) {
            ApplicationTerminate(false);
            return false;
        }
        if (reponse != ReponseMsg::Oui) return true;
        QString depart = base.RepData;
        if (depart.size() > 1 && depart.endsWith(u'\\')) depart.chop(1);
        const QString choisi = FolderSelect(FenetrePrincipale(), depart);
        // "*" is the answer for no folder chosen: RepData is unchanged and the question returns.
        if (choisi != u"*") {
            const QString dossier = AjouteBackslash(choisi);
            // The file keeps its old folder unless the database is really in the new one. RepData
            // takes the choice in both cases, so the next round tests it and, if need be, names it
            // in the question. The section is the one ChargeBase read from, so the next load finds
            // the new value there.
            if (BaseDonneesPresente(dossier))
                EcritureIni(systeme, section, QStringLiteral("Dossier_Data"), dossier);
            base.RepData = dossier;
        }
        Cede();
    }
    return true;
}

void ChargeSons(InfoBase& base, const QString& systeme, const QString& section) {
    QSet<QString> crees;
    const QString sectionSons = section + QStringLiteral("_Sounds_Folders");
    for (int slot = 0; slot < NbSlotsSons; ++slot)
        for (int genre = 0; genre < NbGenresSons; ++genre) {
            const QString defaut = genre == 0 ? QStringLiteral("C:\\ZQ_Sons\\Musique\\")
                                              : QStringLiteral("C:\\ZQ_Sons\\Autre\\");
            const QString valeur =
                Dossier(systeme, sectionSons, QString::fromUtf16(ClesSons[genre]) + Deux(slot + 1), defaut);
            CelluleDossierSon& cellule = base.DossiersSons[slot][genre];
            // A stored value is a flag, a colon and the folder: "0:D:\Sons\" gives "D:\Sons\" with
            // UNC false, and "1:" in front sets UNC to true. A value with neither flag is not
            // taken as a path: the default is used, which is also how an absent key ends, since
            // the default itself carries no flag.
            const QString drapeau = valeur.left(2);
            cellule.UNC = drapeau == u"1:";
            cellule.Dossier = drapeau == u"0:" || drapeau == u"1:" ? valeur.mid(2) : defaut;
            // Many cells usually share a folder, the defaults above all, so each distinct one is
            // created once per base. Blank folders stay in the cell but are not created.
            if (cellule.Dossier.trimmed().isEmpty() || crees.contains(CleDossier(cellule.Dossier))) continue;
            Cree(cellule.Dossier);
            crees.insert(CleDossier(cellule.Dossier));
        }
}

void ChargeStations(InfoBase& base, const QString& systeme, const QString& section) {
    if (base.NbStation > NbStationsMax)
        Trace(QStringLiteral("Warning: %1: %2 stations, only the first %3 are read")
                  .arg(section)
                  .arg(base.NbStation)
                  .arg(NbStationsMax));
    // NbStation keeps the count read from the file even when it exceeds the limit, so other loops
    // over Stations must apply the same bound. A count of zero or less reads no station.
    for (int n = 1; n <= std::min<int>(base.NbStation, NbStationsMax); ++n) {
        const QString sectionStation = section + QStringLiteral("_Station_") + Deux(n);
        InfoStation& station = base.Stations[n - 1];
        station.Lib = LectureIni(systeme, sectionStation, QStringLiteral("Lib"),
                                 QStringLiteral("Station ") + QString::number(n));
        station.Actif =
            Val(LectureIni(systeme, sectionStation, QStringLiteral("Actif"), QStringLiteral("0"))) != 0;
    }
}

// False when the operator stopped the start-up.
bool ChargeBase(Procedure& p, int position) {
    VerifiePosition(position);
    InfoBase& base = InfosBases[position];
    // The file and section are settled once, before the steps, so that all the reads below and a
    // corrected data folder written by VerifieBaseDonnees go to the same place.
    const QString systeme = DetermineFichierSysteme(static_cast<int16_t>(position));
    const QString section = SectionDeLaBase(systeme, position);
    p.Etape(110, [&] {
        base.Lib = LectureIni(systeme, section, QStringLiteral("Lib"),
                              QStringLiteral("Base ") + QString::number(position + 1));
        base.Actif = Val(LectureIni(systeme, section, QStringLiteral("Actif"), QStringLiteral("0"))) != 0;
        base.NbStation =
            Entier16(LectureIni(systeme, section, QStringLiteral("NbStation"), QStringLiteral("1")));
    });
    p.Etape(120, [&] {
        base.RepLog =
            Dossier(systeme, section, QStringLiteral("Dossier_Log"), QStringLiteral("C:\\Kestrune\\"));
        Cree(base.RepLog);
        // Derived from the log folder just read and not a key of its own, so it follows any change
        // of Dossier_Log.
        base.RepLogHisto = base.RepLog + QStringLiteral("Histo_ZQ3_Rotalier\\");
        Cree(base.RepLogHisto);
    });
    p.Etape(130, [&] {
        base.RepLogPub = Dossier(systeme, section, QStringLiteral("Dossier_Log_Pub"),
                                 QStringLiteral("C:\\Kestrune\\Pub\\"));
        Cree(base.RepLogPub);
    });
    p.Etape(140, [&] {
        base.RepLocal = Dossier(systeme, section, QStringLiteral("Dossier_Local"),
                                QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\_Local\\"));
        Cree(base.RepLocal);
        Trace(QStringLiteral("Local_Folder: ") + base.RepLocal);
    });
    p.Etape(150, [&] {
        base.RepPartage = Dossier(systeme, section, QStringLiteral("Dossier_Shared"),
                                  QStringLiteral("C:\\Quenbrel\\Velmora\\Shared\\"));
        Cree(base.RepPartage);
    });
    p.Etape(160, [&] {
        base.RepData =
            Dossier(systeme, section, QStringLiteral("Dossier_Data"), QStringLiteral("C:\\ZQ_Data\\"));
        Cree(base.RepData);
        Trace(QStringLiteral("Data_Folder: ") + base.RepData);
    });
    bool continuer = true;
    // The check needs RepData from the step before and may replace it. Its answer leaves the step
    // through the captured variable, and the return has to stand outside the lambda to end
    // ChargeBase.
    p.Etape(170, [&] { continuer = VerifieBaseDonnees(base, systeme, section); });
    if (!continuer) return false;
    p.Etape(180, [&] {
        base.RepBackup = Dossier(systeme, section + QStringLiteral("_Settings_Folders"),
                                 QStringLiteral("Backup"), QStringLiteral("C:\\ZQ_Data\\_Bkp\\"));
        Cree(base.RepBackup);
    });
    p.Etape(190, [&] { ChargeSons(base, systeme, section); });
    p.Etape(200, [&] { ChargeStations(base, systeme, section); });
    return true;
}

} // namespace

QString DetermineFichierSysteme(int16_t position) {
    Procedure p(QStringLiteral("Lib_Site:DetermineFichierSysteme"), Procedure::Trace::Aucune);
    QString fichier;
    p.Etape(10, [&] {
        VerifiePosition(position);
        // An entry already filled is kept. This matters after a choice: entry 0 then holds the
        // chosen base's folder, and computing it again would bring back that of base 1.
        if (TableDossiersConfig[position].trimmed().isEmpty()) InitGeneralPath(position);
        const QString& dossier = TableDossiersConfig[position];
        if (!dossier.trimmed().isEmpty() && !FolderFound(dossier, false)) Cree(dossier);
        fichier = dossier + NomSysteme;
    });
    return fichier;
}

// Recomputes the site file's path and the folder of one position without looking at what the table
// holds. The folder asked for is that of base position + 1, so a call for position 0 after a
// choice would replace the chosen base's folder.
void InitGeneralPath(int16_t position) {
    Procedure p(QStringLiteral("Lib_Site:InitGeneralPath"), Procedure::Trace::Aucune);
    p.Etape(10, [&] { FichierConfigSite = DetermineDossierConfig(); });
    p.Etape(20, [&] {
        VerifiePosition(position);
        TableDossiersConfig[position] =
            DetermineDossierConfig_Bases_Dossier(FichierConfigSite, static_cast<int16_t>(position + 1));
    });
    p.Etape(30, [&] {
        if (!FolderFound(TableDossiersConfig[position], false)) Cree(TableDossiersConfig[position]);
    });
}

bool ChoixBaseAuDemarrage() {
    Procedure p(QStringLiteral("Lib_Site:InitGeneralSite"));
    bool continuer = true;
    BaseChoisie = 0;
    // When entry 0 is empty, this call also sets FichierConfigSite through InitGeneralPath, so it
    // has to come before the read of NbBase from that file.
    p.Etape(10, [] { DetermineFichierSysteme(0); });
    p.Etape(20, [] {
        NombreBases =
            Entier16(LectureIni(FichierConfigSite, Site, QStringLiteral("NbBase"), QStringLiteral("1")));
        // A site file that names no base still has the one its defaults describe.
        if (NombreBases < 1) {
            Trace(QStringLiteral("Warning: [Site] NbBase is %1: one base is loaded").arg(NombreBases));
            NombreBases = 1;
        }
    });
    if (NombreBases >= 2) p.Etape(30, [&] { continuer = ChoixDeLaBase(); });
    // Stays false after a refusal, so InitGeneralSite does not take the choice as made.
    BaseDeLaSessionChoisie = continuer;
    return continuer;
}

bool InitGeneralSite() {
    // The base is chosen before the start-up reads any of its files; a load that did not choose it
    // first chooses it now.
    if (!BaseDeLaSessionChoisie && !ChoixBaseAuDemarrage()) return false;
    Procedure p(QStringLiteral("Lib_Site:InitGeneralSite"));
    bool continuer = true;
    p.Etape(40, [] {
        DossierSettingsLocal =
            AjouteBackslash(LectureIni(FichierConfigSite, Site, QStringLiteral("Settings_Local_Folder"),
                                       QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\_Local\\")));
        Cree(DossierSettingsLocal);
    });
    // After a choice NombreBases is 1 and only position 0 is loaded. The loop stops at the first
    // base whose load the operator ended, leaving later positions unread.
    for (int position = 0; position < NombreBases && continuer; ++position)
        p.Etape(100 + position, [&] { continuer = ChargeBase(p, position); });
    return continuer;
}
