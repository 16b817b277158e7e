#include "platform/recordmanager/journal_rm.h"

#include <QtGlobal>
#include <chrono>

namespace {
JournalRM parDefaut;
JournalRM* installe = &parDefaut;
} // namespace

void JournalRM::Ecrit(const QString& ligne) {
    qWarning("%s", qUtf8Printable(ligne));
}

int64_t JournalRM::Tick() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void InstalleJournalRM(JournalRM* journal) {
    installe = journal ? journal : &parDefaut;
}

JournalRM& JournalDuRM() {
    return *installe;
}

bool JournalRMInstalle() {
    return installe != &parDefaut;
}
