#pragma once
// Where the record manager's own messages go: a file refused when opened, a damaged record passed
// over by a walk, a catalogue server away or refusing the login. The program sends them to its log;
// until it does, they go to standard error.

#include <QString>
#include <cstdint>

class JournalRM {
public:
    virtual ~JournalRM() = default;
    virtual void Ecrit(const QString& ligne);
    // Milliseconds of the clock that spaces the messages said again and again (a login the server
    // refuses at every call): the program's tick count, which its tests control; a steady clock here.
    virtual int64_t Tick();
};

// Null puts the standard-error journal back.
void InstalleJournalRM(JournalRM* journal);
JournalRM& JournalDuRM();
// Whether a journal other than standard error's is installed (the start-up census reads it).
bool JournalRMInstalle();
