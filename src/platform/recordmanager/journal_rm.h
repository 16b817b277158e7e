#pragma once
// Where the record manager's own messages go: a file refused when opened, a damaged record passed
// over by a walk. The program sends them to its log; until it does, they go to standard error.

#include <QString>

class JournalRM {
public:
    virtual ~JournalRM() = default;
    virtual void Ecrit(const QString& ligne);
};

// Null puts the standard-error journal back.
void InstalleJournalRM(JournalRM* journal);
JournalRM& JournalDuRM();
// Whether a journal other than standard error's is installed (the start-up census reads it).
bool JournalRMInstalle();
