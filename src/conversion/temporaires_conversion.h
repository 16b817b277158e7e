#pragma once
// The conversion's own files beside its target: the decoded samples (".pcm"), the file being written
// (".tmp") and the analysis's report (".log"), hidden, each named after its target and its writer
// ("." + target + "." + machine-pid + "." + six random characters + suffix). A conversion killed with
// the program leaves them behind; the next start removes those whose writer is gone, and never those
// of a live writer or of another machine sharing the folder.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

// An empty temporary of this process, made in the native folder for the target's name; its native
// path (the caller removes it), or nothing when it cannot be made.
std::optional<QString> CreeTemporaireConversion(const QString& dossierNatif, const QString& nomCible,
                                                const QString& suffixe);

// Removes from the folders (path texts, not their sub-folders) the conversion temporaries that writers
// of this machine left when they were killed; one log line each. Run at start on the folders the
// program writes to.
void NettoieTemporairesConversion(const QStringList& dossiers);

// The same for a conversion's target folder (native), the first time this run writes there: a folder
// that no start cleared (an export folder, a song's own folder) is cleared once.
void NettoieDossierCible(const QString& dossierNatif);

// True for the name (without its folder) of a conversion temporary.
bool EstTemporaireConversion(const QString& nom);

// The pattern of those names, capturing the writer's machine (1) and process id (2): the start's pass
// over the songs' sound folders, where a recording's conversion writes, removes them in the same listing.
const QRegularExpression& MotifTemporaireConversion();
