#pragma once
// The nature selector ComboNature and the source list it fills: the active categories of a nature, the
// artists, the saved search lists, the date windows, or a drive opened in the outside sound-file
// browser. Its item data is the mode (ModeNature): 1 to 5 the natures, 6 the artists, 7 the search
// lists, 8 to 10 the dates of creation, of change and of sound change, 20 and 30 separators, 31 to 56
// the drives A to Z. The chosen position is kept in the main settings file ("Nature", "Idx").

namespace Listes {

// Runs whenever the selector's position changes (the operator, the start-up, the drive watch, the
// manual reload) and when the search lists are reloaded while they are shown.
void ComboNature_Click();

} // namespace Listes
