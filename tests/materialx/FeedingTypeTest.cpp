// Qualified feeding types in the model: what the shader-type library accepts, what a parameter
// answers, and which outputs feed which inputs.
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderManager.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

// Checks feeding types, a parameter type with an optional qualifier after a colon, at three
// levels. The first two tests run tables through the static functions that split a type and match
// an output to an input. The last one builds a scene and follows the same rules through a
// parameter, the type library and the manager's list, where the type read from the parameter
// becomes the filter.
class FeedingType : public LedgerTest {};

TEST_F(FeedingType, QualifiedTypesAreParameterTypesWithAQualifier) {
    struct Case {
        const char* Type;
        bool Feeding;
        const char* Base;
    };
    // The base is whatever stands before the colon, even if the whole is refused: "VelRmaVoid:"
    // still yields VelRmaVoid. An empty qualifier or one with a space is refused, and so is a
    // qualifier on VelRmaFloat.
    const Case cases[] = {
        {"VelRmaVoid", true, "VelRmaVoid"},
        {"VelRmaVoid:BSDF", true, "VelRmaVoid"},
        {"VelRmaVector:vector2", true, "VelRmaVector"},
        {"VelRmaColor:color_4", true, "VelRmaColor"},
        {"VelRmaVoid:", false, "VelRmaVoid"},
        {"VelRmaFloat:x", false, "VelRmaFloat"},
        {"VelRmaVoid:B SDF", false, "VelRmaVoid"},
        {":BSDF", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Feeding, VelRmaParameterValue::IsFeedingType(VelString(c.Type))) << c.Type;
        EXPECT_EQ(c.Base, VelRmaParameterValue::BaseType(VelString(c.Type)).Str()) << c.Type;
    }
}

TEST_F(FeedingType, QualifiersKeepKindsApart) {
    struct Case {
        const char* Output;
        const char* Input;
        bool Feeds;
    };
    // A qualified type matches only the identical one, in both directions: VelRmaVector and
    // VelRmaVector:vector2 do not feed each other. An empty output type feeds even a qualified
    // input, and a plain vector still feeds a plain VelRmaVoid.
    const Case cases[] = {
        {"VelRmaVoid:BSDF", "VelRmaVoid:BSDF", true},
        {"", "VelRmaVoid:BSDF", true},
        {"VelRmaVoid:EDF", "VelRmaVoid:BSDF", false},
        {"VelRmaColor", "VelRmaVoid:BSDF", false},
        {"VelRmaVector", "VelRmaVoid:BSDF", false},
        {"VelRmaVoid:BSDF", "VelRmaVoid", false},
        {"VelRmaVector", "VelRmaVoid", true},
        {"VelRmaVector:vector2", "VelRmaVector", false},
        {"VelRmaVector", "VelRmaVector:vector2", false},
        {"VelRmaColor:color4", "VelRmaColor:color4", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Feeds, VelRmaShaderTypeLibrary::CanFeed(c.Output, c.Input))
            << c.Output << " -> " << c.Input;
}

TEST_F(FeedingType, AQualifiedParameterAnswersItsQualifiedTypeAndKeepsItsEditor) {
    VelRmaScene scene;
    VelRmaDocument* document = scene.AddDocument("Doc");
    VelRmaShaderObject* shader = scene.AddShader(nullptr, "S", "", "VelRmaVoid:surface", document);
    VelRmaParameterObject* layer = scene.AddParameter(shader, "layer", "VelRmaVoid:BSDF");
    VelRmaParameterObject* tiling = scene.AddParameter(shader, "tiling", "VelRmaVector:vector2");
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(nullptr, tiling);
    // A malformed type gives no parameter at all, not one reduced to its base type.
    EXPECT_EQ(nullptr, scene.AddParameter(shader, "bad", "VelRmaVoid:"));
    VelString type;
    layer->GetType(type);
    EXPECT_EQ("VelRmaVoid:BSDF", type.Str());
    EXPECT_EQ("VelRmaVoid", layer->GetTypeName().Str());
    EXPECT_STREQ("VelRmaVoidParameter", layer->IsA());
    EXPECT_TRUE(tiling->SetVector(1, 2, 0));
    // The qualifier vector2 does not shorten the value: the parameter is still a VelRmaVector, set
    // with three components, so the buffer has room for three floats.
    float value[3] = {};
    EXPECT_EQ(S_OK, tiling->GetValue(value));
    EXPECT_EQ(2.0f, value[1]);

    // The manager offers only the types of the kind.
    VelRmaShaderType bsdf, edf, any;
    bsdf.Name = "Diffuse";
    bsdf.OutputType = "VelRmaVoid:BSDF";
    edf.Name = "Glow";
    edf.OutputType = "VelRmaVoid:EDF";
    // Its output type stays empty, which feeds every kind.
    any.Name = "Anything";
    ASSERT_TRUE(scene.GetShaderTypeLibrary().Add(bsdf));
    ASSERT_TRUE(scene.GetShaderTypeLibrary().Add(edf));
    ASSERT_TRUE(scene.GetShaderTypeLibrary().Add(any));
    VelRmaShaderType wrong;
    wrong.Name = "Wrong";
    wrong.OutputType = "VelRmaVoid:";
    EXPECT_FALSE(scene.GetShaderTypeLibrary().Add(wrong));
    VelRmaShaderManager manager(scene);
    VelListValVelString names;
    VelListValVelUnicodeString labels;
    // The variable type still holds "VelRmaVoid:BSDF", read from the layer parameter above.
    ASSERT_EQ(S_OK,
              manager.ListShaderTypes(VelRmaShaderManager::ListTypesFeeding, type, names, labels));
    // Glow is left out because its qualifier is EDF, and Wrong never got into the library. The
    // list is indexed from 1.
    ASSERT_EQ(2, names.Size());
    EXPECT_EQ("Diffuse", names[1].Str());
    EXPECT_EQ("Anything", names[2].Str());
}
