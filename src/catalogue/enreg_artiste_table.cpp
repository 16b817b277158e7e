/*
 * Gives the artist and table records their field layouts and the rules for reading and changing
 * their flags, counts and lists. Both classes pass a layout to TamponEnreg and work through its
 * Lit and Ecrit; only the clean-up after a read touches the image's bytes directly.
 */
#include "catalogue/enreg_artiste_table.h"

#include "foundation/erreurs.h"
#include "foundation/textes.h"

namespace {

using A = EnregArtiste;
// In position order, without gap or overlap, from 1 to 300: a field added or resized must keep
// that sum.
const ChampQuelconque DispositionArtiste[] = {
    A::CodeArtiste,       A::CleArtiste,     A::NomArtisteEnreg,
    A::AMorceaux,         A::NombreMorceaux, A::DureeTotale,
    A::Reserve059,        A::Reserve060,     A::Reserve062,
    A::Reserve064,        A::Reserve066,     A::AncienIndicateur,
    A::Reserve147,        A::Reserve177,     A::Reserve179,
    A::DiffusionsValides, A::Alignement192,  A::NombreDiffusionsArtiste,
    A::Reserve195,        A::Reserve227,     A::Reserve228,
    A::Reserve233,        A::Reserve234,     A::Reserve236,
    A::Reserve238,        A::Reserve240,     A::IndicateurArtiste,
    A::Reserve266,        A::Reserve271,     A::Reserve276,
};

using T = EnregTable;
// The fields that depend on the record type are views inside Donnees, so they are not listed here.
const ChampQuelconque DispositionTable[] = {T::TypeTable, T::CodeTable, T::LibelleTable, T::Donnees};

// Counts above this are never raised further.
constexpr int16_t PlafondDiffusions = 32500;
// Two blank bytes read as a number: a count must never look like a blank field.
constexpr int16_t DeuxBlancs = 8224;

bool OuiOuY(const QString& c) {
    return c.compare(u"O", Qt::CaseInsensitive) == 0 || c.compare(u"Y", Qt::CaseInsensitive) == 0;
}

} // namespace

EnregArtiste::EnregArtiste() : TamponEnreg(300, 300, DispositionArtiste) {}

// Worked on the image's bytes: it runs after every read of the artists file.
void EnregArtiste::NormaliseApresLecture() {
    char* image = Image().data();
    // Field positions count from 1, the image's bytes from 0. Blanking the old flag at the end
    // makes a second pass harmless.
    char& ancien = image[AncienIndicateur.position - 1];
    char& indicateur = image[IndicateurArtiste.position - 1];
    if (ancien == '1') indicateur = '1';
    if (ancien == '2') indicateur = 'O';
    ancien = ' ';
}

// Raised, then held at its ceiling, as the song's count is.
void EnregArtiste::CompteDiffusion() {
    // Held in 32 bits so that adding 1 to 32767 cannot overflow before the ceiling brings it back
    // to 32500.
    int32_t compte = Lit(NombreDiffusionsArtiste);
    if (Lit(DiffusionsValides) != u"O") {
        Ecrit(DiffusionsValides, QStringLiteral("O"));
        compte = 1;
    } else {
        ++compte;
        // 8223 plus 1 would give 8224, so the count skips to 8225.
        if (compte == DeuxBlancs) compte = DeuxBlancs + 1;
        if (compte > PlafondDiffusions) compte = PlafondDiffusions;
    }
    Ecrit(NombreDiffusionsArtiste, static_cast<int16_t>(compte));
}

EnregTable::EnregTable() : TamponEnreg(980, 980, DispositionTable) {}

EnregTable::RegleListe EnregTable::Regle(int index) const {
    const QString r = Lit(ListeRegles, index);
    return {r.mid(0, 2), r.mid(2, 2), r.mid(4, 30), r.mid(34, 30)};
}

// Each part is framed to its fixed width, which keeps the offsets 0, 2, 4 and 34 that Regle cuts
// at.
void EnregTable::EcritRegle(int index, const RegleListe& regle) {
    Ecrit(ListeRegles, index,
          Cadrer(regle.critere, {}, 2) + Cadrer(regle.operation, {}, 2) + Cadrer(regle.valeur, {}, 30) +
              Cadrer(regle.valeurHaute, {}, 30));
}

bool EnregTable::CategorieActive() const {
    return OuiOuY(Lit(CategActive));
}

bool EnregTable::CategorieActiveSurStation(int station) const {
    if (station < 1 || station > CategStations.nombre) throw ErreurVB(NumErreur::IndiceHorsLimites);
    // Only "N" switches a station off; a blank counts as on. CategActive is not consulted here.
    return Lit(CategStations, station - 1) != u"N";
}

bool EnregTable::HeureExclue(int jour, int heure) const {
    if (jour < 1 || jour > 7 || heure < 0 || heure > 23) throw ErreurVB(NumErreur::IndiceHorsLimites);
    // Day 2, hour 5 reads element 29; day 7, hour 23 reads 167, the last of the 168.
    return OuiOuY(Lit(HeuresExclues, (jour - 1) * 24 + heure));
}
