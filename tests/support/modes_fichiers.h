#pragma once
// Files' permission bits in tests: the process's umask set for a scope, and a file's mode.

#include <QFile>
#include <QString>
#include <sys/stat.h>

// Sets the process's umask for the object's life.
class Umask {
public:
    explicit Umask(mode_t masque) : ancien_(::umask(masque)) {}
    ~Umask() { ::umask(ancien_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t ancien_;
};

// The permission bits of a native file; -1 when it is missing.
inline int ModeFichier(const QString& natif) {
    struct stat etat {};
    if (::stat(QFile::encodeName(natif).constData(), &etat) != 0) return -1;
    return static_cast<int>(etat.st_mode & 07777);
}

// The mode an ordinary new file gets: 0666 less the process's umask.
inline int ModeNouveauFichier() {
    const mode_t masque = ::umask(0);
    ::umask(masque);
    return static_cast<int>(0666 & ~masque);
}
