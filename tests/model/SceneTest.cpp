// The scene as a builder: refused calls, where shaders live, enumeration and look-up, and calls
// that run out of memory half-way.
#include "host/objects/VelAllocationFaults.h"
#include "tests/model/ModelFixture.h"

#include <functional>
#include <string>

namespace {

class SceneBuilder : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Doc = Scene->AddDocument("Doc");
        Mat = Scene->AddMaterial(Doc, "Mat");
        Shader = Scene->AddShader(Mat->GetContainerObject(), "Shader", "Cat", "VelRmaColor");
        Knob = Scene->AddParameter(Shader, "knob", "VelRmaVoid");
    }

public:
    // Public because the lambdas in the tables of calls are not members and reach these through a
    // SceneBuilder&.
    VelRmaDocument* Doc = nullptr;
    VelRmaMaterial* Mat = nullptr;
    VelRmaShaderObject* Shader = nullptr;
    VelRmaParameterObject* Knob = nullptr;
};

} // namespace

TEST_F(SceneBuilder, RefusedCallsMakeNothing) {
    VelRmaScene otherScene;
    // The foreign objects and the second document are made before the ledger snapshot below, so
    // they cannot show up as a difference.
    VelRmaDocument* foreignDoc = otherScene.AddDocument("Foreign");
    VelRmaShaderObject* foreignShader = otherScene.AddShader(foreignDoc, "F", "Cat", "");
    VelRmaDocument* secondDoc = Scene->AddDocument("Second");
    struct Refusal {
        const char* Label;
        // The calls return different pointer types. All of them convert to void*, which is enough
        // here because only null matters.
        std::function<void*(SceneBuilder&)> Call;
    };
    // The table is local because some lambdas capture the foreign objects and the second document
    // by reference. In the row with the conflicting document, Knob already lives in Doc, so naming
    // secondDoc contradicts its father.
    const Refusal refusals[] = {
        {"MaterialWithoutDocument",
         [](SceneBuilder& t) { return t.Scene->AddMaterial(nullptr, "M"); }},
        {"MaterialOfForeignDocument",
         [&](SceneBuilder& t) { return t.Scene->AddMaterial(foreignDoc, "M"); }},
        {"ShaderOwnedByAShader",
         [](SceneBuilder& t) { return t.Scene->AddShader(t.Shader, "S", "Cat", ""); }},
        {"ShaderOwnedByForeignObject",
         [&](SceneBuilder& t) { return t.Scene->AddShader(foreignDoc, "S", "Cat", ""); }},
        {"ShaderInForeignDocument",
         [&](SceneBuilder& t) { return t.Scene->AddShader(nullptr, "S", "Cat", "", foreignDoc); }},
        {"ShaderWithConflictingDocument",
         [&](SceneBuilder& t) { return t.Scene->AddShader(t.Knob, "S", "Cat", "", secondDoc); }},
        {"ParameterOfNoShader",
         [](SceneBuilder& t) { return t.Scene->AddParameter(nullptr, "p", "VelRmaScalar"); }},
        {"ParameterOfForeignShader",
         [&](SceneBuilder& t) {
             return t.Scene->AddParameter(foreignShader, "p", "VelRmaScalar");
         }},
        {"ParameterOfUnknownType",
         [](SceneBuilder& t) { return t.Scene->AddParameter(t.Shader, "p", "Scalar"); }},
        {"ShaderOfUnknownType",
         [](SceneBuilder& t) { return t.Scene->AddShaderOfType("Marble", t.Doc); }},
    };
    const auto before = VelObjectLedger::LiveByClass();
    for (const Refusal& row : refusals) {
        SCOPED_TRACE(row.Label);
        EXPECT_EQ(nullptr, row.Call(*this));
        // A null result alone would not reveal an object that was made and then forgotten.
        // Comparing the live objects of each class before and after does.
        EXPECT_EQ("", VelObjectLedger::Difference(before, VelObjectLedger::LiveByClass()));
    }
    // The counts are those of SetUp: one shader, one parameter, one material. They show that no
    // refused call left an entry in the lists of the scene or of the shader.
    EXPECT_EQ(1u, Scene->GetShaders().size());
    EXPECT_EQ(1u, Scene->GetParameters().size());
    EXPECT_EQ(1u, Scene->GetMaterials().size());
    EXPECT_EQ(1u, Shader->GetParameterObjects().size());
}

TEST_F(SceneBuilder, ShadersLiveInTheDocumentOfTheirFather) {
    VelRmaDocument* second = Scene->AddDocument("Second");
    VelRmaShaderObject* byParameter = Scene->AddShader(Knob, "ByParameter", "Cat", "");
    // Naming the document in which the father already lives is accepted; only a different one is a
    // conflict.
    VelRmaShaderObject* sameDocument = Scene->AddShader(Knob, "Same", "Cat", "", Doc);
    VelRmaShaderObject* explicitDocument = Scene->AddShader(nullptr, "Explicit", "Cat", "", second);
    // With neither father nor document the shader is still made, and it lives in no document.
    VelRmaShaderObject* nowhere = Scene->AddShader(nullptr, "Nowhere", "Cat", "");
    // The parameter inherits the missing document of its shader. That makes it a father with no
    // document to conflict with, as the next call needs.
    VelRmaParameterObject* port = Scene->AddParameter(nowhere, "p", "VelRmaVoid");
    VelRmaShaderObject* underNowhere = Scene->AddShader(port, "UnderNowhere", "Cat", "", second);
    EXPECT_EQ(Doc, byParameter->GetDocumentObject());
    EXPECT_EQ(Doc, sameDocument->GetDocumentObject());
    EXPECT_EQ(second, explicitDocument->GetDocumentObject());
    EXPECT_EQ(nullptr, nowhere->GetDocumentObject());
    // A father that lives in no document lets the document argument decide.
    ASSERT_NE(nullptr, underNowhere);
    EXPECT_EQ(second, underNowhere->GetDocumentObject());
    EXPECT_EQ(port, underNowhere->GetFatherObject());
    // Parameters live where their shader lives.
    EXPECT_EQ(Doc, Knob->GetDocumentObject());
}

TEST_F(SceneBuilder, EnumerationAndLookUpFollowCreationOrder) {
    VelRmaDocument* second = Scene->AddDocument("Second");
    VelRmaMaterial* other = Scene->AddMaterial(second, "Other");
    // Made between the shaders of the two materials, so that the expected lists can tell creation
    // order from an order grouped by document or material.
    VelRmaShaderObject* loose = Scene->AddShader(nullptr, "Loose", "Cat", "", second);
    // Shares its name with the shader from SetUp, so the look-ups below have two candidates.
    VelRmaShaderObject* twin = Scene->AddShader(other->GetContainerObject(), "Shader", "Cat", "");

    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ((std::vector<VelRmaDocument*>{Doc, second}), Scene->GetDocuments());
    EXPECT_EQ((std::vector<VelRmaMaterial*>{Mat, other}), Scene->GetMaterials());
    EXPECT_EQ((std::vector<VelRmaMaterial*>{other}), Scene->GetMaterials(second));
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{Shader, loose, twin}), Scene->GetShaders());
    // The filter drops Shader, which lives in Doc, and keeps the others in their order.
    EXPECT_EQ((std::vector<VelRmaShaderObject*>{loose, twin}), Scene->GetShaders(second));
    EXPECT_EQ((std::vector<VelRmaParameterObject*>{Knob}), Scene->GetParameters());

    EXPECT_EQ(second, Scene->FindDocument("Second"));
    EXPECT_EQ(nullptr, Scene->FindDocument("Third"));
    EXPECT_EQ(other, Scene->FindMaterial("Other"));
    // The material exists, but in the second document, so asking within Doc finds nothing.
    EXPECT_EQ(nullptr, Scene->FindMaterial("Other", Doc));
    // Without a document the earliest match wins, which is Shader. With the second document given,
    // the search passes over it and reaches the twin.
    EXPECT_EQ(Shader, Scene->FindShader("Shader"));
    EXPECT_EQ(twin, Scene->FindShader("Shader", second));
    EXPECT_EQ(Knob, Shader->FindParameter("knob"));
    // Names are compared with case: the parameter is called "knob".
    EXPECT_EQ(nullptr, Shader->FindParameter("Knob"));
    EXPECT_TRUE(Scene->Contains(Knob));
    EXPECT_FALSE(Scene->Contains(nullptr));
}

TEST_F(SceneBuilder, CallsThatRunOutOfMemoryLeaveTheSceneAsItWas) {
    // Three parameters give the creation several steps, so an allocation can also fail when the
    // shader is already partly built and has to be taken back.
    ASSERT_TRUE(Scene->GetShaderTypeLibrary().Add({"Wood",
                                                   "Wood",
                                                   "VelRmaColor",
                                                   "WoodCatalog",
                                                   {{"a", "VelRmaScalar", "", {}},
                                                    {"b", "VelRmaColor", "", {}},
                                                    {"c", "VelRmaVoid", "", {}}}}));
    struct Call {
        const char* Label;
        std::function<void*(SceneBuilder&)> Make;
    };
    const Call calls[] = {
        {"Document", [](SceneBuilder& t) { return t.Scene->AddDocument("D"); }},
        {"Material", [](SceneBuilder& t) { return t.Scene->AddMaterial(t.Doc, "M"); }},
        {"Shader", [](SceneBuilder& t) { return t.Scene->AddShader(t.Doc, "S", "Cat", ""); }},
        {"Parameter",
         [](SceneBuilder& t) { return t.Scene->AddParameter(t.Shader, "p", "VelRmaScalar"); }},
        {"ShaderOfType", [](SceneBuilder& t) { return t.Scene->AddShaderOfType("Wood", t.Doc); }},
    };
    for (const Call& call : calls) {
        // Fail the first allocation, then the second, ... until the call succeeds.
        for (int successes = 0;; ++successes) {
            // Names both the call and the round, since the same checks run once for every number
            // of allowed allocations.
            SCOPED_TRACE(std::string(call.Label) + " failing after " + std::to_string(successes) +
                         " allocations");
            // Taken anew in each round, because objects from calls that succeeded earlier stay in
            // the scene and must count on both sides.
            const auto before = VelObjectLedger::LiveByClass();
            const std::size_t shaders = Scene->GetShaders().size();
            // With 0 the first allocation fails, with 1 the second, and so on. Each round lets the
            // call get one step further before it has to undo its work.
            VelAllocationFaults::FailAfter(successes);
            void* made = call.Make(*this);
            // Switched off straight after the call, before anything else allocates. The checks
            // below build strings and containers of their own and must not meet the fault.
            VelAllocationFaults::Clear();
            // The call had all the memory it needed, so every earlier point of failure has been
            // tried. The object stays in the scene, and the next call starts from there.
            if (made)
                break;
            EXPECT_EQ("", VelObjectLedger::Difference(before, VelObjectLedger::LiveByClass()));
            EXPECT_EQ(shaders, Scene->GetShaders().size());
            // Stops a call that never succeeds from looping for ever. A call may fail with 0 to 9
            // allowed allocations; failing with 10 as well ends the test.
            ASSERT_LT(successes, 10);
        }
    }
    // The shader made at last has every parameter and a fresh display name.
    VelRmaShaderObject* wood = Scene->FindShader("Wood");
    // FindShader gives the earliest match, so a half-made shader left by a failed round would turn
    // up here in place of the finished one. The parameter count below would then give it away.
    ASSERT_NE(nullptr, wood);
    EXPECT_EQ(3u, wood->GetParameterObjects().size());
}
