/*
 * Two process-wide counters, set together and used up one allocation at a time, decide which
 * allocations fail.
 */
#include "host/objects/VelAllocationFaults.h"

namespace {
int SuccessesLeft = 0;
int FailuresLeft = 0;
} // namespace

void VelAllocationFaults::FailAfter(int successes, int failures) {
    SuccessesLeft = successes < 0 ? 0 : successes;
    FailuresLeft = failures < 0 ? 0 : failures;
}

void VelAllocationFaults::Clear() {
    SuccessesLeft = 0;
    FailuresLeft = 0;
}

bool VelAllocationFaults::ShouldFail() {
    if (FailuresLeft == 0)
        return false;
    // After FailAfter(2, 1) successive calls answer false, false, true, then false again.
    if (SuccessesLeft > 0) {
        --SuccessesLeft;
        return false;
    }
    --FailuresLeft;
    return true;
}
