#include "main_window/arret_signaux.h"

#include "foundation/log_lignes.h"
#include "main_window/fermeture.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Shared with the handler, which may touch nothing else: the pipe's write end and the signals seen.
volatile std::sig_atomic_t TubeEcriture = -1;
volatile std::sig_atomic_t SignauxRecus = 0;

// Runs inside the signal: only async-signal-safe calls. The first signal is handed to the main thread;
// a later one means the operator or the system will not wait for the end, so the signal's default
// (the process's end) is put back and the signal raised again.
void Gestionnaire(int numero) {
    const int erreur = errno;
    if (SignauxRecus > 0 || TubeEcriture < 0) {
        std::signal(numero, SIG_DFL);
        std::raise(numero);
        errno = erreur;
        return;
    }
    SignauxRecus = 1;
    const unsigned char octet = static_cast<unsigned char>(numero);
    [[maybe_unused]] const ssize_t ecrit = ::write(TubeEcriture, &octet, 1);
    errno = erreur;
}

void TraceArret(const QString& texte) {
    TraceLog(-1, -1, -1, texte, true, true);
}

} // namespace

QString NomSignal(int numero) {
    switch (numero) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(numero);
    }
}

void IgnoreTubesRompus() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGPIPE, &action, nullptr) != 0)
        TraceArret(QStringLiteral("Err: SIGPIPE not ignored: ") +
                   QString::fromLocal8Bit(std::strerror(errno)));
}

ArretSurSignaux::ArretSurSignaux() {
    if (::pipe2(tube_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        TraceArret(QStringLiteral("Err: Stop signals not handled: no pipe: ") +
                   QString::fromLocal8Bit(std::strerror(errno)));
        tube_ = {-1, -1};
        return;
    }
    SignauxRecus = 0;
    TubeEcriture = tube_[1];
    notificateur_ = std::make_unique<QSocketNotifier>(tube_[0], QSocketNotifier::Read);
    connect(notificateur_.get(), &QSocketNotifier::activated, this, [this] { LitSignaux(); });
    for (size_t i = 0; i < SignauxArret.size(); ++i) {
        // A signal the program was started without (nohup for SIGHUP) stays ignored, as asked.
        struct sigaction actuelle {};
        if (::sigaction(SignauxArret[i], nullptr, &actuelle) == 0 && actuelle.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = Gestionnaire;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        installes_[i] = ::sigaction(SignauxArret[i], &action, &anciens_[i]) == 0;
        if (!installes_[i])
            TraceArret(QStringLiteral("Err: Stop signal not handled: ") + NomSignal(SignauxArret[i]) +
                       QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
}

ArretSurSignaux::~ArretSurSignaux() {
    for (size_t i = 0; i < SignauxArret.size(); ++i)
        if (installes_[i]) ::sigaction(SignauxArret[i], &anciens_[i], nullptr);
    TubeEcriture = -1;
    notificateur_.reset();
    for (const int fd : tube_)
        if (fd >= 0) ::close(fd);
}

void ArretSurSignaux::LitSignaux() {
    unsigned char octets[16];
    for (;;) {
        const ssize_t lus = ::read(tube_[0], octets, sizeof octets);
        if (lus <= 0) return;
        for (ssize_t i = 0; i < lus; ++i)
            QuitterSurSignal(octets[i]);
    }
}
