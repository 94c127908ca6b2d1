// The module-wide trace pointer. It is null when the module is loaded and every constructor of
// the module sets it to null again; when it is set and its trace is active, destructors and
// callbacks print their texts at level 5.
#pragma once

#include "host/system/VelTrace.h"

extern VelTrace* VelRmaTracePointer;

/// Prints `text` at level 5 when the trace pointer is set and active.
void VelRmaTracePrint(const char* text);

/// What every constructor of the module does with the trace pointer.
inline void VelRmaResetTrace() {
    VelRmaTracePointer = nullptr;
}

#define VELRMA_TRACE_DESTRUCTOR_START(Class)                                                       \
    VelRmaTracePrint("(" #Class "::~" #Class ") Destructor\n")
#define VELRMA_TRACE_DESTRUCTOR_DONE(Class) VelRmaTracePrint("(" #Class "::~" #Class ") Done\n")
