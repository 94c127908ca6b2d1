// The ledger of live objects: every VelBaseUnknown enters it when constructed and leaves it when
// destroyed. Tests read it to check that nothing they created is still alive.
//
// Class names are read when the ledger is asked (IsA() of each live object), so an object is
// always counted under its most derived class.
#pragma once

#include "host/HostExport.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class VelBaseUnknown;

class VEL_HOST_API VelObjectLedger {
public:
    /// The number of live objects.
    static std::size_t LiveCount();
    /// The live objects counted per class name.
    static std::map<std::string, int> LiveByClass();
    /// The live objects whose class name (IsA()) is `className`, in no particular order.
    static std::vector<VelBaseUnknown*> LiveObjectsOf(const std::string& className);
    /// The classes whose count differs between two readings, as "Class: before -> after" lines,
    /// one per class; empty when they are equal.
    static std::string Difference(const std::map<std::string, int>& before,
                                  const std::map<std::string, int>& after);

    /// Takes an object off the ledger for good: the object modeler does so with the records it
    /// keeps for the life of the process.
    static void Forget(const VelBaseUnknown* object);

    // Called by VelBaseUnknown's constructor and destructor.
    static void Enter(const VelBaseUnknown* object);
    static void Leave(const VelBaseUnknown* object);
};
