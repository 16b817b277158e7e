#pragma once
// One row of the main window's song list from the song record just read (the songs file's record
// buffer): its display title, duration, artists, creation and change dates and code. Every fill of the
// song list calls it once per song.

namespace Listes {

// Adds the song in the song record buffer, unless its zones refuse the main window's station; yields
// once after every twentieth row of the list. Reads the sound record of the song (the songs file's
// position and record buffer are left as they are). The "Modification" column shows the record's
// change date, or the date its sound last changed for the listing by change of sound (dateSon).
void AjouteMorceauListView(bool dateSon = false);

} // namespace Listes
