#include "song_lists/parcours_cle.h"

#include "catalogue/btrieve.h"
#include "catalogue/enreg_morceau.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/etat_programme.h"
#include "foundation/seams.h"

namespace {

int32_t Station() {
    return NoStationBase[static_cast<size_t>(BaseCourante)];
}

} // namespace

void AnnonceSonsLusDAvance(ParcoursCle& parcours, const std::function<bool(const std::string&)>& garde) {
    constexpr int16_t FichierSons = 26;
    // The sound record's key is the song's code, the record's first bytes: without a test of the whole
    // record, only those are taken.
    const ChampTexte code = EnregMorceau::CodeMorceau;
    const auto debut = static_cast<size_t>(code.position - 1), largeur = static_cast<size_t>(code.largeur);
    std::vector<std::string> codes = garde ? parcours.LuesDAvance() : parcours.LuesDAvance(debut, largeur);
    if (codes.empty()) return;
    if (garde) {
        std::erase_if(codes, [&](const std::string& image) { return !garde(image); });
        for (std::string& c : codes)
            c = c.substr(debut, largeur);
    }
    AnnonceEgalesBTr(BaseCourante, FichierSons, Station(), 0, codes);
}

ParcoursCle::ParcoursCle(int16_t fichier, int16_t noCle, QString appelant)
    : fichier_(fichier), noCle_(noCle), appelant_(std::move(appelant)),
      bloc_(BaseCourante, fichier, Station()) {}

QString ParcoursCle::Cle() const {
    return DepuisCp1252(cle_);
}

void ParcoursCle::Annonce(const QString& debut, const QByteArray& borne, const QByteArray& finAnnoncee) {
    AnnonceJusquaBTr(bloc_.Bloc(), noCle_, finAnnoncee.isEmpty() ? borne : finAnnoncee);
    AnnonceDebutBTr(bloc_.Bloc(), noCle_, VersCp1252(debut));
}

bool ParcoursCle::Debut(const QString& debut, const QByteArray& borne, const QByteArray& finAnnoncee) {
    borne_ = borne;
    positionsCle_.clear();
    AnnonceJusquaBTr(bloc_.Bloc(), noCle_, finAnnoncee.isEmpty() ? borne_ : finAnnoncee);
    // The start key as the caller wrote it, so that the history shows it so; the key read comes back in
    // the code page's bytes either way.
    QString cle = debut;
    BTRieve(BaseCourante, OperationBTr::LectureSuperieureOuEgale, cle, noCle_, fichier_, Station(), appelant_,
            bloc_.Bloc());
    if (AppelBTr.Statut != StatutBTr::Succes) return Termine(AppelBTr.Statut);
    cle_ = VersCp1252(cle);
    return Accepte();
}

bool ParcoursCle::Suivant() {
    if (echec_) return false;
    if (!bloc_.Bloc() && NombreCessions() != cessions_) return Repositionne();
    return Lit(OperationBTr::LectureSuivante);
}

bool ParcoursCle::Termine(int16_t statut) {
    // The end of the file ends the scan; any other failure too, the layer having reported it.
    echec_ = statut != StatutBTr::FinDeFichier;
    return false;
}

bool ParcoursCle::Lit(int16_t operation) {
    if (QByteArray* bloc = bloc_.Bloc()) {
        // The key read comes back over the one it follows.
        const int16_t statut = BTRieveBase(operation, cle_, noCle_, fichier_, Station(), appelant_, bloc);
        return statut == StatutBTr::Succes ? Accepte() : Termine(statut);
    }
    QByteArray cle = cle_;
    const int16_t statut = BTRieveBase(operation, cle, noCle_, fichier_, Station(), appelant_);
    if (statut != StatutBTr::Succes) return Termine(statut);
    if (cle != cle_) positionsCle_.clear();
    cle_ = std::move(cle);
    return Accepte();
}

bool ParcoursCle::Accepte() {
    if (!borne_.isEmpty() && cle_ > borne_) return false;
    if (bloc_.Bloc()) return true;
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
    if (BTRieveBase(OperationBTr::LecturePosition, cle, noCle_, fichier_, Station(), {}) != StatutBTr::Succes)
        return {};
    if (tampon) tampon->Image() = image;
    return PositionCourante;
}

bool ParcoursCle::Repositionne() {
    if (!position_.isEmpty()) {
        PositionCourante = position_;
        // The same length of key buffer as the scan's, so that the key comes back comparable.
        QByteArray cle = cle_;
        if (BTRieveBase(OperationBTr::LectureDirecte, cle, noCle_, fichier_, Station(), {}) ==
                StatutBTr::Succes &&
            cle == cle_)
            return Lit(OperationBTr::LectureSuivante);
    }
    // The record is gone, or its key changed: from its key on, past what was read with that key.
    const QSet<QString> lues = positionsCle_;
    const QByteArray gardee = cle_;
    QByteArray cle = gardee;
    int16_t statut =
        BTRieveBase(OperationBTr::LectureSuperieureOuEgale, cle, noCle_, fichier_, Station(), appelant_);
    while (statut == StatutBTr::Succes && cle == gardee && lues.contains(Position())) {
        cle = gardee;
        statut = BTRieveBase(OperationBTr::LectureSuivante, cle, noCle_, fichier_, Station(), appelant_);
    }
    if (statut != StatutBTr::Succes) return Termine(statut);
    if (cle == gardee)
        positionsCle_ = lues;
    else
        positionsCle_.clear();
    cle_ = cle;
    return Accepte();
}

const QDateTime& PresentParcours::Maintenant() {
    constexpr int64_t kRelectureMs = 1000;
    if (cessions_ == NombreCessions()) return valeur_;
    const int64_t tick = TickCession();
    if (cessions_ < 0 || tick - tick_ >= kRelectureMs || tick < tick_) {
        valeur_ = HorlogeCourante().Maintenant();
        tick_ = tick;
    }
    cessions_ = NombreCessions();
    return valeur_;
}
