#include "song_lists/parcours_cle.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/etat_programme.h"

namespace {

int16_t Appel(int16_t operation, QString& cle, int16_t noCle, int16_t fichier, const QString& appelant) {
    return BTRieveBase(operation, cle, noCle, fichier, NoStationBase[static_cast<size_t>(BaseCourante)],
                       appelant);
}

} // namespace

ParcoursCle::ParcoursCle(int16_t fichier, int16_t noCle, QString appelant)
    : fichier_(fichier), noCle_(noCle), appelant_(std::move(appelant)) {}

bool ParcoursCle::Debut(const QString& debut, const QByteArray& borne) {
    borne_ = borne;
    positionsCle_.clear();
    return Lit(OperationBTr::LectureSuperieureOuEgale, debut);
}

bool ParcoursCle::Suivant() {
    if (echec_) return false;
    if (NombreCessions() != cessions_) return Repositionne();
    return Lit(OperationBTr::LectureSuivante, cle_);
}

bool ParcoursCle::Lit(int16_t operation, QString cle) {
    const int16_t statut = Appel(operation, cle, noCle_, fichier_, appelant_);
    if (statut != StatutBTr::Succes) {
        // The end of the file ends the scan; any other failure too, the layer having reported it.
        echec_ = statut != StatutBTr::FinDeFichier;
        return false;
    }
    if (cle != cle_) positionsCle_.clear();
    cle_ = cle;
    return Accepte();
}

bool ParcoursCle::Accepte() {
    if (!borne_.isEmpty() && VersCp1252(cle_) > borne_) return false;
    position_ = Position();
    positionsCle_.insert(position_);
    cessions_ = NombreCessions();
    return true;
}

// The record's position; the get position writes it over the start of the record buffer, which is put
// back as it was.
QString ParcoursCle::Position() {
    TamponEnreg* tampon = TamponFichierBTr(fichier_);
    const QByteArray image = tampon ? tampon->Image() : QByteArray();
    QString cle;
    if (Appel(OperationBTr::LecturePosition, cle, noCle_, fichier_, {}) != StatutBTr::Succes) return {};
    if (tampon) tampon->Image() = image;
    return PositionCourante;
}

bool ParcoursCle::Repositionne() {
    if (!position_.isEmpty()) {
        PositionCourante = position_;
        // The same length of key buffer as the scan's, so that the key comes back comparable.
        QString cle = cle_;
        if (Appel(OperationBTr::LectureDirecte, cle, noCle_, fichier_, {}) == StatutBTr::Succes &&
            cle == cle_)
            return Lit(OperationBTr::LectureSuivante, cle_);
    }
    // The record is gone, or its key changed: from its key on, past what was read with that key.
    const QSet<QString> lues = positionsCle_;
    const QString gardee = cle_;
    QString cle = gardee;
    int16_t statut = Appel(OperationBTr::LectureSuperieureOuEgale, cle, noCle_, fichier_, appelant_);
    while (statut == StatutBTr::Succes && cle == gardee && lues.contains(Position())) {
        cle = gardee;
        statut = Appel(OperationBTr::LectureSuivante, cle, noCle_, fichier_, appelant_);
    }
    if (statut != StatutBTr::Succes) {
        echec_ = statut != StatutBTr::FinDeFichier;
        return false;
    }
    if (cle == gardee)
        positionsCle_ = lues;
    else
        positionsCle_.clear();
    cle_ = cle;
    return Accepte();
}
