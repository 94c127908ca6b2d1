// Read-only marks: CanRenderingPropBeModified through the chain of fathers, and the
// changes that the marks refuse or let through.
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelRmaModelFunctions.h"
#include "tests/model/ModelFixture.h"

#include <functional>

namespace {

// Doc > Mat > container > Top > knob ; Child (father knob) > leaf ; Sibling (in the container)
// > side ; Elsewhere (father Doc) > far
class ReadOnly : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Doc = Scene->AddDocument("Doc");
        Mat = Scene->AddMaterial(Doc, "Mat");
        Container = Mat->GetContainerObject();
        Top = Scene->AddShader(Container, "Top", "Cat", "VelRmaColor");
        Knob = Scene->AddParameter(Top, "knob", "VelRmaVoid");
        Child = Scene->AddShader(Knob, "Child", "Cat", "VelRmaVector");
        Leaf = Scene->AddParameter(Child, "leaf", "VelRmaScalar");
        Sibling = Scene->AddShader(Container, "Sibling", "Cat", "VelRmaColor");
        Side = Scene->AddParameter(Sibling, "side", "VelRmaScalar");
        Elsewhere = Scene->AddShader(Doc, "Elsewhere", "Cat", "VelRmaScalar");
        Far = Scene->AddParameter(Elsewhere, "far", "VelRmaScalar");
    }
    // The order here is the column order of MarkCase::Modifiable. The table test reads both with
    // the same index, so an object added here needs a new column in every row.
    std::vector<VelRmaModelObject*> Probes() const {
        return {Leaf, Knob, Side, Far, Child, Top, Mat};
    }

public:
    // Public because the lambdas in MarkCases are not members and reach these objects through a
    // ReadOnly&.
    VelRmaDocument* Doc = nullptr;
    VelRmaMaterial* Mat = nullptr;
    VelRmaShaderContainer* Container = nullptr;
    VelRmaShaderObject* Top = nullptr;
    VelRmaParameterObject* Knob = nullptr;
    VelRmaShaderObject* Child = nullptr;
    VelRmaParameterObject* Leaf = nullptr;
    VelRmaShaderObject* Sibling = nullptr;
    VelRmaParameterObject* Side = nullptr;
    VelRmaShaderObject* Elsewhere = nullptr;
    VelRmaParameterObject* Far = nullptr;
};

struct MarkCase {
    const char* Label;
    // A function and not a pointer, because the table is filled before any fixture exists and
    // SetUp builds new objects for each test. A null result means that nothing is marked.
    std::function<VelRmaModelObject*(ReadOnly&)> Marked;
    // Whether each of Probes() (Leaf, Knob, Side, Far, Child, Top, Mat) may be modified.
    std::vector<int> Modifiable;
};

#define OBJECT(name) [](ReadOnly& t) -> VelRmaModelObject* { return t.name; }

// To check a row, walk up from each probe and look for the marked object. With Knob marked, Leaf
// (by way of Child), Child and Knob itself give 0. Top and Mat lie above the mark, and Side and
// Far sit on other branches, so they give 1.
const MarkCase MarkCases[] = {
    {"Nothing", [](ReadOnly&) -> VelRmaModelObject* { return nullptr; }, {1, 1, 1, 1, 1, 1, 1}},
    {"Document", OBJECT(Doc), {0, 0, 0, 0, 0, 0, 0}},
    {"Material", OBJECT(Mat), {0, 0, 0, 1, 0, 0, 0}},
    {"Container", OBJECT(Container), {0, 0, 0, 1, 0, 0, 1}},
    {"TopShader", OBJECT(Top), {0, 0, 1, 1, 0, 0, 1}},
    {"ParameterOwningAShader", OBJECT(Knob), {0, 0, 1, 1, 0, 1, 1}},
    {"OwnedShader", OBJECT(Child), {0, 1, 1, 1, 0, 1, 1}},
    {"LeafParameter", OBJECT(Leaf), {0, 1, 1, 1, 1, 1, 1}},
};

} // namespace

TEST_F(ReadOnly, AMarkForbidsChangesBelowItInTheTree) {
    for (const MarkCase& row : MarkCases) {
        SCOPED_TRACE(row.Label);
        VelRmaModelObject* marked = row.Marked(*this);
        if (marked) {
            ASSERT_TRUE(Scene->SetReadOnly(marked, true));
        }
        const std::vector<VelRmaModelObject*> probes = Probes();
        for (std::size_t i = 0; i < probes.size(); ++i) {
            SCOPED_TRACE(probes[i]->GetObjectName().Str());
            // Compared with exactly 0 or 1, while the checks after unmarking accept any non-zero
            // answer.
            EXPECT_EQ(row.Modifiable[i], CanRenderingPropBeModified(probes[i]));
        }
        if (marked) {
            // All rows share one scene, so a mark left behind would spoil the next ones: with Doc
            // still marked, every probe would go on giving 0.
            ASSERT_TRUE(Scene->SetReadOnly(marked, false));
        }
        // One call on the marked object has to free everything below it, so no descendant may keep
        // a mark of its own.
        for (VelRmaModelObject* probe : probes)
            EXPECT_NE(0, CanRenderingPropBeModified(probe));
    }
}

TEST_F(ReadOnly, MarkedParameterRefusesValuesAndConnections) {
    // Connected before the refused calls, so that they have something to leave alone. Without a
    // connection, the refused null call could not be told from one that disconnected.
    ASSERT_EQ(S_OK, Scene->Connect(Leaf, Sibling));
    ASSERT_TRUE(Scene->SetReadOnly(VelIRmaParameter_var(Leaf), true));
    VelIRmaParameter_var leaf(Leaf);
    const float value = 3.0f;
    EXPECT_EQ(E_FAIL, leaf->SetValue(&value));
    // Leaf was never given a value and reads 0, so a 3 here would mean that the refused call had
    // written after all.
    EXPECT_EQ(0.0f, Leaf->GetScalar());
    EXPECT_EQ(E_FAIL, leaf->SetConnectedShader(VelIRmaShader_var(Elsewhere)));
    // Passing null asks for a disconnection, which counts as a change and is refused like a new
    // connection.
    EXPECT_EQ(E_FAIL, leaf->SetConnectedShader(nullptr));
    EXPECT_EQ(Sibling, Leaf->GetConnectedShaderObject());
    // Reading still works.
    float read = -1.0f;
    // The variable starts at -1, so reading 0 back proves that GetValue wrote to it.
    EXPECT_EQ(S_OK, leaf->GetValue(&read));
    EXPECT_EQ(0.0f, read);

    // Scene set-up ignores the mark.
    EXPECT_TRUE(Leaf->SetScalar(4.0f));
    EXPECT_EQ(4.0f, Leaf->GetScalar());
    EXPECT_EQ(S_OK, Scene->Connect(Leaf, nullptr));
    EXPECT_EQ(nullptr, Leaf->GetConnectedShaderObject());

    // Parameters elsewhere are not affected, and unmarking lifts the refusal.
    EXPECT_EQ(S_OK, VelIRmaParameter_var(Far)->SetValue(&value));
    ASSERT_TRUE(Scene->SetReadOnly(Leaf, false));
    // The same value that was refused above now replaces the 4 that was set past the mark.
    EXPECT_EQ(S_OK, leaf->SetValue(&value));
    EXPECT_EQ(3.0f, Leaf->GetScalar());
}

TEST_F(ReadOnly, OnlyModelObjectsOfTheSceneCanBeMarked) {
    VelRmaScene otherScene;
    VelRmaDocument* foreign = otherScene.AddDocument("Foreign");
    // No scene owns this object, so the test gives up its reference itself at the end.
    auto* stranger = new TestObject("VelRmaShader");
    EXPECT_FALSE(Scene->SetReadOnly(nullptr, true));
    EXPECT_FALSE(Scene->SetReadOnly(stranger, true));
    EXPECT_FALSE(Scene->SetReadOnly(foreign, true));
    // The refused call must not have set the mark before finding out that the document belongs to
    // another scene.
    EXPECT_FALSE(foreign->IsReadOnly());
    // Objects of no model are never read-only.
    EXPECT_NE(0, CanRenderingPropBeModified(nullptr));
    EXPECT_NE(0, CanRenderingPropBeModified(stranger));
    stranger->Release();
}
