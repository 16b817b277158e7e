/*
 * Gives the song record its buffer and field table, and holds the rules that go beyond reading or
 * writing one field. The duration is split between two distant fields, which one pair of methods
 * joins and splits. One pass repairs the zones, duration and status after a read, working in place
 * on the image. Another turns a record into a fresh song, keeping what the operator entered and
 * resetting the rest.
 */
#include "catalogue/enreg_morceau.h"

#include "foundation/vb.h"

#include <algorithm>
#include <cstring>

namespace {

using E = EnregMorceau;

// The fields follow one another without padding, since both 16-bit fields already fall on even
// offsets: position 855 is offset 854.
const ChampQuelconque DispositionMorceau[] = {
    E::CodeMorceau,
    E::CodesArtistes,
    E::CodeAlbum,
    E::TitreMorceau,
    E::Reserve064,
    E::CodeCategorie,
    E::Reserve074,
    E::CodesVoix,
    E::CodesSonorites,
    E::Reserve089,
    E::Reserve092,
    E::Reserve093,
    E::Reserve096,
    E::Reserve097,
    E::Reserve098,
    E::Bpm,
    E::DureeSecondesBas,
    E::StatutMorceau,
    E::CodeExclusion,
    E::CodesSujets,
    E::Annee,
    E::DureeIntro,
    E::Reserve196,
    E::Reserve201,
    E::Reserve206,
    E::Reserve207,
    E::IndicateurSon,
    E::Reserve209,
    E::Reserve219,
    E::Reserve224,
    E::Reserve229,
    E::Reserve259,
    E::SemainesValidite,
    E::Reserve412,
    E::Reserve413,
    E::Reserve417,
    E::Reserve433,
    E::ValiditeParDates,
    E::ValiditeParSemaines,
    E::Reserve436,
    E::Reserve437,
    E::Reserve438,
    E::DateChangementSon,
    E::ZonesStations,
    E::Reserve459,
    E::HeureChangementSon,
    E::DureeSecondesHaut,
    E::DiffusionsComptees,
    E::Reserve469,
    E::CompteurDiffusions,
    E::Reserve471,
    E::CodesInterpretes,
    E::DateSaisie,
    E::FormatSon,
    E::Reserve540,
    E::Permanent,
    E::DateDebutValidite,
    E::DateFinValidite,
    E::DateCreation,
    E::Reserve573,
    E::Reserve574,
    E::Reserve575,
    E::Reserve583,
    E::Reserve591,
    E::Reserve606,
    E::Reserve621,
    E::Reserve636,
    E::Reserve645,
    E::Reserve646,
    E::Reserve686,
    E::Reserve687,
    E::Reserve689,
    E::Reserve691,
    E::Reserve693,
    E::CodesAuteurs,
    E::CodesCompositeurs,
    E::Reserve794,
    E::Reserve796,
    E::VersionTitre,
    E::Reserve826,
    E::Reserve827,
    E::JourDiffusions,
    E::NombreDiffusionsJour,
    E::AncienStatut,
    E::Reserve858,
    E::Reserve859,
    E::Reserve861,
    E::Reserve862,
    E::DateModification,
    E::Reserve900,
    E::Reserve901,
};

void RemplitTous(EnregMorceau& m, ChampTexte champ, const QString& texte) {
    for (int i = 0; i < champ.nombre; ++i)
        m.Ecrit(champ, i, texte);
}

} // namespace

EnregMorceau::EnregMorceau() : TamponEnreg(TailleImage, 900, DispositionMorceau) {}

// The high digits must be read first: "01" and "2345" give 12345. Six digits reach 999999 at most,
// so the sum fits an int32_t.
int32_t EnregMorceau::DureeSecondes() const {
    // Six digits, as the song records hold them, read straight; anything else as its leading number.
    const QByteArrayView haut = Octets(DureeSecondesHaut), bas = Octets(DureeSecondesBas);
    int32_t secondes = 0;
    for (const QByteArrayView partie : {haut, bas})
        for (const char c : partie) {
            // One character that is not a digit drops the partial sum and has both fields read
            // again as a single text.
            if (c < '0' || c > '9')
                return static_cast<int32_t>(Val(Lit(DureeSecondesHaut) + Lit(DureeSecondesBas)));
            secondes = secondes * 10 + (c - '0');
        }
    return secondes;
}

void EnregMorceau::EcritDureeSecondes(int32_t secondes) {
    // Cutting to six before padding makes the text exactly six characters, so the halves fit their
    // fields: 3725 becomes "003725", then "00" and "3725".
    const QString six = QString::number(secondes).right(6).rightJustified(6, u'0');
    Ecrit(DureeSecondesHaut, six.left(2));
    Ecrit(DureeSecondesBas, six.mid(2));
}

// Worked on the image's bytes: it runs after every read of the songs file.
void EnregMorceau::NormaliseApresLecture() {
    // This pointer serves before and after the Ecrit call below, so it relies on that call leaving
    // the image's buffer in place.
    char* image = Image().data();
    const auto octet = [image](ChampTexte champ) -> char& { return image[champ.position - 1]; };
    char* zones = &octet(ZonesStations);
    // One known character is enough to keep the five zones as they are; the default replaces them
    // only when none is recognised.
    const bool connue = std::any_of(zones, zones + ZonesStations.largeur, [](char c) {
        return c == 'O' || c == 'o' || c == 'N' || c == 'n' || c == '1' || c == '2';
    });
    if (!connue) std::memcpy(zones, "22222", 5);
    const char* haut = &octet(DureeSecondesHaut);
    const bool chiffres = haut[0] >= '0' && haut[0] <= '9' && haut[1] >= '0' && haut[1] <= '9';
    // Two digits read 0 only as "00"; anything else is read as the field's number.
    if (!chiffres && LitNombre(DureeSecondesHaut) == 0) Ecrit(DureeSecondesHaut, QStringLiteral("00"));
    char& statut = octet(StatutMorceau);
    // The old flag wins over whatever status is stored, and it is carried over before the check
    // for unknown values, which accepts "1".
    if (octet(AncienStatut) == 'O') statut = '1';
    // Blanked once carried over: if it stayed "O", a status changed later would turn back to "1"
    // at the next read.
    octet(AncienStatut) = ' ';
    if (statut != 'O' && statut != '1' && statut != 'N' && statut != '-') statut = 'N';
}

void EnregMorceau::PrepareNouveau(const QDate& aujourdhui) {
    // These values must be taken out before Vide clears the image. Only the first artist is kept;
    // the five one-character voices, and likewise the sonorities, travel as one text of five.
    const QString code = Lit(CodeMorceau), artiste = Lit(CodesArtistes, 0), titre = Lit(TitreMorceau),
                  categorie = Lit(CodeCategorie), voix = Caracteres(CodesVoix.position, 5),
                  sonorites = Caracteres(CodesSonorites.position, 5);
    Vide();
    Ecrit(CodeMorceau, code);
    Ecrit(CodesArtistes, 0, artiste);
    Ecrit(TitreMorceau, titre);
    Ecrit(CodeCategorie, categorie);
    EcritCaracteres(CodesVoix.position, 5, voix);
    EcritCaracteres(CodesSonorites.position, 5, sonorites);

    Ecrit(Reserve089, QStringLiteral("100"));
    Ecrit(Bpm, QStringLiteral("000"));
    // With DureeSecondesHaut set to "00" below, the duration reads 0.
    Ecrit(DureeSecondesBas, QStringLiteral("0000"));
    Ecrit(StatutMorceau, QStringLiteral("O"));
    Ecrit(Annee, QString::number(aujourdhui.year()));
    Ecrit(DureeIntro, QStringLiteral("000"));
    Ecrit(Reserve206, QStringLiteral("N"));
    Ecrit(IndicateurSon, QStringLiteral("N"));
    Ecrit(Reserve209, QStringLiteral("0000000000"));
    RemplitTous(*this, Reserve259, QStringLiteral("0"));
    // All 53 weeks start as not playable, although the two validity flags below are set to "O".
    RemplitTous(*this, SemainesValidite, QStringLiteral("N"));
    Ecrit(ValiditeParDates, QStringLiteral("O"));
    Ecrit(ValiditeParSemaines, QStringLiteral("O"));
    // Same text as the default in NormaliseApresLecture, which therefore leaves a new song's zones
    // unchanged.
    Ecrit(ZonesStations, QStringLiteral("22222"));
    Ecrit(DureeSecondesHaut, QStringLiteral("00"));
    Ecrit(DateSaisie, aujourdhui.toString(QStringLiteral("yyyyMMdd")));
    Ecrit(Permanent, QStringLiteral("O"));
    Ecrit(Reserve574, QStringLiteral("N"));
    Ecrit(Reserve645, QStringLiteral("N"));
    Ecrit(Reserve693, QStringLiteral("N"));
    Ecrit(Reserve826, QStringLiteral("0"));
    Ecrit(Reserve900, QStringLiteral("0"));
}
