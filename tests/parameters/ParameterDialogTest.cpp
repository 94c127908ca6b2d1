// The parameter dialogs' metadata look-ups, as a host reaches them: a model parameter's
// VelIRmaParameterDialog, answering from catalogs written by the test.
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelISpecObject.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"
#include "tests/module/ModuleFixture.h"
#include "tests/support/TempCatalogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A scene with one shader "Glossy" (catalog "Glossy") in a material, to which tests add
// parameters; catalogs go to a temporary folder.
class ParameterDialog : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Scene = std::make_unique<VelRmaScene>();
        VelRmaDocument* document = Scene->AddDocument("Doc");
        VelRmaMaterial* material = Scene->AddMaterial(document, "Mat");
        Shader = Scene->AddShader(material->GetContainerObject(), "Glossy", "Glossy", "");
    }
    void TearDown() override {
        // The scene goes first, with the objects the dialogs extend, then the catalogs they read,
        // and the base fixture last.
        Scene.reset();
        Catalogs.reset();
        ModuleTest::TearDown();
    }

    // The type also selects the dialog that extends the parameter. The scene keeps the object, and
    // the tests do not release it.
    VelRmaParameterObject* Add(const char* name, const char* type) {
        return Scene->AddParameter(Shader, name, type);
    }

    std::unique_ptr<TempCatalogs> Catalogs = std::make_unique<TempCatalogs>();
    std::unique_ptr<VelRmaScene> Scene;
    // Borrowed from Scene, so it must not be used once the scene is reset.
    VelRmaShaderObject* Shader = nullptr;
};

std::string Text(const VelUnicodeString& text) {
    return text.IsNull() ? "<null>" : text.ConvertToUTF8();
}

// A host parameter of its own, with a metaclass of the given late type, so that the module's
// dialog of that type extends it; it has no value and no connection.
class TestParameter : public VelIRmaParameter {
public:
    // The pointer to lateType is kept, not the characters, so they must outlive the object; the
    // derived classes pass literals. The same text serves as late type, which selects the dialog,
    // and as the type GetType reports.
    TestParameter(const char* className, const char* lateType)
        : Meta(fct_RetrieveMetaObject(className, TypeOfClass_Implementation,
                                      VelBaseUnknown::MetaObject(), lateType, "Tests", 0)),
          Type(lateType) {}
    // Answers for VelIRmaParameter itself and leaves other interfaces to the base class, where the
    // dialog extension is looked up. The reference added belongs to the caller.
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        if (object && iid == VelIRmaParameter::ClassId()) {
            *object = static_cast<VelIRmaParameter*>(this);
            AddRef();
            return S_OK;
        }
        return VelBaseUnknown::QueryInterface(iid, object);
    }
    VelMetaClass* GetMetaObject() const override { return Meta; }
    HRESULT GetType(VelString& type) override {
        type = Type;
        return S_OK;
    }
    HRESULT GetValue(void*) override { return E_FAIL; }
    HRESULT SetValue(const void*) override { return E_FAIL; }
    HRESULT SetConnectedShader(VelIRmaShader*) override { return E_FAIL; }
    // No connected shader is a success with a null result, not an error.
    HRESULT GetConnectedShader(VelBaseUnknown*& shader) override {
        shader = nullptr;
        return S_OK;
    }

private:
    VelMetaClass* Meta;
    const char* Type;
};

// A scalar parameter whose GetName fails with the host's own code.
class NamelessParameter : public TestParameter {
public:
    NamelessParameter() : TestParameter("TestNamelessParameter", "VelRmaScalar") {}
    // E_NOTIMPL differs from the dialog's own E_FAIL, so a test can tell that the code was passed
    // on.
    HRESULT GetName(VelString&) override { return E_NOTIMPL; }
};

// An integer parameter that counts how often the dialog asks for its father and its name.
class CountingParameter : public TestParameter, public VelISpecObject {
public:
    CountingParameter() : TestParameter("TestCountingParameter", "VelRmaInteger") {}
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        // Adds VelISpecObject, through which the dialog can ask for the father. The cast matters:
        // the pointer leaves as void*, so it has to address the VelISpecObject part of this
        // object.
        if (object && iid == VelISpecObject::ClassId()) {
            *object = static_cast<VelISpecObject*>(this);
            AddRef();
            return S_OK;
        }
        return TestParameter::QueryInterface(iid, object);
    }
    VelBaseUnknown* GetFather() override {
        ++FatherCalls;
        return nullptr;
    }
    VelBaseUnknown_var GetContainer() override { return VelBaseUnknown_var(); }
    void ListPointingSpecs(VelListPtrVelSpecPointing&) override {}
    HRESULT GetName(VelString& name) override {
        ++NameCalls;
        name = "counted";
        return S_OK;
    }
    int FatherCalls = 0;
    int NameCalls = 0;
};

} // namespace

TEST_F(ParameterDialog, OwnerAndNameAreReadOncePerDialog) {
    auto* parameter = new CountingParameter;
    {
        VelIRmaParameterDialog_var dialog(static_cast<VelIRmaParameter*>(parameter));
        ASSERT_TRUE(dialog);
        VelUnicodeString text;
        VelString resource;
        std::int32_t number = 0;
        // Seven look-ups of different kinds, which need the owner's catalog and the parameter's
        // name. Their results are ignored; what counts is that the owner and name found for the
        // first are kept for the others.
        dialog->GetDescription(text);
        dialog->GetGroup(text);
        dialog->GetEnumLabel(1, text);
        dialog->GetWidget(resource);
        dialog->GetUnit(resource);
        dialog->GetDefaultValue(&number);
        dialog->GetRange(&number, &number, &number);
        EXPECT_EQ(1, parameter->FatherCalls);
        EXPECT_EQ(1, parameter->NameCalls);
        // The label's fall-back asks for the name itself.
        EXPECT_EQ(S_OK, dialog->GetLabel(text));
        EXPECT_EQ("counted", Text(text));
        // The name count is left out, since the fall-back raises it; the father must still have
        // been asked once.
        EXPECT_EQ(1, parameter->FatherCalls);
    }
    parameter->Release();
}

TEST_F(ParameterDialog, MessagesAreReadUnderTheParameterNameInTheShaderCatalog) {
    // Tables are named after the parameter, and an enum label's key is "Enum" followed by the
    // number with its sign: 3 gives Enum3, -1 gives Enum-1.
    Catalogs->Messages("Glossy", R"(
[roughness]
Label = "Roughness"
Description = "How rough the surface is"
Group = "Surface"
Enum3 = "Three"
"Enum-1" = "Minus one"
)");
    VelIRmaParameterDialog_var dialog(Add("roughness", "VelRmaInteger"));
    ASSERT_TRUE(dialog);
    struct Case {
        const char* what;
        HRESULT (*call)(VelIRmaParameterDialog*, VelUnicodeString&);
        HRESULT result;
        const char* text;
    } cases[] = {
        {"label", [](VelIRmaParameterDialog* d, VelUnicodeString& t) { return d->GetLabel(t); },
         S_OK, "Roughness"},
        {"description",
         [](VelIRmaParameterDialog* d, VelUnicodeString& t) { return d->GetDescription(t); }, S_OK,
         "How rough the surface is"},
        {"group", [](VelIRmaParameterDialog* d, VelUnicodeString& t) { return d->GetGroup(t); },
         S_OK, "Surface"},
        {"enum 3",
         [](VelIRmaParameterDialog* d, VelUnicodeString& t) { return d->GetEnumLabel(3, t); }, S_OK,
         "Three"},
        {"enum -1",
         [](VelIRmaParameterDialog* d, VelUnicodeString& t) { return d->GetEnumLabel(-1, t); },
         S_OK, "Minus one"},
        {"enum 4 missing",
         [](VelIRmaParameterDialog* d, VelUnicodeString& t) { return d->GetEnumLabel(4, t); },
         E_FAIL, "<null>"},
    };
    for (const Case& c : cases) {
        // The preset shows that a failed look-up clears the text: enum 4 has no entry and must
        // leave null, not "preset".
        VelUnicodeString text("preset");
        EXPECT_EQ(c.result, c.call(dialog, text)) << c.what;
        EXPECT_EQ(c.text, Text(text)) << c.what;
    }
}

TEST_F(ParameterDialog, LabelFallsBackToTheParameterName) {
    // The catalog exists but has no table for roughness, so it is the missing label that triggers
    // the fall-back.
    Catalogs->Messages("Glossy", "[other]\nLabel = \"Other\"\n");
    VelIRmaParameterDialog_var named(Add("roughness", "VelRmaScalar"));
    auto* nameless = new NamelessParameter;
    // Its late type brings it a scalar dialog, but it is not a parameter, so there is no name to
    // fall back to.
    auto* notParameter = new TestObject("VelRmaScalar");
    VelIRmaParameterDialog_var namelessDialog(static_cast<VelIRmaParameter*>(nameless));
    VelIRmaParameterDialog_var strangerDialog(notParameter);
    ASSERT_TRUE(named && namelessDialog && strangerDialog);

    // With no label, GetLabel returns what asking for the name gave: the name, the failure code of
    // GetName, or E_FAIL when there is no parameter to ask.
    struct Case {
        const char* what;
        VelIRmaParameterDialog* dialog;
        HRESULT result;
        const char* label;
    } cases[] = {
        {"no label, named parameter", named, S_OK, "roughness"},
        {"no label, GetName fails", namelessDialog, E_NOTIMPL, "<null>"},
        {"no label, not a parameter", strangerDialog, E_FAIL, "<null>"},
    };
    for (const Case& c : cases) {
        VelUnicodeString label("preset");
        EXPECT_EQ(c.result, c.dialog->GetLabel(label)) << c.what;
        EXPECT_EQ(c.label, Text(label)) << c.what;
    }
    namelessDialog.Clear();
    strangerDialog.Clear();
    nameless->Release();
    notParameter->Release();
}

TEST_F(ParameterDialog, ParameterWithoutShaderLooksUpInNoCatalog) {
    // A parameter whose father is no shader: the look-ups go to the catalog of empty name.
    Catalogs->Messages("Glossy", "[roughness]\nLabel = \"Roughness\"\n");
    // The orphan has no container and empty texts where the fixture's shader has "Glossy", so the
    // entry written above must not be found.
    VelRmaShaderObject* orphan =
        Scene->AddShader(nullptr, "Orphan", "", "", Scene->GetDocuments()[0]);
    VelIRmaParameterDialog_var dialog(Scene->AddParameter(orphan, "roughness", "VelRmaScalar"));
    VelUnicodeString text;
    EXPECT_EQ(S_OK, dialog->GetLabel(text));
    EXPECT_EQ("roughness", Text(text));
    EXPECT_EQ(E_FAIL, dialog->GetDescription(text));
    VelString widget;
    EXPECT_EQ(E_FAIL, dialog->GetWidget(widget));
}

TEST_F(ParameterDialog, ResourcesGiveWidgetAndUnit) {
    Catalogs->Resources("Glossy", "[roughness]\nWidget = \"Slider\"\nUnit = \"CM\"\n");
    VelIRmaParameterDialog_var dialog(Add("roughness", "VelRmaScalar"));
    VelString widget, unit;
    EXPECT_EQ(S_OK, dialog->GetWidget(widget));
    EXPECT_EQ("Slider", widget);
    EXPECT_EQ(S_OK, dialog->GetUnit(unit));
    EXPECT_EQ("CM", unit);
    VelIRmaParameterDialog_var bare(Add("gloss", "VelRmaScalar"));
    EXPECT_EQ(E_FAIL, bare->GetWidget(widget));
    EXPECT_EQ(E_FAIL, bare->GetUnit(unit));
}

TEST_F(ParameterDialog, WidgetAndUnitAskedAgainFollowTheCatalogs) {
    Catalogs->Resources("Glossy", "[roughness]\nWidget = \"slider\"\nUnit = \"mm\"\n");
    VelIRmaParameterDialog_var dialog(Add("roughness", "VelRmaScalar"));
    VelString widget, unit;
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(S_OK, dialog->GetWidget(widget));
        EXPECT_EQ("slider", widget);
        EXPECT_EQ(S_OK, dialog->GetUnit(unit));
        EXPECT_EQ("mm", unit);
    }
    // The same dialog, after the catalogs changed: the new texts, then none.
    Catalogs->Resources("Glossy", "[roughness]\nWidget = \"wheel\"\nUnit = \"cm\"\n");
    EXPECT_EQ(S_OK, dialog->GetWidget(widget));
    EXPECT_EQ("wheel", widget);
    EXPECT_EQ(S_OK, dialog->GetUnit(unit));
    EXPECT_EQ("cm", unit);
    // The table still exists, but without the two keys. The calls must fail and set the outputs to
    // null rather than leave "wheel" and "cm".
    Catalogs->Resources("Glossy", "[roughness]\nMin = \"0\"\n");
    EXPECT_EQ(E_FAIL, dialog->GetWidget(widget));
    EXPECT_TRUE(widget.IsNull());
    EXPECT_EQ(E_FAIL, dialog->GetUnit(unit));
    EXPECT_TRUE(unit.IsNull());
}

TEST_F(ParameterDialog, UnitFactorsConvertScalarDefaults) {
    // Scalar defaults are converted by the unit: with CM, "2" becomes 2 * 10 = 20, and with Km 2 *
    // 1000000. Case does not matter. Degrees become radians. A unit that is missing, empty or not
    // known, such as inch or centimetre, leaves the number as it is.
    struct Case {
        const char* unit; // null: no ".Unit"
        float expected;
    } cases[] = {
        {"mm", 2.0f}, {"CM", 20.0f},   {"m", 2000.0f},
        {"Km", 2e6f}, {"inch", 2.0f},  {"deg", 2.0f * 0.017453292f},
        {"", 2.0f},   {nullptr, 2.0f}, {"centimetre", 2.0f},
    };
    std::string resources;
    int index = 0;
    // One catalog holds a table for each case, p0, p1 and so on; the second loop restarts the
    // index to meet the same names.
    for (const Case& c : cases) {
        resources += "[p" + std::to_string(index++) + "]\nDefault = \"2\"\n";
        if (c.unit)
            resources += std::string("Unit = \"") + c.unit + "\"\n";
    }
    Catalogs->Resources("Glossy", resources);
    index = 0;
    for (const Case& c : cases) {
        const std::string name = "p" + std::to_string(index++);
        VelIRmaParameterDialog_var dialog(Add(name.c_str(), "VelRmaScalar"));
        float value = -1.0f;
        EXPECT_EQ(S_OK, dialog->GetDefaultValue(&value)) << name;
        EXPECT_EQ(c.expected, value) << (c.unit ? c.unit : "(no unit)");
    }
}

TEST_F(ParameterDialog, MetadataSourcesAreReadOncePerDialog) {
    Catalogs->Resources("Glossy", "[roughness]\nDefault = \"2\"\n");
    Catalogs->Messages("Glossy", "[roughness]\nLabel = \"Roughness\"\n");
    VelRmaParameterObject* parameter = Add("roughness", "VelRmaScalar");
    VelIRmaParameterDialog_var dialog(parameter);
    float value = 0.0f;
    // The first conversion settles the unit factor for this dialog, here 1.
    ASSERT_EQ(S_OK, dialog->GetDefaultValue(&value));
    EXPECT_EQ(2.0f, value);

    // Later catalog changes: the texts are looked up again, but the unit factor (worked out on
    // the first conversion, with no ".Unit" then) and the shader and name are not.
    Catalogs->Resources("Glossy", "[roughness]\nDefault = \"3\"\nUnit = \"cm\"\n");
    // The new text is read, but the old factor applies: 3 * 1, not 3 * 10.
    ASSERT_EQ(S_OK, dialog->GetDefaultValue(&value));
    EXPECT_EQ(3.0f, value);
    // The label is still found in "Glossy" afterwards, because the dialog keeps the shader it
    // worked out earlier.
    Shader->SetDisplayName("Renamed");
    Catalogs->Messages("Glossy", "[roughness]\nLabel = \"Rough\"\n");
    VelUnicodeString label;
    EXPECT_EQ(S_OK, dialog->GetLabel(label));
    EXPECT_EQ("Rough", Text(label));

    // A dialog made afterwards sees the unit.
    dialog.Clear();
    // The old handle was cleared first, so a new dialog is made; it works out the factor anew and
    // gives 3 * 10 = 30.
    VelIRmaParameterDialog_var fresh(parameter);
    ASSERT_EQ(S_OK, fresh->GetDefaultValue(&value));
    EXPECT_EQ(30.0f, value);
}

// Booleans: upper-case TRUE, 1 and even t1 give 1, other texts such as yes give 0, and no text
// gives 1. Integers: leading blanks and trailing letters are skipped, so "12abc" is 12; numbers
// beyond 32 bits stop at the nearest limit; blanks alone give 0, while "abc" fails.
TEST_F(ParameterDialog, DefaultTextsOfEveryType) {
    // Colours and vectors are split at spaces, a run between numbers counting as one. A leading
    // space yields an empty first component, so " 1 2 3" is 0, 1, 2, 3. A tab does not split, so
    // "1\t0.5" is the single component 1. Missing components are 0, but alpha is 1, and surplus
    // ones are ignored. In "x 0.5" the unreadable x counts as 0, while the vector text "abc" and
    // empty texts fail.
    struct Case {
        const char* type;
        const char* text; // null: no ".Default"
        HRESULT result;
        // double holds both 32-bit integer limits exactly, which float cannot do for 2147483647.
        std::vector<double> expected; // empty: output untouched
    } cases[] = {
        {"VelRmaBoolean", "TRUE", S_OK, {1}},
        {"VelRmaBoolean", "false", S_OK, {0}},
        {"VelRmaBoolean", "1", S_OK, {1}},
        {"VelRmaBoolean", "0", S_OK, {0}},
        {"VelRmaBoolean", "t1", S_OK, {1}},
        {"VelRmaBoolean", "yes", S_OK, {0}},
        {"VelRmaBoolean", nullptr, S_OK, {1}},
        {"VelRmaInteger", "7", S_OK, {7}},
        {"VelRmaInteger", "  -12", S_OK, {-12}},
        {"VelRmaInteger", "12abc", S_OK, {12}},
        {"VelRmaInteger", "abc", E_FAIL, {}},
        {"VelRmaInteger", "   ", S_OK, {0}},
        {"VelRmaInteger", nullptr, S_OK, {0}},
        {"VelRmaInteger", "99999999999", S_OK, {2147483647.0}},
        {"VelRmaInteger", "-99999999999", S_OK, {-2147483648.0}},
        {"VelRmaScalar", "0.25", S_OK, {0.25f}},
        {"VelRmaScalar", "x", E_FAIL, {}},
        {"VelRmaScalar", nullptr, S_OK, {0}},
        {"VelRmaColor", "1 0.5 0", S_OK, {1, 0.5f, 0, 1}},
        {"VelRmaColor", "0.2", S_OK, {0.2f, 0, 0, 1}},
        {"VelRmaColor", "1 1 1 0.5", S_OK, {1, 1, 1, 0.5f}},
        {"VelRmaColor", "1 1 1 0.5 9", S_OK, {1, 1, 1, 0.5f}},
        {"VelRmaColor", "1   0.5", S_OK, {1, 0.5f, 0, 1}},
        {"VelRmaColor", "1\t0.5", S_OK, {1, 0, 0, 1}},
        {"VelRmaColor", " 1 2 3", S_OK, {0, 1, 2, 3}},
        {"VelRmaColor", "x 0.5", S_OK, {0, 0.5f, 0, 1}},
        {"VelRmaColor", "", E_FAIL, {}},
        {"VelRmaColor", nullptr, S_OK, {0, 0, 0, 1}},
        {"VelRmaVector", "1 2", S_OK, {1, 2, 0}},
        {"VelRmaVector", "1  2   3    4", S_OK, {1, 2, 3}},
        {"VelRmaVector", "abc", E_FAIL, {}},
        {"VelRmaVector", "", E_FAIL, {}},
        {"VelRmaVector", nullptr, S_OK, {0, 0, 0}},
    };
    std::string resources;
    int index = 0;
    for (const Case& c : cases) {
        resources += "[p" + std::to_string(index++) + "]\n";
        if (c.text)
            resources += std::string("Default = \"") + c.text + "\"\n";
    }
    Catalogs->Resources("Glossy", resources);

    index = 0;
    for (const Case& c : cases) {
        const std::string name = "p" + std::to_string(index++);
        const std::string what = std::string(c.type) + " \"" + (c.text ? c.text : "(none)") + "\"";
        VelIRmaParameterDialog_var dialog(Add(name.c_str(), c.type));
        ASSERT_TRUE(dialog) << what;
        // Read into a buffer as large as the largest value, preset to a marker.
        union {
            // The members match what is read back for each type: one byte for a boolean, a 32-bit
            // integer, three floats for a vector and four for a colour.
            unsigned char Byte;
            std::int32_t Integer;
            float Floats[4];
        } value;
        // -7 is not an expected value in the table, so a component left unwritten shows up.
        for (float& f : value.Floats)
            f = -7.0f;
        const auto untouched = value;
        EXPECT_EQ(c.result, dialog->GetDefaultValue(&value)) << what;
        if (c.expected.empty()) {
            EXPECT_EQ(0, std::memcmp(&untouched, &value, sizeof value)) << what;
            continue;
        }
        const std::string type = c.type;
        if (type == "VelRmaBoolean")
            EXPECT_EQ(c.expected[0], value.Byte) << what;
        else if (type == "VelRmaInteger")
            EXPECT_EQ(static_cast<std::int32_t>(c.expected[0]), value.Integer) << what;
        else
            for (std::size_t i = 0; i < c.expected.size(); ++i)
                EXPECT_EQ(static_cast<float>(c.expected[i]), value.Floats[i])
                    << what << " component " << i;
        EXPECT_EQ(E_FAIL, dialog->GetDefaultValue(nullptr)) << what;
    }
}

TEST_F(ParameterDialog, TextDefaults) {
    // Capitals and outer blanks are kept: the text is a value, not a keyword.
    Catalogs->Resources("Glossy", "[named]\nDefault = \" Wood.JPG \"\n");
    // Without a default, a string gives an empty text and a texture gives chessboard.jpg; both
    // succeed.
    struct Case {
        const char* name;
        const char* type;
        const char* expected;
    } cases[] = {
        {"named", "VelRmaString", " Wood.JPG "},
        {"bare", "VelRmaString", ""},
        {"named", "VelRmaTexture", " Wood.JPG "},
        {"bare", "VelRmaTexture", "chessboard.jpg"},
    };
    for (const Case& c : cases) {
        VelIRmaParameterDialog_var dialog(Add(c.name, c.type));
        // GetDefaultValue takes an untyped pointer, so the caller must pass the type that belongs
        // to the parameter, here a VelString.
        VelString value("preset");
        EXPECT_EQ(S_OK, dialog->GetDefaultValue(&value)) << c.type << " " << c.name;
        EXPECT_EQ(c.expected, value) << c.type << " " << c.name;
        // Holds for the empty default too: it is an empty text, not a null one.
        EXPECT_FALSE(value.IsNull());
    }
}

TEST_F(ParameterDialog, IntegerRanges) {
    // A step not given is a hundredth of the span, rounded down but at least 1: 250 / 100 gives 2,
    // 3 / 100 gives 1. The full span gives 4294967295 / 100 = 42949672, so the difference must not
    // be formed in signed 32-bit arithmetic. Limits beyond 32 bits are clamped, an unreadable Min
    // counts as 0, and a given step is taken as it is, even when negative. If Min or Max is
    // missing, the call fails.
    struct Case {
        const char* resources; // the TOML body of the parameter's table
        HRESULT result;
        std::int32_t min, max, step;
    } cases[] = {
        {"Min = \"2\"\nMax = \"5\"", S_OK, 2, 5, 1},
        {"Min = \"0\"\nMax = \"250\"", S_OK, 0, 250, 2},
        {"Min = \"-50\"\nMax = \"50\"", S_OK, -50, 50, 1},
        {"Min = \"0\"\nMax = \"10\"\nStep = \"5\"", S_OK, 0, 10, 5},
        {"Min = \"0\"\nMax = \"10\"\nStep = \"-3\"", S_OK, 0, 10, -3},
        {"Min = \"x\"\nMax = \"300\"", S_OK, 0, 300, 3},
        {"Min = \"-2147483648\"\nMax = \"2147483647\"", S_OK, INT32_MIN, INT32_MAX, 42949672},
        {"Min = \"-99999999999\"\nMax = \"99999999999\"", S_OK, INT32_MIN, INT32_MAX, 42949672},
        {"Min = \"1\"", E_FAIL, -7, -7, -7},
        {"Max = \"1\"", E_FAIL, -7, -7, -7},
    };
    std::string resources;
    int index = 0;
    for (const Case& c : cases)
        resources += "[p" + std::to_string(index++) + "]\n" + c.resources + "\n";
    Catalogs->Resources("Glossy", resources);
    index = 0;
    for (const Case& c : cases) {
        VelIRmaParameterDialog_var dialog(
            Add(("p" + std::to_string(index++)).c_str(), "VelRmaInteger"));
        // The failing rows expect -7 back: without both limits, none of the three outputs is
        // written.
        std::int32_t min = -7, max = -7, step = -7;
        EXPECT_EQ(c.result, dialog->GetRange(&min, &max, &step)) << c.resources;
        EXPECT_EQ(c.min, min) << c.resources;
        EXPECT_EQ(c.max, max) << c.resources;
        EXPECT_EQ(c.step, step) << c.resources;
        EXPECT_EQ(E_FAIL, dialog->GetRange(nullptr, &max, &step));
    }
}

TEST_F(ParameterDialog, ScalarAndVectorRanges) {
    // The unit scales limits and step alike: 90 degrees and step 1 come out in radians. Equal
    // limits give step 1, since a hundredth of no span would be 0. An empty Step counts as not
    // given, so 0 to 1 is stepped by 0.01. Unreadable limits fall back to 0 and 1.
    struct Case {
        const char* resources;
        HRESULT result;
        float min, max, step;
    } cases[] = {
        // The step is derived before the unit factor applies: (5 - 1) / 100 = 0.04, times 10.
        {"Unit = \"cm\"\nMin = \"1\"\nMax = \"5\"", S_OK, 10.0f, 50.0f, 0.04f * 10.0f},
        {"Unit = \"cm\"\nMin = \"-1\"\nMax = \"1\"", S_OK, -10.0f, 10.0f, 0.02f * 10.0f},
        {"Min = \"0\"\nMax = \"0\"", S_OK, 0.0f, 0.0f, 1.0f},
        {"Min = \"0\"\nMax = \"50\"", S_OK, 0.0f, 50.0f, 0.5f},
        {"Min = \"0\"\nMax = \"1\"\nStep = \"-0.5\"", S_OK, 0.0f, 1.0f, -0.5f},
        {"Min = \"0\"\nMax = \"1\"\nStep = \"\"", S_OK, 0.0f, 1.0f, 0.01f},
        {"Min = \"x\"\nMax = \"y\"", S_OK, 0.0f, 1.0f, 0.01f},
        {"Unit = \"deg\"\nMin = \"0\"\nMax = \"90\"\nStep = \"1\"", S_OK, 0.0f,
         90.0f * 0.017453292f, 0.017453292f},
        {"Min = \"1\"", E_FAIL, -7.0f, -7.0f, -7.0f},
    };
    // Both types follow the same rules. The type is part of the table name, so the second round's
    // parameters do not repeat names added to the shader in the first.
    for (const char* type : {"VelRmaScalar", "VelRmaVector"}) {
        std::string resources;
        int index = 0;
        for (const Case& c : cases)
            resources +=
                std::string("[") + type + std::to_string(index++) + "]\n" + c.resources + "\n";
        Catalogs->Resources("Glossy", resources);
        index = 0;
        for (const Case& c : cases) {
            const std::string name = type + std::to_string(index++);
            VelIRmaParameterDialog_var dialog(Add(name.c_str(), type));
            float min = -7.0f, max = -7.0f, step = -7.0f;
            EXPECT_EQ(c.result, dialog->GetRange(&min, &max, &step)) << type << c.resources;
            // Compared with a small tolerance, as the division by 100 and the unit factor can
            // round.
            EXPECT_FLOAT_EQ(c.min, min) << type << " " << c.resources;
            EXPECT_FLOAT_EQ(c.max, max) << type << " " << c.resources;
            EXPECT_FLOAT_EQ(c.step, step) << type << " " << c.resources;
        }
    }
}

TEST_F(ParameterDialog, TypesWithoutRangeOrDefaultFail) {
    // Limits and default are all present, so a failure can come from the type alone.
    Catalogs->Resources("Glossy", "[p]\nMin = \"0\"\nMax = \"1\"\nDefault = \"1\"\n");
    for (const char* type :
         {"VelRmaBoolean", "VelRmaColor", "VelRmaString", "VelRmaTexture", "VelRmaVoid"}) {
        VelIRmaParameterDialog_var dialog(Add("p", type));
        float min = -7.0f, max = -7.0f, step = -7.0f;
        EXPECT_EQ(E_FAIL, dialog->GetRange(&min, &max, &step)) << type;
        // Untouched outputs sum to -21, and adding 14 gives -7; a single comparison covers the
        // three.
        EXPECT_EQ(-7.0f, min + max + step + 14.0f) << type;
    }
    // The table does hold a default, yet a VelRmaVoid parameter gives none, and the output stays
    // as it was.
    VelIRmaParameterDialog_var shader(Add("p", "VelRmaVoid"));
    float value = -7.0f;
    EXPECT_EQ(E_FAIL, shader->GetDefaultValue(&value));
    EXPECT_EQ(-7.0f, value);
}

TEST_F(ParameterDialog, ShaderValuedParameterBuildsNoFrame) {
    VelIRmaParameterDialog_var dialog(Add("input", "VelRmaVoid"));
    // The dialog does not look at the parent.
    static int placeholder;
    // Just a non-null address that is passed along; it does not point to a dialog and must not be
    // used as one.
    auto* parent = reinterpret_cast<VelDialog*>(&placeholder);
    VelDlgFrame* frame = reinterpret_cast<VelDlgFrame*>(1);
    // Success with a null frame means there is nothing to show; the preset of 1 proves that the
    // output was written.
    EXPECT_EQ(S_OK, dialog->CreateFrame(parent, &frame));
    EXPECT_EQ(nullptr, frame);
    frame = reinterpret_cast<VelDlgFrame*>(1);
    // A null parent is refused without touching the output, so the marker survives.
    EXPECT_EQ(E_FAIL, dialog->CreateFrame(nullptr, &frame));
    EXPECT_EQ(reinterpret_cast<VelDlgFrame*>(1), frame);
    EXPECT_EQ(E_FAIL, dialog->CreateFrame(parent, nullptr));

    // Even on an object that is no parameter.
    auto* stranger = new TestObject("VelRmaVoid");
    VelIRmaParameterDialog_var strangerDialog(stranger);
    EXPECT_EQ(S_OK, strangerDialog->CreateFrame(parent, &frame));
    EXPECT_EQ(nullptr, frame);
    strangerDialog.Clear();
    stranger->Release();
}
