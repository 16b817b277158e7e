#include "audio/journal_moteur.h"

#include "foundation/log_lignes.h"

namespace {

class JournalMoteur final : public audioengine::LogSink {
public:
    void write(audioengine::LogLevel, const QString& text) override {
        // The same place in the log as the card tools' own lines.
        TraceLog(-1, -1, -1, text, false, true);
    }
};

} // namespace

audioengine::LogSink& JournalMoteurStation() {
    static JournalMoteur journal;
    return journal;
}
