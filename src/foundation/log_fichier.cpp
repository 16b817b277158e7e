#include "foundation/log_fichier.h"

#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/lignes_expediteur.h"
#include "foundation/log_entete.h"
#include "foundation/log_lignes.h"
#include "foundation/numeros_fichiers.h"
#include "foundation/operations_fichiers.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/tailles_fichiers.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/profile/append_behind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cstdio>
#include <cstdlib>

namespace {

const QString ProcedureEcriture = QStringLiteral("Lib_Public:TraceLogForce");
// Past this size in MB (rounded) the file is moved aside.
constexpr double TailleMaxMo = 10;
constexpr int64_t IntervalleControleTailleS = 3600;
constexpr int JoursConserves = 45;

QDateTime Maintenant() {
    return HorlogeCourante().Maintenant();
}

QString Aujourdhui() {
    return FormatDateHeure(Maintenant(), FormatDate);
}

// Moves a file past the size limit aside; checked at the first write and then at most once an hour
// (a clock set back counts as time passed).
void ControleTaille(const QString& fichier, const QString& nomDate) {
    EtatLogFichier& e = EtatErreurLog;
    const QDateTime maintenant = Maintenant();
    if (e.dernierControleTaille &&
        std::llabs(e.dernierControleTaille->secsTo(maintenant)) <= IntervalleControleTailleS)
        return;
    e.dernierControleTaille = maintenant;
    if (!File_Exist(fichier)) return;
    const double mo =
        ArrondiPair(ArrondiPair(static_cast<double>(TailleDuFichier(fichier)) / 1024.0) / 1024.0);
    if (mo <= TailleMaxMo) return;
    // The writer thread's blocks go to the file they were meant for before it is moved.
    profile::WaitForAppends();
    const QString tourne = DossierLog + NomLogTourne(nomDate, maintenant);
    if (File_Exist(tourne)) File_Delete(tourne);
    File_Rename(fichier, tourne, 0, QString());
}

// The header for today, and the advice to restart a machine that has run too long (logged once a run,
// it goes into the buffer and so right after the header).
QStringList PrepareEntete() {
    EtatLogFichier& e = EtatErreurLog;
    const DureeFonctionnement duree = DureeDepuisDemarrage(GetTickCount64());
    RemplitInfoVersionSysteme();
    const QStringList lignes = LignesEnteteLog(duree.texte);
    if (duree.jours > 45) {
        if (!e.conseil45Donne) {
            TraceLog(-1, -1, -1, QStringLiteral("Reboot needed because computer started since more 45 days"),
                     true, false);
            e.conseil45Donne = true;
        }
        if (duree.jours > 48 && !e.conseil48Donne) {
            TraceLog(-1, -1, -1, QStringLiteral("Reboot needed because computer started since more 48 days"),
                     true, false);
            e.conseil48Donne = true;
        }
    }
    return lignes;
}

// Appends the lines to the file, which is created when missing; ErreurVB when it cannot be written.
void AjouteAuFichier(const QString& fichier, const QStringList& lignes) {
    const auto natif = CheminNatif(fichier);
    if (!natif) throw ErreurVB(NumErreur::CheminIntrouvable);
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Ecriture))
        throw ErreurVB(faute);
    const NumeroFichier numero(CheckFreeFile(ProcedureEcriture, false));
    QFile f(*natif);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ErreurVB(QFileInfo(QFileInfo(*natif).absolutePath()).isDir() ? NumErreur::PermissionRefusee
                                                                           : NumErreur::CheminIntrouvable);
    QByteArray octets;
    for (const QString& l : lignes)
        octets += VersCp1252(l) + "\r\n";
    if (f.write(octets) != octets.size() || !f.flush()) throw ErreurVB(NumErreur::DisquePlein);
}

// While the file cannot be written the buffer keeps at most LignesMaxEnAttente lines: the oldest go, and
// the first line says how many went.
void LimiteAttente() {
    EtatLogFichier& e = EtatErreurLog;
    ListeTextes& tampon = ListeLog();
    if (tampon.NbItems() <= LignesMaxEnAttente) return;
    if (e.lignesAbandonnees > 0) tampon.RetireDebut(1);
    const int exces = tampon.NbItems() - (LignesMaxEnAttente - 1);
    tampon.RetireDebut(exces);
    e.lignesAbandonnees += exces;
    tampon.InsereEnTete(
        LigneLog(-1, -1, -1,
                 QStringLiteral("Log: ") + QString::number(e.lignesAbandonnees) +
                     QStringLiteral(" older lines dropped, the log file could not be written")));
}

void EchecEcriture(Procedure& p, int32_t ligne, const ErreurVB& erreur) {
    EtatLogFichier& e = EtatErreurLog;
    e.tickDernierEchec = GetTickCount64();
    e.numeroDernierEchec = erreur.Numero();
    if (!e.echecSignale) {
        e.echecSignale = true;
        p.Signale(ligne, erreur);
    }
    LimiteAttente();
}

// Room for the lines waiting, and some: a disk that was full is tried again at once.
bool PlaceRevenue() {
    const auto natif = CheminNatif(DossierLog);
    if (!natif) return false;
    int64_t attente = 0;
    for (const QString& l : ListeLog().Items())
        attente += l.size() + 2;
    return OctetsLibresNatif(*natif) > attente + 64 * 1024;
}

bool EnAttenteApresEchec() {
    const EtatLogFichier& e = EtatErreurLog;
    if (!e.tickDernierEchec || GetTickCount64() - *e.tickDernierEchec >= DelaiNouvelEssaiLogMs) return false;
    return e.numeroDernierEchec != NumErreur::DisquePlein || !PlaceRevenue();
}

// Deletes the log files of the folder whose date lies more than 45 days back; nothing but log files is
// ever touched.
void NettoieLogs() {
    const QString limite = DateAAAAMMJJ(Maintenant().addDays(-JoursConserves));
    const auto natif = CheminNatif(DossierLog);
    if (!natif) return;
    const QFileInfoList entrees =
        QDir(*natif).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fi : entrees) {
        if (fi.isSymLink() || !fi.isFile() || !EstNomFichierLog(fi.fileName())) continue;
        if (EclateRepFicExt(fi.fileName()).Fichier < limite) File_Delete(DossierLog + fi.fileName());
    }
}

// Appends the lines through the platform's writer thread: the main thread does not wait for the disk.
// What the thread could not write comes back at the next write (ReprendEchecsDifferes).
void AjouteDerriere(const QString& fichier, const QStringList& entete, const QStringList& lignes) {
    const auto natif = CheminNatif(fichier);
    if (!natif) throw ErreurVB(NumErreur::CheminIntrouvable);
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Ecriture))
        throw ErreurVB(faute);
    QByteArray octets;
    for (const QString& l : entete + lignes)
        octets += VersCp1252(l) + "\r\n";
    profile::AppendBehind(*natif, octets, lignes);
}

int32_t NumeroFaute(profile::AppendFault faute) {
    switch (faute) {
    case profile::AppendFault::FolderMissing:
        return NumErreur::CheminIntrouvable;
    case profile::AppendFault::Incomplete:
        return NumErreur::DisquePlein;
    case profile::AppendFault::Refused:
        break;
    }
    return NumErreur::PermissionRefusee;
}

// Lines the writer thread could not write go back in front of the buffer, in their order, and the
// failure is handled as a write of our own that failed (the header too is written again).
bool ReprendEchecsDifferes(Procedure& p) {
    const QList<profile::AppendFailure> echecs = profile::TakeAppendFailures();
    if (echecs.isEmpty()) return false;
    QStringList lignes;
    for (const profile::AppendFailure& e : echecs)
        lignes += e.lines;
    for (auto l = lignes.crbegin(); l != lignes.crend(); ++l)
        ListeLog().InsereEnTete(*l);
    EtatErreurLog.jourDernierEntete.clear();
    EchecEcriture(p, 70, ErreurVB(NumeroFaute(echecs.first().fault)));
    return true;
}

// The write of the buffer; behind: through the writer thread, else on this thread once what the
// writer thread still holds is written, so that the file keeps the lines' order.
void Ecriture(QString& nomDate, bool derriere) {
    EtatLogFichier& e = EtatErreurLog;
    if (e.ecritureEnCours) return;
    e.ecritureEnCours = true;
    const auto fin = qScopeGuard([&] { e.ecritureEnCours = false; });
    Procedure p(ProcedureEcriture);
    if (DossierLog.trimmed().isEmpty() || !LogActif) return;
    if (!derriere) profile::WaitForAppends();
    if (ReprendEchecsDifferes(p) || ListeLog().NbItems() == 0) return;
    if (EnAttenteApresEchec()) {
        LimiteAttente();
        return;
    }
    if (nomDate.trimmed().isEmpty()) nomDate = DateAAAAMMJJ(Maintenant());
    const QString fichier = DossierLog + nomDate + QStringLiteral(".Log");
    p.Etape(40, [&] { ControleTaille(fichier, nomDate); });

    const QString jour = Aujourdhui();
    QStringList entete;
    if (jour != e.jourDernierEntete) p.Etape(60, [&] { entete = PrepareEntete(); });
    // The lines written are those present now; lines logged from here on wait for the next write.
    const QStringList lignes = ListeLog().Items();
    if (auto erreur = Essaie([&] {
            if (derriere)
                AjouteDerriere(fichier, entete, lignes);
            else
                AjouteAuFichier(fichier, entete + lignes);
        })) {
        EchecEcriture(p, 70, *erreur);
        return;
    }
    e.tickDernierEchec.reset();
    e.echecSignale = false;
    e.lignesAbandonnees = 0;
    if (!entete.isEmpty()) e.jourDernierEntete = jour;
    ListeLog().RetireDebut(static_cast<int>(lignes.size()));
    // What the write itself logged is all that is left, and it was logged just now.
    e.tickPremiereEnAttente =
        ListeLog().NbItems() > 0 ? std::optional<int64_t>(GetTickCount64()) : std::nullopt;

    if (jour != e.jourDernierNettoyage) {
        p.Etape(90, [&] { NettoieLogs(); });
        e.jourDernierNettoyage = jour;
    }
}

} // namespace

QString DateAAAAMMJJ(const QDateTime& date) {
    const QDateTime d = date.isValid() ? date : Maintenant();
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString NomLogTourne(const QString& nomDate, const QDateTime& moment) {
    return nomDate + moment.toString(QStringLiteral("_HH'H'mm'M'ss'S'")) + QStringLiteral(".Log");
}

bool EstNomFichierLog(const QString& nom) {
    static const QRegularExpression motif(QStringLiteral("^[0-9]{8}(_[0-9]{2}H[0-9]{2}M[0-9]{2}S)?\\.Log$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return motif.match(nom).hasMatch();
}

bool LogOuvert() {
    const EtatLogFichier& e = EtatErreurLog;
    return LogActif && !DossierLog.trimmed().isEmpty() && !e.jourDernierEntete.isEmpty() &&
           !e.tickDernierEchec;
}

void AussiSurErreurStandard(const QString& texte) {
    if (LogOuvert()) return;
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    std::fflush(stderr);
}

void DitSurErreurStandard(const QString& texte) {
    std::fputs((QStringLiteral("ZQ3_Rotalier: ") + texte + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void TraceLogForce(QString& nomDate) {
    Ecriture(nomDate, false);
}

void TraceLogFinal(QString& nomDate) {
    EtatLogFichier& e = EtatErreurLog;
    e.tickDernierEchec.reset();
    Ecriture(nomDate, false);
    if (!e.tickDernierEchec || ListeLog().NbItems() == 0) return;
    const QStringList lignes = ListeLog().Items();
    const QString entete =
        QStringLiteral("ZQ3_Rotalier: the log file could not be written (Err:%1 %2): its last %3 "
                       "lines follow\n")
            .arg(e.numeroDernierEchec)
            .arg(DescriptionErreur(e.numeroDernierEchec))
            .arg(lignes.size());
    std::fputs(entete.toLocal8Bit().constData(), stderr);
    for (const QString& l : lignes)
        std::fputs((l + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void TraceLogEnAttente() {
    ResumeExpediteurs();
    EtatLogFichier& e = EtatErreurLog;
    if (!LogActif || ListeLog().NbItems() == 0) {
        e.tickPremiereEnAttente.reset();
        return;
    }
    const int64_t maintenant = GetTickCount64();
    // Lines put in the buffer by other means than TraceLog are counted from the first tick that sees them.
    if (!e.tickPremiereEnAttente) e.tickPremiereEnAttente = maintenant;
    if (maintenant - *e.tickPremiereEnAttente < AttenteMaxLogMs || LogSuspendu) return;
    QString date;
    Ecriture(date, true);
}

void AttendEcrituresLog() {
    profile::WaitForAppends();
}
