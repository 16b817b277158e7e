#pragma once
// The outside sound-file browser that the nature selector opens on a drive: the folder list DirListe
// (the folder's parent and sub-folders) and the outside files list, member 1 of ListViewMorceaux,
// holding the sound files of that folder with their durations and each file's path in sub-item 2, which
// a drag out of the list hands over; a drop on a cart imports the file, reading its tags.

#include <QString>

namespace Listes {

// The folder DirListe shows and the one FileListe lists (path texts, with their closing "\").
inline QString DirListePath;
inline QString FileListePath;

// DirListe on a folder: its entries listed, then FileListe on the same folder. A folder that cannot
// be read raises its error number (68 the device is not there, 70 access refused, 71 the disk is not
// ready, 76 the path is not found) and changes nothing.
void DirListe_Ouvre(const QString& dossier);
// The operator's choice of a folder in DirListe: the folder opened as above; one that cannot be read is
// reported and the lists keep the previous folder's entries.
void DirListe_Change(const QString& dossier);
// FileListe on a folder: the outside files list filled with its sound files, by name, each with its
// duration ("m:ss"): a station sound file's (".s48", named after its song code) from the catalogue,
// any other's measured. Nothing is listed before the start-up has ended. The fill yields every 20
// rows; a folder chosen meanwhile stops it, and the view ends with that folder's rows only.
void FileListe_PathChange(const QString& dossier);

} // namespace Listes
