/*
 * Writes texts that pass the switch and level test, flushing each so none waits in the stream's
 * buffer.
 */
#include "host/system/VelTrace.h"

#include <iostream>

VelTrace::VelTrace(const char* name, int maxLevel, bool active)
    : Name(name ? name : ""), MaxLevel(maxLevel), Active(active), Sink(&std::clog) {}

void VelTrace::TraPrint(int level, const char* text) {
    if (!Active || level > MaxLevel || !text || !Sink)
        return;
    *Sink << text;
    Sink->flush();
}
