#pragma once
// Putting a finished file in place. A writer builds its file under a temporary name beside the target
// (often made with mode 600, as temporary files are) and renames it over the target once it is whole;
// the file that lands must be readable as any other file of the folder: an existing target keeps its
// permissions, a new one gets what an ordinary new file gets (0666 less the process's umask).

#include <QString>
#include <sys/types.h>

namespace profile {

// Whether the finished file's bytes are synced before the rename, so that a power cut leaves the
// target whole, old or new; a file rebuilt at will (a cache) need not pay for it.
enum class FinishedSync { Yes, No };

// Renames the finished temporary over the target (both native paths in the same folder), after giving
// it the target's permissions as said above; a symbolic link as target is followed. 0 when done, else
// the errno of the step that failed: the target is then as it was, and the temporary is left where it
// is for the caller to remove.
int PlaceFinishedFile(const QString& nativeTemporary, const QString& nativeTarget,
                      FinishedSync sync = FinishedSync::Yes);

// The permissions an ordinary new file gets: 0666 less the process's umask, read without changing it.
mode_t OrdinaryFileMode();

} // namespace profile
