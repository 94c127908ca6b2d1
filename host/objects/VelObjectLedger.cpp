#include "host/objects/VelObjectLedger.h"

#include "host/objects/VelBaseUnknown.h"

#include <set>

namespace {
// The live objects in no particular order. Each object knows its slot, so entering and leaving
// are constant work that touches only the object and the end of the table.
struct Ledger {
    std::vector<const VelBaseUnknown*> Live;
};

// The slot of an object taken off the ledger for good (Forget).
constexpr std::size_t ForgottenSlot = static_cast<std::size_t>(-1);

// Never destroyed: objects of other libraries may be destroyed after this one's statics.
Ledger& TheLedger() {
    static Ledger* ledger = new Ledger;
    return *ledger;
}
} // namespace

void VelObjectLedger::Enter(const VelBaseUnknown* object) {
    Ledger& ledger = TheLedger();
    const_cast<VelBaseUnknown*>(object)->LedgerSlot = ledger.Live.size();
    ledger.Live.push_back(object);
}

void VelObjectLedger::Leave(const VelBaseUnknown* object) {
    const std::size_t slot = object->LedgerSlot;
    if (slot == ForgottenSlot)
        return;
    Ledger& ledger = TheLedger();
    const VelBaseUnknown* last = ledger.Live.back();
    ledger.Live[slot] = last;
    const_cast<VelBaseUnknown*>(last)->LedgerSlot = slot;
    ledger.Live.pop_back();
    const_cast<VelBaseUnknown*>(object)->LedgerSlot = ForgottenSlot;
}

void VelObjectLedger::Forget(const VelBaseUnknown* object) {
    if (object)
        Leave(object);
}

std::size_t VelObjectLedger::LiveCount() {
    return TheLedger().Live.size();
}

std::map<std::string, int> VelObjectLedger::LiveByClass() {
    std::map<std::string, int> counts;
    for (const VelBaseUnknown* object : TheLedger().Live)
        ++counts[object->IsA()];
    return counts;
}

std::vector<VelBaseUnknown*> VelObjectLedger::LiveObjectsOf(const std::string& className) {
    std::vector<VelBaseUnknown*> objects;
    for (const VelBaseUnknown* object : TheLedger().Live)
        if (className == object->IsA())
            objects.push_back(const_cast<VelBaseUnknown*>(object));
    return objects;
}

std::string VelObjectLedger::Difference(const std::map<std::string, int>& before,
                                        const std::map<std::string, int>& after) {
    std::set<std::string> names;
    for (const auto& entry : before)
        names.insert(entry.first);
    for (const auto& entry : after)
        names.insert(entry.first);
    std::string text;
    for (const std::string& name : names) {
        auto b = before.find(name);
        auto a = after.find(name);
        const int countBefore = b == before.end() ? 0 : b->second;
        const int countAfter = a == after.end() ? 0 : a->second;
        if (countBefore != countAfter)
            text += name + ": " + std::to_string(countBefore) + " -> " +
                    std::to_string(countAfter) + "\n";
    }
    return text;
}
