#include "host/objects/VelObjectLedger.h"

#include "host/objects/VelBaseUnknown.h"

#include <set>
#include <unordered_set>

namespace {
struct Ledger {
    std::unordered_set<const VelBaseUnknown*> Live;
    std::unordered_set<const VelBaseUnknown*> Forgotten;
};

// Never destroyed: objects of other libraries may be destroyed after this one's statics.
Ledger& TheLedger() {
    static Ledger* ledger = new Ledger;
    return *ledger;
}
} // namespace

void VelObjectLedger::Enter(const VelBaseUnknown* object) {
    TheLedger().Live.insert(object);
}

void VelObjectLedger::Leave(const VelBaseUnknown* object) {
    Ledger& ledger = TheLedger();
    ledger.Live.erase(object);
    ledger.Forgotten.erase(object);
}

void VelObjectLedger::Forget(const VelBaseUnknown* object) {
    Ledger& ledger = TheLedger();
    if (ledger.Live.erase(object))
        ledger.Forgotten.insert(object);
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
