#pragma once
// Waits for a condition another thread makes true (a device's render thread, a worker). The bound is
// only a safety net: a test's result never depends on how long it took.

#include <QDeadlineTimer>
#include <QThread>
#include <functional>

inline bool AttendFil(const std::function<bool()>& condition) {
    QDeadlineTimer limite(30000);
    while (!condition()) {
        if (limite.hasExpired()) return false;
        QThread::usleep(100);
    }
    return true;
}
