#pragma once
// Where the record manager's own messages go: a file refused when opened, a damaged record passed
// over by a walk, a catalogue server away or refusing the login. The program sends them to its log;
// until it does, they go to standard error.

#include <QString>

class JournalRM {
public:
    virtual ~JournalRM() = default;
    // A fault: the program's log writes it as an error and adds it to the incidents.
    virtual void Ecrit(const QString& ligne);
    // News that is no fault (a server that answers again): a plain line of the log. A journal that
    // keeps only the faults gets it there.
    virtual void Informe(const QString& ligne) { Ecrit(ligne); }
};

// Null puts the standard-error journal back.
void InstalleJournalRM(JournalRM* journal);
JournalRM& JournalDuRM();
// Whether a journal other than standard error's is installed (the start-up census reads it).
bool JournalRMInstalle();
