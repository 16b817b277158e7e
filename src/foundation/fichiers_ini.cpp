#include "foundation/fichiers_ini.h"

#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/dossiers.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fichiers_entiers.h"
#include "foundation/log_lignes.h"
#include "foundation/memo_fichiers.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "platform/profile/locked_file.h"
#include "platform/profile/profile_text.h"
#include "platform/profile/write_behind.h"

#include <QFile>

namespace {

constexpr uint32_t AttributLectureSeule = 1;

// The value in the file, or nothing when the file, section or key is missing; throws when the file
// exists but cannot be read.
std::optional<QString> ValeurFichier(const QString& fichier, const QString& section, const QString& cle) {
    const auto natif = CheminNatif(fichier);
    if (!natif) return std::nullopt;
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Lecture))
        throw ErreurVB(faute);
    if (auto attente = profile::PendingValue(*natif, section, cle)) return attente;
    QFile f(*natif);
    if (!f.exists()) return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) throw ErreurVB(NumErreur::PermissionRefusee);
    return profile::FindValue(profile::SplitLines(DepuisFichierTexte(f.readAll())), section, cle);
}

// One write of the keys: false when the file cannot be written as things stand.
bool EcritFichier(const QString& fichier, const QList<CleIni>& cles) {
    const auto natif = CheminNatif(fichier);
    if (!natif || FautesCourantes().Faute(*natif, OperationFichier::Ecriture) != 0) return false;
    // Keys written behind before these go first: an older value must not land over this one.
    profile::WaitForWrites(*natif);
    const auto fait = profile::RewriteFile(*natif, [&](const QByteArray& actuel, bool) {
        QStringList lignes = profile::SplitLines(DepuisFichierTexte(actuel));
        for (const CleIni& c : cles)
            profile::SetValue(lignes, c.section, c.cle, c.valeur);
        return VersCp1252(profile::JoinLines(lignes));
    });
    OublieFichiersMemorises();
    JournaliseVerrousRepris();
    return fait == profile::Rewrite::Done;
}

// The writer thread's edit of a file: the same text rules and code page as a write of the caller's.
QByteArray EditionDifferee(const QByteArray& actuel, const QList<profile::PendingKey>& cles) {
    QStringList lignes = profile::SplitLines(DepuisFichierTexte(actuel));
    for (const profile::PendingKey& c : cles)
        profile::SetValue(lignes, c.section, c.key, c.value);
    return VersCp1252(profile::JoinLines(lignes));
}

// What the writer thread could not write, in the log.
void JournaliseEchecsDifferes() {
    JournaliseVerrousRepris();
    for (const QString& echec : profile::TakeWriteFailures())
        TraceLog(-1, -1, -1, QStringLiteral("Err: EcritureIniDifferee: Not written: ") + echec, false, true);
}

// A line break or NUL would let the text start a key or a section of its own.
bool CoupeLaLigne(const QString& texte) {
    return texte.contains(u'\r') || texte.contains(u'\n') || texte.contains(QChar(0));
}

// The text with its control characters shown as blanks, for a log line.
QString Lisible(QString texte) {
    return TexteImprimable(texte);
}

} // namespace

QString LectureIni(const QString& fichier, const QString& section, const QString& cle,
                   const QString& defaut) {
    Procedure p(QStringLiteral("Lib_Systeme:LectureIni"), Procedure::Trace::Aucune);
    if (!SansJoker(fichier)) return defaut;
    QString valeur;
    p.Etape(20, [&] { valeur = ValeurFichier(fichier, section, cle).value_or(defaut); });
    if (valeur.size() > LongueurMaxValeurIni) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Warning: LectureIni: Value cut to %1 characters: %2 [%3] %4")
                     .arg(LongueurMaxValeurIni)
                     .arg(fichier, section, cle),
                 false, true);
        valeur.truncate(LongueurMaxValeurIni);
    }
    return valeur;
}

bool EcritureIni(const QString& fichier, const QString& section, const QString& cle, const QString& valeur) {
    return EcritureIniLot(fichier, {CleIni{section, cle, valeur}});
}

namespace {

// A key that a write refuses: a blank section or key silently, a line break or NUL with a log line.
bool CleRefusee(const QString& fichier, const CleIni& c) {
    if (c.section.trimmed().isEmpty() || c.cle.trimmed().isEmpty()) return true;
    if (CoupeLaLigne(c.section) || CoupeLaLigne(c.cle) || CoupeLaLigne(c.valeur)) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: EcritureIni: Line break or NUL refused: %1 [%2] %3")
                     .arg(fichier, Lisible(c.section), Lisible(c.cle)),
                 false, true);
        return true;
    }
    return false;
}

} // namespace

bool EcritureIniLot(const QString& fichier, const QList<CleIni>& cles) {
    Procedure p(QStringLiteral("Lib_Systeme:EcritureIni"), Procedure::Trace::Aucune);
    if (!SansJoker(fichier)) return false;
    QList<CleIni> retenues;
    retenues.reserve(cles.size());
    for (const CleIni& c : cles)
        if (!CleRefusee(fichier, c)) retenues.append(c);
    const bool toutes = retenues.size() == cles.size();
    if (retenues.isEmpty()) return toutes;
    bool ecrit = false;
    p.Etape(30, [&] { ecrit = EcritFichier(fichier, retenues); });
    if (ecrit) return toutes;
    p.Etape(40, [&] {
        const auto barre = fichier.lastIndexOf(u'\\');
        if (barre >= 0) VerificationEtCreationRepertoire(fichier.left(barre + 1), true);
    });
    p.Etape(41, [&] { ecrit = EcritFichier(fichier, retenues); });
    if (ecrit) return toutes;
    p.Etape(50, [&] { File_RemoveFlag(fichier, AttributLectureSeule); });
    p.Etape(51, [&] { ecrit = EcritFichier(fichier, retenues); });
    return ecrit && toutes;
}

bool EcritureIniDifferee(const QString& fichier, const QString& section, const QString& cle,
                         const QString& valeur) {
    JournaliseEchecsDifferes();
    if (!SansJoker(fichier)) return false;
    const CleIni c{section, cle, valeur};
    if (CleRefusee(fichier, c)) return false;
    const auto natif = CheminNatif(fichier);
    if (!natif) return false;
    // A fault a test puts on the file takes the ordinary write, which reports it.
    if (FautesCourantes().Faute(*natif, OperationFichier::Ecriture) != 0)
        return EcritureIni(fichier, section, cle, valeur);
    profile::WriteBehind(*natif, {profile::PendingKey{section, cle, valeur}}, EditionDifferee);
    return true;
}

void AttendEcrituresIni() {
    profile::WaitForWrites();
    JournaliseEchecsDifferes();
}

void File_RemoveFlag(const QString& fichier, uint32_t attributs) {
    Procedure p(QStringLiteral("Lib_Systeme:File_RemoveFlag"), Procedure::Trace::Aucune);
    if (fichier.trimmed().isEmpty()) return;
    if (!File_Exist(fichier, QStringLiteral("Lib_Systeme:File_RemoveFlag"), true)) {
        TraceLog(-1, -1, -1, QStringLiteral("Warning: File_RemoveFlag: File not found: ") + fichier, false,
                 true);
        return;
    }
    p.Etape(30, [&] {
        const auto natif = CheminNatif(fichier);
        if (!natif) throw ErreurVB(NumErreur::FichierIntrouvable);
        if ((attributs & AttributLectureSeule) && !profile::ClearReadOnly(*natif))
            throw ErreurVB(NumErreur::PermissionRefusee);
    });
}
