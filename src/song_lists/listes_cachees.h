#pragma once
// The main window's hidden lists: the lookup tables loaded from the catalogue (the saved search lists,
// the artists, the active and the inactive categories) and the sort buffer that other windows fill,
// read back in order and clear. The artists' name and code pair that the carts read is
// ListeArtisteCodeEtLibelle (carts/son_morceau.h).
//
// One item, by character position:
//   ListeListe              1-30 the search list's name, 31-35 its code
//   ListeArtiste            1-30 the artist's display name (blank-filled or cut), 31-35 its code
//   ListeCategorie          1-30 the category's label, 31-35 "CATEG", 36-40 its code
//   ListeCategorieInactive  the category's code (5 characters)

#include "foundation/liste_cachee.h"

namespace Listes {

inline ListeCachee ListeListe{true};
inline ListeCachee ListeArtiste{true};
inline ListeCachee ListeCategorie{true};
inline ListeCachee ListeCategorieInactive{true};
inline ListeCachee ListeTriee{true};

// Every hidden list emptied (tests, and a program that starts again).
void VideListesCachees();

} // namespace Listes
