// Connections through VelIRmaParameter: the reference on the connected shader, the pointing
// records on it, refusals, and cycles that the scene tears down.
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"
#include "tests/model/ModelFixture.h"

namespace {

class Connections : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Doc = Scene->AddDocument("Doc");
        VelRmaShaderContainer* container = Scene->AddMaterial(Doc, "Mat")->GetContainerObject();
        Owner = Scene->AddShader(container, "Owner", "Cat", "VelRmaColor");
        Other = Scene->AddShader(container, "Other", "Cat", "VelRmaColor");
        Base = Scene->AddParameter(Owner, "base", "VelRmaColor", "Base");
        Tint = Scene->AddParameter(Other, "tint", "VelRmaColor", "Tint");
        Feed = Scene->AddShader(container, "Feed", "Cat", "VelRmaColor");
        Spare = Scene->AddShader(container, "Spare", "Cat", "VelRmaColor");
    }

    // The connected shader as GetConnectedShader gives it (its reference is given back).
    static VelBaseUnknown* ConnectedTo(VelRmaParameterObject* parameter) {
        VelBaseUnknown* shader = reinterpret_cast<VelBaseUnknown*>(1);
        EXPECT_EQ(S_OK, VelIRmaParameter_var(parameter)->GetConnectedShader(shader));
        if (shader)
            shader->Release();
        return shader;
    }
    static HRESULT ConnectThroughInterface(VelRmaParameterObject* parameter,
                                           VelRmaShaderObject* shader) {
        VelIRmaShader_var target(shader);
        return VelIRmaParameter_var(parameter)->SetConnectedShader(target);
    }

    VelRmaDocument* Doc = nullptr;
    VelRmaShaderObject* Owner = nullptr;
    VelRmaShaderObject* Other = nullptr;
    VelRmaParameterObject* Base = nullptr;
    VelRmaParameterObject* Tint = nullptr;
    VelRmaShaderObject* Feed = nullptr;
    VelRmaShaderObject* Spare = nullptr;
};

using Names = std::vector<std::string>;

// A shader that is no model object.
class ForeignShader : public VelIRmaShader {
public:
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        if (object && iid == IID_VelIRmaShader) {
            *object = static_cast<VelIRmaShader*>(this);
            AddRef();
            return S_OK;
        }
        return VelBaseUnknown::QueryInterface(iid, object);
    }
    HRESULT GetCatalogName(VelString& name) override {
        name = "Foreign";
        return S_OK;
    }
    HRESULT GetType(VelString& type) override {
        type = "";
        return S_OK;
    }
    HRESULT GetParameters(VelListPtrVelBaseUnknown*& parameters) override {
        parameters = new VelListPtrVelBaseUnknown;
        return S_OK;
    }
};

} // namespace

TEST_F(Connections, ConnectingHoldsTheShaderAndRecordsThePointingParameters) {
    const long feedCount = Feed->GetRefCount();
    const long baseCount = Base->GetRefCount();
    EXPECT_EQ(nullptr, ConnectedTo(Base));

    ASSERT_EQ(S_OK, ConnectThroughInterface(Tint, Feed));
    ASSERT_EQ(S_OK, ConnectThroughInterface(Base, Feed));
    EXPECT_EQ(Unknown(Feed), ConnectedTo(Base));
    EXPECT_EQ(Unknown(Feed), ConnectedTo(Tint));
    EXPECT_EQ(feedCount + 2, Feed->GetRefCount());
    // Records in connection order, each holding the parameter while it lives.
    EXPECT_EQ((Names{"Tint", "Base"}), PointingAliases(Feed));
    {
        VelListPtrVelSpecPointing records;
        VelISpecObject_var(Feed)->ListPointingSpecs(records);
        ASSERT_EQ(2, records.Size());
        EXPECT_EQ(Unknown(Base), records[2]->GetAccess());
        EXPECT_EQ(baseCount + 1, Base->GetRefCount());
        for (VelSpecPointing* record : records)
            delete record;
    }
    EXPECT_EQ(baseCount, Base->GetRefCount());

    // Connecting the connected shader again changes nothing.
    ASSERT_EQ(S_OK, ConnectThroughInterface(Tint, Feed));
    EXPECT_EQ((Names{"Tint", "Base"}), PointingAliases(Feed));
    EXPECT_EQ(feedCount + 2, Feed->GetRefCount());

    // Disconnecting drops the record and the reference; reconnecting appends at the end.
    ASSERT_EQ(S_OK, VelIRmaParameter_var(Tint)->SetConnectedShader(nullptr));
    EXPECT_EQ(nullptr, ConnectedTo(Tint));
    EXPECT_EQ((Names{"Base"}), PointingAliases(Feed));
    EXPECT_EQ(feedCount + 1, Feed->GetRefCount());
    ASSERT_EQ(S_OK, ConnectThroughInterface(Tint, Feed));
    EXPECT_EQ((Names{"Base", "Tint"}), PointingAliases(Feed));

    // Moving a connection moves its record.
    const long spareCount = Spare->GetRefCount();
    ASSERT_EQ(S_OK, ConnectThroughInterface(Base, Spare));
    EXPECT_EQ((Names{"Tint"}), PointingAliases(Feed));
    EXPECT_EQ((Names{"Base"}), PointingAliases(Spare));
    EXPECT_EQ(feedCount + 1, Feed->GetRefCount());
    EXPECT_EQ(spareCount + 1, Spare->GetRefCount());

    ASSERT_EQ(S_OK, VelIRmaParameter_var(Base)->SetConnectedShader(nullptr));
    ASSERT_EQ(S_OK, VelIRmaParameter_var(Tint)->SetConnectedShader(nullptr));
    EXPECT_EQ(feedCount, Feed->GetRefCount());
    EXPECT_EQ(spareCount, Spare->GetRefCount());
    EXPECT_TRUE(PointingAliases(Feed).empty());
    // Disconnecting what is not connected is no error.
    EXPECT_EQ(S_OK, VelIRmaParameter_var(Base)->SetConnectedShader(nullptr));
}

TEST_F(Connections, ShaderOfAnotherModelIsRefused) {
    VelRmaScene otherScene;
    VelRmaShaderObject* stranger = otherScene.AddShader(nullptr, "Stranger", "Cat", "VelRmaColor");
    auto* foreign = new ForeignShader;
    ASSERT_EQ(S_OK, ConnectThroughInterface(Base, Feed));
    const long feedCount = Feed->GetRefCount();
    const long strangerCount = stranger->GetRefCount();

    EXPECT_EQ(E_FAIL, ConnectThroughInterface(Base, stranger));
    EXPECT_EQ(E_FAIL, VelIRmaParameter_var(Base)->SetConnectedShader(foreign));
    EXPECT_EQ(E_FAIL, Scene->Connect(Base, stranger));
    EXPECT_EQ(E_FAIL, otherScene.Connect(Base, stranger));

    // No change: still connected as before.
    EXPECT_EQ(Unknown(Feed), ConnectedTo(Base));
    EXPECT_EQ(feedCount, Feed->GetRefCount());
    EXPECT_EQ(strangerCount, stranger->GetRefCount());
    EXPECT_EQ(1, foreign->GetRefCount());
    EXPECT_TRUE(PointingAliases(stranger).empty());
    foreign->Release();
}

// The builder sets up what a scene file says, cycles included (the readers refuse them); the
// scene still tears them down.
TEST_F(Connections, CyclesSetUpByTheBuilderAreTornDownWithTheScene) {
    // Owner.base -> Other, Other.tint -> Owner, and a shader feeding its own parameter.
    VelRmaParameterObject* loop = Scene->AddParameter(Feed, "loop", "VelRmaColor", "Loop");
    ASSERT_EQ(S_OK, ConnectThroughInterface(Base, Other));
    ASSERT_EQ(S_OK, Scene->Connect(Tint, Owner));
    ASSERT_EQ(S_OK, Scene->Connect(loop, Feed));
    EXPECT_EQ((Names{"Loop"}), PointingAliases(Feed));
    Scene.reset();
    EXPECT_EQ("", VelObjectLedger::Difference(Before, VelObjectLedger::LiveByClass()));
}

// Whoever asks, however stale its view of the model, the model closes no cycle: the connection
// is refused and nothing changes, in the model or in its history.
TEST_F(Connections, AConnectionThatWouldCloseACycleIsRefused) {
    VelRmaParameterObject* spareInput = Scene->AddParameter(Spare, "input", "VelRmaColor", "Input");
    VelRmaParameterObject* feedInput = Scene->AddParameter(Feed, "input", "VelRmaColor", "Input");
    // Owner.base -> Other -> (tint) Feed -> (input) Spare: a chain downwards.
    ASSERT_EQ(S_OK, ConnectThroughInterface(Base, Other));
    ASSERT_EQ(S_OK, ConnectThroughInterface(Tint, Feed));
    ASSERT_EQ(S_OK, ConnectThroughInterface(feedInput, Spare));
    const int steps = Scene->GetHistory().GetUndoCount();

    struct Case {
        const char* What;
        VelRmaParameterObject* Parameter;
        VelRmaShaderObject* Shader;
    };
    const Case refused[] = {
        {"a shader feeding its own parameter", feedInput, Feed},
        {"the end of the chain feeding its start", spareInput, Owner},
        {"one step back", Tint, Owner},
        {"the middle feeding the chain above it", spareInput, Other},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.What);
        VelBaseUnknown* before = ConnectedTo(c.Parameter);
        const long count = c.Shader->GetRefCount();
        EXPECT_EQ(E_FAIL, ConnectThroughInterface(c.Parameter, c.Shader));
        EXPECT_EQ(before, ConnectedTo(c.Parameter));
        EXPECT_EQ(count, c.Shader->GetRefCount());
    }
    EXPECT_EQ(steps, Scene->GetHistory().GetUndoCount());

    // Sharing downwards is no cycle: Owner.base may move to the shader at the end of the chain,
    // and connecting the shader already connected changes nothing.
    EXPECT_EQ(S_OK, ConnectThroughInterface(Tint, Feed));
    EXPECT_EQ(S_OK, ConnectThroughInterface(Base, Spare));
    EXPECT_EQ(Unknown(Spare), ConnectedTo(Base));
}

TEST_F(Connections, PointingRecordKeepsItsParameterAliveAfterTheScene) {
    ASSERT_EQ(S_OK, ConnectThroughInterface(Base, Feed));
    VelListPtrVelSpecPointing records;
    VelISpecObject_var(Feed)->ListPointingSpecs(records);
    ASSERT_EQ(1, records.Size());
    Scene.reset();
    VelIAlias_var alias(records[1]->GetAccess());
    ASSERT_TRUE(alias);
    EXPECT_EQ("Base", alias->GetAlias().Str());
    alias.Clear();
    delete records[1];
}

TEST_F(Connections, ParametersListHoldsOneReferencePerEntry) {
    VelRmaParameterObject* second = Scene->AddParameter(Owner, "second", "VelRmaScalar");
    const long baseCount = Base->GetRefCount();
    VelListPtrVelBaseUnknown* parameters = nullptr;
    ASSERT_EQ(S_OK, VelIRmaShader_var(Owner)->GetParameters(parameters));
    ASSERT_NE(nullptr, parameters);
    ASSERT_EQ(2, parameters->Size());
    EXPECT_EQ(Unknown(Base), (*parameters)[1]);
    EXPECT_EQ(Unknown(second), (*parameters)[2]);
    EXPECT_EQ(baseCount + 1, Base->GetRefCount());
    TakeEntries(parameters);
    EXPECT_EQ(baseCount, Base->GetRefCount());

    // A shader without parameters gives an empty list.
    VelListPtrVelBaseUnknown* none = nullptr;
    ASSERT_EQ(S_OK, VelIRmaShader_var(Feed)->GetParameters(none));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->Size());
    delete none;
}

namespace {

// Records keep the order in which their parameters began to point, whatever leaves in between
// (few or most of them, the first or the last) and when one moves to another shader and back.
TEST_F(Connections, PointingRecordsKeepTheirOrderThroughDisconnections) {
    std::vector<VelRmaParameterObject*> users;
    for (const char* name : {"u1", "u2", "u3", "u4", "u5", "u6"})
        users.push_back(Scene->AddParameter(Other, name, "VelRmaColor", name));
    for (VelRmaParameterObject* user : users)
        ASSERT_EQ(S_OK, ConnectThroughInterface(user, Feed));
    const struct {
        int User;               // 1-based index in users
        VelRmaShaderObject* To; // null: disconnect
        Names Expected;         // Feed's pointing aliases afterwards
    } steps[] = {
        {3, nullptr, {"u1", "u2", "u4", "u5", "u6"}},
        {1, nullptr, {"u2", "u4", "u5", "u6"}},
        {6, Spare, {"u2", "u4", "u5"}},
        {5, nullptr, {"u2", "u4"}},
        {6, Feed, {"u2", "u4", "u6"}},
        {1, Feed, {"u2", "u4", "u6", "u1"}},
        {4, nullptr, {"u2", "u6", "u1"}},
        {2, nullptr, {"u6", "u1"}},
        {3, Feed, {"u6", "u1", "u3"}},
    };
    for (const auto& step : steps) {
        VelRmaParameterObject* user = users[static_cast<std::size_t>(step.User - 1)];
        ASSERT_EQ(S_OK, ConnectThroughInterface(user, step.To));
        EXPECT_EQ(step.Expected, PointingAliases(Feed)) << "after u" << step.User;
    }
    EXPECT_EQ((Names{}), PointingAliases(Spare));
}

} // namespace
