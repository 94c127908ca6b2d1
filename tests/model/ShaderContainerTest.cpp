// Materials and their shader containers through VelIRmaShaderSupport and VelIRmaShaderContainer.
#include "host/model/VelIRmaShader.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "tests/model/ModelFixture.h"

#include <utility>

namespace {

class Containers : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Doc = Scene->AddDocument("Doc");
        Mat = Scene->AddMaterial(Doc, "Mat");
        Container = Mat->GetContainerObject();
        First = Scene->AddShader(Container, "First", "Cat", "VelRmaColor");
    }

    // Reads the list through the interface, as a client would, and returns plain pointers that can
    // be compared with a vector. It uses EXPECT_EQ because the ASSERT macros work only in
    // functions that return void.
    std::vector<VelBaseUnknown*> Shaders() {
        VelListPtrVelBaseUnknown* shaders = nullptr;
        EXPECT_EQ(S_OK, VelIRmaShaderContainer_var(Container)->GetShaders(shaders));
        return TakeEntries(shaders);
    }
    // Goes through the interface and accepts null, which becomes an empty handle; the refusal
    // table relies on that.
    HRESULT Add(VelRmaShaderObject* shader) {
        return VelIRmaShaderContainer_var(Container)->AddShader(VelIRmaShader_var(shader));
    }

    VelRmaDocument* Doc = nullptr;
    VelRmaMaterial* Mat = nullptr;
    VelRmaShaderContainer* Container = nullptr;
    VelRmaShaderObject* First = nullptr;
};

} // namespace

TEST_F(Containers, SupportGivesItsOneContainerWithAReference) {
    const long count = Container->GetRefCount();
    VelBaseUnknown* container = nullptr;
    ASSERT_EQ(S_OK, VelIRmaShaderSupport_var(Mat)->GetShaderContainer(container));
    EXPECT_EQ(Unknown(Container), container);
    // Exactly one reference more than before: the caller receives its own and has to release it,
    // which the next line does.
    EXPECT_EQ(count + 1, Container->GetRefCount());
    container->Release();
    EXPECT_EQ(Mat, Container->GetMaterialObject());
}

TEST_F(Containers, AddedShadersAreListedInOrderAndGetTheContainerAsFather) {
    // Lives in Doc but has no father, unlike the next shader, whose father is the document. The
    // two show both ways in which AddShader treats the father.
    VelRmaShaderObject* orphan = Scene->AddShader(nullptr, "Orphan", "Cat", "", Doc);
    VelRmaShaderObject* owned = Scene->AddShader(Doc, "Owned", "Cat", "");
    const long orphanCount = orphan->GetRefCount();
    ASSERT_EQ(S_OK, Add(orphan));
    ASSERT_EQ(S_OK, Add(owned));
    // The container holds one reference to each shader added to it.
    EXPECT_EQ(orphanCount + 1, orphan->GetRefCount());
    EXPECT_EQ((std::vector<VelBaseUnknown*>{First, orphan, owned}), Shaders());
    // A shader without father takes the container; one with a father keeps it.
    EXPECT_EQ(Container, orphan->GetFatherObject());
    EXPECT_EQ(Doc, owned->GetFatherObject());
    EXPECT_EQ(Container, First->GetFatherObject());
    // Counted again after Shaders() has run: fetching the list and taking its entries must leave
    // no reference behind.
    EXPECT_EQ(orphanCount + 1, orphan->GetRefCount());
}

TEST_F(Containers, RefusedShadersChangeNothing) {
    VelRmaScene otherScene;
    VelRmaShaderObject* stranger = otherScene.AddShader(nullptr, "Stranger", "Cat", "");
    VelRmaDocument* otherDoc = Scene->AddDocument("OtherDoc");
    VelRmaShaderObject* elsewhere = Scene->AddShader(nullptr, "Elsewhere", "Cat", "", otherDoc);
    // Has neither father nor document. Like the shader of the other document it could take a new
    // father, so only the document can be the reason for its refusal.
    VelRmaShaderObject* homeless = Scene->AddShader(nullptr, "Homeless", "Cat", "");
    const std::pair<const char*, VelRmaShaderObject*> rows[] = {
        {"Null", nullptr},
        {"AlreadyAdded", First},
        {"OfAnotherScene", stranger},
        {"InAnotherDocument", elsewhere},
        {"InNoDocument", homeless},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        // Count and father are noted for each row just before the call, since the rows start out
        // differently: First already has the container as father, the others have none.
        const long count = row.second ? row.second->GetRefCount() : 0;
        VelRmaModelObject* father = row.second ? row.second->GetFatherObject() : nullptr;
        EXPECT_EQ(E_FAIL, Add(row.second));
        EXPECT_EQ((std::vector<VelBaseUnknown*>{First}), Shaders());
        if (row.second) {
            EXPECT_EQ(count, row.second->GetRefCount());
            // For the shaders without father this must still be null, so AddShader may not set the
            // father before all its checks have passed.
            EXPECT_EQ(father, row.second->GetFatherObject());
        }
    }
}

TEST_F(Containers, EveryMaterialHasItsOwnContainer) {
    VelRmaMaterial* second = Scene->AddMaterial(Doc, "Second");
    ASSERT_NE(nullptr, second);
    EXPECT_NE(Container, second->GetContainerObject());
    // The shader from SetUp belongs to the first material's container and must not appear in this
    // one.
    EXPECT_TRUE(second->GetContainerObject()->GetShaderObjects().empty());
    EXPECT_EQ(second, second->GetContainerObject()->GetFatherObject());
    EXPECT_EQ(Doc, second->GetContainerObject()->GetDocumentObject());
}
