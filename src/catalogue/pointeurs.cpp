/*
 * Reads a song's cue pointers and deletes them by kind. The single-value readers and PtxDelete all
 * go through LitPremierPointeur, which leaves the record found in a buffer shared by later reads,
 * so its values are taken at once, before another call on the file. PointeursDuMorceau instead
 * walks the song's whole key range. Each reader sets its defaults before reading, so an absent
 * pointer and a failed read give the caller the same result.
 */
#include "catalogue/pointeurs.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

namespace {

constexpr int16_t FichierPointeurs = 31;
// A delete that keeps failing would find the same record again for ever: a kind gives up after this
// many records, far above the hundred sequences a kind can hold.
constexpr int MaxSuppressionsParType = 100;

// The kind takes one place in the key, so only 0 to 9 fit; the pitch kind "D" is passed as text by
// its own reader.
QString LettreType(int16_t type) {
    return QString::number(type);
}

// A base outside 0 to 3 has no place in the table and falls back to station 1.
int16_t StationBase(int16_t base) {
    return base >= 0 && base < 4 ? NoStationBase[static_cast<size_t>(base)] : 1;
}

// Reads the first pointer of the kind after the start key into the file's buffer. True when one was
// found; a failed read is reported and reads as absent, so that no older record is taken for it.
bool LitPremierPointeur(int16_t base, int32_t station, const QString& codeMorceau, const QString& lettre,
                        const QString& appelant, QString* cleTrouvee = nullptr) {
    // The key is song code, kind and two sequence digits: for kind 4 the range runs from code +
    // "400" to code + "499". The code is joined as given, so it must already have its full width,
    // or the kind would fall in the wrong place.
    QString cle = codeMorceau + lettre + QStringLiteral("00");
    const QString fin = codeMorceau + lettre + QStringLiteral("99");
    BTRieve(base, OperationBTr::LectureSuperieureOuEgale, cle, 0, FichierPointeurs, station, appelant);
    if (AppelBTr.Statut == StatutBTr::FinDeFichier) return false;
    if (AppelBTr.Statut != StatutBTr::Succes) {
        // The call entry has reported the failures it reports; the others are reported here, once.
        BTrErreurSansRapport(base, FichierPointeurs, cle);
        return false;
    }
    // Filled before the range test, so the key means something to the caller only when the answer
    // is true.
    if (cleTrouvee) *cleTrouvee = cle;
    // The read takes the next key at or above the start, whatever its kind or song. Without this
    // test, a song with no kind 4 would get its kind 5 pointer instead.
    return cle.left(fin.size()) <= fin;
}

int32_t Arrondi(double valeur) {
    return static_cast<int32_t>(ArrondiEntier(valeur));
}

// The sign is not in the value but in the complement, where "--" marks a negative one. This looks
// at the buffer, so it must follow the read it concerns.
bool Negatif() {
    return PointeurBTr().Lit(EnregPointeur::Complement) == QLatin1String("--");
}

// Kinds without a text of their own, the volume among them, are logged by number: 8 gives "Delete
// Ptx 8: ".
QString TexteSuppression(int16_t type) {
    switch (type) {
    case TypePtx::FadeIn:
        return QStringLiteral("Delete Ptx FadeIn: ");
    case TypePtx::FadeOut:
        return QStringLiteral("Delete Ptx FadeOut: ");
    case TypePtx::Hook:
        return QStringLiteral("Delete Ptx Hook: ");
    case TypePtx::Step:
        return QStringLiteral("Delete Ptx Step: ");
    case TypePtx::Intro:
        return QStringLiteral("Delete Ptx Intro: ");
    case TypePtx::StartNext:
        return QStringLiteral("Delete Ptx StartNext: ");
    case TypePtx::Send:
        return QStringLiteral("Delete Ptx Send: ");
    case TypePtx::Loop:
        return QStringLiteral("Delete Ptx Loop: ");
    default:
        return QStringLiteral("Delete Ptx %1: ").arg(type);
    }
}

} // namespace

void ChargerPointeur(int16_t base, const QString& codeMorceau, int16_t type, int32_t& valeur1,
                     int32_t& valeur2) {
    Procedure p(QStringLiteral("Lib_Public:ChargerPointeur"));
    valeur1 = 0;
    valeur2 = 0;
    p.Etape(10, [&] {
        if (!LitPremierPointeur(base, StationBase(base), codeMorceau, LettreType(type), p.Nom())) return;
        valeur1 = Arrondi(PointeurBTr().LitNombre(EnregPointeur::Valeur1));
        valeur2 = Arrondi(PointeurBTr().LitNombre(EnregPointeur::Valeur2));
    });
}

std::vector<PointeurEnregistre> PointeursDuMorceau(int16_t base, int32_t station, const QString& codeMorceau,
                                                   const QString& appelant) {
    Procedure p(QStringLiteral("Lib_Public:PointeursDuMorceau"), Procedure::Trace::Aucune);
    std::vector<PointeurEnregistre> pointeurs;
    // Three characters follow the song code in the key, one for the kind and two for the sequence,
    // so these bounds take in letter kinds such as "D" as well as digits.
    const QString haut = codeMorceau + QString(3, QChar(255));
    QString cle = codeMorceau + QString(3, QChar(0));
    int16_t operation = OperationBTr::LectureSuperieureOuEgale;
    p.Etape(10, [&] {
        QString precedente;
        while (true) {
            BTRieve(base, operation, cle, 0, FichierPointeurs, station, appelant);
            if (AppelBTr.Statut == StatutBTr::FinDeFichier) return;
            if (AppelBTr.Statut != StatutBTr::Succes) {
                BTrErreurSansRapport(base, FichierPointeurs, cle);
                return;
            }
            if (cle > haut) return;
            // A file whose next record does not come after the last one would be read for ever.
            if (operation == OperationBTr::LectureSuivante && cle <= precedente) return;
            // Kept to compare with the next key, since the read overwrites `cle`.
            precedente = cle;
            const EnregPointeur& e = PointeurBTr();
            // A kind read as empty is given as a blank, as taking its first character would be out
            // of range.
            const QString type = e.Lit(EnregPointeur::TypePointeur);
            pointeurs.push_back({type.isEmpty() ? QChar(u' ') : type.at(0),
                                 Arrondi(e.LitNombre(EnregPointeur::Valeur1)),
                                 Arrondi(e.LitNombre(EnregPointeur::Valeur2))});
            operation = OperationBTr::LectureSuivante;
        }
    });
    return pointeurs;
}

void ChargerPointeurVolume(int16_t base, const QString& codeMorceau, float& niveau) {
    Procedure p(QStringLiteral("Lib_Public:ChargerPointeurVolume"));
    niveau = 0;
    p.Etape(10, [&] {
        if (!LitPremierPointeur(base, StationBase(base), codeMorceau, QStringLiteral("8"), p.Nom())) return;
        // Stored in hundredths: 600 gives 6 dB, or -6 with the "--" mark.
        niveau = static_cast<float>(PointeurBTr().LitNombre(EnregPointeur::Valeur1) / 100);
        if (Negatif()) niveau = -niveau;
    });
}

void ChargerPointeurSend(int16_t base, const QString& codeMorceau, QString& texte, int32_t& position) {
    Procedure p(QStringLiteral("Lib_Public:ChargerPointeurSend"));
    texte.clear();
    position = 0;
    p.Etape(10, [&] {
        if (!LitPremierPointeur(base, StationBase(base), codeMorceau, QStringLiteral("6"), p.Nom())) return;
        // For this kind the complement is the text to send, not a sign.
        texte = PointeurBTr().Lit(EnregPointeur::Complement);
        position = Arrondi(PointeurBTr().LitNombre(EnregPointeur::Valeur1));
    });
}

void ChargerPointeurPitch(int16_t base, const QString& codeMorceau, int32_t& pitch) {
    Procedure p(QStringLiteral("Lib_Public:ChargerPointeurPitch"));
    pitch = 1000000;
    p.Etape(10, [&] {
        if (!LitPremierPointeur(base, StationBase(base), codeMorceau, QStringLiteral("D"), p.Nom())) return;
        // Stored in hundredths of a percent, as a change from normal pitch: 200 is 2 %, giving 102
        // x 1000000 / 100 = 1020000, or 980000 with the "--" mark. A change of 0 keeps the
        // default.
        double pourcent = PointeurBTr().LitNombre(EnregPointeur::Valeur1) / 100;
        if (Negatif()) pourcent = -pourcent;
        if (pourcent != 0) pitch = Arrondi((100 + pourcent) * 1000000 / 100);
    });
}

void PtxDelete(const QString& codeMorceau, int16_t premier, int16_t dernier, int16_t base,
               const QString& appelant) {
    Procedure p(QStringLiteral("Lib_Public:PtxDelete"));
    // The base is checked before it indexes the station tables below.
    if (TrimBlancs(codeMorceau).isEmpty() || base < 0 || base > 3) return;
    // Padded to 8 so that the kind and sequence land in their places in the key built from it.
    const QString code = Cadrer(codeMorceau, QString(), 8);
    const auto b = static_cast<size_t>(base);
    // A range whose end is below its start, for stations or kinds, deletes nothing.
    for (int32_t station = PremiereStationBase[b]; station <= DerniereStationBase[b]; ++station)
        for (int16_t type = premier; type <= dernier; ++type)
            p.Etape(10, [&] {
                // Each pass looks for the lowest sequence again, as the one before it is gone. The
                // `return`s leave only this step, so the next kind or station still gets its turn.
                for (int n = 0; n < MaxSuppressionsParType; ++n) {
                    QString cle;
                    if (!LitPremierPointeur(base, station, code, LettreType(type),
                                            appelant + QStringLiteral(":Lib_Public:PtxDelete"), &cle))
                        return;
                    // Deletes the record the search has just read, so no other call on this file
                    // may come between them.
                    BTRieve(base, OperationBTr::Suppression, cle, 0, FichierPointeurs, station, p.Nom());
                    if (AppelBTr.Statut != StatutBTr::Succes) {
                        // The same record would be found again: this kind ends here.
                        BTrErreurSansRapport(base, FichierPointeurs, cle);
                        return;
                    }
                    TraceLog(-1, -1, -1,
                             TexteSuppression(type) + code + QStringLiteral(" |Station: ") +
                                 QString::number(station) + QStringLiteral(" |Sub: ") + appelant,
                             false, true);
                }
            });
}
