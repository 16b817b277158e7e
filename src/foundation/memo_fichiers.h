#pragma once
// What a bank switch learns of its files, learnt once per file: while a PorteeMemoFichiers lives on the
// main thread, each path text is placed by the drive map once and each native path is looked at once
// (existence, kind, size, date). A switch asks the same few questions of each cart's sound, local copy
// and waveform cache a dozen times over; the answers cannot change under it unless the program itself
// writes, and every write through the program's file helpers forgets what was learnt. Outside a scope,
// and on any other thread, every question goes to the disk as before.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

struct FicheFichier {
    bool existe = false;
    bool dossier = false;
    bool fichier = false;
    int64_t taille = 0;
    QDateTime date; // modification time, as the file system gives it
};

// Scopes nest: the memo lives until the outermost one ends.
class PorteeMemoFichiers {
public:
    PorteeMemoFichiers();
    ~PorteeMemoFichiers();
    PorteeMemoFichiers(const PorteeMemoFichiers&) = delete;
    PorteeMemoFichiers& operator=(const PorteeMemoFichiers&) = delete;
};

// The facts of a native path: from the memo when a scope is open, else read now.
FicheFichier FicheDe(const QString& natif);

// The native path a path text was placed at during the scope; nothing when not known (or no scope).
std::optional<QString> NatifMemorise(const QString& texte);
void MemoriseNatif(const QString& texte, const QString& natif);

// A write through the program: everything is looked up again.
void OublieFichiersMemorises();
// A file the program made or replaced in a folder that stood already: what was learnt of that file is
// looked up again, the rest stands.
void OublieFichierMemorise(const QString& natif);

// Disk look-ups the memo answered and made since the start, for the benchmarks.
struct CompteMemoFichiers {
    int64_t evitees = 0;
    int64_t faites = 0;
};
CompteMemoFichiers ComptesMemoFichiers();
