/*
 * Runs a routine's next step, then sets its due time from the wait requested.
 */
#include "engine/core/Routine.h"

void Routine::resume(double now) {
    if (done()) return;
    promise_type& p = handle_.promise();
    p.pendingWait = 0.0f;
    handle_.resume();
    p.resumeAt = now + p.pendingWait;
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
}
