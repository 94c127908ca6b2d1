/*
 * Checks the metaclass records that describe classes at run time, and the identifiers made from
 * names. fct_RetrieveMetaObject creates a record on the first request for a name and gives the
 * same one back later, so each test uses class names of its own. The records are linked through
 * their bases, which is the path IsAKindOf follows, and conflicting definitions are put in a
 * process-wide error list rather than raised.
 */
#include "host/objects/GUID.h"
#include "host/objects/VelMetaClass.h"

#include <gtest/gtest.h>

TEST(MetaClass, RetrievingAClassTwiceGivesTheSameMetaclass) {
    VelMetaClass* base = fct_RetrieveMetaObject("MetaTestBase", TypeOfClass_Implementation, nullptr,
                                                VelNullLateType, "Tests", 8);
    VelMetaClass* first = fct_RetrieveMetaObject("MetaTestDerived", TypeOfClass_CodeExtension, base,
                                                 "MetaTestThing", "Tests", 16);
    VelMetaClass* again = fct_RetrieveMetaObject("MetaTestDerived", TypeOfClass_CodeExtension, base,
                                                 "MetaTestThing", "Tests", 16);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, VelFindMetaObject("MetaTestDerived"));
    EXPECT_STREQ("MetaTestDerived", first->GetName());
    EXPECT_EQ(TypeOfClass_CodeExtension, first->GetTypeOfClass());
    EXPECT_EQ(base, first->GetBase());
    EXPECT_STREQ("MetaTestThing", first->GetLateType());
    EXPECT_STREQ("Tests", first->GetFramework());
    EXPECT_EQ(16u, first->GetSize());
    // The class identifier comes from framework and name joined by a slash, here
    // "Tests/MetaTestDerived".
    EXPECT_EQ(VelGuidFromName("Tests/MetaTestDerived"), first->GetClassId());
    EXPECT_NE(base->GetClassId(), first->GetClassId());
}

TEST(MetaClass, IsAKindOfWalksTheMetaclassChainOnly) {
    VelMetaClass* root = fct_RetrieveMetaObject("KindRoot", TypeOfClass_Implementation, nullptr,
                                                VelNullLateType, "Tests", 0);
    VelMetaClass* middle = fct_RetrieveMetaObject("KindMiddle", TypeOfClass_Implementation, root,
                                                  VelNullLateType, "Tests", 0);
    VelMetaClass* leaf = fct_RetrieveMetaObject("KindLeaf", TypeOfClass_Implementation, middle,
                                                VelNullLateType, "Tests", 0);
    // The walk goes from a class to its bases and compares names: leaf is a KindRoot, root is not
    // a KindLeaf. A null name matches nothing and gives 0.
    struct Case {
        const VelMetaClass* meta;
        const char* name;
        int expected;
    } cases[] = {
        {leaf, "KindLeaf", 1},   {leaf, "KindMiddle", 1},    {leaf, "KindRoot", 1},
        {root, "KindLeaf", 0},   {leaf, "KindUnrelated", 0}, {leaf, nullptr, 0},
        {middle, "KindRoot", 1}, {middle, "KindLeaf", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.meta->IsAKindOf(c.name))
            << c.meta->GetName() << " IsAKindOf " << (c.name ? c.name : "(null)");
}

TEST(MetaClass, ConflictingRedefinitionKeepsTheFirstAndIsReported) {
    // The list outlives a test, so it is emptied for the exact count below.
    VelClearObjectModelerErrors();
    VelMetaClass* first = fct_RetrieveMetaObject("ConflictClass", TypeOfClass_Implementation,
                                                 nullptr, VelNullLateType, "Tests", 4);
    // Type and late type both differ from the first definition. The caller still gets the first
    // record, and the conflict is found in the error list.
    VelMetaClass* second = fct_RetrieveMetaObject("ConflictClass", TypeOfClass_CodeExtension,
                                                  nullptr, "Other", "Tests", 4);
    EXPECT_EQ(first, second);
    EXPECT_EQ(TypeOfClass_Implementation, second->GetTypeOfClass());
    ASSERT_EQ(1u, VelObjectModelerErrors().size());
    EXPECT_NE(std::string::npos, VelObjectModelerErrors()[0].find("ConflictClass"));
    // The error was provoked, so it is not left for later tests to count.
    VelClearObjectModelerErrors();
}

TEST(MetaClass, AdapterMetaclassIsNamedAfterItsInterface) {
    const IID iid = VelGuidFromName("Tests/IAdapterTest");
    VelMetaClass* interfaceMeta =
        VelRetrieveInterfaceMetaObject(iid, "IAdapterTest", nullptr, "Tests");
    VelMetaClass* extension = fct_RetrieveMetaObject(
        "AdapterTestExtension", TypeOfClass_CodeExtension, nullptr, "AdapterThing", "Tests", 0);
    // Built directly from its parts, not retrieved by name. Name and identifier are the arguments;
    // the late type is not passed and comes from the extension, here AdapterThing.
    VelMetaClass adapter(iid, "IAdapterTest", interfaceMeta, extension, TypeOfClass_TieAdapter);
    EXPECT_STREQ("IAdapterTest", adapter.GetName());
    EXPECT_EQ(TypeOfClass_TieAdapter, adapter.GetTypeOfClass());
    EXPECT_EQ(iid, adapter.GetClassId());
    EXPECT_EQ(extension, adapter.GetImplementation());
    EXPECT_STREQ("AdapterThing", adapter.GetLateType());
    EXPECT_EQ(1, adapter.IsAKindOf("IAdapterTest"));
    EXPECT_EQ(TypeOfClass_Interface, interfaceMeta->GetTypeOfClass());
}

TEST(Guid, NameBasedIdentifiersAreStableAndDistinct) {
    EXPECT_EQ(VelGuidFromName("a/b"), VelGuidFromName("a/b"));
    EXPECT_NE(VelGuidFromName("a/b"), VelGuidFromName("a/c"));
    // The same letters in another order, so the order counts too.
    EXPECT_NE(VelGuidFromName("ab"), VelGuidFromName("ba"));
    const std::string text = VelGuidToString(VelGuidFromName("a/b"));
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(38u, text.size());
    EXPECT_EQ('{', text.front());
    EXPECT_EQ('}', text.back());
}
