/*
 * Holds the shared trace pointer and prints only while it is active.
 */
#include "module/VelRmaTrace.h"

VelTrace* VelRmaTracePointer = nullptr;

void VelRmaTracePrint(const char* text) {
    if (VelRmaTracePointer && VelRmaTracePointer->IsActive())
        VelRmaTracePointer->TraPrint(5, text);
}
