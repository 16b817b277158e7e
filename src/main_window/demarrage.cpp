/*
 * Checks at start-up that the needed programs are present, reads the command line, and does the
 * catalogue loads again when its server comes back late. Form_Initialize warns the operator and
 * can open the download address in the browser; it raises ComposantsManquants either way.
 * AnalyseChaineCommand sets the instance number and the stand-by request, and may hold the start
 * for a delay. After the start, the main timer calls RejointCatalogue on its ticks; a new late
 * opening queues ReprendChargementsDemarrage, which opens the base and reloads lists and carts. A
 * counter and a flag private to this code keep one opening from being served twice.
 */
#include "main_window/demarrage.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "foundation/version.h"
#include "main_window/frm_main.h"
#include "main_window/initialisation_generale.h"
#include "main_window/reprise_gardees.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/selecteur_nature.h"
#include "station/donnees_station.h"
#include "station/etat_fenetre_principale.h"
#include "wall/banques_mur.h"
#include "wall/etat_mur.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QTimer>
#include <limits>

namespace {

const QString TitreComposants = QStringLiteral("Installation des composants Velmora");
const QString AdresseParDefaut = QStringLiteral("https://www.quenbrel.fr/velmora/composants/");

// The decimal digits at the start of the text after the key (its spaces trimmed); nothing when there
// are none. A number too large for 32 bits is an overflow.
std::optional<int32_t> NombreApresCle(const QString& ligne, int position, int longueurCle) {
    // The position counts from 1, as InStrTexte gives it, hence the -1. For "/Instance=3
    // /Wait=500", position 1 and key length 10 leave "3 /Wait=500"; the digit scan stops at the
    // space and gives 3.
    const QString reste = ligne.mid(position - 1 + longueurCle).trimmed();
    int n = 0;
    while (n < reste.size() && reste[n] >= u'0' && reste[n] <= u'9')
        ++n;
    // A sign is not a digit, so "-5" gives nothing, as an empty value does; the callers then take
    // 0.
    if (n == 0) return std::nullopt;
    bool ok = false;
    const qlonglong valeur = reste.left(n).toLongLong(&ok);
    // Twenty digits or more fail the 64-bit conversion itself; shorter numbers are compared with
    // the 32-bit limit. Both end in the same overflow error.
    if (!ok || valeur > std::numeric_limits<int32_t>::max()) throw ErreurVB(NumErreur::Debordement);
    return static_cast<int32_t>(valeur);
}

void Trace(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

// The base's late openings whose loads were done again, and whether those loads wait for the tick's end.
uint64_t ouverturesReprises = 0;
bool repriseAttendue = false;

} // namespace

QStringList ComposantsAbsents() {
    // An installed check replaces the search entirely; its list is returned as it is.
    if (VerificationComposants) return VerificationComposants();
    QStringList absents;
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        absents << QStringLiteral("ffmpeg");
    return absents;
}

// The trim matters to Form_Initialize, which parses the address in strict mode, where a stray
// space makes a URL invalid.
QString AdresseInstallationComposants() {
    return LectureIni(NomFichierSettings(), QStringLiteral("Composants"),
                      QStringLiteral("AdresseInstallation"), AdresseParDefaut)
        .trimmed();
}

void Form_Initialize() {
    Procedure p(QStringLiteral("FrmMain:Form_Initialize"));
    QStringList absents;
    p.Etape(10, [&] { absents = ComposantsAbsents(); });
    if (absents.isEmpty()) return;
    // Raised before the boxes, so it stays up whatever the operator answers and whether or not the
    // browser opens.
    ComposantsManquants = true;
    QString adresse;
    p.Etape(20, [&] {
        Trace(QStringLiteral("Err: Missing components: ") + absents.join(QStringLiteral(", ")));
        adresse = AdresseInstallationComposants();
        const QString texte =
            QStringLiteral("Cette mise-à-jour nécessite l'installation de la version 3.47.030 des composants "
                           "Velmora\r\n\r\nVeuillez faire d'abord cette installation et relancer ensuite le "
                           "programme\r\n\r\nFichier pour faire cette installation:\r\n\r\n      ") +
            adresse + QStringLiteral("\r\n\r\n");
        MessageBoiteSimple(texte, BoutonsMsg::Critique, TitreComposants);
    });
    p.Etape(30, [&] {
        const int reponse =
            MessageBoiteSimple(QStringLiteral("Voulez-vous télécharger le fichier et faire l'installation ?"),
                               BoutonsMsg::OuiNon | BoutonsMsg::Question, TitreComposants);
        if (reponse != ReponseMsg::Oui) return;
        // The browser fetches the installer: the program runs nothing, and opens nothing but https.
        const QUrl url(adresse, QUrl::StrictMode);
        // QUrl gives the scheme in lower case, so an address typed with HTTPS in capitals passes.
        // An address without a host is refused too, with a line in the log.
        if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
            Trace(QStringLiteral("Err: Components address refused (https only): '") + adresse + u'\'');
            return;
        }
        const bool ouvert = OuvreAdresseWeb ? OuvreAdresseWeb(url) : QDesktopServices::openUrl(url);
        if (!ouvert) Trace(QStringLiteral("Err: The browser could not open ") + adresse);
    });
}

void AnalyseChaineCommand(const QString& ligne, bool& veille) {
    Procedure p(QStringLiteral("FrmMain:AnalyseChaineCommand"));
    p.Etape(10, [&] { Trace(QStringLiteral("Command Line: '") + ligne + u'\''); });
    // Both results are set before the steps, so a key that is absent leaves instance 0 and no
    // stand-by.
    NumeroInstance = 0;
    veille = false;
    p.Etape(30, [&] {
        int position = InStrTexte(ligne, QStringLiteral("/Instance="));
        int longueur = 10;
        // The short key is looked for only when the long one is absent; its length changes with
        // it, since NombreApresCle skips that many characters.
        if (position == 0) {
            position = InStrTexte(ligne, QStringLiteral("/I="));
            longueur = 3;
        }
        if (position == 0) return;
        const int32_t valeur = NombreApresCle(ligne, position, longueur).value_or(0);
        // Once a key is found the number is at least 1: "/I=0" and "/I=" with no digits give 1,
        // "/I=25" gives 10. Only a line with neither key gives 0.
        NumeroInstance = std::clamp(valeur, 1, 10);
    });
    p.Etape(40, [&] { Trace(QStringLiteral("Instance: ") + QString::number(NumeroInstance)); });
    p.Etape(50, [&] {
        const int position = InStrTexte(ligne, QStringLiteral("/Wait="));
        if (position == 0) return;
        const int32_t delai = NombreApresCle(ligne, position, 6).value_or(0);
        Trace(QStringLiteral("WaitDuration: ") + QString::number(delai));
        const int64_t debut = GetTickCount64();
        // The clock is read again after each yield, so an early return from CedeJusqua only starts
        // another round. With "/Wait=500" the loop ends once 500 ms have passed since debut; a
        // delay of 0 does not enter it.
        while (std::llabs(GetTickCount64() - debut) < delai)
            CedeJusqua(debut + delai);
    });
    p.Etape(60, [&] { veille = InStrTexte(ligne, QStringLiteral("/Veille=1")) != 0; });
}

QString TexteTiming(const QString& etape, int64_t tickDepart) {
    const QString libelle = QStringLiteral("InitGeneral: ") + etape + u':';
    // Padding does not cut: a six-letter step makes a 20-character label followed by 24 spaces,
    // while a label longer than 44 stays whole and pushes the number to the right.
    return libelle.leftJustified(44, u' ') + QString::number(GetTickCount64() - tickDepart) +
           QStringLiteral(" ms");
}

void TraceTiming(const QString& etape, int64_t tickDepart) {
    Trace(TexteTiming(etape, tickDepart));
}

QString CaptionApplication() {
    return QStringLiteral("Velmora: Rotalier - ") + VersionApplication();
}

// Runs on the timer's tick, so it must return quickly: it asks for the opening, compares counters
// and leaves the loads for later. The base number is checked before it indexes the counters.
void RejointCatalogue() {
    if (!DemarrageTermine || ApplicationEnFermeture) return;
    const int16_t base = NoStationCourante;
    if (base < 0 || base >= NombreBasesBTr) return;
    OuvertureDiffereeBTr(base);
    const uint64_t ouvertures = OuverturesDiffereesBTr[static_cast<size_t>(base)];
    // An equal counter means no opening since the last pass. While a pass is queued the new count
    // is not noted, so a later tick still sees it.
    if (ouvertures == ouverturesReprises || repriseAttendue) return;
    // Noted before the loads run, so one late opening brings one pass, whatever the loads' result.
    ouverturesReprises = ouvertures;
    // After the tick: the loads yield, and the heartbeat's own tick runs in their yields.
    Frm_Main* fenetre = FenetreFrmMain();
    // Without a window there is nothing to tie the timer to, so the loads run at once.
    if (!fenetre) return ReprendChargementsDemarrage();
    repriseAttendue = true;
    // The window is the timer's context: if it is destroyed first, Qt drops the call.
    QTimer::singleShot(0, fenetre, [] {
        // Lowered before the loads, so that an opening counted while they yield can queue a pass
        // of its own.
        repriseAttendue = false;
        ReprendChargementsDemarrage();
    });
}

void ReprendChargementsDemarrage() {
    Procedure p(QStringLiteral("FrmMain:ReprendChargementsDemarrage"));
    if (ApplicationEnFermeture) return;
    // No one asked for them: a box they meet does not wait.
    const SansOperateur reprise;
    p.Etape(10, [] { BaseOuverte = BTr_Ouverture(NoStationCourante, 0, QString(), -1); });
    // Still closed: the start's boxes stay up and no load is tried.
    if (!BaseOuverte) return;
    // What the start's boxes said of the server no longer holds.
    p.Etape(15, [] { FermeRapportsServeurAbsent(); });
    p.Etape(17, [] { RepriseEcrituresGardees(); });
    Trace(QStringLiteral("Catalogue server: back after the start: the start's loads are done again: the "
                         "lists, the saved bank's carts on the wall's empty positions"));
    // The artists first, as at the start: the carts' faces name theirs from them.
    p.Etape(20, [] { Listes::ReInitData(QStringLiteral("FrmMain:ReprendChargementsDemarrage")); });
    p.Etape(30, [] { CompleteBanque(); });
    p.Etape(40, [] { Listes::ComboNature_Click(); });
    Trace(QStringLiteral("Catalogue server: back after the start: the start's loads are done"));
}

// The two private variables must go back with the public ones, or a later test would take its
// first late opening for one already served. Null hooks bring back the real search and the
// desktop's browser.
void ReinitialiseDemarrage() {
    ouverturesReprises = 0;
    repriseAttendue = false;
    ComposantsManquants = false;
    PbBSendInfoOnAirPulsaires = false;
    NiveauxVisibles = false;
    PvLLargeurMenu = 4000;
    VerificationComposants = nullptr;
    OuvreAdresseWeb = nullptr;
}
