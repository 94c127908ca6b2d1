// The object tree through VelISpecObject and VelIAlias: interfaces per kind of object,
// fathers of every ownership kind, containers (documents), display names, weak links when a
// father dies first, and the late types the component dictionary routes extensions by.
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelMetaClass.h"
#include "tests/model/ModelFixture.h"

#include <functional>
#include <utility>

namespace {

// One scene with every kind of father a shader can have:
//   Doc > Mat > container > InContainer > knob ; ByParameter has father knob
//   ByMaterial (father Mat), ByDocument (father Doc), Orphan (no father, in Doc), Loose (none)
class Tree : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Build();
    }
    // Kept apart from SetUp so that a test can replace Scene and build the tree again. A father
    // has to exist before its child is added, so the order runs from the document down. Each run
    // overwrites all the pointers below, which then refer to the new scene only.
    void Build() {
        Doc = Scene->AddDocument("Doc");
        Mat = Scene->AddMaterial(Doc, "Mat");
        // The container is asked of the material rather than added: AddMaterial has already
        // provided it.
        Container = Mat->GetContainerObject();
        InContainer = Scene->AddShader(Container, "InContainer", "Cat", "VelRmaColor");
        // The name "knob" and the display name "Knob" differ only in case, which lets the alias
        // test tell which of the two it was given.
        Knob = Scene->AddParameter(InContainer, "knob", "VelRmaVoid", "Knob");
        ByParameter = Scene->AddShader(Knob, "ByParameter", "Cat", "VelRmaVector");
        ByMaterial = Scene->AddShader(Mat, "ByMaterial", "Cat", "");
        ByDocument = Scene->AddShader(Doc, "ByDocument", "Cat", "");
        // With a null father the last argument alone places the shader: GetContainer gives Doc
        // while GetFather gives null. Loose omits that argument too and so has neither.
        Orphan = Scene->AddShader(nullptr, "Orphan", "Cat", "", Doc);
        Loose = Scene->AddShader(nullptr, "Loose", "Cat", "");
    }

public:
    // Borrowed pointers without a reference of their own: the scene keeps the objects alive, so
    // after Scene.reset() they may be used only for objects that a test holds through a handle.
    // Public because the lambdas made by FIELD are written outside the class.
    VelRmaDocument* Doc = nullptr;
    VelRmaMaterial* Mat = nullptr;
    VelRmaShaderContainer* Container = nullptr;
    VelRmaShaderObject* InContainer = nullptr;
    VelRmaParameterObject* Knob = nullptr;
    VelRmaShaderObject* ByParameter = nullptr;
    VelRmaShaderObject* ByMaterial = nullptr;
    VelRmaShaderObject* ByDocument = nullptr;
    VelRmaShaderObject* Orphan = nullptr;
    VelRmaShaderObject* Loose = nullptr;
};

// The columns are functions instead of pointers because the table is initialised before any test
// has built a tree; each one is called with the running fixture.
struct PlaceCase {
    const char* Label;
    std::function<VelRmaModelObject*(Tree&)> Object;
    std::function<VelRmaModelObject*(Tree&)> Father;
    std::function<VelRmaModelObject*(Tree&)> Document;
};

// The member is read when the lambda is called, so a row follows the pointers even after Build has
// run again. The return type brings the different classes to their common base.
#define FIELD(name) [](Tree& t) -> VelRmaModelObject* { return t.name; }
#define NONE [](Tree&) -> VelRmaModelObject* { return nullptr; }

// A document has no father and is its own container. For the others the container is the document
// at the top, however deep they are: ByParameter has Knob as father but still answers Doc.
const PlaceCase PlaceCases[] = {
    {"Document", FIELD(Doc), NONE, FIELD(Doc)},
    {"Material", FIELD(Mat), FIELD(Doc), FIELD(Doc)},
    {"Container", FIELD(Container), FIELD(Mat), FIELD(Doc)},
    {"ShaderInContainer", FIELD(InContainer), FIELD(Container), FIELD(Doc)},
    {"Parameter", FIELD(Knob), FIELD(InContainer), FIELD(Doc)},
    {"ShaderOwnedByParameter", FIELD(ByParameter), FIELD(Knob), FIELD(Doc)},
    {"ShaderOwnedByMaterial", FIELD(ByMaterial), FIELD(Mat), FIELD(Doc)},
    {"ShaderOwnedByDocument", FIELD(ByDocument), FIELD(Doc), FIELD(Doc)},
    {"ShaderWithoutFather", FIELD(Orphan), NONE, FIELD(Doc)},
    {"ShaderWithoutDocument", FIELD(Loose), NONE, NONE},
};

} // namespace

TEST_F(Tree, FatherAndContainerOfEachOwnershipKind) {
    for (const PlaceCase& row : PlaceCases) {
        SCOPED_TRACE(row.Label);
        VelRmaModelObject* object = row.Object(*this);
        VelRmaModelObject* expectedFather = row.Father(*this);
        ASSERT_NE(nullptr, object);
        VelISpecObject_var specObject(object);
        ASSERT_TRUE(specObject);

        // Read before GetFather, which adds a reference of its own; read afterwards, the
        // comparison with fatherCount + 1 would fail.
        const long fatherCount = expectedFather ? expectedFather->GetRefCount() : 0;
        VelBaseUnknown* father = specObject->GetFather();
        EXPECT_EQ(Unknown(expectedFather), father);
        if (father) {
            // The father comes with one reference for the caller.
            EXPECT_EQ(fatherCount + 1, father->GetRefCount());
            father->Release();
        }

        // Taken while specObject is already held. In the Document row the object and its container
        // are the same, so that reference is part of documentCount and the difference is still
        // exactly one.
        VelRmaModelObject* expectedDocument = row.Document(*this);
        const long documentCount = expectedDocument ? expectedDocument->GetRefCount() : 0;
        {
            // The handle takes over the reference that GetContainer returns and gives it back at
            // the end of this block, so the count must be one higher inside and back to
            // documentCount after it.
            VelBaseUnknown_var container = specObject->GetContainer();
            EXPECT_EQ(Unknown(expectedDocument), container.Get());
            if (expectedDocument) {
                EXPECT_EQ(documentCount + 1, expectedDocument->GetRefCount());
            }
        }
        if (expectedDocument) {
            EXPECT_EQ(documentCount, expectedDocument->GetRefCount());
        }
    }
}

TEST_F(Tree, EveryObjectAnswersItsInterfacesWithTheirOwnPointers) {
    // Plain pointers are enough here, since the rows are filled inside the test body, after SetUp
    // has built the tree.
    struct Offer {
        const char* Label;
        VelRmaModelObject* Object;
        bool Parameter, Shader, Support, ShaderContainer;
    };
    const Offer offers[] = {
        {"Document", Doc, false, false, false, false},
        {"Material", Mat, false, false, true, false},
        {"Container", Container, false, false, false, true},
        {"Shader", InContainer, false, true, false, false},
        {"Parameter", Knob, true, false, false, false},
    };
    for (const Offer& row : offers) {
        SCOPED_TRACE(row.Label);
        const long count = row.Object->GetRefCount();
        {
            VelISpecObject_var specObject(row.Object);
            VelIAlias_var alias(row.Object);
            // The cast gives the address of the interface part inside the object. Equality shows
            // that the object answers with its own interface and not with a separate adapter.
            EXPECT_EQ(static_cast<VelISpecObject*>(row.Object), specObject.Get());
            EXPECT_EQ(static_cast<VelIAlias*>(row.Object), alias.Get());
            // These four handles are temporaries that end with their statement, so they leave
            // nothing behind in the count checked below.
            EXPECT_EQ(row.Parameter, VelIRmaParameter_var(row.Object).Get() != nullptr);
            EXPECT_EQ(row.Shader, VelIRmaShader_var(row.Object).Get() != nullptr);
            EXPECT_EQ(row.Support, VelIRmaShaderSupport_var(row.Object).Get() != nullptr);
            EXPECT_EQ(row.ShaderContainer, VelIRmaShaderContainer_var(row.Object).Get() != nullptr);
            // Every interface shares the object's one identity.
            VelBaseUnknown_var identity(specObject.Get());
            EXPECT_EQ(Unknown(row.Object), identity.Get());
            // Asked by name, an interface of the object itself gives the object's identity (the
            // interface pointer is no VelBaseUnknown pointer).
            for (const char* name : {"VelISpecObject", "VelIAlias"}) {
                VelBaseUnknown* byName = row.Object->QueryInterface(name);
                EXPECT_EQ(Unknown(row.Object), byName);
                if (byName)
                    byName->Release();
            }
            // A non-null answer carries a reference that must be released, and has to lead on to a
            // usable VelIRmaShader; a null answer is right only for rows that are no shader.
            if (VelBaseUnknown* shader = row.Object->QueryInterface("VelIRmaShader")) {
                EXPECT_TRUE(VelIRmaShader_var(shader));
                shader->Release();
            } else {
                EXPECT_FALSE(row.Shader);
            }
            EXPECT_EQ(nullptr, row.Object->QueryInterface("VelNoSuchInterface"));
            // The three extra references are specObject, alias and identity. All that the queries
            // by name returned has been released by now, so a fourth would be a leak.
            EXPECT_EQ(count + 3, row.Object->GetRefCount());
        }
        EXPECT_EQ(count, row.Object->GetRefCount());
    }
}

TEST_F(Tree, AliasIsTheNameUntilADisplayNameIsGiven) {
    VelIAlias_var alias(InContainer);
    EXPECT_EQ("InContainer", alias->GetAlias().Str());
    InContainer->SetDisplayName("Glossy finish");
    EXPECT_EQ("Glossy finish", alias->GetAlias().Str());
    // The scene looks shaders up by the name they show, so a display name hides the object name:
    // "InContainer" finds nothing while "Glossy finish" is set.
    EXPECT_EQ(InContainer, Scene->FindShader("Glossy finish"));
    EXPECT_EQ(nullptr, Scene->FindShader("InContainer"));
    InContainer->SetDisplayName("");
    EXPECT_EQ("InContainer", alias->GetAlias().Str());
    // A parameter made with a display name shows it.
    EXPECT_EQ("Knob", VelIAlias_var(Knob)->GetAlias().Str());
    // The display name changes the alias only; the object name stays as it was given to
    // AddParameter.
    EXPECT_EQ("knob", Knob->GetObjectName().Str());
}

TEST_F(Tree, ObjectsOutlivingTheirFathersLoseTheLinks) {
    // Each object is held from outside while its scene dies, so that it outlives its father and
    // its document.
    const std::pair<const char*, std::function<VelRmaModelObject*(Tree&)>> rows[] = {
        {"Material", FIELD(Mat)},
        {"Container", FIELD(Container)},
        {"ShaderInContainer", FIELD(InContainer)},
        {"Parameter", FIELD(Knob)},
        {"ShaderOwnedByParameter", FIELD(ByParameter)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        // The previous row destroyed its scene, so each row needs a new one. In the first row this
        // assignment also destroys the scene from SetUp, and the pointers are stale until Build
        // has set them again.
        Scene = std::make_unique<VelRmaScene>();
        Build();
        // This handle is the one reference that keeps the object alive past the reset. It ends
        // with the iteration, so nothing is left when TearDown reads the ledger.
        VelISpecObject_var held(row.second(*this));
        Scene.reset();
        ASSERT_TRUE(held);
        EXPECT_EQ(nullptr, held->GetFather());
        EXPECT_FALSE(held->GetContainer());
        // Detached from the scene that made it.
        EXPECT_TRUE(held->IsNull());
        // Only held is left: the scene, the father and the children have all given up their
        // references to the object.
        EXPECT_EQ(1, held->GetRefCount());
    }
}

TEST_F(Tree, ParameterOutlivingItsSceneIsDisconnectedForGood) {
    VelIRmaParameter_var knob(Knob);
    VelIRmaShader_var shader(ByDocument);
    ASSERT_EQ(S_OK, knob->SetConnectedShader(shader));
    Scene.reset();
    // The scene broke the connection before it went, and nothing can be connected any more.
    VelBaseUnknown* connected = reinterpret_cast<VelBaseUnknown*>(1);
    // The variable starts as a non-null dummy, so finding null afterwards proves that the call
    // wrote it and did not merely leave it alone.
    EXPECT_EQ(S_OK, knob->GetConnectedShader(connected));
    EXPECT_EQ(nullptr, connected);
    EXPECT_EQ(E_FAIL, knob->SetConnectedShader(shader));
    // One reference each, from the two handles: the broken connection no longer keeps the shader
    // alive.
    EXPECT_EQ(1, knob->GetRefCount());
    EXPECT_EQ(1, shader->GetRefCount());
}

TEST_F(Tree, MetaclassesCarryTheLateTypesOfTheModel) {
    struct Meta {
        VelRmaModelObject* Object;
        const char* ClassName;
        const char* LateType;
    };
    // A second parameter type beside the void Knob, to show that the metaclass depends on the
    // type: class "VelRmaScalarParameter" with late type "VelRmaScalar".
    VelRmaParameterObject* scalar = Scene->AddParameter(InContainer, "s", "VelRmaScalar");
    const Meta metas[] = {
        {Doc, "VelRmaDocument", "VelRmaDocument"},
        {Mat, "VelRmaMaterial", "VelRmaMaterial"},
        {Container, "VelRmaShaderContainer", "VelRmaShaderContainer"},
        {InContainer, "VelRmaShaderObject", "VelRmaShader"},
        {Knob, "VelRmaVoidParameter", "VelRmaVoid"},
        {scalar, "VelRmaScalarParameter", "VelRmaScalar"},
    };
    for (const Meta& row : metas) {
        SCOPED_TRACE(row.ClassName);
        // The class name and the late type are separate texts. They agree for documents, materials
        // and containers, but a "VelRmaShaderObject" has the late type "VelRmaShader", and code
        // that looks up extensions must use the latter.
        EXPECT_STREQ(row.ClassName, row.Object->IsA());
        EXPECT_STREQ(row.LateType, row.Object->GetMetaObject()->GetLateType());
        EXPECT_TRUE(row.Object->IsAKindOf("VelRmaModelObject"));
        EXPECT_TRUE(row.Object->IsAKindOf("VelBaseUnknown"));
    }
    EXPECT_TRUE(scalar->IsAKindOf("VelRmaParameterObject"));
    EXPECT_FALSE(InContainer->IsAKindOf("VelRmaParameterObject"));
}

namespace {
// Building nothing is the point: the error code then tells an entry that was found from one that
// is missing, without a real adapter.
IUnknown* NoAdapter(VelBaseUnknown*, VelBaseUnknown*) {
    return nullptr;
}
} // namespace

TEST_F(Tree, DictionaryFindsExtensionsByTheParameterType) {
    // An entry for (VelRmaScalar, interface) is found for scalar parameters only: its factory
    // builds nothing, which the dictionary reports as E_OUTOFMEMORY rather than E_NOINTERFACE.
    VelMetaClass* iface = VelRetrieveInterfaceMetaObject(
        VelGuidFromName("Tests/IModelProbe"), "IModelProbe", VelBaseUnknown::MetaObject(), "Tests");
    // "VelRmaScalar" is the late type being extended, which is why scalar parameters match and the
    // integer parameter and the shader do not.
    VelMetaClass* extension =
        fct_RetrieveMetaObject("ModelProbeExtension", TypeOfClass_CodeExtension,
                               VelBaseUnknown::MetaObject(), "VelRmaScalar", "Tests", 8);
    VelFillDictionary registration(extension, iface, &NoAdapter, nullptr, 1);
    VelRmaParameterObject* scalar = Scene->AddParameter(InContainer, "s", "VelRmaScalar");
    VelRmaParameterObject* integer = Scene->AddParameter(InContainer, "i", "VelRmaInteger");
    void* found = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, scalar->QueryInterface(iface->GetClassId(), &found));
    EXPECT_EQ(E_NOINTERFACE, integer->QueryInterface(iface->GetClassId(), &found));
    EXPECT_EQ(E_NOINTERFACE, InContainer->QueryInterface(iface->GetClassId(), &found));
    EXPECT_EQ(nullptr, found);
    // A parameter can withhold an interface that its type's extension would give.
    ASSERT_TRUE(scalar->SetOwnInterface(iface->GetClassId(), nullptr));
    // The null entry on the object is consulted before the dictionary and ends the search, hence
    // E_NOINTERFACE. Clearing it lets the registered entry be found again.
    EXPECT_EQ(E_NOINTERFACE, scalar->QueryInterface(iface->GetClassId(), &found));
    scalar->ClearOwnInterface(iface->GetClassId());
    EXPECT_EQ(E_OUTOFMEMORY, scalar->QueryInterface(iface->GetClassId(), &found));
}

TEST_F(Tree, AddedInterfaceIsAnsweredByItsObject) {
    VelMetaClass* iface = VelRetrieveInterfaceMetaObject(
        VelGuidFromName("Tests/IModelExtra"), "IModelExtra", VelBaseUnknown::MetaObject(), "Tests");
    const IID& iid = iface->GetClassId();
    auto* extra = new TestObject("VelModelExtra");
    auto* replacement = new TestObject("VelModelExtra");
    // Interfaces that the shader implements itself cannot be replaced. A refusal takes no
    // reference either, or the count of 2 below would be higher.
    EXPECT_FALSE(InContainer->SetOwnInterface(IID_VelIRmaShader, extra));
    EXPECT_FALSE(InContainer->SetOwnInterface(IID_VelIAlias, extra));
    ASSERT_TRUE(InContainer->SetOwnInterface(iid, extra));
    // One reference from new, held by the test, and one taken by InContainer.
    EXPECT_EQ(2, extra->GetRefCount());

    const long count = InContainer->GetRefCount();
    void* found = nullptr;
    ASSERT_EQ(S_OK, InContainer->QueryInterface(iid, &found));
    EXPECT_EQ(static_cast<VelBaseUnknown*>(extra), found);
    // The third reference is the one handed out through found; the caller owns it and releases it
    // next.
    EXPECT_EQ(3, extra->GetRefCount());
    extra->Release();
    VelBaseUnknown* byName = InContainer->QueryInterface("IModelExtra");
    EXPECT_EQ(static_cast<VelBaseUnknown*>(extra), byName);
    byName->Release();
    // The shader's own interfaces are not affected, nor its count.
    EXPECT_TRUE(VelIRmaShader_var(InContainer));
    EXPECT_EQ(count, InContainer->GetRefCount());

    // Setting the same interface again replaces the entry and drops the old object's reference:
    // extra goes from 2 to 1 while replacement goes from 1 to 2.
    ASSERT_TRUE(InContainer->SetOwnInterface(iid, replacement));
    EXPECT_EQ(1, extra->GetRefCount());
    InContainer->ClearOwnInterface(iid);
    EXPECT_EQ(1, replacement->GetRefCount());
    EXPECT_EQ(E_NOINTERFACE, InContainer->QueryInterface(iid, &found));
    EXPECT_EQ(nullptr, InContainer->QueryInterface("IModelExtra"));

    // Held until the model object dies.
    ASSERT_TRUE(Orphan->SetOwnInterface(iid, replacement));
    // Orphan's entry had raised replacement to 2; the death of the model object brings it back to
    // 1. The two releases below then give up the test's own references, which the ledger check
    // needs.
    Scene.reset();
    EXPECT_EQ(1, replacement->GetRefCount());
    extra->Release();
    replacement->Release();
}
