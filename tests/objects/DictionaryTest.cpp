/*
 * Exercises the process-wide component dictionary, which maps a pair of late type and interface to
 * the factory of an adapter. A VelFillDictionary object adds an entry when constructed and
 * withdraws it when destroyed, so the tests open and close scopes to change what is registered.
 * Lookups are made with Find, or through QueryInterface on an object, which starts from the
 * object's metaclass. The factories here return null, so QueryInterface reports E_OUTOFMEMORY when
 * it reached an entry and E_NOINTERFACE when none applied; the tests read the outcome from that
 * difference.
 */
#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelMetaClass.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

IUnknown* NullFactory(VelBaseUnknown*, VelBaseUnknown*) {
    return nullptr;
}
IUnknown* OtherNullFactory(VelBaseUnknown*, VelBaseUnknown*) {
    return nullptr;
}

// The identifier is derived from "Tests/" and the name, so asking again with the same name gives
// the same GUID.
VelMetaClass* Interface(const char* name) {
    return VelRetrieveInterfaceMetaObject(VelGuidFromName(std::string("Tests/") + name), name,
                                          VelBaseUnknown::MetaObject(), "Tests");
}

// The late type passed here becomes the first half of the dictionary key; the entry takes it from
// this metaclass, as VelFillDictionary is not given it separately.
VelMetaClass* Extension(const char* name, const char* lateType) {
    return fct_RetrieveMetaObject(name, TypeOfClass_CodeExtension, VelBaseUnknown::MetaObject(),
                                  lateType, "Tests", 8);
}

class Dictionary : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        // Errors collect in the shared dictionary, and tests compare their exact number, so what
        // earlier tests left must go first.
        VelComponentDictionary::Get().ClearErrors();
    }
    VelComponentDictionary& Entries() { return VelComponentDictionary::Get(); }
};

} // namespace

TEST_F(Dictionary, EntryExistsExactlyAsLongAsItsRegistration) {
    VelMetaClass* iface = Interface("IDictLife");
    EXPECT_EQ(nullptr, Entries().Find("DictLifeThing", iface->GetClassId()));
    {
        // Lives until the closing brace, where its destruction withdraws the entry that the last
        // Find then misses.
        VelFillDictionary registration(Extension("DictLifeExtension", "DictLifeThing"), iface,
                                       &NullFactory, nullptr, 1);
        const VelDictionaryEntry* entry = Entries().Find("DictLifeThing", iface->GetClassId());
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ("DictLifeThing", entry->LateType);
        EXPECT_EQ("IDictLife", entry->InterfaceName);
        EXPECT_EQ("DictLifeExtension", entry->ClassName);
        EXPECT_EQ(&NullFactory, entry->Factory);
        EXPECT_EQ("", entry->ModulePath);
        EXPECT_EQ(nullptr, Entries().Find("DictLifeOther", iface->GetClassId()));
    }
    EXPECT_EQ(nullptr, Entries().Find("DictLifeThing", iface->GetClassId()));
    EXPECT_TRUE(Entries().Errors().empty());
}

TEST_F(Dictionary, SecondRegistrationOfAPairIsRefusedAndNamesBoth) {
    VelMetaClass* iface = Interface("IDictDup");
    VelFillDictionary first(Extension("DictDupFirst", "DictDupThing"), iface, &NullFactory, nullptr,
                            1);
    // Same late type and interface as the first, but another class and factory. The pair alone is
    // the key, so this one is refused.
    VelFillDictionary second(Extension("DictDupSecond", "DictDupThing"), iface, &OtherNullFactory,
                             nullptr, 1);
    ASSERT_EQ(1u, Entries().Errors().size());
    const std::string& error = Entries().Errors()[0];
    EXPECT_NE(std::string::npos, error.find("(DictDupThing, IDictDup)")) << error;
    EXPECT_NE(std::string::npos, error.find("DictDupFirst")) << error;
    EXPECT_NE(std::string::npos, error.find("DictDupSecond")) << error;
    EXPECT_EQ(&NullFactory, Entries().Find("DictDupThing", iface->GetClassId())->Factory);
}

TEST_F(Dictionary, RegistrationWithoutFactoryOrMetaclassIsRefused) {
    VelMetaClass* iface = Interface("IDictBroken");
    VelFillDictionary noFactory(Extension("DictNoFactory", "DictBrokenThing"), iface, nullptr,
                                nullptr, 1);
    // Each refusal adds one error: one for the missing factory, one for the missing interface
    // metaclass, two in all.
    VelFillDictionary noInterface(Extension("DictNoInterface", "DictBrokenThing"), nullptr,
                                  &NullFactory, nullptr, 1);
    EXPECT_EQ(2u, Entries().Errors().size());
    EXPECT_EQ(nullptr, Entries().Find("DictBrokenThing", iface->GetClassId()));
}

TEST_F(Dictionary, QueryFindsTheEntryOfTheLateTypeOrOfABase) {
    VelMetaClass* iface = Interface("IDictQuery");
    VelFillDictionary registration(Extension("DictQueryExtension", "DictQueryThing"), iface,
                                   &NullFactory, nullptr, 1);
    struct Case {
        const char* lateType;
        HRESULT expected;
    } cases[] = {
        // The entry's factory gives no adapter: found, but nothing to hand out.
        {"DictQueryThing", E_OUTOFMEMORY},
        {"DictQueryUnrelated", E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        auto* object = new TestObject(c.lateType);
        // A non-null preset shows that a failing QueryInterface sets the output to null.
        void* found = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.expected, object->QueryInterface(iface->GetClassId(), &found)) << c.lateType;
        EXPECT_EQ(nullptr, found);
        object->Release();
    }

    // An object whose own class has no late type inherits the extensions of its base's.
    VelMetaClass* base =
        fct_RetrieveMetaObject("DictQueryBase", TypeOfClass_Implementation,
                               VelBaseUnknown::MetaObject(), "DictQueryThing", "Tests", 8);
    // VelNullLateType gives this class no late type of its own, so the search has to go on to base
    // and its DictQueryThing.
    VelMetaClass* derived = fct_RetrieveMetaObject("DictQueryDerived", TypeOfClass_Implementation,
                                                   base, VelNullLateType, "Tests", 8);
    class Derived : public VelBaseUnknown {
    public:
        explicit Derived(VelMetaClass* meta) : Meta(meta) {}
        VelMetaClass* GetMetaObject() const override { return Meta; }
        VelMetaClass* Meta;
    };
    auto* object = new Derived(derived);
    void* found = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, object->QueryInterface(iface->GetClassId(), &found));
    object->Release();
}

TEST_F(Dictionary, ConditionDecidesWhetherAnEntryApplies) {
    VelMetaClass* iface = Interface("IDictCondition");
    // A condition returning 0 rules the entry out for the object, so the result is E_NOINTERFACE
    // although the pair is registered.
    VelFillDictionary registration(
        Extension("DictConditionExtension", "DictConditionThing"), iface, &NullFactory,
        [](VelBaseUnknown*) { return 0; }, 1);
    auto* object = new TestObject("DictConditionThing");
    void* found = nullptr;
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(iface->GetClassId(), &found));
    object->Release();
}

TEST_F(Dictionary, AnswersFollowRegistrationsAndConditionsPerObject) {
    VelMetaClass* iface = Interface("IDictFollow");
    auto* object = new TestObject("DictFollowThing");
    auto ask = [iface](VelBaseUnknown* asked) {
        void* found = nullptr;
        return asked->QueryInterface(iface->GetClassId(), &found);
    };
    // Asked twice each time: a kept answer must be the one a fresh search gives.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(E_NOINTERFACE, ask(object));
        EXPECT_EQ(E_NOINTERFACE, ask(object));
        {
            // The entry's factory gives no adapter: found, but nothing to hand out.
            VelFillDictionary registration(Extension("DictFollowExtension", "DictFollowThing"),
                                           iface, &NullFactory, nullptr, 1);
            EXPECT_EQ(E_OUTOFMEMORY, ask(object));
            EXPECT_EQ(E_OUTOFMEMORY, ask(object));
        }
        // The registration has ended, so an answer kept from inside the scope would be out of
        // date. The second round repeats this with a newly made entry.
        EXPECT_EQ(E_NOINTERFACE, ask(object));
    }

    // A condition answers for each object of the late type, every time it is asked.
    static VelBaseUnknown* accepted = nullptr;
    auto* other = new TestObject("DictFollowThing");
    accepted = other;
    {
        VelFillDictionary registration(
            Extension("DictFollowConditional", "DictFollowThing"), iface, &NullFactory,
            [](VelBaseUnknown* asked) { return asked == accepted ? 1 : 0; }, 1);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(E_NOINTERFACE, ask(object));
            EXPECT_EQ(E_OUTOFMEMORY, ask(other));
        }
        // Changes the condition's answer without touching any registration: the results swap, so
        // the outcome for an object cannot be kept once a condition is involved.
        accepted = object;
        EXPECT_EQ(E_OUTOFMEMORY, ask(object));
        EXPECT_EQ(E_NOINTERFACE, ask(other));
    }
    // Cleared before the releases, so the static holds no pointer to an object that may be gone.
    accepted = nullptr;
    object->Release();
    other->Release();
}
