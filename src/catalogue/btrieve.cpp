#include "catalogue/btrieve.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/controle_cle.h"
#include "catalogue/etat_btr.h"
#include "catalogue/historique_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/sommeil.h"
#include "foundation/textes.h"

#include <algorithm>
#include <functional>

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

// A caller path that, trimmed, is not empty: the call goes into the history.
bool NommeSonAppelant(const QString& appelant) {
    return !std::all_of(appelant.cbegin(), appelant.cend(), [](QChar c) { return c.isSpace(); });
}

// The key as the caller gave it: a text, turned into the code page's bytes at the record manager's
// edge, or those bytes already, kept as they are.
void RemplaceFF(QString& cle) {
    cle.replace(QChar(0xFF), u'z');
}
void RemplaceFF(QByteArray& cle) {
    cle.replace('\xFF', 'z');
}
const QString& Texte(const QString& cle) {
    return cle;
}
QString Texte(const QByteArray& cle) {
    return DepuisCp1252(cle);
}
void Blancs(QString& cle) {
    cle = QString(LongueurCleVide, u' ');
}
void Blancs(QByteArray& cle) {
    cle = QByteArray(LongueurCleVide, ' ');
}
int16_t Transmet(int16_t fichier, int16_t operation, QByteArray& bloc, int32_t& longueur, QString& cle,
                 int16_t noCle) {
    return BTrAppel(fichier, operation, bloc, longueur, cle, noCle);
}
int16_t Transmet(int16_t fichier, int16_t operation, QByteArray& bloc, int32_t& longueur, QByteArray& cle,
                 int16_t noCle) {
    return BTrAppelOctets(fichier, operation, bloc, longueur, cle, noCle);
}

// A file that this program has not opened for the station: the record manager is never handed a
// position block that no open returned. One line in the log per call, one message per file and run.
// A file whose open waits for its catalogue server is opened first when the server answers again.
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
    if (FichiersAOuvrir[b][f][s] && OuvertureEnAttenteBTr[b] != 0) {
        // The caller's call block is its own: the opening's calls leave it as it was.
        const EnregAppelBTr appel = AppelBTr;
        OuvertureDiffereeBTr(base);
        AppelBTr = appel;
        if (FichierOuvertBTr(base, fichier, station)) return true;
    }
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
        AfficheMessageNumero(MessageFichierNonOuvertBTr, nom,
                             QStringLiteral("(Source:%1)").arg(AppelantAffiche(appelant)));
    }
    return false;
}

// Step 9: what a read of an artist or a song hands back, whatever the status. A get position is left
// out: its caller puts back the image it had, already as a read handed it back.
void NormaliseLecture(int16_t operation, int16_t fichier) {
    if (operation >= OperationBTr::Ouverture && operation <= OperationBTr::Suppression) return;
    if (operation == OperationBTr::LecturePosition) return;
    if (fichier == 20) ArtisteBTr().NormaliseApresLecture();
    if (fichier == 22) MorceauBTr().NormaliseApresLecture();
}

// A read again by get equal, into the record buffer, with copies of the block and length: what it
// returns is not kept.
template <class Cle>
int16_t RelitParEgalite(int16_t fichier, const QByteArray& blocAppel, Cle& cle, int16_t noCle) {
    QByteArray bloc = blocAppel;
    int32_t longueur = LongueursDonnees[static_cast<size_t>(fichier)];
    return Transmet(fichier, OperationBTr::LectureEgale, bloc, longueur, cle, noCle);
}

// The call repeated until its status is settled (step 7), on the station's block of the file or on the
// caller's own.
// While set, an update that meets another station's change hands status 80 back without its line: its
// caller applies its change again (MetAJourIncrement).
bool ConflitsRepris = false;

// An update's change applied again on the record as it now stands at most this many times.
constexpr int ReprisesConflit = 10;

void LigneConflit(int16_t base, int16_t fichier, int32_t station, int16_t operation, const QString& cle,
                  const QString& suite) {
    TraceLog(
        -1, -1, -1,
        QStringLiteral("Err: BTRieve: File %1 Station:%2 OP:%3 Key:[%4]: the record was changed by another "
                       "station since it was read; %5")
            .arg(NomAffiche(base, fichier))
            .arg(station)
            .arg(DeuxChiffresBTr(operation), cle.trimmed(), suite),
        true, true);
}

template <class Cle> class Boucle {
public:
    Boucle(int16_t base, int16_t operation, Cle& cle, int16_t noCle, int16_t fichier, int32_t station,
           QByteArray& bloc)
        : base_(base), operation_(operation), cle_(cle), noCle_(noCle), fichier_(fichier), station_(station),
          bloc_(bloc) {}

    void Execute() {
        const auto f = static_cast<size_t>(fichier_);
        for (;;) {
            int32_t longueur = LongueursDonnees[f];
            if (cle_.isEmpty()) Blancs(cle_);
            AppelBTr.Statut = Transmet(fichier_, operation_, bloc_, longueur, cle_, noCle_);
            // A get position hands back the record's 4-byte position, not a record: the next read of
            // the file must still offer the whole record.
            if (operation_ != OperationBTr::LecturePosition) LongueursDonnees[f] = longueur;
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
    bool Signale() { return !BTrErreur(base_, fichier_, Texte(cle_), NomBTRieve); }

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
        if (!StatutRenduSansRapport(operation_, statut)) Signale();
        return false;
    }

    bool CleChangee() {
        if (operation_ == OperationBTr::MiseAJour && fichier_ == FichierEvenements) return false;
        if (EstLectureSequentielle(operation_) &&
            RelitParEgalite(fichier_, bloc_, cle_, noCle_) == StatutBTr::Succes)
            return false;
        return Signale();
    }

    void NoteConflit(const QString& suite) const {
        LigneConflit(base_, fichier_, station_, operation_, Texte(cle_), suite);
    }

    // Another station changed the record since it was read.
    bool Conflit() {
        if (operation_ == OperationBTr::MiseAJour) {
            // Writing again would put back what is stored over the caller's changes: the caller is told,
            // or, for a change it makes again on the record as it now stands, says it if that fails too.
            if (!ConflitsRepris) NoteConflit(QStringLiteral("this update is not written"));
            return false;
        }
        if (++essais > MaxEssaisSilencieux) {
            NoteConflit(QStringLiteral("given up"));
            return false;
        }
        Sleep(AttenteConflitMs);
        if (operation_ == OperationBTr::Suppression) RelitParEgalite(fichier_, bloc_, cle_, noCle_);
        return true;
    }

    int16_t base_;
    int16_t operation_;
    Cle& cle_;
    int16_t noCle_;
    int16_t fichier_;
    int32_t station_;
    QByteArray& bloc_;
    int essais = 0;
};

template <class Cle>
void Appelle(int16_t base, int16_t operation, Cle& cle, int16_t noCle, int16_t fichier, int32_t station,
             const QString& appelant, QByteArray* blocPropre) {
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
            RemplaceFF(cle);
        if (station < 1) station = 1;
        if (EnvironnementDeveloppement) BTrControleCle(operation, Texte(cle), noCle, fichier, appelant);
        if (NommeSonAppelant(appelant) && base >= 0 && base < NombreBasesBTr)
            HistoriqueAppelsBTr[static_cast<size_t>(base)].AjouteAppel(fichier, station, operation, noCle,
                                                                       cle, appelant);
        if (station > StationMax) {
            AfficheMessageNumero(MessageStation, QString::number(station),
                                 QStringLiteral("BTrieve (Source:%1)").arg(AppelantAffiche(appelant)));
            AppelBTr.Statut =
                operation == OperationBTr::LectureEgale ? StatutBTr::CleIntrouvable : StatutBTr::FinDeFichier;
            return;
        }
        appelFait = true;
        if (FichierDisponible(base, fichier, station, appelant)) {
            QByteArray& bloc = blocPropre
                                   ? *blocPropre
                                   : BlocsPosition[static_cast<size_t>(base)][static_cast<size_t>(fichier)]
                                                  [static_cast<size_t>(station)];
            Boucle<Cle>(base, operation, cle, noCle, fichier, station, bloc).Execute();
        } else {
            AppelBTr.Statut = StatutBTr::FichierNonOuvertProgramme;
        }
    });
    if (appelFait) p.Etape(80, [&] { MarqueStatutHistoriqueBTr(base, AppelBTr.Statut); });
    p.Etape(90, [&] { NormaliseLecture(operation, fichier); });
}

} // namespace

bool StatutRenduSansRapport(int16_t operation, int16_t statut) {
    if (operation == OperationBTr::Insertion || operation == OperationBTr::MiseAJour)
        return statut == StatutBTr::CleEnDouble;
    // A get direct on a position whose record has been deleted since is an outcome, not a fault.
    const bool disparu =
        operation == OperationBTr::LectureDirecte && statut == StatutBTr::AdresseEnregistrementInvalide;
    return statut == StatutBTr::CleIntrouvable || statut == StatutBTr::CleEnDouble ||
           statut == StatutBTr::FinDeFichier || disparu;
}

bool BTrErreurSansRapport(int16_t base, int16_t fichier, const QString& cle, const QString& source) {
    if (!StatutRenduSansRapport(AppelBTr.Operation, AppelBTr.Statut)) return false;
    return BTrErreur(base, fichier, cle, source);
}

void BTRieve(int16_t base, int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station,
             const QString& appelant) {
    Appelle(base, operation, cle, noCle, fichier, station, appelant, nullptr);
}

void BTRieve(int16_t base, int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station,
             const QString& appelant, QByteArray* bloc) {
    Appelle(base, operation, cle, noCle, fichier, station, appelant, bloc);
}

void BTRieve(int16_t base, int16_t operation, QByteArray& cle, int16_t noCle, int16_t fichier,
             int32_t station, const QString& appelant, QByteArray* bloc) {
    Appelle(base, operation, cle, noCle, fichier, station, appelant, bloc);
}

int16_t BTRieveBase(int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station,
                    const QString& appelant) {
    BTRieve(BaseCourante, operation, cle, noCle, fichier, station, appelant);
    return AppelBTr.Statut;
}

int16_t BTRieveBase(int16_t operation, QByteArray& cle, int16_t noCle, int16_t fichier, int32_t station,
                    const QString& appelant, QByteArray* bloc) {
    BTRieve(BaseCourante, operation, cle, noCle, fichier, station, appelant, bloc);
    return AppelBTr.Statut;
}

int16_t MetAJourIncrement(int16_t base, int16_t fichier, const QString& cle, int16_t noCle, int32_t station,
                          const QString& appelant, const std::function<void()>& change) {
    change();
    QString cleEcrite = cle;
    ConflitsRepris = true;
    BTRieve(base, OperationBTr::MiseAJour, cleEcrite, noCle, fichier, station, appelant);
    int reprises = 0;
    for (; AppelBTr.Statut == StatutBTr::Conflit && reprises < ReprisesConflit; ++reprises) {
        QString cleLue = cle;
        BTRieve(base, OperationBTr::LectureEgale, cleLue, noCle, fichier, station, appelant);
        if (AppelBTr.Statut != StatutBTr::Succes) break;
        change();
        cleEcrite = cle;
        BTRieve(base, OperationBTr::MiseAJour, cleEcrite, noCle, fichier, station, appelant);
    }
    ConflitsRepris = false;
    if (AppelBTr.Statut == StatutBTr::Conflit)
        LigneConflit(base, fichier, station < 1 ? 1 : station, OperationBTr::MiseAJour, cle,
                     QStringLiteral("applied again %1 times on the record as it stood, this update is not "
                                    "written")
                         .arg(reprises));
    return AppelBTr.Statut;
}
