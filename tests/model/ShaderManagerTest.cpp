// The shader manager: installation, the shader types that can feed a parameter type, shaders
// created from the library, and editors handed to the editor service.
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "host/model/VelRmaShaderManager.h"
#include "tests/model/ModelFixture.h"

#include <array>
#include <cstdint>

namespace {

class Manager : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        VelRmaShaderTypeLibrary& library = Scene->GetShaderTypeLibrary();
        // A failed assertion in SetUp keeps the test body from running, so the tests can count on
        // the full library. Wood has a parameter for each kind of value, and their order here is
        // the index order used when the created shader is checked.
        ASSERT_TRUE(library.Add(
            {"Wood",
             "Wood grain",
             "VelRmaColor",
             "WoodCatalog",
             {{"grain", "VelRmaColor", "Grain", VelRmaParameterValue::OfColor(0.5f, 0.25f, 0)},
              {"scale", "VelRmaScalar", "", VelRmaParameterValue::OfScalar(2.0f)},
              {"rings", "VelRmaInteger", "Rings", VelRmaParameterValue::OfInteger(12)},
              {"polished", "VelRmaBoolean", "", VelRmaParameterValue::OfBoolean(true)},
              {"axis", "VelRmaVector", "", VelRmaParameterValue::OfVector(0, 0, 1)},
              {"image", "VelRmaTexture", "", VelRmaParameterValue::OfText("wood.png")},
              {"note", "VelRmaString", "", VelRmaParameterValue::OfText("oak")},
              {"bump", "VelRmaVoid", "", {}}}}));
        ASSERT_TRUE(library.Add({"Bump", "Bump map", "VelRmaVector", "BumpCatalog", {}}));
        // Has neither label nor output type. The empty label is replaced by the name, and the
        // empty output type can feed every parameter type in FeedCases.
        ASSERT_TRUE(library.Add({"Any", "", "", "AnyCatalog", {}}));
        ASSERT_TRUE(library.Add({"Noise", "Noise", "VelRmaScalar", "NoiseCatalog", {}}));
        ASSERT_TRUE(library.Add({"Layer", "Layer", "VelRmaVoid", "LayerCatalog", {}}));
        Doc = Scene->AddDocument("Doc");
        Mat = Scene->AddMaterial(Doc, "Mat");
        TheManager = std::make_unique<VelRmaShaderManager>(*Scene);
        VelRmaShaderManager::Install(TheManager.get());
    }
    void TearDown() override {
        // The manager was built on the scene, so it goes before the base class takes the fixture
        // down. Its destructor also uninstalls it, which leaves no stale manager for the next
        // test.
        TheManager.reset();
        ModelTest::TearDown();
    }

    // The document handle as the connection dialog finds it: the container's own container.
    VelBaseUnknown_var DocumentHandle() {
        // GetContainer answers the document and not the father: the father of this container
        // object is the material.
        return VelISpecObject_var(Mat->GetContainerObject())->GetContainer();
    }

    std::unique_ptr<VelRmaShaderManager> TheManager;
    VelRmaDocument* Doc = nullptr;
    VelRmaMaterial* Mat = nullptr;
};

using Names = std::vector<std::string>;

struct FeedCase {
    const char* ParameterType;
    Names Types;
};

// The names follow the order in which SetUp added the types. A type feeds parameters of its own
// output type, and "Any" appears in every row. A VelRmaVoid parameter also takes the vector type
// Bump, but neither the colour type Wood nor the scalar type Noise.
const FeedCase FeedCases[] = {
    {"VelRmaColor", {"Wood", "Any"}},
    {"VelRmaVector", {"Bump", "Any"}},
    {"VelRmaVoid", {"Bump", "Any", "Layer"}},
    {"VelRmaScalar", {"Any", "Noise"}},
    {"VelRmaBoolean", {"Any"}},
    {"VelRmaTexture", {"Any"}},
};

class TestEditor : public VelIMaterialEditorDialog {
public:
    // Answers for the editor interface itself, with a reference for the caller, and leaves other
    // identifiers and a null result pointer to the base class.
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        if (object && iid == IID_VelIMaterialEditorDialog) {
            *object = static_cast<VelIMaterialEditorDialog*>(this);
            AddRef();
            return S_OK;
        }
        return VelBaseUnknown::QueryInterface(iid, object);
    }
    // No frame is needed, because the tests follow only where the editor pointer goes.
    VelDlgFrame* CreateEditorFrame(VelDialog*) override { return nullptr; }
    void EditorHook1() override {}
    void EditorHook2() override {}
    void EditorHook3() override {}
};

class TestEditorService : public VelRmaEditorService {
public:
    // Records the editor before answering, so a call that is told to fail still counts as one that
    // arrived.
    HRESULT OpenEditor(const VelHandle<VelIMaterialEditorDialog>& editor) override {
        Opened.push_back(editor.Get());
        return Answer;
    }
    // Plain pointers without a reference, kept only for comparison, so that the service does not
    // disturb the reference count checked at the end of the test.
    std::vector<VelIMaterialEditorDialog*> Opened;
    HRESULT Answer = S_OK;
};

} // namespace

TEST_F(Manager, InstalledManagerIsFoundUntilItGoes) {
    EXPECT_EQ(TheManager.get(), VelRmaShaderManager::GetManager());
    // Installing null removes the current manager without destroying it; TheManager is installed
    // again further down.
    VelRmaShaderManager::Install(nullptr);
    EXPECT_EQ(nullptr, VelRmaShaderManager::GetManager());
    {
        VelRmaShaderManager other(*Scene);
        // Installed and then destroyed at the end of this block while still the current manager.
        VelRmaShaderManager::Install(&other);
        EXPECT_EQ(&other, VelRmaShaderManager::GetManager());
        EXPECT_EQ(Scene.get(), &other.GetScene());
    }
    // A destroyed manager uninstalls itself; destroying one that is not installed changes nothing.
    EXPECT_EQ(nullptr, VelRmaShaderManager::GetManager());
    VelRmaShaderManager::Install(TheManager.get());
    { VelRmaShaderManager bystander(*Scene); }
    EXPECT_EQ(TheManager.get(), VelRmaShaderManager::GetManager());
}

TEST_F(Manager, ListsTheTypesThatCanFeedAParameterType) {
    for (const FeedCase& row : FeedCases) {
        SCOPED_TRACE(row.ParameterType);
        VelListValVelString names;
        VelListValVelUnicodeString labels;
        ASSERT_EQ(S_OK, TheManager->ListShaderTypes(VelRmaShaderManager::ListTypesFeeding,
                                                    row.ParameterType, names, labels));
        Names listed;
        for (const VelString& name : names)
            listed.push_back(name.Str());
        EXPECT_EQ(row.Types, listed);
        // Labels in step with the names, from the library (a missing label is the name).
        ASSERT_EQ(names.Size(), labels.Size());
        // These lists count from 1, so the last valid index is Size().
        for (int i = 1; i <= names.Size(); ++i) {
            const VelRmaShaderType* type = Scene->GetShaderTypeLibrary().Find(names[i].Str());
            ASSERT_NE(nullptr, type);
            // "Any" was added with an empty label. The library itself fills in the name, so the
            // stored label can be compared directly even for that type.
            EXPECT_EQ(type->Label, labels[i].ConvertToUTF8());
            // Ties the list to the rule behind it: each type listed must also pass CanFeed for
            // this parameter type.
            EXPECT_TRUE(VelRmaShaderTypeLibrary::CanFeed(type->OutputType, row.ParameterType));
        }
    }
    EXPECT_FALSE(VelRmaShaderTypeLibrary::CanFeed("VelRmaVector", "VelRmaColor"));
    // The rule has a direction: a vector type can feed a VelRmaVoid parameter, but a VelRmaVoid
    // type cannot feed a vector parameter.
    EXPECT_FALSE(VelRmaShaderTypeLibrary::CanFeed("VelRmaVoid", "VelRmaVector"));
    EXPECT_FALSE(VelRmaShaderTypeLibrary::CanFeed("VelRmaColor", "VelRmaVoid"));
}

TEST_F(Manager, ListsEveryTypeOrRefusesAnUnknownKind) {
    VelListValVelString names;
    VelListValVelUnicodeString labels;
    // The lists start with an entry, to show that ListShaderTypes appends and does not clear. One
    // kept entry and five types make 6, so Wood, the first type, stands at index 2 and Any, the
    // third, at index 4.
    names.Append("kept");
    labels.Append("kept");
    ASSERT_EQ(S_OK,
              TheManager->ListShaderTypes(VelRmaShaderManager::ListAllTypes, "", names, labels));
    EXPECT_EQ(6, names.Size());
    EXPECT_EQ("kept", names[1].Str());
    EXPECT_EQ("Wood", names[2].Str());
    EXPECT_EQ("Wood grain", labels[2].ConvertToUTF8());
    EXPECT_EQ("Any", labels[4].ConvertToUTF8());
    for (int kind : {0, 3, -1}) {
        SCOPED_TRACE(kind);
        VelListValVelString none;
        VelListValVelUnicodeString noLabels;
        EXPECT_EQ(E_INVALIDARG, TheManager->ListShaderTypes(kind, "VelRmaColor", none, noLabels));
        // A refused kind must leave both lists untouched, not just return the error.
        EXPECT_EQ(0, none.Size());
        EXPECT_EQ(0, noLabels.Size());
    }
}

TEST_F(Manager, CreatedShaderHasTheTypeAndItsDefaults) {
    VelIRmaShader* created = nullptr;
    ASSERT_EQ(S_OK, TheManager->CreateShader(DocumentHandle(), "Wood", created));
    ASSERT_NE(nullptr, created);
    // One reference for the caller besides the scene's.
    EXPECT_EQ(2, created->GetRefCount());
    VelString catalog, type;
    created->GetCatalogName(catalog);
    created->GetType(type);
    EXPECT_EQ("WoodCatalog", catalog.Str());
    EXPECT_EQ("VelRmaColor", type.Str());
    VelIAlias_var alias(created);
    EXPECT_EQ("Wood grain", alias->GetAlias().Str());
    VelISpecObject_var specObject(created);
    // Only the document is taken from the handle. The handle came by way of the material's
    // container, yet the new shader has no father until it is added there.
    EXPECT_EQ(nullptr, specObject->GetFather());
    EXPECT_EQ(Unknown(Doc), specObject->GetContainer().Get());

    // The label "Wood grain" becomes the display name by which the scene finds the shader, while
    // the library name "Wood" is kept as its library type.
    auto* shader = Scene->FindShader("Wood grain", Doc);
    // Both sides are brought to VelBaseUnknown pointers, because the shader object and the
    // interface have different static types.
    ASSERT_EQ(Unknown(shader), static_cast<VelBaseUnknown*>(created));
    EXPECT_EQ("Wood", shader->GetLibraryType().Str());
    const auto& parameters = shader->GetParameterObjects();
    ASSERT_EQ(8u, parameters.size());
    // OfColor was given three components; the fourth reads back as 1.
    EXPECT_EQ((std::array<float, 4>{0.5f, 0.25f, 0, 1}), parameters[0]->GetColor());
    EXPECT_EQ("Grain", parameters[0]->GetDisplayName().Str());
    EXPECT_EQ(2.0f, parameters[1]->GetScalar());
    // This parameter has no label in the library, so its own name serves as display name.
    EXPECT_EQ("scale", parameters[1]->GetDisplayName().Str());
    EXPECT_EQ(12, parameters[2]->GetInteger());
    EXPECT_TRUE(parameters[3]->GetBoolean());
    EXPECT_EQ((std::array<float, 3>{0, 0, 1}), parameters[4]->GetVector());
    EXPECT_EQ("wood.png", parameters[5]->GetText().Str());
    EXPECT_EQ("oak", parameters[6]->GetText().Str());
    EXPECT_EQ("VelRmaVoid", parameters[7]->GetTypeName().Str());
    for (VelRmaParameterObject* parameter : parameters)
        EXPECT_EQ(shader, parameter->GetFatherObject());

    // Added to the material's container, as the connection dialog does.
    ASSERT_EQ(S_OK, VelIRmaShaderContainer_var(Mat->GetContainerObject())->AddShader(created));
    // AddShader could set the father because the shader had none until now.
    EXPECT_EQ(Mat->GetContainerObject(), shader->GetFatherObject());
    // Gives back the reference that CreateShader handed to the caller; the scene keeps its own.
    created->Release();
}

TEST_F(Manager, DisplayNamesOfCreatedShadersAreUniqueInTheirDocument) {
    VelRmaDocument* otherDoc = Scene->AddDocument("Other");
    struct Creation {
        VelRmaDocument* Document;
        const char* Expected;
    };
    // The two documents take turns to show that each is numbered by itself. The third shader in
    // Doc becomes "Wood grain 3", although otherDoc has only reached the plain name by then.
    const Creation creations[] = {
        {Doc, "Wood grain"},   {Doc, "Wood grain 2"},      {otherDoc, "Wood grain"},
        {Doc, "Wood grain 3"}, {otherDoc, "Wood grain 2"},
    };
    for (const Creation& row : creations) {
        SCOPED_TRACE(row.Expected);
        VelIRmaShader* created = nullptr;
        ASSERT_EQ(S_OK,
                  TheManager->CreateShader(VelBaseUnknown_var(row.Document), "Wood", created));
        EXPECT_EQ(row.Expected, VelIAlias_var(created)->GetAlias().Str());
        // Releasing the caller's reference does not free the name, because the scene still holds
        // the shader. The next creation in the same document therefore gets a higher number.
        created->Release();
    }
}

TEST_F(Manager, CreateShaderRefusesUnknownTypesAndHandlesOnNoDocument) {
    VelRmaScene otherScene;
    VelRmaDocument* foreignDoc = otherScene.AddDocument("Foreign");
    auto* stranger = new TestObject("VelRmaDocument");
    struct Refusal {
        const char* Label;
        VelBaseUnknown* Target;
        const char* Type;
    };
    // Each row has one thing wrong: either a valid document with a type the library does not have,
    // or the known type "Wood" with a handle that is not on a document of this scene.
    const Refusal refusals[] = {
        {"UnknownType", Doc, "Marble"},
        {"EmptyType", Doc, ""},
        {"EmptyHandle", nullptr, "Wood"},
        {"HandleOnMaterial", Mat, "Wood"},
        {"HandleOnContainer", Mat->GetContainerObject(), "Wood"},
        {"DocumentOfAnotherScene", foreignDoc, "Wood"},
        {"NoModelObject", stranger, "Wood"},
    };
    for (const Refusal& row : refusals) {
        SCOPED_TRACE(row.Label);
        // A non-null value that is never dereferenced. It shows that CreateShader sets its result
        // to null when it refuses and does not leave the caller's old pointer in place.
        VelIRmaShader* created = reinterpret_cast<VelIRmaShader*>(1);
        EXPECT_EQ(E_FAIL,
                  TheManager->CreateShader(VelBaseUnknown_var(row.Target), row.Type, created));
        EXPECT_EQ(nullptr, created);
    }
    // Neither scene may have gained a shader, including the one that owns the foreign document.
    EXPECT_TRUE(Scene->GetShaders().empty());
    EXPECT_TRUE(otherScene.GetShaders().empty());
    stranger->Release();
}

TEST_F(Manager, EditShaderHandsTheEditorToTheService) {
    auto* editor = new TestEditor;
    {
        // The handle takes references of its own. The block ends its life before the final count,
        // so only a reference kept elsewhere could raise that count.
        VelIMaterialEditorDialog_var handle(editor);
        ASSERT_TRUE(handle);
        // No service has been set yet, so there is nobody to hand the editor to and the call
        // fails.
        EXPECT_EQ(E_FAIL, TheManager->EditShader(handle));

        TestEditorService service;
        TheManager->SetEditorService(&service);
        EXPECT_EQ(S_OK, TheManager->EditShader(handle));
        // Refused by the manager itself: the empty handle never reaches the service, as the
        // recorded calls show.
        EXPECT_EQ(E_FAIL, TheManager->EditShader(VelIMaterialEditorDialog_var()));
        service.Answer = E_FAIL;
        // The service receives the editor and declines; its answer comes back unchanged.
        EXPECT_EQ(E_FAIL, TheManager->EditShader(handle));
        // Two entries for three calls with a service: the accepted one and the declined one.
        EXPECT_EQ((std::vector<VelIMaterialEditorDialog*>{editor, editor}), service.Opened);
        // The service is a local object that dies at the end of this block, while the manager
        // lives on until TearDown, so the manager must let go of it first.
        TheManager->SetEditorService(nullptr);
        EXPECT_EQ(E_FAIL, TheManager->EditShader(handle));
        EXPECT_EQ(2u, service.Opened.size());
    }
    // Only the reference from new is left, so neither the manager nor the service has kept the
    // editor.
    EXPECT_EQ(1, editor->GetRefCount());
    editor->Release();
}

// Uses no fixture, so nothing installs a manager here. When it runs after the Manager tests, it
// relies on their TearDown having destroyed the installed one.
TEST(ManagerInstallation, NoManagerUntilOneIsInstalled) {
    EXPECT_EQ(nullptr, VelRmaShaderManager::GetManager());
}

TEST(ShaderTypeLibrary, RefusesIllFormedTypes) {
    VelRmaShaderTypeLibrary library;
    // The one valid type. It gives the duplicate row a name to collide with and a label that must
    // survive.
    ASSERT_TRUE(library.Add({"Wood", "Wood", "VelRmaColor", "Cat", {}}));
    // Each row breaks one rule. The empty output type in several rows is not the reason for the
    // refusal, since the manager tests add a type with one.
    const std::pair<const char*, VelRmaShaderType> refusals[] = {
        {"EmptyName", {"", "Label", "", "Cat", {}}},
        {"DuplicateName", {"Wood", "Other", "", "Cat", {}}},
        {"UnknownOutputType", {"Odd", "Odd", "VelRmaFloat", "Cat", {}}},
        {"UnknownParameterType", {"Odd", "Odd", "", "Cat", {{"p", "VelRmaFloat", "", {}}}}},
        {"UnnamedParameter", {"Odd", "Odd", "", "Cat", {{"", "VelRmaScalar", "", {}}}}},
    };
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.first);
        EXPECT_FALSE(library.Add(row.second));
    }
    ASSERT_EQ(1u, library.GetTypes().size());
    // The refused duplicate carried the label "Other" and must not have replaced the stored one.
    EXPECT_EQ("Wood", library.GetTypes()[0].Label);
    // Three rows use this name with different faults, and none may leave a partly added type
    // behind.
    EXPECT_EQ(nullptr, library.Find("Odd"));
}
