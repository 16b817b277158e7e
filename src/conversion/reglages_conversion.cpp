/*
 * Holds the conversion settings and the page's display state as two static objects, and moves the
 * settings to and from the ini file. Loading fills the object without redrawing, so a page already
 * open needs a refresh afterwards. The changed flag goes up through PageConvertModifiee and comes
 * down at the end of a save. The converter's version is found in two stages: InitRegisterConvert
 * only notes which program to ask, and LitVersionAttendue later runs it once and keeps the answer.
 */
#include "conversion/reglages_conversion.h"

#include "carts/services_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/convertisseur.h"
#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QProcess>

namespace {

const QString Convert = QStringLiteral("Convert");
const QString Cut = QStringLiteral("Effet_Cut");
const QString Normalisation = QStringLiteral("Effet_Normalisation");

// Checks no range: values with limits go through DansPlage afterwards.
int Entier(const QString& texte) {
    return int(ArrondiEntier(Val(texte)));
}

// A value the control takes only within its range: out of it, reported and the control left as it was.
void DansPlage(Procedure& p, int etape, const QString& cle, int valeur, int min, int max, int& cible) {
    // The throw comes before the assignment, so a refused value leaves the target alone. Both
    // bounds are accepted: for 0 to 3, 3 is stored, while 5 is reported and the option held before
    // the load remains, not the default.
    p.Etape(etape, [&] {
        if (valeur < min || valeur > max)
            throw ErreurVB(NumErreur::AppelInvalide,
                           QStringLiteral("%1 = %2 out of %3 to %4").arg(cle).arg(valeur).arg(min).arg(max));
        cible = valeur;
    });
}

} // namespace

// One object for the whole run: the page's handlers keep references and pointers into it.
ReglagesConversion& ReglagesConversionCourants() {
    static ReglagesConversion reglages;
    return reglages;
}

void ChargeReglagesConversion(ReglagesConversion& r, const QString& f) {
    Procedure p(QStringLiteral("FrmSetup:InitSettingsConvert"));
    // Goes to the carts' global option, not into r, whichever object the caller passes.
    CheckToujoursConvertir =
        Entier(LectureIni(f, Convert, QStringLiteral("ToujoursConvertir"), QStringLiteral("0"))) == 1;
    r.cutActif = Entier(LectureIni(f, Cut, QStringLiteral("Active"), QStringLiteral("0")));
    r.cutDebut = Entier(LectureIni(f, Cut, QStringLiteral("Debut"), QStringLiteral("0")));
    r.cutFin = Entier(LectureIni(f, Cut, QStringLiteral("Fin"), QStringLiteral("0")));
    // Both thresholds stay as text, so what the operator typed is shown and saved unchanged.
    r.seuilDb = LectureIni(f, Cut, QStringLiteral("SeuildB"), QStringLiteral("-50"));
    r.seuilDuree = LectureIni(f, Cut, QStringLiteral("SeuilDuree"), QStringLiteral("100"));
    DansPlage(p, 10, QStringLiteral("Silence"),
              Entier(LectureIni(f, Cut, QStringLiteral("Silence"), QStringLiteral("0"))), 0, 1, r.silence);
    r.normalisationActive =
        Entier(LectureIni(f, Normalisation, QStringLiteral("Active"), QStringLiteral("0")));
    DansPlage(p, 20, QStringLiteral("Nature"),
              Entier(LectureIni(f, Normalisation, QStringLiteral("Nature"), QStringLiteral("0"))), 0, 3,
              r.nature);
    // The default is the value already held, so a missing key leaves the slider's setting as it
    // was. For Silence and Nature a missing key gives 0 instead.
    DansPlage(p, 30, QStringLiteral("ValeurDesiree"),
              Entier(LectureIni(f, Normalisation, QStringLiteral("ValeurDesiree"),
                                QString::number(r.valeurDesiree))),
              -40, 0, r.valeurDesiree);
    DansPlage(
        p, 40, QStringLiteral("ValeurFixe"),
        Entier(LectureIni(f, Normalisation, QStringLiteral("ValeurFixe"), QString::number(r.valeurFixe))),
        -12, 12, r.valeurFixe);
    r.valeurMax = LectureIni(f, Normalisation, QStringLiteral("ValeurMax"), QStringLiteral("8"));
}

void EnregistreReglagesConversion(const ReglagesConversion& r, const QString& f) {
    Procedure p(QStringLiteral("FrmSetup:SaveSettingsConvert"));
    const auto n = [](int v) { return QString::number(v); };
    EcritureIni(f, Convert, QStringLiteral("ToujoursConvertir"), n(CheckToujoursConvertir ? 1 : 0));
    EcritureIni(f, Cut, QStringLiteral("Active"), n(r.cutActif));
    EcritureIni(f, Cut, QStringLiteral("Debut"), n(r.cutDebut));
    EcritureIni(f, Cut, QStringLiteral("Fin"), n(r.cutFin));
    EcritureIni(f, Cut, QStringLiteral("SeuildB"), r.seuilDb);
    EcritureIni(f, Cut, QStringLiteral("SeuilDuree"), r.seuilDuree);
    // With no option selected (-1) nothing is written, so a value already in the file stays there
    // and is selected again at the next load.
    if (r.silence >= 0) EcritureIni(f, Cut, QStringLiteral("Silence"), n(r.silence));
    EcritureIni(f, Normalisation, QStringLiteral("Active"), n(r.normalisationActive));
    if (r.nature >= 0) EcritureIni(f, Normalisation, QStringLiteral("Nature"), n(r.nature));
    EcritureIni(f, Normalisation, QStringLiteral("ValeurDesiree"), n(r.valeurDesiree));
    EcritureIni(f, Normalisation, QStringLiteral("ValeurFixe"), n(r.valeurFixe));
    EcritureIni(f, Normalisation, QStringLiteral("ValeurMax"), r.valeurMax);
    // Lowered only here, after the last key.
    Setup().ConvertModifie = false;
}

EtatPageConvert& EtatPageConvertCourant() {
    static EtatPageConvert etat;
    return etat;
}

// Only raises the flag; the handler calling it has already written the setting, even during
// loading.
void PageConvertModifiee() {
    if (!Setup().SetupEnChargement) Setup().ConvertModifie = true;
}

void InitRegisterConvert() {
    Procedure p(QStringLiteral("FrmSetup:InitRegister"));
    int16_t genre = 0;
    QString programme;
    if (!ConvertSonDetermineVersion(genre, programme, false)) return;
    // The automation form has no program to ask, so the shown version stays as it is and only the
    // effects are turned off.
    if (genre == GenreConvertisseur::Automation) {
        EtatPageConvertCourant().effetsActifs = false;
        return;
    }
    // A text with a backslash is a path and is converted to its native form; a bare program name
    // is kept as it is, for QProcess to look up in the search path.
    const auto natif = programme.contains(u'\\') ? CheminNatif(programme) : std::optional<QString>(programme);
    if (!natif) return;
    EtatPageConvertCourant().programmeAInterroger = *natif;
}

// The pending path is cleared whether or not an answer came, so a converter that stays silent is
// not waited for at each refresh. The text shown before then remains.
void LitVersionAttendue(EtatPageConvert& etat) {
    if (etat.programmeAInterroger.isEmpty()) return;
    const QString version = VersionConvertisseur(etat.programmeAInterroger);
    etat.programmeAInterroger.clear();
    if (!version.isEmpty()) etat.version = version;
}

// Blocks the caller until the program ends, for 10 seconds at most, plus up to one more after a
// kill.
QString VersionConvertisseur(const QString& programmeNatif) {
    QProcess processus;
    // The null device and -nostdin both keep the program from waiting for console input.
    processus.setStandardInputFile(QProcess::nullDevice());
    processus.start(programmeNatif, {QStringLiteral("-nostdin"), QStringLiteral("-version")});
    // Also false when the program could not be started, so a missing converter gives an empty
    // version too.
    if (!processus.waitForFinished(10000)) {
        processus.kill();
        processus.waitForFinished(1000);
        return {};
    }
    // Trimming also removes the carriage return left when lines end in CR LF: "abc 1\r\nxyz" gives
    // "abc 1".
    return QString::fromUtf8(processus.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}
