/*
 * Builds a complete demo station on disk: configuration files, database files made by an outside
 * tool, the records in them and the sound files that the records name. CreeStationDemo runs a
 * Station object whose Cree fixes the order: settings, creation and opening of the base, records
 * station by station, then sounds. Records pass through a shared buffer per database file: a
 * method clears it, fills in its fields, then calls Ecrit (update or insert) or Insere (plain
 * insert). For the ordinary songs, lengths and cue points come from the same functions of nature
 * and rank as the sounds, so both agree. Most failures are gathered in the error list while the
 * work goes on.
 */
#include "station_demo.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/textes.h"
#include "platform/audioengine/card_file.h"
#include "platform/recordmanager/record_manager.h"
#include "sons_demo.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace StationDemo;

// These tables are parallel and indexed by the nature number, 0 to 4. Entry 0 of this one is not
// read here: CodeMorceau and CodeCategorie treat music apart, and the large catalogue picks from
// entries 1 to 4. A new nature needs an entry in each table, in NombreNatures and in the two key
// lists of EcritSite.
const char16_t* const Natures[] = {u"", u"JIN", u"LIN", u"RUB", u"INF"};
// The nature letter stored in the sound records. EcritGrandCatalogue does not read this table but
// derives the same letters from the category, "JIN01" giving "J", so the two have to stay in step.
const char16_t* const LettresNatures[] = {u"*", u"J", u"L", u"R", u"I"};
const char16_t* const SousDossiers[] = {u"Musique", u"Jingles", u"Liners", u"Rubriques", u"Infos"};
const char16_t* const LibellesNatures[] = {u"Musique", u"Jingle", u"Liner", u"Rubrique", u"Information"};
constexpr int NombreNatures = 5;
// Held as UTF-8 and read with fromUtf8; fromLatin1 would break the accented names.
const char* const Artistes[] = {"Les Rois Mages", "Zoé Lune",   "Marc Dufour", "Trio Sirocco", "Anna Belle",
                                "Hector Blues",   "Les Voyous", "Clara Nuit",  "Orchestre 21", "DJ Velours"};
// Has to equal the length of Artistes, since artists are picked with a modulo on it.
constexpr int NombreArtistes = 10;

// Made-up words of three syllables: n of them, each different (and none the start of another).
QStringList Mots(int n, uint32_t graine) {
    // Twenty syllables of two letters give words of six letters. Equal lengths are what keep one
    // word from being the start of another, so a syllable of one or three letters would break that
    // promise. There are 20 x 20 x 20 = 8000 different words, and n has to stay within that or the
    // loop below would not end.
    static const char* const syllabes[] = {"ka", "lo", "mi", "ra", "tu", "ve", "no", "si", "da", "pe",
                                           "bo", "li", "ze", "fa", "gu", "ro", "ne", "ta", "wi", "ju"};
    // The C++ standard fixes the numbers this engine gives for a seed, so the same seed gives the
    // same words on each run and platform. Taking them with a plain modulo keeps that; the
    // standard distributions may differ between libraries.
    std::mt19937 alea(graine);
    QStringList mots;
    QSet<QString> vus;
    while (mots.size() < n) {
        QString mot;
        for (int k = 0; k < 3; ++k)
            mot += QString::fromLatin1(syllabes[alea() % 20]);
        mot[0] = mot[0].toUpper();
        // A word drawn twice is dropped and drawn again, so the list keeps the order of first
        // appearance.
        if (!vus.contains(mot)) {
            vus.insert(mot);
            mots << mot;
        }
    }
    return mots;
}

// The large catalogue's first words of titles: each begins a hundred titles of a 100 000 songs.
const QStringList& PremiersMots() {
    // Built on the first call and then kept. The titles and PremierMotGrandCatalogue both read
    // this list, which is how a caller can know which word begins a given song's title. Seeds 1
    // and 2 are taken by the artists' names.
    static const QStringList mots = Mots(1000, 3);
    return mots;
}

// One run of the generator. The methods report a failure by adding to erreurs_ and mostly carry
// on, so that a single run shows as many problems as it can; the steps that return false are those
// without which the rest makes no sense.
class Station {
public:
    Station(const OptionsStationDemo& options, QStringList& journal, QStringList& erreurs)
        : o_(options), journal_(journal), erreurs_(erreurs) {}

    // Runs the steps in the order they depend on each other. The server's declaration comes first
    // because a refused string must stop the run before a file is written, and the base is created
    // before it is opened. The result is the state of the error list at the end, so the caller has
    // to pass it in empty.
    bool Cree() {
        if (!o_.catalogueServeur.isEmpty() && !EcritCatalogueServeur()) return false;
        EcritSite();
        EcritReglagesAudio();
        EcritCouleursListes();
        EcritPlaceFenetre();
        EcritSonInit();
        EcritCarteES();
        if (!CreeFichiersBase()) return false;
        InitGeneralData();
        if (!OuvreBaseDonnees(0)) {
            erreurs_ << QStringLiteral("the database files could not be opened");
            return false;
        }
        // Stations count from 1. The ordinary songs are written before the bank and the running
        // order that name them by code.
        for (int32_t station = 1; station <= NombreStations; ++station) {
            EcritArtistes(station);
            EcritTables(station);
            for (int n = 0; n < NombreNatures; ++n)
                for (int i = 1; i <= o_.morceauxParNature; ++i)
                    EcritMorceau(station, n, i);
            if (o_.premiereBanque) EcritBanque(station);
            if (o_.grandCatalogue > 0) EcritGrandCatalogue(station);
            if (o_.joursConducteur > 0) EcritConducteur(station);
        }
        // Outside the loop over stations, because the sound folders depend on the nature alone:
        // the stations share one set of files.
        if (o_.fichiersSons) EcritSons();
        // Comes after all the records are loaded, since statistics taken earlier would describe
        // emptier tables.
        if (!o_.catalogueServeur.isEmpty()) AnalyseCatalogueServeur();
        return erreurs_.isEmpty();
    }

private:
    // Turns a Windows-style path into one of this machine. A path with no equivalent gives an
    // empty string and an error, so callers that go on to write test for empty.
    QString Natif(const QString& texte) {
        const auto natif = CheminNatif(texte);
        if (!natif) erreurs_ << QStringLiteral("no native path for ") + texte;
        return natif.value_or(QString());
    }

    // A failed write is noted and the run continues; Cree then returns false at its end.
    void Ini(const QString& fichier, const QString& section, const QString& cle, const QString& valeur) {
        if (!EcritureIni(fichier, section, cle, valeur))
            erreurs_ << QStringLiteral("cannot write %1 [%2] %3").arg(fichier, section, cle);
    }

    // The site file names the base's configuration folder; both system files of the base name the same
    // database, notes and sound folders and the same station count.
    void EcritSite() {
        // The folders written as values keep their Windows form, as the program expects to read
        // them. Natif is applied where Qt itself has to touch the disk, as for the mkpath calls
        // below.
        const QString site = DossierApplication + QStringLiteral("Settings\\ZQ3_Config.ini");
        Ini(site, "Site", "NbBase", "1");
        Ini(site, "ThemeWindows", "Msg", "1"); // no desktop-style advice: the generator has no screen
        Ini(site, "Base_01", "Dossier_Config_Global", DossierConfig);
        const QString systeme = DossierConfig + QStringLiteral("ZQ3_Systeme.ini");
        const QString qb = DossierConfig + QStringLiteral("QB_SYS.ini");
        Ini(systeme, "Base_01", "Lib", QStringLiteral("Radio Démo"));
        Ini(systeme, "Base_01", "Actif", "1");
        Ini(systeme, "Base_01", "NbStation", QString::number(NombreStations));
        Ini(qb, "Div_radio", "Nom_Radio", QStringLiteral("Radio Démo"));
        Ini(qb, "Stations", "NB_MAX", QString::number(NombreStations));
        const std::pair<const char*, QString> dossiers[] = {
            {"Dossier_Data", DossierDonnees},
            {"Dossier_Notes", DossierNotes},
            {"Dossier_Log", QStringLiteral("C:\\Velmora\\Log\\")},
            {"Dossier_Log_Pub", QStringLiteral("C:\\Velmora\\Log\\Pub\\")},
            {"Dossier_Local", QStringLiteral("C:\\Velmora\\Local\\")},
            {"Dossier_Shared", QStringLiteral("C:\\Velmora\\Shared\\")}};
        for (const auto& [cle, dossier] : dossiers)
            Ini(systeme, "Base_01", cle, dossier);
        Ini(systeme, "Base_01_Settings_Folders", "Backup", QStringLiteral("C:\\Velmora\\Backup\\"));
        // The same folders as above under the other file's key names. A folder changed in one list
        // has to be changed in the other, or the two system files would disagree.
        const std::pair<const char*, QString> anciens[] = {
            {"REPBTR", DossierDonnees},
            {"REPBLOCNOTES", DossierNotes},
            {"REPLOG", QStringLiteral("C:\\Velmora\\Log\\")},
            {"REPLOGPUB", QStringLiteral("C:\\Velmora\\Log\\Pub\\")},
            {"REPLOCAL", QStringLiteral("C:\\Velmora\\Local\\")},
            {"REPPARTAGE", QStringLiteral("C:\\Velmora\\Shared\\")},
            {"REPSAUVEGARDE", QStringLiteral("C:\\Velmora\\Backup\\")}};
        for (const auto& [cle, dossier] : anciens)
            Ini(qb, "Repertoires", cle, dossier);
        // Both key lists are indexed by nature, in the order of SousDossiers: position 1 is the
        // jingles in each.
        const char* const clesSons[] = {"Mus_01", "Jin_01", "Lin_01", "Rub_01", "Inf_01"};
        const char* const anciennesClesSons[] = {"000_00", "JIN_00", "LIN_00", "RUB_00", "INF_00"};
        for (int n = 0; n < NombreNatures; ++n) {
            Ini(systeme, "Base_01_Sounds_Folders", clesSons[n], QStringLiteral("0:") + DossierNature(n));
            // The main window reads a station's folders in use as "O," and the folder.
            Ini(qb, "Repertoire_Station_001", anciennesClesSons[n], QStringLiteral("O,") + DossierNature(n));
            QDir().mkpath(Natif(DossierNature(n)));
        }
        // The two files number stations differently: station 1 is section "Base_01_Station_01" in
        // one and key "Station_001" in the other, both with the name "Station A".
        for (int s = 1; s <= NombreStations; ++s) {
            const QString nom = QStringLiteral("Station %1").arg(QChar(u'A' + s - 1));
            Ini(systeme, QStringLiteral("Base_01_Station_%1").arg(s, 2, 10, QLatin1Char('0')), "Lib", nom);
            Ini(systeme, QStringLiteral("Base_01_Station_%1").arg(s, 2, 10, QLatin1Char('0')), "Actif", "1");
            Ini(qb, "Div_Radio", QStringLiteral("Station_%1").arg(s, 3, 10, QLatin1Char('0')), nom);
        }
        QDir().mkpath(Natif(DossierNotes + QStringLiteral("Artiste\\")));
        QDir().mkpath(Natif(DossierNotes + QStringLiteral("Disque\\")));
        journal_ << QStringLiteral("site and base configuration written");
    }

    // The audio on the null device, paced by the clock, so that the demo plays on a machine without a
    // sound card: pipes 0 and 1 on the card tools, 2 and 3 on the player control. A key the station's
    // engineer has set since is left as it is.
    void EcritReglagesAudio() {
        const QString fichier = NomFichierSettings();
        // Each setting goes through IniSiAbsente and not Ini, which is what lets a second run
        // leave changed values alone.
        auto cle = [&](const QString& section, const QString& nom, const QString& valeur) {
            IniSiAbsente(fichier, section, nom, valeur);
        };
        cle(QStringLiteral("PeripheriquesAudio"), QStringLiteral("PeripheriquesReels"), QStringLiteral("0"));
        cle(QStringLiteral("PeripheriquesAudio"), QStringLiteral("OutilsCarte"), QStringLiteral("1"));
        // The pipe number is written plainly in one key and on two digits in the other: pipe 0
        // gives "Pipe_0_Nature" and "DirectX_Player_00".
        for (int p = 0; p < 4; ++p) {
            cle(QStringLiteral("General_Out"), QStringLiteral("Pipe_%1_Nature").arg(p),
                p < 2 ? QStringLiteral("2") : QStringLiteral("1"));
            cle(QStringLiteral("DirectX_Player_%1").arg(p, 2, 10, QLatin1Char('0')), QStringLiteral("Device"),
                QStringLiteral("0"));
        }
        cle(QStringLiteral("PreEcoute"), QStringLiteral("Device"), QStringLiteral("0"));
        journal_ << QStringLiteral("audio settings: the null device");
    }

    // A key written only when the file does not have it: what the station's engineer set stays.
    void IniSiAbsente(const QString& fichier, const QString& section, const QString& cle,
                      const QString& valeur) {
        // The read is given a default that no real setting would hold, so getting it back means
        // that the key is missing. An empty default would not tell a missing key from one left
        // blank on purpose.
        if (LectureIni(fichier, section, cle, QStringLiteral("\x01")) == QStringLiteral("\x01"))
            Ini(fichier, section, cle, valeur);
    }

    // The song lists write each nature's titles in its colour on the lists' cream (255, 239, 178): the
    // natures' hues, dark enough to read there (a contrast of 4.5 : 1 at least, where the lighter
    // defaults give 2 to 3 : 1). Colours as the settings keep them, red in the low byte.
    void EcritCouleursListes() {
        const QString fichier = NomFichierSettings();
        const std::pair<const char*, QColor> couleurs[] = {{"TV_Titre_Mus", QColor(170, 60, 40)},
                                                           {"TV_Titre_Jin", QColor(150, 85, 0)},
                                                           {"TV_Titre_Rub", QColor(30, 80, 140)},
                                                           {"TV_Titre_Inf", QColor(60, 100, 20)}};
        // Packs the colour with red lowest, then green, then blue: (170, 60, 40) gives 170 + 256 x
        // 60 + 65536 x 40 = 2636970. Swapping red and blue would still give a valid number, but
        // another colour.
        for (const auto& [cle, c] : couleurs)
            IniSiAbsente(fichier, QStringLiteral("Couleur"), QString::fromLatin1(cle),
                         QString::number(c.red() + 256 * c.green() + 65536 * c.blue()));
        journal_ << QStringLiteral("song list colours that read on the lists");
    }

    // The main window's place and size: at the desktop's top left, 1260 x 720 pixels, which with the
    // window manager's title bar and frame fit a 1280 x 768 screen; the program keeps them inside a
    // smaller screen. A place the operator has left since is kept.
    void EcritPlaceFenetre() {
        const QString fichier = NomFichierSettings(QStringLiteral("_Positions"));
        // Positions are stored at fifteen units to the pixel, so a width of 1260 is written as
        // 18900 and a height of 720 as 10800.
        auto cle = [&](const char* nom, int pixels) {
            IniSiAbsente(fichier, QStringLiteral("FrmPos"), QStringLiteral("Frm_Main") + QLatin1String(nom),
                         QString::number(pixels * 15));
        };
        cle("_Left", 0);
        cle("_Top", 0);
        cle("_Width", 1260);
        cle("_Height", 720);
        journal_ << QStringLiteral("main window: 1260 x 720 at the top left");
    }

    // A simulated digital I/O card on the UniDAQ driver, which the helper tool works while the program
    // runs (a file the engineer has written is left as it is).
    void EcritCarteES() {
        const QString fichier = RacineSite() + QStringLiteral("/CarteES.ini");
        // Present asks for a size above zero, so an empty file left behind is written again.
        if (Present(fichier)) return;
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly)) {
            erreurs_ << QStringLiteral("cannot write ") + fichier;
            return;
        }
        f.write(
            "; The demo station's digital I/O card: one simulated PCI-P16R16 card on the UniDAQ driver.\r\n"
            "[Drivers]\r\nUniDAQ=C:\\Windows\\System32\\UniDAQ.dll\r\nUniDAQVersion=2.6.0.1\r\n"
            "[Cards]\r\nCount=1\r\n[Card0]\r\nModel=PCI-P16R16\r\nInputPorts=1\r\nOutputPorts=1\r\n"
            "PortWidth=16\r\n");
        journal_ << QStringLiteral("simulated I/O card: ") + fichier;
    }

    // The start sound every card output pipe plays when it is set up: a short, quiet tone.
    void EcritSonInit() {
        const QString natif = Natif(DossierApplication + QStringLiteral("ZQ3_Init.s48"));
        // An empty path has already been reported by Natif, and a start sound already in place is
        // kept.
        if (natif.isEmpty() || Present(natif)) return;
        QDir().mkpath(QFileInfo(natif).path());
        // Half a second at 48000 frames a second is 24000 frames, each of two samples, left then
        // right: 48000 floats.
        std::vector<float> tonalite(size_t(48000 / 2) * 2);
        // Both channels get the same sample, at a tenth of full scale. At 880 Hz half a second
        // holds exactly 440 cycles, so the tone ends where a cycle ends and does not click.
        for (size_t i = 0; i < tonalite.size() / 2; ++i)
            tonalite[2 * i] = tonalite[2 * i + 1] =
                0.1f * float(std::sin(2.0 * std::numbers::pi * 880.0 * double(i) / 48000.0));
        audioengine::CardFileWriter ecrivain;
        QString erreur;
        // The writer counts in frames, hence the division by two: 24000, not 48000. The calls are
        // chained so that the first failure stops the rest, and closing is part of the test
        // because the sound counts as written only once its file is closed properly.
        if (!ecrivain.open(natif, 48000, &erreur) ||
            !ecrivain.write(tonalite.data(), static_cast<int>(tonalite.size() / 2)) ||
            !ecrivain.close(&erreur))
            erreurs_ << natif + QStringLiteral(": ") + erreur;
        else
            journal_ << QStringLiteral("start sound: ") + natif;
    }

    // The data folder's line in [Catalogues] of the site's Lecteurs.ini, in place of one the folder had;
    // the file's other lines are kept as they are.
    // The server's statistics of every file just loaded, so that it plans the first searches on the
    // tables as they are and not as the empty tables they were created.
    void AnalyseCatalogueServeur() {
        const QString dossier = Natif(DossierDonnees);
        std::vector<std::string> noms;
        // A status of zero means success, so the variable declared in the condition is seen only
        // when there is an error to report.
        if (const int16_t s = ListeFichiersServeurRM(dossier, noms)) {
            erreurs_ << QStringLiteral("the server's files cannot be listed (status %1)").arg(s);
            return;
        }
        // A file whose analysis fails is reported and the next one is still tried.
        for (const std::string& nom : noms)
            if (const int16_t s = AnalyseFichierRM(QDir(dossier).filePath(QString::fromStdString(nom))))
                erreurs_ << QStringLiteral("%1: the server's statistics cannot be taken (status %2)")
                                .arg(QString::fromStdString(nom))
                                .arg(s);
    }

    // Declares the data folder as held by the server, then rewrites Lecteurs.ini whole: read into
    // lines, old entry for the folder removed, new one put at the end of [Catalogues], everything
    // saved. Returning false makes Cree stop before any other file is written.
    bool EcritCatalogueServeur() {
        // A string the program would refuse (a password in it, which would then sit in the clear in the
        // site's file) is refused before anything is written.
        QString motif;
        const QString dossier = Natif(DossierDonnees);
        // When the folder has no native path the declaration is not tried: the reason is then the
        // error that Natif added, and motif stays empty.
        if (dossier.isEmpty() ||
            !DeclareServeurRM(dossier, o_.catalogueServeur, SchemaServeurRM(DossierDonnees), &motif)) {
            erreurs_ << QStringLiteral("--catalogue-serveur: ") + motif;
            return false;
        }
        const QString chemin = RacineSite() + QStringLiteral("/Lecteurs.ini");
        QFile fichier(chemin);
        QStringList lignes;
        // A file that is missing or cannot be read leaves the list empty, and the steps below then
        // produce a new file holding just the section and its entry.
        if (fichier.open(QIODevice::ReadOnly)) lignes = DepuisFichierTexte(fichier.readAll()).split(u'\n');
        fichier.close();
        // The text was split on line feeds, so lines of a Windows file still end in a carriage
        // return. It is cut here because the lines are joined with both characters again when
        // saved, and would otherwise gain one at each run.
        for (QString& ligne : lignes)
            if (ligne.endsWith(u'\r')) ligne.chop(1);
        // Blank lines at the end go, so that they do not pile up and a new section follows the
        // last real line.
        while (!lignes.isEmpty() && lignes.last().trimmed().isEmpty())
            lignes.removeLast();
        const QString entree = DossierDonnees + u'=' + o_.catalogueServeur.trimmed();
        qsizetype section = -1;
        // The search does not stop at a match, so if the section appears twice the last one is
        // used.
        for (qsizetype i = 0; i < lignes.size(); ++i)
            if (lignes[i].trimmed().compare(u"[Catalogues]", Qt::CaseInsensitive) == 0) section = i;
        if (section < 0) {
            lignes << QStringLiteral("[Catalogues]") << entree;
        } else {
            // fin ends up one past the section's last line: at the next line that opens with a
            // bracket, or at the end of the file.
            qsizetype fin = section + 1;
            while (fin < lignes.size() && !lignes[fin].trimmed().startsWith(u'['))
                ++fin;
            // Goes backwards so that removing a line does not shift those still to be looked at.
            // Keys are compared without case, as Windows paths are. Each removal also moves fin
            // down: with the section at 2, fin at 6 and the old entry at 4, fin becomes 5 and the
            // new entry goes in at 5, still inside the section.
            for (qsizetype i = fin - 1; i > section; --i)
                if (lignes[i].section(u'=', 0, 0).trimmed().compare(DossierDonnees, Qt::CaseInsensitive) ==
                    0) {
                    lignes.removeAt(i);
                    --fin;
                }
            lignes.insert(fin, entree);
        }
        // Saved in code page 1252 with Windows line ends. The file was closed after reading, which
        // is what allows it to be opened again here in another mode.
        if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            fichier.write(VersCp1252(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0) {
            erreurs_ << QStringLiteral("cannot write ") + chemin;
            return false;
        }
        // Closed before the reload below, because QFile may hold written text in its own buffer
        // until then.
        fichier.close();
        RechargeCarteLecteurs();
        journal_ << QStringLiteral("catalogue on the server: %1 [Catalogues] %2").arg(chemin, DossierDonnees);
        return true;
    }

    // Has the outside tool create the empty database files for all the stations, and waits for it.
    // The records can be written only after this, so a failure ends the run.
    bool CreeFichiersBase() {
        QStringList fichiers;
        for (int16_t f : FichiersUtilisesBase)
            fichiers << QString::number(f);
        fichiers << QStringLiteral("6"); // the advert headers, opened on their own
        QStringList arguments{Natif(DossierDonnees), QStringLiteral("--stations"),
                              QStringLiteral("1-%1").arg(NombreStations), QStringLiteral("--fichiers"),
                              fichiers.join(u',')};
        // The tool is another process and sees nothing of the declaration made in this one, so it
        // is given the server string again, with the data folder in its Windows form beside the
        // native one passed first.
        if (!o_.catalogueServeur.isEmpty())
            arguments << QStringLiteral("--serveur") << o_.catalogueServeur.trimmed()
                      << QStringLiteral("--dossier-donnees") << DossierDonnees;
        QProcess outil;
        outil.start(o_.outilCreeBase, arguments);
        // waitForFinished is false when the tool could not start as well as when it runs past 120
        // seconds. A crash shows in the exit status, and a failure the tool reports itself in the
        // exit code; the three are tested because none covers the others.
        if (!outil.waitForFinished(120000) || outil.exitStatus() != QProcess::NormalExit ||
            outil.exitCode() != 0) {
            erreurs_ << QStringLiteral("%1: %2").arg(o_.outilCreeBase,
                                                     QString::fromLocal8Bit(outil.readAllStandardError()));
            return false;
        }
        // Splitting the output makes each line the tool printed an entry of its own in the
        // journal.
        journal_ << QString::fromLocal8Bit(outil.readAllStandardOutput()).trimmed().split(u'\n');
        return true;
    }

    // Writes the record in the file's buffer: an update when one of that key 0 is there, else an insert.
    void Ecrit(int16_t fichier, int32_t station, const QString& cleLecture) {
        // The read below puts the record it finds into this same buffer, over the one the caller
        // has just prepared. The prepared image is therefore copied first and put back after the
        // read; without that an update would write the old record back unchanged.
        TamponEnreg* tampon = TamponFichierBTr(fichier);
        const QByteArray image = tampon->Image();
        QString cle = cleLecture;
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, fichier, station, {});
        // Kept in a variable because AppelBTr is shared by all calls and the write below replaces
        // its status.
        const int16_t lecture = AppelBTr.Statut;
        tampon->Image() = image;
        // Not finding the key is a normal answer and leads to an insert. With any other failure it
        // is not known whether the record exists, so nothing is written.
        if (lecture != StatutBTr::Succes && lecture != StatutBTr::CleIntrouvable) {
            erreurs_ << QStringLiteral("file %1 station %2: read %3 status %4")
                            .arg(fichier)
                            .arg(station)
                            .arg(cleLecture)
                            .arg(lecture);
            return;
        }
        // The key is passed as a variable that the read may have changed, so it is set again. The
        // update applies to the record the read has just positioned on, so no other operation on
        // this file may come between them. The key given by the caller has to match the fields in
        // the buffer, or an existing record would not be found.
        cle = cleLecture;
        BTRieve(0, lecture == StatutBTr::Succes ? OperationBTr::MiseAJour : OperationBTr::Insertion, cle, 0,
                fichier, station, {});
        if (AppelBTr.Statut != StatutBTr::Succes)
            erreurs_ << QStringLiteral("file %1 station %2: write %3 status %4")
                            .arg(fichier)
                            .arg(station)
                            .arg(cleLecture)
                            .arg(AppelBTr.Statut);
    }

    // The wall's first bank, as an operator would have left it: songs down the first column, jingles,
    // a liner and an information on the others. Each position is one entry of the station's key file:
    // "MURA" + the station's letter, "CT" + the letters of bank, line and column, the song, its options.
    void EcritBanque(int32_t station) {
        // A place on the wall, column and line counted from 0, and the song put there by nature
        // and rank, the rank counted from 1.
        struct Position {
            int colonne, ligne, nature, rang;
        };
        static constexpr Position Positions[] = {{0, 0, 0, 1}, {0, 1, 0, 2}, {0, 2, 0, 3}, {0, 3, 0, 4},
                                                 {1, 0, 1, 1}, {1, 1, 1, 2}, {2, 0, 2, 1}, {3, 0, 4, 1}};
        // The station number itself is added to the letter A, so station 1 gives "MURB". The names
        // written by EcritSite subtract one and call that station "Station A".
        const QString cleStation = QStringLiteral("MURA") + QChar(65 + station);
        for (const Position& p : Positions) {
            // Brings the rank back within the songs that exist: with two per nature, rank 3
            // becomes (3 - 1) % 2 + 1 = 1. It needs at least one song per nature.
            const int rang = (p.rang - 1) % o_.morceauxParNature + 1;
            const QString cart =
                QStringLiteral("CT") + QChar(65) + QChar(65 + p.ligne) + QChar(65 + p.colonne);
            const QString code = CodeMorceau(p.nature, rang);
            // Eject, Loop, Solo, Hook, Link off; level +00.0 dB; Auto off; no running-order key; Intro off.
            const QString options = QStringLiteral("00000+00.00") + QString(19, u' ') + QStringLiteral("0");
            // The buffer is shared by the records of this file, the duration entries of
            // EcritMorceau included, so it is cleared before being filled; fields not set here
            // would otherwise keep what the last record left.
            EnregCleMorceau& e = CleMorceauBTr();
            e.Vide();
            e.Ecrit(EnregCleMorceau::TypeCle, cleStation);
            e.Ecrit(EnregCleMorceau::SousCle, cart);
            e.Ecrit(EnregCleMorceau::CodeMorceau, code);
            e.Ecrit(EnregCleMorceau::OptionsCartouche, options);
            Ecrit(29, station, cleStation + cart + code);
        }
    }

    // k counts from 0 and the code from 1: artist 0 is "AR001", artist 9 "AR010".
    static QString CodeArtiste(int k) { return QStringLiteral("AR%1").arg(k + 1, 3, 10, QLatin1Char('0')); }

    void EcritArtistes(int32_t station) {
        for (int k = 0; k < NombreArtistes; ++k) {
            EnregArtiste& a = ArtisteBTr();
            a.Vide();
            a.Ecrit(EnregArtiste::CodeArtiste, CodeArtiste(k));
            // The sort key is the first ten characters in capitals: "Les Rois Mages" gives "LES
            // ROIS M".
            a.Ecrit(EnregArtiste::CleArtiste, QString::fromUtf8(Artistes[k]).toUpper().left(10));
            a.Ecrit(EnregArtiste::NomArtisteEnreg, QString::fromUtf8(Artistes[k]).toUpper());
            a.Ecrit(EnregArtiste::AMorceaux, QStringLiteral("O"));
            a.EcritNombre(EnregArtiste::NombreMorceaux, 0);
            a.EcritNombre(EnregArtiste::DureeTotale, 0);
            a.Ecrit(EnregArtiste::IndicateurArtiste, QStringLiteral("1"));
            Ecrit(20, station, CodeArtiste(k));
        }
    }

    // Five characters in both cases: "00001" for music, "JIN01" for jingles. The large catalogue's
    // numbered music categories start at 00002 and so leave this one alone.
    static QString CodeCategorie(int nature) {
        return nature == 0 ? QStringLiteral("00001")
                           : QString::fromUtf16(Natures[nature]) + QStringLiteral("01");
    }

    // Codes of one table, lettered A, B, C… in the order given.
    void EcritCodes(int32_t station, const QString& type, std::initializer_list<const char16_t*> libelles) {
        QChar lettre = u'A';
        for (const char16_t* libelle : libelles) {
            // Codes are padded to five characters because the key is type and code run together:
            // "SONOR" and "A" make "SONORA" followed by four spaces. The type has to be five
            // characters long for the same reason.
            const QString code = QString(lettre).leftJustified(5);
            EnregTable& t = TableBTr();
            t.Vide();
            t.Ecrit(EnregTable::TypeTable, type);
            t.Ecrit(EnregTable::CodeTable, code);
            t.Ecrit(EnregTable::LibelleTable, QString::fromUtf16(libelle));
            Ecrit(21, station, type + code);
            lettre = QChar(lettre.unicode() + 1);
        }
    }

    // Writes the code tables the songs refer to: a category for each nature, the sonorities and
    // voices, and the night exclusion.
    void EcritTables(int32_t station) {
        for (int n = 0; n < NombreNatures; ++n) {
            EnregTable& t = TableBTr();
            t.Vide();
            t.Ecrit(EnregTable::TypeTable, QStringLiteral("CATEG"));
            t.Ecrit(EnregTable::CodeTable, CodeCategorie(n));
            t.Ecrit(EnregTable::LibelleTable, QString::fromUtf16(LibellesNatures[n]));
            t.Ecrit(EnregTable::CategActive, QStringLiteral("O"));
            Ecrit(21, station, QStringLiteral("CATEG") + CodeCategorie(n));
        }
        // The song editor asks a music song for at least one sonority and one voice.
        EcritCodes(station, QStringLiteral("SONOR"), {u"Calme", u"Dansant", u"Acoustique", u"Électrique"});
        // The space after VOIX belongs to the type and brings it to five characters.
        EcritCodes(station, QStringLiteral("VOIX "), {u"Femme", u"Homme", u"Duo", u"Chœur"});
        // Songs carrying this code are not played from midnight to 6 o'clock.
        EnregTable& t = TableBTr();
        t.Vide();
        t.Ecrit(EnregTable::TypeTable, QStringLiteral("EXCLU"));
        t.Ecrit(EnregTable::CodeTable, QStringLiteral("NUIT "));
        t.Ecrit(EnregTable::LibelleTable, QStringLiteral("Nuit"));
        // The week is one row of 168 hours, day after day, so hour 2 of day 1 is position 1 x 24 +
        // 2 = 26. Six hours on each of seven days are marked.
        for (int jour = 0; jour < 7; ++jour)
            for (int heure = 0; heure < 6; ++heure)
                t.Ecrit(EnregTable::HeuresExclues, jour * 24 + heure, QStringLiteral("O"));
        Ecrit(21, station, QStringLiteral("EXCLUNUIT "));
    }

    // The length of song i of a nature: that of the sound it plays.
    int Variante(int nature, int rang) const { return (rang - 1) % VariantesNature(nature); }
    // The one source of an ordinary song's length: its records, cue points, running-order lines
    // and sound file all ask here. A fixed length in the options therefore shortens them together.
    int32_t DureeMs(int nature, int rang) const {
        return DureeSonMs(nature, Variante(nature, rang), o_.secondesSon);
    }
    // Rounds to the nearest second, halves going up: 2499 ms gives 2 and 2500 ms gives 3.
    static int32_t Secondes(int32_t ms) { return static_cast<int32_t>(std::lround(ms / 1000.0)); }

    // ---- The large catalogue ------------------------------------------------------------------------

    static QString CodeArtisteGrand(int k) { return QStringLiteral("B%1").arg(k, 4, 10, QLatin1Char('0')); }

    // The first tenth shares one category. After it, each song whose number divides by five takes
    // a jingle, liner, rubric or information category in turn, and the others spread over music
    // categories 00002 to 00025. Of 100 000 songs, number 20005 gets LIN01 since 20005 / 5 = 4001
    // and 4001 % 4 = 1, and number 20006 gets 00016. CodeGrandCatalogue makes the same tests, and
    // the two have to change together or a song's code and category would disagree.
    static QString CategorieGrand(int i, int total) {
        if (i < total / 10) return CategorieGrandCatalogue;
        if (i % 5 == 0) return QString::fromUtf16(Natures[1 + (i / 5) % 4]) + QStringLiteral("01");
        return QStringLiteral("%1").arg(i % 24 + 2, 5, 10, QLatin1Char('0'));
    }

    // Every insert of one file in one transaction, as a bulk import would write them.
    void Transaction(int16_t fichier, int32_t station, int16_t operation) {
        // Begins or ends a transaction according to the operation given; neither needs a key or a
        // record. A failure is noted, and the inserts that follow are still tried.
        QString cle;
        BTRieve(0, operation, cle, 0, fichier, station, {});
        if (AppelBTr.Statut != StatutBTr::Succes)
            erreurs_ << QStringLiteral("file %1 station %2: transaction %3 status %4")
                            .arg(fichier)
                            .arg(station)
                            .arg(operation)
                            .arg(AppelBTr.Statut);
    }

    // Inserts without looking first, which spares a read per record in a large load. A record
    // already there comes back as an error, and EcritGrandCatalogue avoids that by checking for an
    // earlier run.
    void Insere(int16_t fichier, int32_t station) {
        QString cle(10, u' ');
        BTRieve(0, OperationBTr::Insertion, cle, 0, fichier, station, {});
        // Stops adding messages once the list holds ten, so that a load failing throughout does
        // not fill it with thousands of lines. The run still counts as failed, as the list is then
        // not empty.
        if (AppelBTr.Statut != StatutBTr::Succes && erreurs_.size() < 10)
            erreurs_ << QStringLiteral("file %1 station %2: insert status %3")
                            .arg(fichier)
                            .arg(station)
                            .arg(AppelBTr.Statut);
    }

    void EcritGrandCatalogue(int32_t station) {
        const int total = o_.grandCatalogue;
        // Looks for the last song of the catalogue. It is the last one inserted, so finding it
        // tells that an earlier run got to its end.
        QString cle = CodeGrandCatalogue(total - 1, total);
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, station, {});
        if (AppelBTr.Statut == StatutBTr::Succes) return; // laid out by an earlier run
        constexpr int nombreArtistes = 3000;
        const QStringList prenoms = Mots(400, 1), noms = Mots(900, 2);
        Transaction(20, station, OperationBTr::DebutTransaction);
        for (int k = 0; k < nombreArtistes; ++k) {
            EnregArtiste& a = ArtisteBTr();
            a.Vide();
            // The two names move at different paces. As 7 shares no factor with 900, a pair comes
            // back only after 3600 artists, the least common multiple of 400 and 900, so the 3000
            // names made here all differ. Changing a list's size or the 7 calls for the same
            // check.
            const QString nom = (prenoms[k % prenoms.size()] + u' ' + noms[(k * 7) % noms.size()]).toUpper();
            a.Ecrit(EnregArtiste::CodeArtiste, CodeArtisteGrand(k));
            a.Ecrit(EnregArtiste::CleArtiste, nom.left(10));
            a.Ecrit(EnregArtiste::NomArtisteEnreg, nom);
            a.Ecrit(EnregArtiste::IndicateurArtiste, QStringLiteral("1"));
            Insere(20, station);
        }
        Transaction(20, station, OperationBTr::FinTransaction);
        Transaction(21, station, OperationBTr::DebutTransaction);
        // Twenty-four categories, 2 to 25, exactly those that CategorieGrand gives with i % 24 +
        // 2.
        for (int c = 2; c <= 25; ++c) {
            EnregTable& t = TableBTr();
            t.Vide();
            t.Ecrit(EnregTable::TypeTable, QStringLiteral("CATEG"));
            t.Ecrit(EnregTable::CodeTable, QStringLiteral("%1").arg(c, 5, 10, QLatin1Char('0')));
            t.Ecrit(EnregTable::LibelleTable, QStringLiteral("Musique %1").arg(c, 2, 10, QLatin1Char('0')));
            t.Ecrit(EnregTable::CategActive, QStringLiteral("O"));
            Insere(21, station);
        }
        Transaction(21, station, OperationBTr::FinTransaction);
        // Titles: a first word of a thousand (a hundred songs each), then common words.
        const QStringList& premiers = PremiersMots();
        static const char* const communs[] = {"love",  "night",  "blue", "river", "dance", "fire",
                                              "rain",  "heart",  "sun",  "road",  "city",  "dream",
                                              "light", "summer", "song", "time"};
        // A fixed seed makes the same catalogue each time. The draws below are taken in sequence,
        // so adding, removing or reordering one changes the songs that follow.
        std::mt19937 alea(4);
        // The songs and their sound records together: the record manager keeps one transaction at a time.
        Transaction(22, station, OperationBTr::DebutTransaction);
        // The sound records of file 26 are inserted in this loop too, under the transaction opened
        // on file 22.
        for (int i = 0; i < total; ++i) {
            const QString code = CodeGrandCatalogue(i, total);
            const QString categorie = CategorieGrand(i, total);
            QString titre = premiers[i % premiers.size()] + u' ' + QString::fromLatin1(communs[alea() % 16]);
            // About one title in three gets a third word. The extra word is a further draw, so the
            // number of draws per song varies.
            if (alea() % 3 == 0) titre += u' ' + QString::fromLatin1(communs[alea() % 16]);
            const QString artiste = CodeArtisteGrand(static_cast<int>(alea() % nombreArtistes));
            EnregMorceau& m = MorceauBTr();
            m.Vide();
            // Called before the fields are written, so that what it prepares cannot replace them.
            // The date is fixed, not today's, which keeps the records the same from one run to the
            // next.
            m.PrepareNouveau(QDate(2026, 1, 1));
            m.Ecrit(EnregMorceau::CodeMorceau, code);
            m.Ecrit(EnregMorceau::CodesArtistes, 0, artiste);
            m.Ecrit(EnregMorceau::TitreMorceau, titre);
            m.Ecrit(EnregMorceau::CodeCategorie, categorie);
            // Between 120 and 359 seconds.
            m.EcritDureeSecondes(120 + static_cast<int32_t>(alea() % 240));
            // Creation dates spread over 365 days and then start again: songs 0 and 365 share a
            // day.
            m.Ecrit(EnregMorceau::DateCreation,
                    QDate(2025, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyyMMdd")));
            m.Ecrit(EnregMorceau::DateModification, QStringLiteral("20260101"));
            Insere(22, station);
            EnregMagnetophone& s = MagnetophoneBTr();
            s.Vide();
            // A category starting with a digit is music and gets "*"; the others give their first
            // letter, the one LettresNatures holds. The category must not be empty, as its first
            // character is read without a test.
            s.EcritCodeEtNature(code, categorie.at(0).isDigit() ? QStringLiteral("*") : categorie.left(1));
            s.PrepareNouveau();
            s.Ecrit(EnregMagnetophone::CodeArtisteSon, artiste);
            s.Ecrit(EnregMagnetophone::CodeCategorie, categorie);
            s.EcritTitre(titre);
            s.Ecrit(EnregMagnetophone::NoDossierSon, QStringLiteral("0"));
            // Ranks count from 1 and i from 0. Rank 0 would make Variante return -1.
            s.Ecrit(EnregMagnetophone::DureeReelle, DureeMs(0, i + 1));
            Insere(26, station);
        }
        Transaction(22, station, OperationBTr::FinTransaction);
        journal_ << QStringLiteral("large catalogue: %1 songs on station %2").arg(total).arg(station);
    }

    // One line of the running order: a sound when it names a song, else an event of that kind.
    void LigneConducteur(int32_t station, const QDateTime& quand, const QString& genre, const QString& code,
                         const QString& titre, int secondes) {
        EnregHistoEvenement& e = HistoEvenementBTr();
        using E = EnregHistoEvenement;
        e.Vide();
        e.Ecrit(E::DateEvenement, quand.date().toString(QStringLiteral("yyyyMMdd")));
        e.Ecrit(E::HeureEvenement, quand.time().toString(QStringLiteral("HH")));
        e.Ecrit(E::TypeEvenement, QStringLiteral("BL "));
        e.Ecrit(E::MinuteEvenement, quand.time().toString(QStringLiteral("mm")));
        e.Ecrit(E::SecondeEvenement, quand.time().toString(QStringLiteral("ss")));
        e.Ecrit(E::Reserve018, QStringLiteral("00"));
        // The length is written as a time of day: 120 seconds gives "000200". It has to stay under
        // 24 hours, where QTime starts again from zero.
        e.Ecrit(E::DureeEvenement, QTime(0, 0).addSecs(secondes).toString(QStringLiteral("HHmmss")));
        e.Ecrit(E::CleElement0, genre);
        e.Ecrit(E::CleElement1, QStringLiteral("   "));
        e.Ecrit(E::CleElement4, code);
        e.Ecrit(E::TitreEvenement, titre);
        e.Ecrit(E::PointeursDebut, QStringLiteral(" "));
        e.Ecrit(E::PointeursFin, QStringLiteral(" "));
        // The key is read back from the record, so it has the very form that was stored: date,
        // hour, "BL ", minute, second and "00". Ecrit updates a record whose key it finds, so two
        // lines of a station at the same second would leave only the later one.
        Ecrit(35, station,
              e.Lit(E::DateEvenement) + e.Lit(E::HeureEvenement) + QStringLiteral("BL ") +
                  e.Lit(E::MinuteEvenement) + e.Lit(E::SecondeEvenement) + QStringLiteral("00"));
    }

    // Lays out each hour alike: a jingle on the hour, a song at 10 seconds and another at 220,
    // adverts at 420, an information at 540. These starts are fixed and do not follow the sounds'
    // lengths.
    void EcritConducteur(int32_t station) {
        const int n = o_.morceauxParNature;
        const auto secondes = [&](int nature, int rang) { return Secondes(DureeMs(nature, rang)); };
        const auto titre = [](int nature, int rang) {
            return QStringLiteral("%1 %2").arg(QString::fromUtf16(LibellesNatures[nature])).arg(rang);
        };
        Transaction(35, station, OperationBTr::DebutTransaction);
        // Counts the hours through all the days without starting again at midnight, so that the
        // choice of songs moves on from one day to the next.
        int rang = 0;
        for (int jour = 0; jour < o_.joursConducteur; ++jour)
            for (int heure = 0; heure < 24; ++heure, ++rang) {
                const QDateTime h(o_.premierJourConducteur.addDays(jour), QTime(heure, 0));
                // Hour r takes songs 2r and 2r + 1, so the music carries on where the hour before
                // stopped. With five songs per nature, hour 3 gives j = 4, m1 = 6 % 5 + 1 = 2 and
                // m2 = 7 % 5 + 1 = 3. There has to be at least one song per nature.
                const int j = rang % n + 1, m1 = (2 * rang) % n + 1, m2 = (2 * rang + 1) % n + 1;
                LigneConducteur(station, h, QStringLiteral("Son"), CodeMorceau(1, j), titre(1, j),
                                secondes(1, j));
                LigneConducteur(station, h.addSecs(10), QStringLiteral("Son"), CodeMorceau(0, m1),
                                titre(0, m1), secondes(0, m1));
                LigneConducteur(station, h.addSecs(220), QStringLiteral("Son"), CodeMorceau(0, m2),
                                titre(0, m2), secondes(0, m2));
                // No song code: this is an event and not a sound. Its 120 seconds fill the gap up
                // to the next line at 540.
                LigneConducteur(station, h.addSecs(420), QStringLiteral("Pub"), QString(),
                                QStringLiteral("Ecran publicitaire"), 120);
                LigneConducteur(station, h.addSecs(540), QStringLiteral("Son"), CodeMorceau(4, j),
                                titre(4, j), secondes(4, j));
            }
        Transaction(35, station, OperationBTr::FinTransaction);
    }

    // Writes what the base holds about one ordinary song: the song (file 22), its sound (26), its
    // entry in the duration index (29) and its cue points (31). The same code links them, and
    // Ecrit lets a later run go over them again.
    void EcritMorceau(int32_t station, int nature, int rang) {
        const QString code = CodeMorceau(nature, rang);
        const QString titre =
            QStringLiteral("%1 %2").arg(QString::fromUtf16(LibellesNatures[nature])).arg(rang);
        // Ten artists shared in turn: songs 1 and 11 have the same one.
        const int artiste = (rang - 1) % NombreArtistes;
        EnregMorceau& m = MorceauBTr();
        m.Vide();
        m.PrepareNouveau(QDate(2026, 1, 1));
        m.Ecrit(EnregMorceau::CodeMorceau, code);
        m.Ecrit(EnregMorceau::CodesArtistes, 0, CodeArtiste(artiste));
        m.Ecrit(EnregMorceau::TitreMorceau, titre);
        m.Ecrit(EnregMorceau::CodeCategorie, CodeCategorie(nature));
        m.EcritDureeSecondes(Secondes(DureeMs(nature, rang)));
        m.Ecrit(EnregMorceau::ZonesStations, QStringLiteral("22222"));
        m.Ecrit(EnregMorceau::Permanent, QStringLiteral("O"));
        // Each seventh song carries the exclusion that EcritTables defines. The code is five
        // characters with its space, as in the table.
        if (rang % 7 == 0) m.Ecrit(EnregMorceau::CodeExclusion, QStringLiteral("NUIT "));
        Ecrit(22, station, code);

        EnregMagnetophone& s = MagnetophoneBTr();
        s.Vide();
        // The nature letter is stored beside the code because a music code is all digits and
        // carries no prefix.
        s.EcritCodeEtNature(code, QString::fromUtf16(LettresNatures[nature]));
        s.PrepareNouveau();
        s.Ecrit(EnregMagnetophone::CodeArtisteSon, CodeArtiste(artiste));
        s.Ecrit(EnregMagnetophone::CodeCategorie, CodeCategorie(nature));
        s.EcritTitre(titre);
        s.Ecrit(EnregMagnetophone::LibelleArtiste, QString::fromUtf8(Artistes[artiste]));
        s.Ecrit(EnregMagnetophone::NoDossierSon, QStringLiteral("0"));
        s.Ecrit(EnregMagnetophone::DureeReelle, DureeMs(nature, rang));
        // Runs through 0, 1 and 2 so that the demo shows each of these values.
        s.Ecrit(EnregMagnetophone::Courbe, QString::number(rang % 3));
        Ecrit(26, station, code);

        // The duration index that the duration search walks, as a measured sound leaves it.
        const int32_t secondes = Secondes(DureeMs(nature, rang));
        // The same file as the bank's positions; the type at the start of the key keeps the two
        // kinds of entry apart.
        EnregCleMorceau& d = CleMorceauBTr();
        d.Vide();
        d.Ecrit(EnregCleMorceau::TypeCle, QStringLiteral("DUREE"));
        d.EcritNombre(EnregCleMorceau::SousCle, secondes);
        d.Ecrit(EnregCleMorceau::CodeMorceau, code);
        d.Ecrit(EnregCleMorceau::TexteCle, TexteCleAffichage(titre, QString()));
        // The seconds take five digits with leading zeros, so that the order of the keys as text
        // is the order of the lengths: 185 seconds gives "DUREE00185" and then the song's code.
        Ecrit(29, station, QStringLiteral("DUREE%1").arg(secondes, 5, 10, QChar(u'0')) + code);

        EcritPointeurs(station, nature, rang, code);
    }

    void Pointeur(int32_t station, const QString& code, const QString& type, int32_t valeur1, int32_t valeur2,
                  const QString& complement = {}) {
        // The sequence number stays at "00", so a song has at most one cue of each type here. A
        // second call with the same type would update the first cue.
        EnregPointeur& p = PointeurBTr();
        p.Vide();
        p.Ecrit(EnregPointeur::CodeMorceau, code);
        p.Ecrit(EnregPointeur::TypePointeur, type);
        p.Ecrit(EnregPointeur::NoSequence, QStringLiteral("00"));
        p.EcritNombre(EnregPointeur::Valeur1, valeur1);
        p.EcritNombre(EnregPointeur::Valeur2, valeur2);
        p.Ecrit(EnregPointeur::Complement, complement);
        Ecrit(31, station, code + type + QStringLiteral("00"));
    }

    // Cue points where the sound's parts meet: it starts rising at 0, its intro ends, its body ends and
    // it fades (the next item starting halfway through the fade); a news bed loops over its body, every
    // other song has a hook in its body.
    void EcritPointeurs(int32_t station, int nature, int rang, const QString& code) {
        // The nature, variant and length are those EcritSons passes to Forme when it makes the
        // sound, which is why the cues fall on the sound's real parts.
        const FormeSon f = Forme(nature, Variante(nature, rang), DureeMs(nature, rang));
        Pointeur(station, code, "0", 0, f.fadeIn);
        Pointeur(station, code, "4", f.intro, 0);
        Pointeur(station, code, "1", f.finCorps, LongueurFadeOut(f));
        Pointeur(station, code, "5", f.startNext, 0);
        // Forme leaves the loop's length at zero for natures that do not loop, and they get no
        // such cue.
        if (f.longueurBoucle > 0) Pointeur(station, code, "9", f.debutBoucle, f.longueurBoucle);
        // Music songs of even rank only, so that the demo has songs with a hook and songs without.
        if (nature == 0 && rang % 2 == 0) Pointeur(station, code, "2", f.debutHook, f.longueurHook);
        // Every third song gets this cue, with values that vary: 600, 450, 300 and 150 for songs
        // 3, 6, 9 and 12, then the same again.
        if (rang % 3 == 0) Pointeur(station, code, "8", 150 * (rang % 4 + 1), 0, QStringLiteral("--"));
    }

    // QFileInfo gives a size of 0 for a missing file, so one test covers both a missing and an
    // empty file.
    bool Present(const QString& natif) const { return QFileInfo(natif).size() > 0; }

    // Writes the whole content or leaves no file. A partial file would have a size above zero, and
    // the next run would take it for a finished sound and keep it; that is why it is removed on
    // failure.
    bool EcritFichier(const QString& natif, const QByteArray& contenu) {
        QFile f(natif);
        // Empty content counts as a failure. The flush is part of the test because a full disk may
        // show only when buffered bytes reach the file.
        if (contenu.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size() ||
            !f.flush()) {
            erreurs_ << QStringLiteral("cannot write ") + natif;
            f.close();
            QFile::remove(natif);
            return false;
        }
        journal_ << QStringLiteral("sound: ") + natif;
        return true;
    }

    // The songs' sound files, and outside sounds as an operator would drop them on a cart (WAV and MP3).
    // Each distinct sound is made once and copied to every song that plays it; a file already there is
    // kept.
    void EcritSons() {
        // A file to write and the sound it gets, by position in sons: a pointer would not survive
        // the vector growing.
        struct Fichier {
            QString natif;
            size_t son;
        };
        std::vector<SonAFaire> sons;
        std::map<std::pair<int, int>, size_t> rangs; // (nature, variant) -> index in sons
        std::vector<Fichier> fichiers;
        for (int n = 0; n < NombreNatures; ++n)
            for (int i = 1; i <= o_.morceauxParNature; ++i) {
                const QString natif = Natif(DossierNature(n) + CodeMorceau(n, i) + QStringLiteral(".s48"));
                // Tested before the sound is asked for, so a sound whose files are all in place is
                // not made again.
                if (natif.isEmpty() || Present(natif)) continue;
                const auto cle = std::make_pair(n, Variante(n, i));
                if (!rangs.count(cle)) {
                    // The index is taken before the push, when the vector's size is the place the
                    // new sound will have.
                    rangs[cle] = sons.size();
                    sons.push_back({Forme(n, cle.second, DureeMs(n, i)), {}});
                }
                fichiers.push_back({natif, rangs[cle]});
            }
        const QString dossier = Natif(DossierExterieurs);
        QDir().mkpath(dossier);
        std::vector<ExterieurAFaire> exterieurs;
        QStringList natifsExterieurs;
        // Four seconds unless the options set a length for all sounds.
        const double secondes = o_.secondesSon > 0 ? o_.secondesSon : 4;
        for (int k = 1; k <= 3; ++k)
            for (const char* extension : {"wav", "mp3"}) {
                const QString natif =
                    QDir(dossier).filePath(QStringLiteral("Exterieur %1.%2").arg(k).arg(extension));
                if (Present(natif)) continue;
                // Pitches of 600, 800 and 1000 Hz for k = 1, 2 and 3, the WAV and the MP3 of a
                // number sharing theirs. The path is added to natifsExterieurs right after, and
                // the two lists have to grow together, since the last loop pairs them by position.
                exterieurs.push_back({400 + 200 * k, secondes, QString::fromLatin1(extension), {}});
                natifsExterieurs << natif;
            }
        // The reasons are already in the error list. No sound file is written, so the next run
        // finds them absent and tries again.
        if (!FabriqueSons(sons, exterieurs, erreurs_)) return;
        for (const Fichier& f : fichiers)
            EcritFichier(f.natif, sons[f.son].carte);
        for (size_t k = 0; k < exterieurs.size(); ++k)
            EcritFichier(natifsExterieurs[static_cast<qsizetype>(k)], exterieurs[k].contenu);
    }

    // References to the caller's objects, which have to outlive this one. CreeStationDemo meets
    // that by using a temporary Station for a single call.
    const OptionsStationDemo& o_;
    QStringList& journal_;
    QStringList& erreurs_;
};

} // namespace

// Eight characters for every nature: music of rank 1 is "00010001", jingle of rank 3 "JIN00003".
// The rank counts from 1, and the nature has to be 0 to 4.
QString StationDemo::CodeMorceau(int nature, int rang) {
    if (nature == 0) return QStringLiteral("%1").arg(10000 + rang, 8, 10, QLatin1Char('0'));
    return QString::fromUtf16(Natures[nature]) + QStringLiteral("%1").arg(rang, 5, 10, QLatin1Char('0'));
}

// Music numbers start at 20000000, and the prefixed codes count from 10000, clear of the ordinary
// songs' small ranks. Four multiples of five in a row share a number and differ by prefix: of 100
// 000 songs, 20000 gives "JIN11000" and 20005 gives "LIN11000".
QString StationDemo::CodeGrandCatalogue(int i, int total) {
    if (i < total / 10 || i % 5 != 0) return QStringLiteral("%1").arg(20000000 + i, 8, 10, QLatin1Char('0'));
    const int k = i / 5;
    return QString::fromUtf16(Natures[1 + k % 4]) +
           QStringLiteral("%1").arg(10000 + k / 4, 5, 10, QLatin1Char('0'));
}

QString StationDemo::PremierMotGrandCatalogue(int n) {
    // value returns an empty string for a number outside the list, where indexing would not be
    // allowed.
    return PremiersMots().value(n);
}

QString StationDemo::DossierNature(int nature) {
    // Ends in a backslash, so callers add a file name directly.
    return DossierSons + QString::fromUtf16(SousDossiers[nature]) + QStringLiteral("\\");
}

bool CreeStationDemo(const OptionsStationDemo& options, QStringList& journal, QStringList& erreurs) {
    return Station(options, journal, erreurs).Cree();
}
