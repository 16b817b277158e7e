#pragma once
// Where the engine's own messages go (failed opens, underruns, device trouble). The application wires
// it to the program's log; the engine calls it on the thread that owns the engine only, never from the
// audio callback.

#include <QString>

namespace audioengine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, const QString& text) = 0;
};

// Drops everything: the default when the engine is given no sink.
class SilentLogSink final : public LogSink {
public:
    void write(LogLevel, const QString&) override {}
};

} // namespace audioengine
