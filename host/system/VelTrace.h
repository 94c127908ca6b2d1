// VelTrace: a named trace channel of the system library.
//
// A trace has a name, a maximum level and an on/off switch. TraPrint writes a text to the
// trace's sink only while the trace is active and the text's level is at most the maximum
// level; the text is written exactly as given, so callers end their lines themselves.
#pragma once

#include "host/HostExport.h"

#include <ostream>
#include <string>

class VEL_HOST_API VelTrace {
public:
    /// A trace named `name` (a null pointer gives the empty name) that prints the levels
    /// 0..`maxLevel` while active. The sink is std::clog until SetSink changes it.
    VelTrace(const char* name, int maxLevel = 5, bool active = true);

    const std::string& GetName() const { return Name; }
    int GetMaxLevel() const { return MaxLevel; }

    bool IsActive() const { return Active; }
    void SetActive(bool active) { Active = active; }

    /// Writes `text` unchanged (no prefix, no newline added) to the sink and flushes it, when
    /// the trace is active and `level` <= the maximum level. Does nothing otherwise, nor for a
    /// null `text` or a null sink.
    void TraPrint(int level, const char* text);

    /// Directs the output to `sink`, which must outlive the trace or be replaced before it
    /// dies; a null sink discards everything.
    void SetSink(std::ostream* sink) { Sink = sink; }
    std::ostream* GetSink() const { return Sink; }

private:
    std::string Name;
    int MaxLevel;
    bool Active;
    std::ostream* Sink;
};
