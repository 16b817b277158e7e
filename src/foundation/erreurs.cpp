/*
 * Turns a failure into one line of the log and one entry of the incident list. Procedure::Signale
 * copies the error into the shared ErreurCourante and calls TraiteErreur, which builds the text
 * from it, so the record has to be filled before the call. A report that reaches the log, or that
 * the log turns down, leaves the record empty again. The entry traces are separate and depend only
 * on the trace flags.
 */
#include "foundation/erreurs.h"

#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"

// texte_ is built from numero_ and description_, so it must stay declared after them in the class.
// Number 53 without a description gives "Err:53 (File not found)".
ErreurVB::ErreurVB(int32_t numero, QString description, QString source)
    : numero_(numero),
      description_(description.isEmpty() ? DescriptionErreur(numero) : std::move(description)),
      source_(std::move(source)),
      texte_(QStringLiteral("Err:%1 (%2)").arg(numero_).arg(description_).toUtf8()) {}

QString DescriptionErreur(int32_t numero) {
    switch (numero) {
    case 3:
        return QStringLiteral("Return without GoSub");
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case 9:
        return QStringLiteral("Subscript out of range");
    case 11:
        return QStringLiteral("Division by zero");
    case 13:
        return QStringLiteral("Type mismatch");
    case 51:
        return QStringLiteral("Internal error");
    case 52:
        return QStringLiteral("Bad file name or number");
    case 53:
        return QStringLiteral("File not found");
    case 54:
        return QStringLiteral("Bad file mode");
    case 55:
        return QStringLiteral("File already open");
    case 57:
        return QStringLiteral("Device I/O error");
    case 58:
        return QStringLiteral("File already exists");
    case 61:
        return QStringLiteral("Disk full");
    case 62:
        return QStringLiteral("Input past end of file");
    case 67:
        return QStringLiteral("Too many files");
    case 68:
        return QStringLiteral("Device unavailable");
    case 70:
        return QStringLiteral("Permission denied");
    case 71:
        return QStringLiteral("Disk not ready");
    case 74:
        return QStringLiteral("Can't rename with different drive");
    case 75:
        return QStringLiteral("Path/File access error");
    case 76:
        return QStringLiteral("Path not found");
    case 91:
        return QStringLiteral("Object variable or With block variable not set");
    case 94:
        return QStringLiteral("Invalid use of Null");
    case 380:
        return QStringLiteral("Invalid property value");
    case 32755:
        return QStringLiteral("Cancel was selected.");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

void TraiteErreur(const QString& nomQualifie) {
    if (ApplicationEnFermeture) return;
    if (ErreurLogOccupe) return;
    ErreurLogOccupe = true;

    // Held in 64 bits so that subtracting the large negative base below cannot overflow.
    int64_t numero = ErreurCourante.Numero;
    QString description = ErreurCourante.Description;
    // A component's number -2147220991 gives k = 513 and is reported as 513; an ordinary 53 gives
    // a k far above 65534 and stays 53.
    const int64_t k = numero - BaseErreurComposant;
    const bool composant = k >= 1 && k <= 65534;
    if (composant) numero = k;
    // Nothing to report for these two numbers, but the busy flag must be released or every later
    // report would be dropped.
    if (numero == NumErreur::ReprendreSansErreur || numero == 0) {
        ErreurLogOccupe = false;
        return;
    }

    if (description.size() > 100) description.replace(QStringLiteral(". "), QStringLiteral("\n "));
    QString texte =
        QStringLiteral("Err:") + QString::number(numero) + QStringLiteral(" (") + description + u')';
    if (!nomQualifie.trimmed().isEmpty())
        texte += QStringLiteral("\n\nSource:") + nomQualifie + u':' + QString::number(ErreurCourante.Ligne);
    if (composant && !ErreurCourante.Source.trimmed().isEmpty())
        texte += QStringLiteral("\n(Source: ") + ErreurCourante.Source + u')';
    // The breaks put in above become spaces, which keeps the report on one line: "Err:75
    // (Path/File access error)  Source:Lib_Systeme:FolderFound:30".
    texte.replace(u'\n', u' ');

    // A report left out of the log with a flooding sender's other lines stays out of the incidents too.
    if (!TraceLog(-1, -1, -1, texte, false, true)) {
        ErreurCourante = EnregErreur{};
        ErreurLogOccupe = false;
        return;
    }

    ListeTextes& incidents = ListeIncidents();
    // Tested before the addition, so the list can reach 1001 entries; the next report empties it
    // and starts again with itself.
    if (incidents.NbItems() > 1000) incidents.Vide();
    incidents.Ajoute(TimingMilliSec() + QStringLiteral(" :") + texte);
    NouvelIncident = true;

    ErreurCourante = EnregErreur{};
    ErreurLogOccupe = false;
}

void TraceEntree(const QString& nomQualifie) {
    if (TraceProcLog) TraceLogDebug(nomQualifie);
    if (TraceProcEcran) DebugEcr(nomQualifie);
}

// Complete writes to the log and the screen, EcranSeul to the screen alone, Aucune to neither,
// each still subject to its flag.
Procedure::Procedure(QString nomQualifie, Trace trace) : nom_(std::move(nomQualifie)) {
    if (trace == Trace::Complete && TraceProcLog) TraceLogDebug(nom_);
    if (trace != Trace::Aucune && TraceProcEcran) DebugEcr(nom_);
}

// derniere_ is set first, so DerniereErreur() answers the number even when TraiteErreur drops the
// report.
void Procedure::Signale(int32_t ligne, const ErreurVB& e) {
    derniere_ = e.Numero();
    ErreurCourante.Numero = e.Numero();
    ErreurCourante.Source = e.Source();
    ErreurCourante.Description = e.Description();
    ErreurCourante.Ligne = ligne;
    TraiteErreur(nom_);
}

// Going through ErreurVB gives an empty description the standard text of its number.
void Procedure::Signale(int32_t ligne, int32_t numero, const QString& description, const QString& source) {
    Signale(ligne, ErreurVB(numero, description, source));
}
