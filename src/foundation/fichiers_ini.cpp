#include "foundation/fichiers_ini.h"

#include "foundation/cache_ini.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/dossiers.h"
#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fichiers_entiers.h"
#include "foundation/log_lignes.h"
#include "foundation/memo_fichiers.h"
#include "foundation/octets_ini.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "platform/profile/locked_file.h"
#include "platform/profile/profile_text.h"
#include "platform/profile/write_behind.h"

#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <utility>

namespace {

constexpr uint32_t AttributLectureSeule = 1;

// The longest rest of a wait for a write: the writer wakes it when a write ends, this is a bound.
constexpr int64_t kAttenteEcritureMaxMs = 1000;

// The value in the file, or nothing when the file, section or key is missing; throws when the file
// exists but cannot be read.
std::optional<QString> ValeurFichier(const QString& fichier, const QString& section, const QString& cle) {
    const auto natif = CheminNatif(fichier);
    if (!natif) return std::nullopt;
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Lecture))
        throw ErreurVB(faute);
    if (auto attente = profile::PendingValue(*natif, section, cle)) return attente;
    const LectureFichierIni lu = LitFichierIni(*natif);
    if (lu.etat == EtatIni::Illisible) throw ErreurVB(NumErreur::PermissionRefusee);
    if (lu.etat != EtatIni::Lu) return std::nullopt;
    return lu.valeurs->Find(section, cle);
}

QList<profile::PendingKey> EnAttente(const QList<CleIni>& cles) {
    QList<profile::PendingKey> r;
    r.reserve(cles.size());
    for (const CleIni& c : cles)
        r.append(profile::PendingKey{c.section, c.cle, c.valeur});
    return r;
}

// One write of the keys: false when the file cannot be written as things stand.
bool EcritFichier(const QString& fichier, const QList<CleIni>& cles) {
    const auto natif = CheminNatif(fichier);
    if (!natif || FautesCourantes().Faute(*natif, OperationFichier::Ecriture) != 0) return false;
    // Keys written behind before these go first: an older value must not land over this one.
    profile::WaitForWrites(*natif);
    const QList<profile::PendingKey> edition = EnAttente(cles);
    // A file that holds every value already is left as it is (a read-only one still loses its right,
    // as every write gives it).
    if (!profile::IsReadOnly(*natif) && profile::FileHolds(*natif, edition, EditeIni)) return true;
    QByteArray ecrits;
    bool existait = true;
    const auto fait = profile::RewriteFile(*natif, [&](const QByteArray& actuel, bool existe) {
        existait = existe;
        ecrits = EditeIni(actuel, edition);
        return ecrits;
    });
    OublieFichierIni(*natif);
    OublieFichiersMemorises();
    JournaliseVerrousRepris();
    if (fait != profile::Rewrite::Done) return false;
    GardeCopieIni(*natif, ecrits, !existait);
    return true;
}

// A file too large to be an INI file of ours is damaged: a write would rewrite it whole, and its keys
// read as defaults; it is kept as it is, with a log line.
bool TropGrandPourEcrire(const QString& fichier) {
    const auto natif = CheminNatif(fichier);
    if (!natif) return false;
    const QFileInfo info(*natif);
    if (!info.isFile() || info.size() <= TailleMaxIni) return false;
    TraceLog(-1, -1, -1,
             QStringLiteral("Err: EcritureIni: File of %1 bytes refused (over 4 MiB), not written: %2")
                 .arg(info.size())
                 .arg(fichier),
             false, true);
    return true;
}

void NoteEchec(const QString& fichier);

// The writer thread wrote a file: its next read parses it again, and a settings file's bytes become its
// last whole copy.
void ApresEcritureSettings(const QString& natif, const QByteArray* ecrits, bool existait) {
    OublieFichierIni(natif);
    if (ecrits) GardeCopieSettingsIni(natif, *ecrits, !existait);
}

void ApresEcriture(const QString& natif, const QByteArray*, bool) {
    OublieFichierIni(natif);
}

// The keys of one of the program's own settings files go behind the caller: the writer thread gathers
// every key waiting for the file into one rewrite (locked, whole, synced) and makes its copy after, so
// that the main thread never waits on the disk for its settings. A read sees the keys at once; what
// fails is said at the next write, at AttendEcrituresIni, and at the end. False (nothing queued) for
// another file, one whose folder is missing, or one a test puts a fault on, which the caller's own write
// takes.
bool EcritDerriere(const QString& fichier, const QList<CleIni>& cles) {
    const auto natif = CheminNatif(fichier);
    // A folder still to make is the caller's own write's to make, by the program's rules.
    if (!natif || !EstFichierSettingsIni(*natif) || !QFileInfo(QFileInfo(*natif).absolutePath()).isDir() ||
        FautesCourantes().Faute(*natif, OperationFichier::Ecriture) != 0)
        return false;
    JournaliseEchecsDifferes();
    profile::WriteBehind(*natif, EnAttente(cles), EditeIni, ApresEcritureSettings);
    OublieFichiersMemorises();
    return true;
}

std::mutex& VerrouEchecs() {
    static std::mutex m;
    return m;
}

QStringList& Echecs() {
    static QStringList e;
    return e;
}

void NoteEchec(const QString& fichier) {
    std::scoped_lock l(VerrouEchecs());
    if (!Echecs().contains(fichier)) Echecs().append(fichier);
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

// A name the file could not give back: a key with "=" would read as a shorter key, a key starting with
// "[" or a section with "]" as another section.
bool NomAmbigu(const CleIni& c) {
    return c.cle.contains(u'=') || c.cle.trimmed().startsWith(u'[') || c.section.contains(u']');
}

// A key that a write refuses: a blank section or key silently, a line break, a NUL or a name the file
// cannot hold with a log line.
bool CleRefusee(const QString& fichier, const CleIni& c) {
    if (c.section.trimmed().isEmpty() || c.cle.trimmed().isEmpty()) return true;
    const auto refus = [&](const QString& motif) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: EcritureIni: %1 refused: %2 [%3] %4")
                     .arg(motif, fichier, Lisible(c.section), Lisible(c.cle)),
                 false, true);
        return true;
    };
    if (CoupeLaLigne(c.section) || CoupeLaLigne(c.cle) || CoupeLaLigne(c.valeur))
        return refus(QStringLiteral("Line break or NUL"));
    if (NomAmbigu(c)) return refus(QStringLiteral("Key with \"=\" or \"[\" or section with \"]\""));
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
    if (TropGrandPourEcrire(fichier)) return false;
    bool ecrit = false;
    p.Etape(25, [&] { ecrit = EcritDerriere(fichier, retenues); });
    if (ecrit) return toutes;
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
    if (!ecrit) NoteEchec(fichier);
    return ecrit && toutes;
}

QStringList EcrituresIniEchouees() {
    std::scoped_lock l(VerrouEchecs());
    return std::exchange(Echecs(), {});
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
    if (TropGrandPourEcrire(fichier)) return false;
    profile::WriteBehind(*natif, {profile::PendingKey{section, cle, valeur}}, EditeIni,
                         EstFichierSettingsIni(*natif) ? ApresEcritureSettings : ApresEcriture);
    return true;
}

void JournaliseEchecsDifferes() {
    JournaliseVerrousRepris();
    for (const QString& echec : profile::TakeWriteFailures()) {
        TraceLog(-1, -1, -1, QStringLiteral("Err: EcritureIniDifferee: Not written: ") + echec, true, true);
        NoteEchec(echec.section(QStringLiteral(": "), 0, 0));
    }
}

void RassembleEcrituresIni() {
    profile::GatherWrites();
}

void AttendEcrituresIni() {
    profile::WaitForWrites();
    JournaliseEchecsDifferes();
}

EcrituresAttendues::EcrituresAttendues(const QString& fichier) {
    if (const auto natif = CheminNatif(fichier)) {
        natif_ = *natif;
        debut_ = profile::WriteMark(natif_);
    }
}

EcrituresAttendues EcrituresAttendues::DuNatif(const QString& natif) {
    EcrituresAttendues attente;
    attente.natif_ = natif;
    attente.debut_ = profile::WriteMark(natif);
    return attente;
}

bool EcrituresAttendues::Attend() {
    if (natif_.isEmpty()) return true;
    const uint64_t fin = profile::WriteMark(natif_);
    if (fin == debut_) return true;
    // Woken by the writer when a write ends; meanwhile each heartbeat tick that falls due runs.
    const profile::Rewrite fait = profile::WaitForWritesYielding(
        natif_, debut_, fin, [] { CedeJusqua(TickCession() + kAttenteEcritureMaxMs); });
    JournaliseEchecsDifferes();
    return fait == profile::Rewrite::Done;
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
