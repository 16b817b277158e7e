/*
 * Turns the record manager's messages into program log lines: the text is escaped, and errors also
 * get a prefix and the incident flag.
 */
#include "foundation/journal_record_manager.h"

#include "foundation/log_lignes.h"
#include "platform/recordmanager/journal_rm.h"

namespace {

class JournalRMProgramme final : public JournalRM {
public:
    void Ecrit(const QString& ligne) override {
        TraceLog(-1, -1, -1, QStringLiteral("Err: ") + TexteEchappe(ligne), true, true);
    }
    void Informe(const QString& ligne) override { TraceLog(-1, -1, -1, TexteEchappe(ligne), false, true); }
};

} // namespace

void InstalleJournalRecordManager() {
    // Static, since the address handed over must stay valid after the return.
    static JournalRMProgramme journal;
    InstalleJournalRM(&journal);
}
