#pragma once
// The local file of a download, written whole (profile::WholeFileWriter): a kill at any moment leaves
// the earlier copy or the new one, and at most a temporary named after this process, which the next
// download into the folder removes; a failed or stopped download removes its own.

#include "platform/profile/whole_file_writer.h"

#include <QString>

// Removes from the folder of the native path the temporaries that dead writers of this machine left
// there, one log line each: run before each download into it.
void NettoieDossierTelechargement(const QString& cheminNatif);

// Opens the download's temporary beside its file, once its folder is cleared as above. 0, or the errno.
int OuvreTelechargement(profile::WholeFileWriter& fichier);
