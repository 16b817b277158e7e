// A new song written into every station of base 0: its record, its sound row and its complementary
// keys.

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/sauvegarde_morceau.h"
#include "foundation/cession.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <stdexcept>

namespace {

const QString Appelant = QStringLiteral("FrmMorceau:CommandSave_Click");
const QString AppelantCle = QStringLiteral("FrmMorceau:OtherStackManagement");
constexpr int16_t FichierMorceaux = 22;
constexpr int16_t FichierSons = 26;
constexpr int16_t FichierCles = 29;

// An insert, update or delete; the statuses that the database layer hands back in silence are reported
// here, the others it has reported itself. The status; when the operator chose to end the program at
// the report, the save goes no further.
int16_t Ecrit(int16_t operation, QString cle, int16_t noCle, int16_t fichier, int32_t station,
              const QString& appelant) {
    BTRieve(0, operation, cle, noCle, fichier, station, appelant);
    const int16_t statut = AppelBTr.Statut;
    if (BTrErreurSansRapport(0, fichier, cle, appelant)) throw std::runtime_error("program ending");
    return statut;
}

// The song's complementary keys of the station deleted, one at a time with a yield after each. A
// delete that fails ends the loop: getting the same key again would never end.
void EffaceCles(const QString& code, int32_t station) {
    for (;;) {
        QString cle = code;
        BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 2, FichierCles, station, Appelant);
        if (AppelBTr.Statut != StatutBTr::Succes || cle.left(8) != code) return;
        if (Ecrit(OperationBTr::Suppression, cle, 2, FichierCles, station, Appelant) != StatutBTr::Succes)
            return;
        Cede();
    }
}

void EcritCles(const NouveauMorceauSaisi& s, const EnregMorceau& m, int32_t station) {
    OtherStackManagement(QStringLiteral("DISKS") + MotNature(s.nature), station, s.code, s.titre);
    OtherStackManagement(QStringLiteral("ARTIS") + s.codeArtiste, station, s.code, s.titre);
    if (m.LitNombre(EnregMorceau::Annee) != 0)
        OtherStackManagement(QStringLiteral("ANNEE") + m.Lit(EnregMorceau::Annee) + u' ', station, s.code,
                             s.titre);
    const auto codes = [&](const QString& type, ChampTexte champ) {
        for (const QChar c : m.Caracteres(champ.position, 5))
            if (c != u' ') OtherStackManagement(type + c + QStringLiteral("    "), station, s.code, s.titre);
    };
    codes(QStringLiteral("VOIX "), EnregMorceau::CodesVoix);
    codes(QStringLiteral("SONOR"), EnregMorceau::CodesSonorites);
}

} // namespace

bool EcritNouveauMorceau(const NouveauMorceauSaisi& s, const QDate& jour) {
    // The record is kept apart: the yields below let other handlers use the shared buffers.
    const EnregMorceau morceau = NouveauMorceau(s, jour);
    bool codeLibre = true;
    for (int32_t station = PremiereStationBase[0]; station <= DerniereStationBase[0]; ++station) {
        MorceauBTr().Image() = morceau.Image();
        const int16_t statut =
            Ecrit(OperationBTr::Insertion, QString(8, u' '), 0, FichierMorceaux, station, Appelant);
        if (statut == StatutBTr::CleEnDouble) codeLibre = false;
        if (statut != StatutBTr::Succes) continue;
        MagnetophoneBTr().Image() = NouveauSon(s, morceau).Image();
        Ecrit(OperationBTr::Insertion, QString(8, u' '), 0, FichierSons, station, Appelant);
        EffaceCles(s.code, station);
        EcritCles(s, morceau, station);
    }
    return codeLibre;
}

void OtherStackManagement(const QString& texte, int32_t station, const QString& code, const QString& titre) {
    const QString type = Cadrer(texte, QString(), 10);
    QString cle = type + Cadrer(code, QString(), 8);
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, FichierCles, station, AppelantCle);
    const bool existe = AppelBTr.Statut == StatutBTr::Succes;
    EnregCleMorceau& e = CleMorceauBTr();
    if (!existe) {
        // A status other than "not found" is reported by the database layer; the entry is inserted.
        e.Vide();
        cle = QString(18, u' ');
    }
    e.Ecrit(EnregCleMorceau::TypeCle, type.left(5));
    e.Ecrit(EnregCleMorceau::SousCle, type.mid(5, 5));
    e.Ecrit(EnregCleMorceau::CodeMorceau, code);
    e.Ecrit(EnregCleMorceau::TexteCle, titre);
    Ecrit(existe ? OperationBTr::MiseAJour : OperationBTr::Insertion, cle, 0, FichierCles, station,
          AppelantCle);
}
