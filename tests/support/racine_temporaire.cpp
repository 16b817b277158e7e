#include "support/racine_temporaire.h"

#include "foundation/arret_boites.h"
#include "foundation/chargement_site.h"
#include "foundation/chemins.h"
#include "foundation/choix_base.h"
#include "foundation/convertisseur.h"
#include "foundation/dossiers.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_settings.h"
#include "foundation/format_son_entree.h"
#include "foundation/informations_fichier.h"
#include "foundation/instance_unique.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_entete.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/menu_log.h"
#include "foundation/partages.h"
#include "foundation/remise_tick.h"
#include "foundation/reseau.h"
#include "foundation/sons_tronques.h"
#include "foundation/systeme_info.h"
#include "foundation/verrous.h"
#include "foundation/version.h"
#include "foundation/voisins.h"
#include "platform/profile/append_behind.h"
#include "platform/profile/write_behind.h"
#include "support/doublures.h"
#include "support/remise_a_zero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Beside its one caller, so that a program that links the support without its main (a benchmark)
// finds it.
std::vector<std::function<void()>>& RemisesAZero() {
    static std::vector<std::function<void()>> remises;
    return remises;
}

void RemetEtatAZero() {
    LogActif = false;
    DossierLog.clear();
    LogSuspendu = false;
    NouvelIncident = false;
    TraceProcLog = false;
    TraceProcEcran = false;
    ListeLog().Vide();
    ListeIncidents().Vide();
    ListeDebug().Vide();
    OublieSonsTronques();
    OublieNonRepondus();
    RemetVoisins();
    DefinitSourceLimiteLog([] { return QStringLiteral("200"); });
    ErreurCourante = EnregErreur{};
    ErreurLogOccupe = false;
    ApplicationEnFermeture = false;
    NumeroInstance = 0;
    DossierApplication = QStringLiteral("C:\\Quenbrel\\Velmora\\");
    DossierLocal.clear();
    FormatDate = QStringLiteral("dd/MM/yyyy");
    FormatHeure = QStringLiteral("HH:MM:SS");
    DossiersSonsStation = TableDossiersSons{};
    DossiersConfigStation = {};
    EnvironnementDeveloppement = false;
    DossierConfigBase = {};
    DossierData = {};
    TickDernierMouvementSouris = 0;
    PremiereStationBase = {};
    BaseCourante = 0;
    NoStationBase = {1, 1, 1, 1};
    DerniereStationBase = {};
    DossierDesSettings.clear();
    DeplacementPositionsTente = false;
    FormatSonCharge = EtatFormatSon{};
    CheminConvertisseurReglage.clear();
    ConvertisseurAutomationPresent = false;
    VersionWindows = 0;
    Windows64Bits = true;
    InfoVersionSysteme = InfoVersion{};
    VersionProduitFichier.clear();
    DossiersConnus = MemoireDossiers{};
    RepFicExt = EnregRepFicExt{};
    DerniereTailleFichier = 0;
    EtatErreurLog = EtatLogFichier{};
    RemetExpediteursAZero();
    RemetArretBoites();
    AdresseReseauReglee.clear();
    DefinitSourceAdresseOrdinateur(nullptr);
    DefinitRemiseCouleurOngletIncidents(nullptr);
    // Tests never read the machine's own shares.
    DefinitSourcePartages([] { return QList<PartageReseau>{}; });
    VerrousOptions = {};
    VerrousBanques = {};
    TableDossiersConfig = {};
    FichierConfigSite.clear();
    NombreBases = 0;
    ChoixBase = 0;
    BaseDeLaSessionChoisie = false;
    DossierSettingsLocal.clear();
    InfosBases = {};
    InstalleFenetreChoixBase(nullptr);
    DefinitBoiteAttente(nullptr);
    DefinitSourceTemporisationRedemarrage(nullptr);
    LibereVerrouInstance();
    Horloge_() = HorlogeFactice{};
    RAZTickCount64();
    Fautes_().Vide();
    Dialogues_() = DialoguesFactices{};
    Processus_() = ProcessusFactice{};
    // The seams' doubles installed again as the test main installs them: a test that put in a clock of
    // its own, or the real one, leaves it to the next test otherwise.
    InstalleHorloge(&Horloge_());
    InstalleFautesFichiers(&Fautes_());
    InstalleDialogues(&Dialogues_());
    InstalleProcessus(&Processus_());
    for (auto& remise : RemisesAZero())
        remise();
    RechargeCarteLecteurs();
}

RacineTemporaire::RacineTemporaire() {
    racine_ = QDir::cleanPath(dossier_.path());
    avaitAncienne_ = qEnvironmentVariableIsSet("VELMORA_ROOT");
    ancienne_ = qgetenv("VELMORA_ROOT");
    qputenv("VELMORA_ROOT", racine_.toLocal8Bit());
    // A start-up entry that a test writes goes in the root, never in the user's own session.
    avaitAncienneConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    ancienneConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (racine_ + QStringLiteral("/C/xdg")).toLocal8Bit());
    QDir().mkpath(racine_ + QStringLiteral("/C"));
    RechargeCarteLecteurs();
}

RacineTemporaire::~RacineTemporaire() {
    // Keys written behind land before the folder goes: the writer thread never writes into a removed
    // folder (it would make it again, outside any test's root). What it failed was this test's.
    profile::WaitForWrites();
    (void)profile::TakeWriteFailures();
    // Log lines appended behind likewise.
    profile::WaitForAppends();
    (void)profile::TakeAppendFailures();
    if (avaitAncienne_)
        qputenv("VELMORA_ROOT", ancienne_);
    else
        qunsetenv("VELMORA_ROOT");
    if (avaitAncienneConfig_)
        qputenv("XDG_CONFIG_HOME", ancienneConfig_);
    else
        qunsetenv("XDG_CONFIG_HOME");
    RechargeCarteLecteurs();
}

QString RacineTemporaire::Natif(const QString& texte) const {
    QString t = texte;
    t.replace(u'\\', u'/');
    if (t.size() >= 2 && t[1] == u':') return racine_ + u'/' + t[0].toUpper() + t.mid(2);
    if (t.startsWith(QStringLiteral("//"))) return racine_ + QStringLiteral("/UNC/") + t.mid(2);
    return racine_ + u'/' + t;
}

// A test reads and writes the files as the disk holds them: the settings' keys written behind before
// are on it first.
void RacineTemporaire::EcritFichier(const QString& texte, const QByteArray& contenu) const {
    profile::WaitForWrites();
    const QString natif = Natif(texte);
    QDir().mkpath(QFileInfo(natif).absolutePath());
    QFile f(natif);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(contenu);
}

QByteArray RacineTemporaire::LitFichier(const QString& texte) const {
    profile::WaitForWrites();
    QFile f(Natif(texte));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool RacineTemporaire::Existe(const QString& texte) const {
    profile::WaitForWrites();
    return QFileInfo::exists(Natif(texte));
}

void RacineTemporaire::CreeDossier(const QString& texte) const {
    QDir().mkpath(Natif(texte));
}
