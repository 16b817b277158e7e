/*
 * Lays out the song key record and the cue point record for TamponEnreg, which gets each layout
 * with its record's length.
 */
#include "catalogue/enreg_cle_pointeur.h"

namespace {

using C = EnregCleMorceau;
const ChampQuelconque DispositionCle[] = {C::TypeCle, C::SousCle, C::CodeMorceau, C::TexteCle,
                                          C::OptionsCartouche};

using P = EnregPointeur;
// The fields follow one another from 1 to 50, the length given to the constructor below.
const ChampQuelconque DispositionPointeur[] = {P::CodeMorceau, P::TypePointeur, P::NoSequence,
                                               P::Valeur1,     P::Valeur2,      P::Complement,
                                               P::Reserve034,  P::Reserve035,   P::Reserve045};

} // namespace

EnregCleMorceau::EnregCleMorceau() : TamponEnreg(100, 100, DispositionCle) {}

EnregPointeur::EnregPointeur() : TamponEnreg(50, 50, DispositionPointeur) {}
