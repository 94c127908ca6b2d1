// Allocation-failure injection for the object modeler's allocators.
//
// VelBaseUnknown::operator new and VelMetaClass::operator new return null when memory is short.
// Tests and robustness checks make that happen on purpose: after FailAfter(n, count), the next
// n allocations through those two allocators succeed and the `count` after them fail. Other
// allocations of the process are not affected.
#pragma once

#include "host/HostExport.h"

class VEL_HOST_API VelAllocationFaults {
public:
    static void FailAfter(int successes, int failures = 1);
    /// Stops injecting faults.
    static void Clear();
    /// Counts one allocation and says whether it is to fail. Called by the allocators.
    static bool ShouldFail();
};
