#pragma once
// The log lines that one outside sender's messages cause: the receiver's line, the interpreter's, the
// errors its commands meet. A peer stuck in a loop (thousands of datagrams a second) must not fill the
// disk, yet a peer sending at a station's pace must lose none of its lines.
//
// While a message of a sender is handled, a PorteeExpediteur names that sender. Every line logged
// meanwhile counts against the sender's second: its first LignesParSecondeExpediteur lines (and no more
// than OctetsParSecondeExpediteur bytes) are written as always; the rest of that second is only counted,
// by kind. A sender that keeps at it second after second also draws on an allowance of
// ReserveOctetsExpediteur that grows back by OctetsSoutenusExpediteur a second, so that a peer stuck in a
// loop writes under 1 MB of log in any minute. Once the second is over, one line says how many were left
// out and of which kinds: with the sender's next line, or at the log's next tick when the sender has
// stopped. What a yield lets run in the middle of the handling (the heartbeat, the operator's clicks) is
// nobody's and is never counted. The program's own entry traces (the log option "DebugLog") while it
// carries out a sender's message are not the sender's lines: they are written whole while the sender's
// lines are, and left out with them (counted as "Debug") once the sender's second is over its bound.
//
// The bound is on what a sender makes the program write without a command carried out: every line of a
// message that the program obeys is written. Past the bound, the lines of a message (named by its text,
// from its receipt to its interpretation) are held back, the newest LignesRetenuesExpediteur a sender; once
// the message turns out to be a command carried out (CommandeExpediteurExecutee), they are written in
// their order (its own, and those of the oldest receipt held back of its text) and the rest of its
// lines as they come; held back for a second and not claimed, they are
// left out and counted like the others. A command's lines still draw on the sender's second and
// allowance, and past CommandesParSecondeExpediteur commands in a second (a peer in a loop) the
// commands' lines are bound as the others are.

#include <QString>
#include <cstdint>

// A sender's lines written in one second before the rest of it is counted instead.
constexpr int LignesParSecondeExpediteur = 200;
// ... and their bytes, whatever the lines' lengths.
constexpr int64_t OctetsParSecondeExpediteur = 24 * 1024;
// The sender's allowance over the seconds: its bytes at most, and how fast it grows back. Any minute
// then holds at most 96 + 60 x 12 KiB of a sender's lines, with one summary line a second.
constexpr int64_t ReserveOctetsExpediteur = 96 * 1024;
constexpr int64_t OctetsSoutenusExpediteur = 12 * 1024;
// Commands of a sender carried out in one second whose lines are all written: five times a station's
// pace (one command each 200 ms).
constexpr int CommandesParSecondeExpediteur = 25;
// Lines of a sender's messages held back past the bound until a command is carried out.
constexpr int LignesRetenuesExpediteur = 2 * LignesParSecondeExpediteur;

// A line made by TraceLog, as it would be written.
struct LigneRetenue {
    QString ligne;
    bool peutEcrire = true;
};

// Names the sender ("address" or "address:port"; the address is the sender) of the lines logged while
// the object lives. Scopes nest: the innermost names the sender. An empty sender names nobody.
class PorteeExpediteur {
public:
    // message: the text of the message handled (empty: none), which ties its receipt's lines to its
    // interpretation's.
    explicit PorteeExpediteur(const QString& expediteur, const QString& message = {});
    ~PorteeExpediteur();
    PorteeExpediteur(const PorteeExpediteur&) = delete;
    PorteeExpediteur& operator=(const PorteeExpediteur&) = delete;

    // A yield's events are nobody's: no sender is named while the object lives.
    struct Suspension {
        Suspension();
        ~Suspension();
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

    private:
        const PorteeExpediteur* avant_;
    };

private:
    QString adresse_;
    QString message_;
    uint64_t numero_;
    mutable bool obei_ = false; // a command of the message was carried out
    const PorteeExpediteur* englobante_;
    friend bool AdmetLigneExpediteur(const QString&, bool, bool, const LigneRetenue&);
    friend void CommandeExpediteurExecutee();
};

// TraceLog's question for each line: false when the line is left out (counted against the sender named
// now). Always true while no sender is named. An entry trace (trace) is never counted against the
// sender: it goes with the sender's lines.
bool AdmetLigneExpediteur(const QString& texte, bool versIncidents, bool trace = false,
                          const LigneRetenue& faite = {});

// The message handled now is a command the program carries out: its lines held back are written, and
// its further lines are not bounded.
void CommandeExpediteurExecutee();

// The summary lines of the senders whose second is over; the log's tick calls it.
void ResumeExpediteurs();

// The kind a line is counted under in a summary: its leading words up to the first value ("UDP:
// Receipt: <Do:", "Err:6", "UDP: Cart no free").
QString GenreLigneLog(const QString& texte);

// No sender followed, none named: as at start.
void RemetExpediteursAZero();
