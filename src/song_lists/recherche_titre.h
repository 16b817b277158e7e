#pragma once
// The title search of the box TextRechercheDansLaBase and the artist type-ahead of the box
// TexteRechercheArtiste. The title search lists in the song list the titles that begin with the text (as
// the operator types, and on Enter), or, with the behaviour option "RechercheContient", on Enter only,
// the titles that hold the text anywhere, through the whole catalogue.
//
// Neither box ever waits for the other's or its own running search: a change typed while a search runs
// stops it at its next yield and the newest text is searched then.

#include <cstdint>

namespace Listes {

// A search started by the title box is running; an artist type-ahead is running.
inline bool RechercheTitreEnCours = false;
inline bool RechercheArtisteEnCours = false;

// Fills the song list with the titles matching the title box's text: mode -1 the titles that begin
// with it (at most limite rows), 0 the titles that hold it anywhere (no limit). A fill: it keeps the
// one-fill rule.
void RechercheTitreDansBase(int32_t limite, int16_t mode);
// The title box's text changed: without "RechercheContient", a search of the titles that begin with it,
// at most 10 rows for 1 to 3 characters typed (blanks counted), 20 for 4 to 10, 9999 beyond.
void TextRechercheDansLaBase_Change();
// The artist box's text changed: the first source item whose text begins with it (case ignored) is
// selected and brought into view.
void TexteRechercheArtiste_Change(int16_t Index);

} // namespace Listes
