/*
 * Tests the base object that components and extensions are built on, together with the handles and
 * lists that hold references to it. The cases cover reference counting, interface queries, binding
 * several objects into one component, the dispatch answers, injected allocation faults, the ledger
 * of live objects and the memory the objects live in. Counts are checked after each step, and
 * objects are released by hand because a created object starts with one reference owned by its
 * creator.
 */
#include "host/objects/VelAllocationFaults.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/objects/VelObjectLists.h"
#include "host/objects/VelObjectMemory.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using BaseUnknown = LedgerTest;

TEST_F(BaseUnknown, ObjectIsBornWithOneReferenceAndDiesAtZero) {
    auto* object = new TestObject("VelTestThing");
    EXPECT_EQ(1, object->GetRefCount());
    EXPECT_EQ(1u, VelObjectLedger::LiveObjectsOf("TestObject_VelTestThing").size());
    // AddRef and Release answer the count after the change, so the object dies on the call that
    // answers 0.
    EXPECT_EQ(2u, object->AddRef());
    EXPECT_EQ(1u, object->Release());
    EXPECT_EQ(0u, object->Release());
    EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("TestObject_VelTestThing").empty());
}

TEST_F(BaseUnknown, QueryInterfaceAnswersTheComponentIdentity) {
    auto* object = new TestObject("VelTestThing");
    // The three identifiers lead to the same pointer, which makes it usable as the identity of the
    // component.
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, IID_VelBaseUnknown}) {
        void* found = nullptr;
        EXPECT_EQ(S_OK, object->QueryInterface(iid, &found));
        EXPECT_EQ(static_cast<VelBaseUnknown*>(object), found);
        // Gives back the reference taken by the successful query.
        object->Release();
    }
    // Starts from a non-null value to show that a failing query overwrites it with null.
    void* found = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(VelGuidFromName("Tests/Nothing"), &found));
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(E_POINTER, object->QueryInterface(IID_VelBaseUnknown, nullptr));
    EXPECT_EQ(nullptr, object->QueryInterface("NoSuchInterface"));
    EXPECT_EQ(1, object->GetRefCount());
    object->Release();
}

// SetImpl binds the part to the primary object, after which both count as one component. Another
// object of the same type stays outside it.
TEST_F(BaseUnknown, BoundObjectsShareTheComponent) {
    auto* primary = new TestObject("VelTestThing");
    auto* part = new TestObject("VelTestPart");
    auto* stranger = new TestObject("VelTestThing");
    part->SetImpl(primary);

    EXPECT_EQ(primary, part->GetImpl(0));
    EXPECT_EQ(primary, part->GetImpl(1));
    EXPECT_EQ(primary, primary->GetImpl(0));
    // GetImpl(0) on an unbound object answers the object itself, while GetImpl(1) answers null.
    // The bound part answers the primary for both arguments.
    EXPECT_EQ(nullptr, primary->GetImpl(1));
    EXPECT_TRUE(part->IsEqual(primary));
    EXPECT_FALSE(part->IsEqual(stranger));
    EXPECT_FALSE(part->IsEqual(nullptr));

    // A query on a part is answered by the primary object.
    void* found = nullptr;
    EXPECT_EQ(S_OK, part->QueryInterface(IID_VelBaseUnknown, &found));
    EXPECT_EQ(static_cast<VelBaseUnknown*>(primary), found);
    // The query on the part returned the primary, so the reference is released there.
    primary->Release();

    EXPECT_FALSE(part->IsNull());
    // The state belongs to the component, so a change made through the part also shows on the
    // primary.
    part->ChangeComponentState(ComponentState_Detached);
    EXPECT_TRUE(primary->IsNull());
    EXPECT_TRUE(part->IsNull());
    EXPECT_FALSE(stranger->IsNull());

    part->Release();
    primary->Release();
    stranger->Release();
}

TEST_F(BaseUnknown, DispatchCallsAnswerThatThereIsNoTypeInformation) {
    auto* object = new TestObject("VelTestThing");
    unsigned int count = 7;
    EXPECT_EQ(S_OK, object->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(E_POINTER, object->GetTypeInfoCount(nullptr));
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(DISP_E_BADINDEX, object->GetTypeInfo(0, 0, &info));
    EXPECT_EQ(nullptr, info);
    // Two names are requested, and each slot must be overwritten with DISPID_UNKNOWN even though
    // the call fails.
    long ids[2] = {5, 5};
    EXPECT_EQ(DISP_E_UNKNOWNNAME, object->GetIDsOfNames(IID_IUnknown, nullptr, 2, 0, ids));
    EXPECT_EQ(DISPID_UNKNOWN, ids[0]);
    EXPECT_EQ(DISPID_UNKNOWN, ids[1]);
    DISPPARAMS parameters;
    VARIANT result;
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              object->Invoke(1, IID_IUnknown, 0, 0, &parameters, &result, nullptr, nullptr));
    object->Release();
}

TEST_F(BaseUnknown, InjectedAllocationFaultSkipsTheObject) {
    // Lets one allocation succeed and fails the next. The fault fires once, so the third object is
    // created normally.
    VelAllocationFaults::FailAfter(1);
    auto* first = new TestObject("VelTestThing");
    auto* second = new TestObject("VelTestThing");
    auto* third = new TestObject("VelTestThing");
    EXPECT_NE(nullptr, first);
    // The new expression yields null instead of throwing, and the constructor is not run.
    EXPECT_EQ(nullptr, second);
    EXPECT_NE(nullptr, third);
    first->Release();
    third->Release();
    VelAllocationFaults::Clear();
}

using Handles = LedgerTest;

TEST_F(Handles, HandleHoldsOneReferenceUntilItDies) {
    auto* object = new TestObject("VelTestThing");
    {
        VelBaseUnknown_var handle(object);
        ASSERT_TRUE(handle);
        // One reference belongs to the creator and one to the handle.
        EXPECT_EQ(2, object->GetRefCount());
        VelBaseUnknown_var copy = handle;
        EXPECT_EQ(3, object->GetRefCount());
        // Moving transfers the reference, so the count stays at 3 and the source handle ends up
        // empty.
        VelBaseUnknown_var moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(3, object->GetRefCount());
        // Assigning null drops the reference the handle held.
        moved = nullptr;
        EXPECT_EQ(2, object->GetRefCount());
        EXPECT_EQ(object, handle->GetImpl(0));
    }
    EXPECT_EQ(1, object->GetRefCount());
    object->Release();
}

// Going through an empty handle raises an error that names the handle's class, instead of
// dereferencing null.
TEST_F(Handles, CallThroughAnEmptyHandleRaisesTheNullHandleError) {
    VelBaseUnknown_var empty(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(!empty);
    try {
        empty->AddRef();
        FAIL() << "no error raised";
    } catch (const VelNullHandleError& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("VelBaseUnknown"));
    }
}

TEST_F(Handles, ListOfHandlesHoldsReferencesAndIsOneBased) {
    auto* a = new TestObject("VelTestThing");
    auto* b = new TestObject("VelTestThing");
    {
        VelListValVelBaseUnknown_var list;
        // The temporary handle drops its reference at the end of the statement, so only the
        // creator's and the list's remain, which gives the count of 2 checked below.
        list.Append(VelBaseUnknown_var(a));
        list.Append(VelBaseUnknown_var(b));
        EXPECT_EQ(2, list.Size());
        EXPECT_EQ(a, list[1].Get());
        EXPECT_EQ(b, list[2].Get());
        EXPECT_EQ(2, a->GetRefCount());
        // Valid positions run from 1 to Size(), so 0 and 3 are both out of range for two elements.
        EXPECT_THROW(list[0], VelListIndexError);
        EXPECT_THROW(list[3], VelListIndexError);
        list.RemovePosition(1);
        EXPECT_EQ(1, a->GetRefCount());
        // Removing position 1 moved b from 2 to 1. Locate answers that one-based position, and 1 +
        // 1 is 2.
        EXPECT_EQ(2, list.Locate(VelBaseUnknown_var(b)) + 1);
    }
    EXPECT_EQ(1, b->GetRefCount());
    a->Release();
    b->Release();
}

// The ledger keeps every live object under its class whatever the order in which objects die,
// and an object taken off it (Forget) is not counted again, nor does its death disturb others.
TEST_F(BaseUnknown, LedgerCountsLiveObjectsWhateverTheOrderOfDeaths) {
    // Each order must name the indices 0 to 5 exactly once, since every entry releases its object
    // and the loop has no other release for them.
    const struct {
        const char* Label;
        std::vector<int> Deaths; // indices of the objects below, in order of destruction
    } orders[] = {
        {"newest first", {5, 4, 3, 2, 1, 0}},
        {"oldest first", {0, 1, 2, 3, 4, 5}},
        {"from the middle out", {2, 3, 1, 4, 0, 5}},
        {"alternating", {0, 5, 1, 4, 2, 3}},
    };
    for (const auto& order : orders) {
        std::vector<TestObject*> objects;
        for (int i = 0; i < 6; ++i)
            objects.push_back(new TestObject(i % 2 ? "VelTestOdd" : "VelTestEven"));
        auto* forgotten = new TestObject("VelTestForgotten");
        VelObjectLedger::Forget(forgotten);
        EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("TestObject_VelTestForgotten").empty());
        // Indices 0, 2 and 4 are the even class and 1, 3 and 5 the odd one. In the alternating
        // order, the deaths of 0 and 5 leave two of each.
        int even = 3, odd = 3;
        for (int index : order.Deaths) {
            (index % 2 ? odd : even) -= 1;
            objects[static_cast<std::size_t>(index)]->Release();
            // The forgotten object dies partway through, while the ledger still changes, to show
            // that its death leaves the other counts alone.
            if (index == 2)
                forgotten->Release();
            const auto live = VelObjectLedger::LiveByClass();
            // A class may be missing from the map once it has no live objects, which counts as 0.
            auto count = [&live](const char* name) {
                const auto found = live.find(name);
                return found == live.end() ? 0 : found->second;
            };
            EXPECT_EQ(even, count("TestObject_VelTestEven")) << order.Label;
            EXPECT_EQ(odd, count("TestObject_VelTestOdd")) << order.Label;
            EXPECT_EQ(0, count("TestObject_VelTestForgotten")) << order.Label;
            EXPECT_EQ(static_cast<std::size_t>(odd),
                      VelObjectLedger::LiveObjectsOf("TestObject_VelTestOdd").size())
                << order.Label;
        }
    }
}

namespace {
// An object whose size is chosen by the test, filled with a pattern that must survive its
// neighbours.
template <std::size_t Bytes> class SizedObject : public VelBaseUnknown {
public:
    explicit SizedObject(unsigned char mark) {
        for (unsigned char& byte : Payload)
            byte = mark;
    }
    // Any byte that differs from the mark means that something else wrote into this object's
    // memory.
    bool Intact(unsigned char mark) const {
        for (unsigned char byte : Payload)
            if (byte != mark)
                return false;
        return true;
    }

private:
    unsigned char Payload[Bytes];
};

// Makes objects of several sizes (the last one larger than the pooled sizes), answers them in
// creation order.
std::vector<VelBaseUnknown*> MakeMixed(int rounds) {
    std::vector<VelBaseUnknown*> made;
    for (int round = 0; round < rounds; ++round) {
        // The conversion keeps the low eight bits, so marks repeat after 256 rounds. The 200
        // rounds used below give each round its own mark.
        const auto mark = static_cast<unsigned char>(round);
        made.push_back(new SizedObject<8>(mark));
        made.push_back(new SizedObject<100>(mark));
        made.push_back(new SizedObject<300>(mark));
        made.push_back(new SizedObject<5000>(mark));
    }
    return made;
}

// The cast is unchecked: Bytes must be the size the object was created with, or the loop would
// read the wrong range.
template <std::size_t Bytes> bool IntactAs(VelBaseUnknown* object, unsigned char mark) {
    return static_cast<SizedObject<Bytes>*>(object)->Intact(mark);
}
} // namespace

TEST_F(BaseUnknown, ObjectsOfEverySizeKeepTheirOwnMemoryAndAPanelReusesTheLastOnesAddresses) {
    std::vector<VelBaseUnknown*> first = MakeMixed(200);
    // Runs after all objects exist, so damage done by a later neighbour is seen as well. MakeMixed
    // adds four objects per round: index 401 is from round 401 / 4 = 100, so its mark is 100, and
    // 401 % 4 = 1 selects the 100-byte size.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(first[i]) % 16) << i;
        const auto mark = static_cast<unsigned char>(i / 4);
        const bool intact = i % 4 == 0   ? IntactAs<8>(first[i], mark)
                            : i % 4 == 1 ? IntactAs<100>(first[i], mark)
                            : i % 4 == 2 ? IntactAs<300>(first[i], mark)
                                         : IntactAs<5000>(first[i], mark);
        EXPECT_TRUE(intact) << i;
    }
    // Destroyed newest first, as a widget tree is; the same objects made again take the same
    // places, in the same order (the large ones excepted: they are the global allocator's).
    for (auto object = first.rbegin(); object != first.rend(); ++object)
        (*object)->Release();
    std::vector<VelBaseUnknown*> second = MakeMixed(200);
    // Without pooling the addresses are not predictable, so only the contents are checked. With
    // it, the memory released last is handed out first: first[0] dies last, and second[0] must
    // take its place.
    if (VelObjectMemory::Pooled()) {
        for (std::size_t i = 0; i < second.size(); ++i) {
            // Remainder 3 is the 5000-byte object, which does not come from the pool.
            if (i % 4 != 3) {
                EXPECT_EQ(first[i], second[i]) << i;
            }
        }
    }
    for (VelBaseUnknown* object : second)
        object->Release();
}
