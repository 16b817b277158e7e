#include "catalogue/btrieve.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/controle_cle.h"
#include "catalogue/etat_btr.h"
#include "catalogue/historique_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/sommeil.h"
#include "foundation/textes.h"

namespace {

const QString NomBTRieve = QStringLiteral("Lib_Data_BTRieve:BTRieve");

// Past this many busy or changed answers in one call, each further one is reported.
constexpr int MaxEssaisSilencieux = 10;
constexpr int32_t AttenteOccupeMs = 1000;
constexpr int32_t AttenteConflitMs = 500;
// An empty key buffer is handed over as this many blanks, room for the longest key returned.
constexpr int LongueurCleVide = 100;
constexpr int StationMax = 10;
constexpr int32_t MessageStation = 9;
constexpr int32_t MessageNonOuvert = 2003;
// The file whose update by a neighbouring program may find its key number changed.
constexpr int16_t FichierEvenements = 35;

bool EstLectureSequentielle(int16_t operation) {
    return operation == OperationBTr::LectureSuivante || operation == OperationBTr::LecturePrecedente;
}

bool EstAttenteTransaction(int16_t statut) {
    return (statut >= 36 && statut <= 39) || statut == 83 || statut == 92;
}

bool EstAttenteVerrou(int16_t statut) {
    return statut == 81 || statut == StatutBTr::EnregistrementOccupe || statut == StatutBTr::FichierOccupe;
}

QString NomAffiche(int16_t base, int16_t fichier) {
    const QString nom = NomsFichiersBase[static_cast<size_t>(base)][static_cast<size_t>(fichier)];
    return nom.trimmed().isEmpty() ? QStringLiteral("#: %1").arg(fichier) : nom;
}

// What DeuxChiffresBTr writes, without a text of its own for the usual numbers below 100.
void AjouteDeuxChiffres(QString& ligne, int64_t nombre) {
    if (nombre < 0 || nombre > 99) {
        ligne += DeuxChiffresBTr(nombre);
        return;
    }
    ligne += QChar(u'0' + static_cast<char16_t>(nombre / 10));
    ligne += QChar(u'0' + static_cast<char16_t>(nombre % 10));
}

QString LigneHistorique(int16_t fichier, int32_t station, int16_t operation, int16_t noCle,
                        const QString& cle, const QString& appelant) {
    // The key is cleaned for the history only: the record manager gets the caller's bytes.
    QString imprimable = cle;
    TexteImprimable(imprimable);
    // Built at every call of the record manager: appended into one buffer, no temporary texts.
    QString ligne;
    ligne.reserve(64 + imprimable.size() + appelant.size());
    ligne += QLatin1String("File:");
    AjouteDeuxChiffres(ligne, fichier);
    ligne += QLatin1String(" Station:");
    ligne += QString::number(station);
    ligne += QLatin1String(" OP:");
    AjouteDeuxChiffres(ligne, operation);
    ligne += QLatin1String(" K:");
    AjouteDeuxChiffres(ligne, noCle);
    ligne += QLatin1String(" [");
    ligne += imprimable;
    ligne += QLatin1String("] [");
    ligne += AppelantAffiche(appelant);
    ligne += u']';
    return ligne;
}

// A file that this program has not opened for the station: the record manager is never handed a
// position block that no open returned. One line in the log per call, one message per file and run.
bool FichierDisponible(int16_t base, int16_t fichier, int32_t station, const QString& appelant) {
    if (!IndicesBTrValides(base, fichier, station)) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: BTRieve: base %1, file %2, station %3 out of range (%4)")
                     .arg(base)
                     .arg(fichier)
                     .arg(station)
                     .arg(appelant),
                 true, true);
        return false;
    }
    const auto b = static_cast<size_t>(base), f = static_cast<size_t>(fichier),
               s = static_cast<size_t>(station);
    if (FichierOuvertBTr(base, fichier, station)) return true;
    const QString nom = NomAffiche(base, fichier);
    TraceLog(-1, -1, -1,
             QStringLiteral("Err: BTRieve: File %1 Station:%2 not open (%3)%4")
                 .arg(nom)
                 .arg(station)
                 .arg(AppelantAffiche(appelant),
                      FichiersAOuvrir[b][f][s] ? QStringLiteral(": its open failed") : QString()),
             true, true);
    if (!MessagesNonOuvertMontres[b][f]) {
        MessagesNonOuvertMontres[b][f] = true;
        AfficheMessageNumero(MessageNonOuvert, nom,
                             QStringLiteral("(Source:%1)").arg(AppelantAffiche(appelant)));
    }
    return false;
}

// Step 9: what a read of an artist or a song hands back, whatever the status.
void NormaliseLecture(int16_t operation, int16_t fichier) {
    if (operation >= OperationBTr::Ouverture && operation <= OperationBTr::Suppression) return;
    if (fichier == 20) ArtisteBTr().NormaliseApresLecture();
    if (fichier == 22) MorceauBTr().NormaliseApresLecture();
}

// A read again by get equal, into the record buffer, with copies of the block and length: what it
// returns is not kept.
int16_t RelitParEgalite(int16_t base, int16_t fichier, int32_t station, QString& cle, int16_t noCle) {
    const auto b = static_cast<size_t>(base), f = static_cast<size_t>(fichier),
               s = static_cast<size_t>(station);
    QByteArray bloc = BlocsPosition[b][f][s];
    int32_t longueur = LongueursDonnees[f];
    return BTrAppel(fichier, OperationBTr::LectureEgale, bloc, longueur, cle, noCle);
}

// The call repeated until its status is settled (step 7).
class Boucle {
public:
    Boucle(int16_t base, int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station)
        : base_(base), operation_(operation), cle_(cle), noCle_(noCle), fichier_(fichier), station_(station) {
    }

    void Execute() {
        const auto b = static_cast<size_t>(base_), f = static_cast<size_t>(fichier_),
                   s = static_cast<size_t>(station_);
        for (;;) {
            int32_t longueur = LongueursDonnees[f];
            QByteArray bloc = BlocsPosition[b][f][s];
            if (cle_.isEmpty()) cle_ = QString(LongueurCleVide, u' ');
            AppelBTr.Statut = BTrAppel(fichier_, operation_, bloc, longueur, cle_, noCle_);
            // A get position hands back the record's 4-byte position, not a record: the next read of
            // the file must still offer the whole record.
            if (operation_ != OperationBTr::LecturePosition) LongueursDonnees[f] = longueur;
            BlocsPosition[b][f][s] = bloc;
            if (AppelBTr.Statut == StatutBTr::Succes) {
                NoteTransaction();
                return;
            }
            if (!Continue()) return;
        }
    }

private:
    void NoteTransaction() {
        if (operation_ == OperationBTr::DebutTransaction ||
            operation_ == OperationBTr::DebutTransactionConcurrente)
            EnTransaction = true;
        if (operation_ == OperationBTr::FinTransaction || operation_ == OperationBTr::AbandonTransaction)
            EnTransaction = false;
    }

    // Reports the status; false when the report ended the program.
    bool Signale() { return !BTrErreur(base_, fichier_, cle_, NomBTRieve); }

    // Step 7.6: true to call again.
    bool Continue() {
        const int16_t statut = AppelBTr.Statut;
        if (statut == StatutBTr::NumeroCleChange) return CleChangee();
        if (EstAttenteTransaction(statut) || EstAttenteVerrou(statut)) {
            if (++essais > MaxEssaisSilencieux && !Signale()) return false;
            Sleep(AttenteOccupeMs);
            return true;
        }
        if (statut == 54) {
            // A neighbour's record of the running order: its update is not this program's to report.
            if (!(operation_ == OperationBTr::MiseAJour && fichier_ == FichierEvenements)) Signale();
            return false;
        }
        if (statut == StatutBTr::Conflit) return Conflit();
        const bool ecriture = operation_ == OperationBTr::Insertion || operation_ == OperationBTr::MiseAJour;
        // A get direct on a position whose record has been deleted since is an outcome, not a fault.
        const bool disparu =
            operation_ == OperationBTr::LectureDirecte && statut == StatutBTr::AdresseEnregistrementInvalide;
        const bool silencieux =
            ecriture ? statut == StatutBTr::CleEnDouble
                     : (statut == StatutBTr::CleIntrouvable || statut == StatutBTr::CleEnDouble ||
                        statut == StatutBTr::FinDeFichier || disparu);
        if (!silencieux) Signale();
        return false;
    }

    bool CleChangee() {
        if (operation_ == OperationBTr::MiseAJour && fichier_ == FichierEvenements) return false;
        if (EstLectureSequentielle(operation_) &&
            RelitParEgalite(base_, fichier_, station_, cle_, noCle_) == StatutBTr::Succes)
            return false;
        return Signale();
    }

    void NoteConflit(const QString& suite) const {
        TraceLog(-1, -1, -1,
                 QStringLiteral(
                     "Err: BTRieve: File %1 Station:%2 OP:%3 Key:[%4]: the record was changed by another "
                     "station since it was read; %5")
                     .arg(NomAffiche(base_, fichier_))
                     .arg(station_)
                     .arg(DeuxChiffresBTr(operation_), cle_.trimmed(), suite),
                 true, true);
    }

    // Another station changed the record since it was read.
    bool Conflit() {
        if (operation_ == OperationBTr::MiseAJour) {
            // Writing again would put back what is stored over the caller's changes: the caller is told.
            NoteConflit(QStringLiteral("this update is not written"));
            return false;
        }
        if (++essais > MaxEssaisSilencieux) {
            NoteConflit(QStringLiteral("given up"));
            return false;
        }
        Sleep(AttenteConflitMs);
        if (operation_ == OperationBTr::Suppression) RelitParEgalite(base_, fichier_, station_, cle_, noCle_);
        return true;
    }

    int16_t base_;
    int16_t operation_;
    QString& cle_;
    int16_t noCle_;
    int16_t fichier_;
    int32_t station_;
    int essais = 0;
};

} // namespace

void BTRieve(int16_t base, int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station,
             const QString& appelant) {
    Procedure p(NomBTRieve);
    if ((operation == OperationBTr::FinTransaction || operation == OperationBTr::AbandonTransaction) &&
        !EnTransaction)
        return;
    // The block names the operation of the last call, so that a report made after it reads the right one.
    AppelBTr.Operation = operation;
    bool appelFait = false;
    p.Etape(10, [&] {
        if (operation == OperationBTr::LectureInferieure ||
            operation == OperationBTr::LectureInferieureOuEgale)
            cle.replace(QChar(0xFF), u'z');
        if (station < 1) station = 1;
        if (EnvironnementDeveloppement) BTrControleCle(operation, cle, noCle, fichier, appelant);
        const bool historique = !appelant.trimmed().isEmpty();
        if (historique)
            AjouteHistoriqueBTr(base, LigneHistorique(fichier, station, operation, noCle, cle, appelant));
        if (station > StationMax) {
            AfficheMessageNumero(MessageStation, QString::number(station),
                                 QStringLiteral("BTrieve (Source:%1)").arg(AppelantAffiche(appelant)));
            AppelBTr.Statut =
                operation == OperationBTr::LectureEgale ? StatutBTr::CleIntrouvable : StatutBTr::FinDeFichier;
            return;
        }
        appelFait = true;
        if (FichierDisponible(base, fichier, station, appelant)) {
            Boucle(base, operation, cle, noCle, fichier, station).Execute();
        } else {
            AppelBTr.Statut = StatutBTr::FichierNonOuvertProgramme;
        }
    });
    if (appelFait) p.Etape(80, [&] { MarqueStatutHistoriqueBTr(base, AppelBTr.Statut); });
    p.Etape(90, [&] { NormaliseLecture(operation, fichier); });
}

int16_t BTRieveBase(int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station,
                    const QString& appelant) {
    BTRieve(BaseCourante, operation, cle, noCle, fichier, station, appelant);
    return AppelBTr.Statut;
}
