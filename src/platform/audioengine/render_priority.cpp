#include "platform/audioengine/render_priority.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>

namespace audioengine {

namespace {
// Above the desktop's ordinary threads, below what a sound server's own threads usually take.
constexpr int kFifoPriority = 70;
} // namespace

int raiseRenderThreadPriority() {
    int policy = SCHED_OTHER;
    sched_param current{};
    if (pthread_getschedparam(pthread_self(), &policy, &current) == 0 &&
        (policy == SCHED_FIFO || policy == SCHED_RR))
        return 0;
    sched_param wanted{};
    wanted.sched_priority =
        std::clamp(kFifoPriority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &wanted);
}

} // namespace audioengine
