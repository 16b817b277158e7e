/*
 * Sets up the stack, sound and broadcast records, and keeps the repeated or split fields of the
 * sound record consistent. That record holds the song code four times, the nature letter three
 * times and the title in two pieces, so its methods write each group in one call. The other two
 * records add only their layouts.
 */
#include "catalogue/enreg_pile_son_diffuse.h"

namespace {

using P = EnregPile;
const ChampQuelconque DispositionPile[] = {P::CodeMorceau,    P::CodePile,     P::Rang,      P::RangPrecedent,
                                           P::LibelleArtiste, P::TitreMorceau, P::DureePile, P::Reserve085,
                                           P::Reserve093,     P::Reserve095};

using M = EnregMagnetophone;
const ChampQuelconque DispositionMagnetophone[] = {
    M::CodeMorceau,    M::LettreNature,     M::CodeArtisteSon,   M::CodeMorceauCle1, M::LettreNatureCle2,
    M::CodeCategorie,  M::CodeMorceauCle2,  M::LettreNatureCle3, M::TitreDebut,      M::CodeMorceauCle3,
    M::LibelleArtiste, M::Reserve111,       M::NoDossierSon,     M::IndicateurSon,   M::Alignement114,
    M::DureeReelle,    M::EtatMagnetophone, M::Reserve122,       M::TitreFin,        M::ReferencePub,
    M::Courbe,         M::Alignement151,
};

using D = EnregDiffuse;
const ChampQuelconque DispositionDiffuse[] = {
    D::DateDiffusion,
    D::HeureDiffusion,
    D::MinuteDiffusion,
    D::SecondeDiffusion,
    D::NoOrdre,
    D::TitreDiffuse,
    D::CodeMorceau,
    D::GenreDiffusion,
    D::Reserve106,
    D::Reserve107,
    D::DateDiffusionCle2,
    D::HeureDiffusionCle2,
    D::MinuteDiffusionCle2,
    D::SecondeDiffusionCle2,
    D::DureeDiffusee,
    D::Reserve127,
    D::Reserve142,
};

} // namespace

EnregPile::EnregPile() : TamponEnreg(100, 100, DispositionPile) {}

EnregMagnetophone::EnregMagnetophone() : TamponEnreg(152, 150, DispositionMagnetophone) {}

// Keys 1 to 3 each begin with the letter and contain the code; a copy left behind would file the
// sound under its old code or nature.
void EnregMagnetophone::EcritCodeEtNature(const QString& code, const QString& lettre) {
    for (ChampTexte c : {CodeMorceau, CodeMorceauCle1, CodeMorceauCle2, CodeMorceauCle3})
        Ecrit(c, code);
    for (ChampTexte c : {LettreNature, LettreNatureCle2, LettreNatureCle3})
        Ecrit(c, lettre);
}

// A 35-character title is split into 30 and 5; anything past 40 is dropped.
void EnregMagnetophone::EcritTitre(const QString& titre) {
    Ecrit(TitreDebut, titre.left(TitreDebut.largeur));
    Ecrit(TitreFin, titre.mid(TitreDebut.largeur, TitreFin.largeur));
}

QString EnregMagnetophone::Titre() const {
    return Lit(TitreDebut) + Lit(TitreFin);
}

QString EnregMagnetophone::CleEnteteSpot() const {
    const QString reference = Lit(ReferencePub);
    // Skips the seventh character: "ABCDEF-12" gives "ABCDEF12", the eight characters of
    // CleSpotDebut and CleSpotFin.
    return reference.mid(0, 6) + reference.mid(7, 2);
}

// Does not clear the record first: fields not set here keep their contents, so the caller fills or
// blanks them.
void EnregMagnetophone::PrepareNouveau() {
    Ecrit(Reserve111, QString());
    Ecrit(NoDossierSon, QStringLiteral("0"));
    Ecrit(IndicateurSon, QStringLiteral("E"));
    Ecrit(DureeReelle, 0);
    Ecrit(EtatMagnetophone, QStringLiteral("S"));
}

EnregDiffuse::EnregDiffuse() : TamponEnreg(150, 150, DispositionDiffuse) {}
