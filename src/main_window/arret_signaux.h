#pragma once
// The program's end on the signals Linux stops a program with: SIGTERM (a service stop, a shutdown),
// SIGINT (Ctrl+C in a terminal) and SIGHUP (the session's end). Each runs the same end as "Quitter"
// answered "Oui", without the question, on the main thread: the handler only writes the signal's number
// into a pipe that the event loop watches. A second signal while that end is under way ends the process
// at once, as the signal's default would have.

#include <QObject>
#include <array>
#include <csignal>
#include <memory>

class QSocketNotifier;

// The signals that end the program in order.
inline constexpr std::array<int, 3> SignauxArret{SIGTERM, SIGINT, SIGHUP};

class ArretSurSignaux final : public QObject {
public:
    // Installs the handlers; a pipe or handler that cannot be set up is logged and the signal keeps its
    // default. A signal found ignored (a program started by nohup) stays ignored.
    ArretSurSignaux();
    // Puts back the handlers found at construction.
    ~ArretSurSignaux() override;
    ArretSurSignaux(const ArretSurSignaux&) = delete;
    ArretSurSignaux& operator=(const ArretSurSignaux&) = delete;

private:
    // On the main thread: every signal number waiting in the pipe, in order.
    void LitSignaux();

    std::array<int, 2> tube_{-1, -1};
    std::unique_ptr<QSocketNotifier> notificateur_;
    std::array<struct sigaction, SignauxArret.size()> anciens_{};
    std::array<bool, SignauxArret.size()> installes_{};
};

// A write to a pipe or socket whose reader is gone fails with EPIPE instead of ending the program: such
// a write costs the device or link that made it (an ALSA PCM feeding a program's pipe, a closed TCP
// peer), never the whole run. Called first thing in the program, for every thread of it.
void IgnoreTubesRompus();

// The signal's name as the log writes it ("SIGTERM"), or its number.
QString NomSignal(int numero);
