// Parameter values through VelIRmaParameter: the buffer of each type, the defaults, refusals, and
// the typed set-up accessors.
#include "host/model/VelIRmaParameter.h"
#include "host/objects/VelMetaClass.h"
#include "tests/model/ModelFixture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace {

class ParameterValues : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Document = Scene->AddDocument("Doc");
        Shader = Scene->AddShader(Document, "Shader", "ShaderCatalog", "VelRmaColor");
    }
    // Gives null for a type the model does not know. The name is fixed, so tests may add several
    // parameters called "value" to the one shader and still expect an object each time.
    VelRmaParameterObject* Add(const char* type) {
        return Scene->AddParameter(Shader, "value", type);
    }

    VelRmaDocument* Document = nullptr;
    VelRmaShaderObject* Shader = nullptr;
};

// Reads the value into a buffer preset to `preset`, expecting `expected`.
template <class Buffer>
void ExpectValue(VelIRmaParameter& parameter, const Buffer& expected, const Buffer& preset) {
    // The preset should differ from the expected value wherever the call must write, so that a
    // GetValue that returns S_OK without writing is caught. Where both agree, the check shows that
    // the element was left alone.
    Buffer read = preset;
    EXPECT_EQ(S_OK, parameter.GetValue(&read));
    EXPECT_EQ(expected, read);
}

// The default, then a value written and read back through the buffers.
template <class Buffer>
void ExpectRoundTrip(VelIRmaParameter& parameter, const Buffer& byDefault, const Buffer& written,
                     const Buffer& preset) {
    // The default can be read only before the first SetValue, so the parameter must be fresh. It
    // keeps the written value afterwards, and later checks rely on that.
    ExpectValue(parameter, byDefault, preset);
    EXPECT_EQ(S_OK, parameter.SetValue(&written));
    ExpectValue(parameter, written, preset);
}

// Compares all the fields whatever the kind, unlike VelRmaParameterValue::Same, so that a refused
// setter is caught even if it touched a field its type does not use. Numbers are compared with !=,
// so 0 and -0 count as equal here.
bool SameValue(const VelRmaParameterValue& a, const VelRmaParameterValue& b) {
    for (int i = 0; i < 4; ++i)
        if (a.Numbers[i] != b.Numbers[i])
            return false;
    return a.Boolean == b.Boolean && a.Integer == b.Integer && a.Text == b.Text;
}

using Color = std::array<float, 4>;
using Vector = std::array<float, 3>;

// Check works through the interface's untyped buffers and CheckTyped through the object's
// accessors, on the same parameter. CheckTyped expects the last value that Check stored, so the
// two must run in that order.
struct ValueCase {
    const char* Label;
    const char* Type;
    std::function<void(VelIRmaParameter&)> Check;
    // The typed accessor's view of the value once Check has run.
    std::function<void(VelRmaParameterObject&)> CheckTyped;
};

const ValueCase ValueCases[] = {
    {"Boolean", "VelRmaBoolean",
     [](VelIRmaParameter& p) {
         // The preset 0x55 is neither 0 nor 1, so both reads have to write the byte.
         ExpectRoundTrip<unsigned char>(p, 0, 1, 0x55);
         // Any nonzero byte is stored as 1.
         const unsigned char seven = 7;
         // A plain copy of the byte would read back 7 instead of 1.
         EXPECT_EQ(S_OK, p.SetValue(&seven));
         ExpectValue<unsigned char>(p, 1, 0x55);
     },
     [](VelRmaParameterObject& p) { EXPECT_TRUE(p.GetBoolean()); }},
    {"Integer", "VelRmaInteger",
     [](VelIRmaParameter& p) { ExpectRoundTrip<std::int32_t>(p, 0, -123456, 99); },
     [](VelRmaParameterObject& p) { EXPECT_EQ(-123456, p.GetInteger()); }},
    {"Scalar", "VelRmaScalar",
     [](VelIRmaParameter& p) { ExpectRoundTrip<float>(p, 0.0f, 2.5f, -9.0f); },
     [](VelRmaParameterObject& p) { EXPECT_EQ(2.5f, p.GetScalar()); }},
    {"Color", "VelRmaColor",
     [](VelIRmaParameter& p) {
         // The default is black with alpha 1, not four zeros. The written fractions are exact in
         // binary, so comparing them with == is reliable.
         ExpectRoundTrip<Color>(p, {0, 0, 0, 1}, {0.25f, 0.5f, 0.75f, 0.125f}, {9, 9, 9, 9});
     },
     [](VelRmaParameterObject& p) {
         EXPECT_EQ((Color{0.25f, 0.5f, 0.75f, 0.125f}), p.GetColor());
     }},
    {"Vector", "VelRmaVector",
     [](VelIRmaParameter& p) {
         // Exactly three floats are written: a fourth float after them stays as preset.
         ExpectRoundTrip<Color>(p, {0, 0, 0, 9}, {1.0f, -2.0f, 3.5f, 9}, {7, 7, 7, 9});
     },
     [](VelRmaParameterObject& p) {
         // The accessor returns three numbers only; the 9 that stood fourth in the buffer was
         // never part of the value.
         EXPECT_EQ((Vector{1.0f, -2.0f, 3.5f}), p.GetVector());
     }},
    {"String", "VelRmaString",
     [](VelIRmaParameter& p) {
         // The buffer of a text type is a VelString object, not a character array. The bytes c3 a9
         // are one accented letter in UTF-8 and must come back unchanged; the second escape ends
         // at the "l", which is no hex digit.
         ExpectRoundTrip<VelString>(p, VelString(""), VelString("h\xc3\xa9llo"), "preset");
     },
     [](VelRmaParameterObject& p) { EXPECT_EQ("h\xc3\xa9llo", p.GetText().Str()); }},
    {"Texture", "VelRmaTexture",
     [](VelIRmaParameter& p) {
         // Texture uses the same buffer and the same GetText accessor as String; only the type
         // name sets them apart.
         ExpectRoundTrip<VelString>(p, VelString(""), VelString("wood.png"), "preset");
     },
     [](VelRmaParameterObject& p) { EXPECT_EQ("wood.png", p.GetText().Str()); }},
};

} // namespace

TEST_F(ParameterValues, EachTypeRoundTripsThroughItsBuffer) {
    for (const ValueCase& row : ValueCases) {
        SCOPED_TRACE(row.Label);
        VelRmaParameterObject* parameter = Add(row.Type);
        ASSERT_NE(nullptr, parameter);
        VelIRmaParameter_var handle(parameter);
        ASSERT_TRUE(handle);
        VelString type;
        EXPECT_EQ(S_OK, handle->GetType(type));
        // The type is reported with the same text that was given to AddParameter.
        EXPECT_EQ(row.Type, type.Str());
        VelString name;
        EXPECT_EQ(S_OK, handle->GetName(name));
        EXPECT_EQ("value", name.Str());
        // Has to come before CheckTyped, which reads what this call leaves in the parameter.
        row.Check(*handle);
        row.CheckTyped(*parameter);
        // A null buffer is refused both ways.
        EXPECT_EQ(E_FAIL, handle->GetValue(nullptr));
        EXPECT_EQ(E_FAIL, handle->SetValue(nullptr));
    }
}

TEST_F(ParameterValues, VoidParameterHasNoValue) {
    VelIRmaParameter_var parameter(Add("VelRmaVoid"));
    ASSERT_TRUE(parameter);
    // The first and the last element are checked afterwards, so a refused GetValue must not have
    // written to the buffer.
    float buffer[4] = {7, 7, 7, 7};
    EXPECT_EQ(E_FAIL, parameter->GetValue(buffer));
    EXPECT_EQ(E_FAIL, parameter->SetValue(buffer));
    EXPECT_EQ(7.0f, buffer[0]);
    EXPECT_EQ(7.0f, buffer[3]);
}

TEST_F(ParameterValues, TypedSettersAcceptOnlyTheirOwnType) {
    const char* const types[] = {"VelRmaBoolean", "VelRmaColor",   "VelRmaInteger", "VelRmaScalar",
                                 "VelRmaString",  "VelRmaTexture", "VelRmaVector",  "VelRmaVoid"};
    // Types lists the types on which the setter must succeed; on the others it must return false
    // and change nothing. Only SetText has two, since strings and textures both hold text.
    struct Setter {
        const char* Label;
        std::function<bool(VelRmaParameterObject&)> Set;
        std::vector<std::string> Types;
    };
    const Setter setters[] = {
        {"SetBoolean",
         [](VelRmaParameterObject& p) { return p.SetBoolean(true); },
         {"VelRmaBoolean"}},
        {"SetInteger", [](VelRmaParameterObject& p) { return p.SetInteger(3); }, {"VelRmaInteger"}},
        {"SetScalar", [](VelRmaParameterObject& p) { return p.SetScalar(0.5f); }, {"VelRmaScalar"}},
        {"SetColor", [](VelRmaParameterObject& p) { return p.SetColor(1, 0, 0); }, {"VelRmaColor"}},
        {"SetVector",
         [](VelRmaParameterObject& p) { return p.SetVector(0, 0, 1); },
         {"VelRmaVector"}},
        {"SetText",
         [](VelRmaParameterObject& p) { return p.SetText("a"); },
         {"VelRmaString", "VelRmaTexture"}},
    };
    // Eight types with six setters give 48 pairs, of which seven are accepted: one for each type
    // except VelRmaVoid, which no setter accepts.
    for (const char* type : types) {
        for (const Setter& setter : setters) {
            SCOPED_TRACE(std::string(setter.Label) + " on " + type);
            // A new parameter for each pair, so an accepted setter cannot affect the next one.
            VelRmaParameterObject* parameter = Add(type);
            ASSERT_NE(nullptr, parameter);
            // Held by value, so it still shows the old state after the setter has run.
            const VelRmaParameterValue before = parameter->GetStoredValue();
            bool expected = false;
            for (const std::string& accepted : setter.Types)
                expected = expected || accepted == type;
            EXPECT_EQ(expected, setter.Set(*parameter));
            if (!expected) {
                // The setters pass values other than the defaults, such as 3 or 0.5, so a write
                // that slipped through would show up here.
                EXPECT_TRUE(SameValue(before, parameter->GetStoredValue()));
            }
        }
    }
}

TEST_F(ParameterValues, TypedGettersOfAnotherTypeGiveThatTypesDefault) {
    VelRmaParameterObject* scalar = Add("VelRmaScalar");
    // The stored 4 must not leak through the other getters: it is not read as true, as the integer
    // 4 or as the red of a colour. The colour still has its alpha of 1.
    ASSERT_TRUE(scalar->SetScalar(4.0f));
    EXPECT_FALSE(scalar->GetBoolean());
    EXPECT_EQ(0, scalar->GetInteger());
    EXPECT_EQ((Color{0, 0, 0, 1}), scalar->GetColor());
    EXPECT_EQ((Vector{0, 0, 0}), scalar->GetVector());
    EXPECT_EQ("", scalar->GetText().Str());
}

TEST_F(ParameterValues, UnknownTypeMakesNoParameter) {
    for (const char* type : {"", "VelRmaFloat", "velrmascalar", "VelRmaShader"}) {
        SCOPED_TRACE(type);
        // Type names are matched exactly, so "velrmascalar" fails on case alone. "VelRmaShader" is
        // a late type of the model but not a type of parameter.
        EXPECT_EQ(nullptr, Scene->AddParameter(Shader, "value", type));
    }
    // A refused type leaves no half-made entry on the shader.
    EXPECT_TRUE(Shader->GetParameterObjects().empty());
}

// A type text is read once into its kind and its qualifier; anything else is no type.
TEST_F(ParameterValues, TypeTextsReadIntoAKindAndAQualifier) {
    // A text is a type name, optionally followed by a colon and one qualifier.
    // "VelRmaColor:color_4" gives Color and "color_4". A colon with nothing after it, a second
    // colon or a space makes the whole text invalid, and a trailing space is not trimmed.
    const struct {
        const char* Text;
        VelRmaParameterKind Kind;
        const char* Qualifier;
    } cases[] = {
        {"VelRmaBoolean", VelRmaParameterKind::Boolean, ""},
        {"VelRmaColor", VelRmaParameterKind::Color, ""},
        {"VelRmaInteger", VelRmaParameterKind::Integer, ""},
        {"VelRmaScalar", VelRmaParameterKind::Scalar, ""},
        {"VelRmaString", VelRmaParameterKind::String, ""},
        {"VelRmaTexture", VelRmaParameterKind::Texture, ""},
        {"VelRmaVector", VelRmaParameterKind::Vector, ""},
        {"VelRmaVoid", VelRmaParameterKind::Void, ""},
        {"VelRmaVoid:BSDF", VelRmaParameterKind::Void, "BSDF"},
        {"VelRmaVector:vector2", VelRmaParameterKind::Vector, "vector2"},
        {"VelRmaColor:color_4", VelRmaParameterKind::Color, "color_4"},
        {"", VelRmaParameterKind::None, ""},
        {"VelRmaFloat", VelRmaParameterKind::None, ""},
        {"velrmascalar", VelRmaParameterKind::None, ""},
        {"VelRmaVoid:", VelRmaParameterKind::None, ""},
        {"VelRmaVoid:a b", VelRmaParameterKind::None, ""},
        {"VelRmaVoid:BSDF:EDF", VelRmaParameterKind::None, ""},
        {":BSDF", VelRmaParameterKind::None, ""},
        {"VelRmaScalar ", VelRmaParameterKind::None, ""},
    };
    int number = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Text);
        // Each row gets its own name, p1, p2 and so on, because the parameters all go to the same
        // shader.
        const std::string name = "p" + std::to_string(++number);
        const VelRmaParameterType type = VelRmaParameterType::Read(std::string(row.Text));
        EXPECT_EQ(row.Kind, type.Kind);
        // A text that is refused also gives no qualifier: "VelRmaVoid:BSDF:EDF" does not leave
        // "BSDF" behind.
        EXPECT_EQ(row.Qualifier, type.Qualifier);
        const bool known = row.Kind != VelRmaParameterKind::None;
        // The quick check and the full reading must agree on what counts as a type.
        EXPECT_EQ(known, VelRmaParameterValue::IsFeedingType(VelString(row.Text)));
        if (known) {
            EXPECT_EQ(row.Text, type.Text()) << "the text reads back";
        }
        // A parameter of the type: its kind is the type's, whatever the qualifier.
        VelRmaParameterObject* parameter = Scene->AddParameter(Shader, name.c_str(), row.Text);
        EXPECT_EQ(known, parameter != nullptr);
        if (parameter) {
            EXPECT_EQ(row.Kind, parameter->GetKind());
            // GetTypeName drops the qualifier and GetFeedingType keeps it. For
            // "VelRmaVector:vector2" they give "VelRmaVector" and the full text.
            EXPECT_EQ(VelRmaParameterType::NameOf(row.Kind), parameter->GetTypeName().Str());
            EXPECT_EQ(row.Text, parameter->GetFeedingType().Str());
            // The metaclass follows the kind alone, so extensions registered for "VelRmaVoid" also
            // serve "VelRmaVoid:BSDF". The class name is the kind's name with "Parameter" added.
            EXPECT_STREQ(VelRmaParameterType::NameOf(row.Kind),
                         parameter->GetMetaObject()->GetLateType());
            EXPECT_TRUE(parameter->IsAKindOf(
                (std::string(VelRmaParameterType::NameOf(row.Kind)) + "Parameter").c_str()));
        }
    }
}

// A qualified type keeps the value buffer of its kind.
TEST_F(ParameterValues, AQualifiedTypeHasTheBufferOfItsKind) {
    VelRmaParameterObject* pair = Add("VelRmaVector:vector2");
    ASSERT_TRUE(pair);
    VelIRmaParameter_var handle(pair);
    // Despite its qualifier, vector2 reads and writes three floats. A caller must pass room for
    // all three, since a buffer of two would be overrun.
    ExpectRoundTrip<Vector>(*handle, Vector{0, 0, 0}, Vector{0.5f, 2, 0}, Vector{9, 9, 9});
    EXPECT_EQ((Vector{0.5f, 2, 0}), pair->GetVector());
    VelIRmaParameter_var closure(Add("VelRmaVoid:BSDF"));
    float buffer[4] = {7, 7, 7, 7};
    // The qualifier does not give a void parameter a value: both directions are refused, as for
    // plain VelRmaVoid.
    EXPECT_EQ(E_FAIL, closure->GetValue(buffer));
    EXPECT_EQ(E_FAIL, closure->SetValue(buffer));
}

// Values of a kind compare by the fields it uses, numbers bit for bit: a change from 0 to -0
// is a change the history keeps, a colour's alpha counts and a vector's fourth number does not.
TEST_F(ParameterValues, ValuesCompareByTheFieldsTheirKindUses) {
    // These two differ only in the fourth number. The rows below compare the same pair as a
    // scalar, a colour and a vector, and only the colour sees a difference.
    VelRmaParameterValue alpha = VelRmaParameterValue::OfColor(1, 0, 0, 1);
    VelRmaParameterValue clear = VelRmaParameterValue::OfColor(1, 0, 0, 0);
    const struct {
        const char* Label;
        VelRmaParameterKind Kind;
        VelRmaParameterValue A, B;
        bool Same;
    } cases[] = {
        {"zero and minus zero", VelRmaParameterKind::Scalar, VelRmaParameterValue::OfScalar(0.0f),
         VelRmaParameterValue::OfScalar(-0.0f), false},
        {"a scalar ignores the other numbers", VelRmaParameterKind::Scalar, alpha, clear, true},
        {"a colour's alpha", VelRmaParameterKind::Color, alpha, clear, false},
        {"a vector's fourth number", VelRmaParameterKind::Vector, alpha, clear, true},
        {"booleans by truth", VelRmaParameterKind::Boolean, VelRmaParameterValue::OfBoolean(true),
         VelRmaParameterValue::OfBoolean(true), true},
        {"integers", VelRmaParameterKind::Integer, VelRmaParameterValue::OfInteger(2),
         VelRmaParameterValue::OfInteger(3), false},
        {"texts", VelRmaParameterKind::Texture, VelRmaParameterValue::OfText(VelString("a.png")),
         VelRmaParameterValue::OfText(VelString("b.png")), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        EXPECT_EQ(row.Same, VelRmaParameterValue::Same(row.Kind, row.A, row.B));
        VelRmaParameterValue copy;
        // Assign is told the kind too, and the copy is then compared by that kind, so only the
        // fields the kind uses have to arrive.
        copy.Assign(row.Kind, row.B);
        EXPECT_TRUE(VelRmaParameterValue::Same(row.Kind, copy, row.B));
    }
    // Through the history: a scalar set from 0 to -0 is one step.
    VelRmaParameterObject* scalar = Add("VelRmaScalar");
    const float minusZero = -0.0f;
    // A new scalar holds 0, and 0 == -0 is true for floats. Only the comparison by bits sees the
    // changed sign, so a shortcut with == would drop this step.
    ASSERT_EQ(S_OK, static_cast<VelIRmaParameter*>(scalar)->SetValue(&minusZero));
    // The count covers the whole scene, so it also shows that adding the document, the shader and
    // the parameter left no undo steps of their own.
    EXPECT_EQ(1, Scene->GetHistory().GetUndoCount());
}
