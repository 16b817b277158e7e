#include "foundation/journal_record_manager.h"

#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "platform/recordmanager/journal_rm.h"

namespace {

class JournalRMProgramme final : public JournalRM {
public:
    void Ecrit(const QString& ligne) override {
        TraceLog(-1, -1, -1, QStringLiteral("Err: ") + TexteEchappe(ligne), true, true);
    }
    // The program's tick count, which its tests control.
    int64_t Tick() override { return GetTickCount64(); }
};

} // namespace

void InstalleJournalRecordManager() {
    static JournalRMProgramme journal;
    InstalleJournalRM(&journal);
}
