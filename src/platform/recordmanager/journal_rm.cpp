/*
 * Hands callers one current journal, held unowned, so it must outlive its installation.
 */
#include "platform/recordmanager/journal_rm.h"

#include <QtGlobal>

namespace {
JournalRM parDefaut;
JournalRM* installe = &parDefaut;
} // namespace

void JournalRM::Ecrit(const QString& ligne) {
    qWarning("%s", qUtf8Printable(ligne));
}

void InstalleJournalRM(JournalRM* journal) {
    // Never left null, so JournalDuRM can dereference it unchecked.
    installe = journal ? journal : &parDefaut;
}

JournalRM& JournalDuRM() {
    return *installe;
}

bool JournalRMInstalle() {
    return installe != &parDefaut;
}
