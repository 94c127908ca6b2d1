// The preview binding: shaders built through the scene builder, as a scene file or a MaterialX
// document makes them, read into the surface a preview draws.
#include "host/preview/VelPreviewBinding.h"

#include "tests/model/ModelFixture.h"
#include "tests/support/TempCatalogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One parameter of a shader under test. Make copies the name, the type name and the value into the
// library type that it registers; the value goes in as the type's own value and is not set on the
// shader afterwards.
struct Input {
    std::string Name;
    std::string Type;
    VelRmaParameterValue Value;
};

VelRmaParameterValue Scalar(float v) {
    return VelRmaParameterValue::OfScalar(v);
}
VelRmaParameterValue Color(float r, float g, float b) {
    return VelRmaParameterValue::OfColor(r, g, b);
}

class PreviewBindingTest : public ModelTest {
protected:
    // The base SetUp has to run first, because the lines after it already build on Scene. Each
    // test gets its own fixture object, so Doc and Material are made anew for every test and every
    // table case.
    void SetUp() override {
        ModelTest::SetUp();
        Doc = Scene->AddDocument("Doc");
        Material = Scene->AddMaterial(Doc, "Mat");
    }

    // A shader of library type `type` whose parameters are `inputs` at their values.
    VelRmaShaderObject* Make(const std::string& type, const std::vector<Input>& inputs,
                             const std::string& catalog = "") {
        // The type description is built on each call, even when the library turns out to hold the
        // type already. Without a catalog argument the catalog name is the type name, which is why
        // a test that writes resources for "Lacquer" only has to call Make with "Lacquer".
        VelRmaShaderType shaderType;
        shaderType.Name = type;
        shaderType.OutputType = "VelRmaVoid:surfaceshader";
        shaderType.CatalogName = catalog.empty() ? type : catalog;
        for (const Input& input : inputs)
            shaderType.Parameters.push_back({input.Name, input.Type, "", input.Value});
        // A type name is registered once. A second Make with the same name in the same library
        // reuses the first registration, and its inputs and catalog are then ignored, so tests
        // that need other parameters or values need another type name or must change the shader
        // itself.
        if (!Scene->GetShaderTypeLibrary().Find(type)) {
            EXPECT_TRUE(Scene->GetShaderTypeLibrary().Add(shaderType));
        }
        VelRmaShaderObject* shader =
            Scene->AddShaderOfType(type, Doc, Material->GetContainerObject());
        // GoogleTest's ASSERT macros return without a value and so cannot be used in a function
        // that returns a pointer. A null shader is reported here and still handed back; a caller
        // that dereferences it should assert first, as the table test does.
        EXPECT_NE(nullptr, shader);
        return shader;
    }

    // Both pointers are null until SetUp fills them in, and Make needs both: the document to add
    // the shader to and the material's container to put it in.
    VelRmaDocument* Doc = nullptr;
    VelRmaMaterial* Material = nullptr;
};

// The tolerance is absolute, which suits channels around 0 to 1: 0.80005 passes for 0.8, while
// 0.8002 does not. A NaN compares false and so fails.
bool Near(float a, float b) {
    return std::abs(a - b) < 1e-4f;
}

::testing::AssertionResult ColorIs(const std::array<float, 3>& c, float r, float g, float b) {
    if (Near(c[0], r) && Near(c[1], g) && Near(c[2], b))
        return ::testing::AssertionSuccess();
    // The failure carries both colours, so that EXPECT_TRUE(ColorIs(...)) prints the three
    // channels and not just "false".
    return ::testing::AssertionFailure() << "(" << c[0] << ", " << c[1] << ", " << c[2]
                                         << ") is not (" << r << ", " << g << ", " << b << ")";
}

// One row of the table: a shader type with its inputs, the definition it must be recognised as,
// and the checks on the resulting surface. Source is compared twice, with the result of
// DefinitionOf and with the Source of the described surface.
struct DefinitionCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores only. That is why version 1.0.0 is written 1_0_0.
    const char* Name;
    std::string Type;
    std::vector<Input> Inputs;
    std::string Source;
    std::function<void(const VelPreviewSurface&)> Check;
};

// Each definition's documented meaning: values set away from their defaults, and the defaults
// the surface takes when the shader leaves them.
const std::vector<DefinitionCase>& DefinitionCases() {
    // A local static is built on the first call, so the test registration can ask for the cases
    // without depending on the order in which globals are initialised.
    static const std::vector<DefinitionCase> cases = {
        {"standard_surface_values",
         "ND_standard_surface_surfaceshader",
         {{"base", "VelRmaScalar", Scalar(0.5f)},
          {"base_color", "VelRmaColor", Color(0.9f, 0.1f, 0.2f)},
          {"metalness", "VelRmaScalar", Scalar(1)},
          {"specular_roughness", "VelRmaScalar", Scalar(0.7f)},
          {"specular_IOR", "VelRmaScalar", Scalar(1.33f)},
          {"coat", "VelRmaScalar", Scalar(0.4f)},
          {"coat_roughness", "VelRmaScalar", Scalar(0.05f)},
          {"transmission", "VelRmaScalar", Scalar(0.25f)},
          {"emission", "VelRmaScalar", Scalar(2)},
          {"emission_color", "VelRmaColor", Color(0, 1, 0)},
          {"opacity", "VelRmaColor", Color(0.2f, 0.5f, 0.8f)}},
         "standard_surface",
         [](const VelPreviewSurface& s) {
             // The scalar inputs differ from one another, apart from the base weight and the mean
             // opacity, which are both 0.5. A channel read from the wrong input therefore shows up
             // as a wrong number.
             EXPECT_TRUE(ColorIs(s.BaseColor, 0.9f, 0.1f, 0.2f));
             // The weight stays in its own field and is not multiplied into the colour: red is
             // expected as 0.9 above, not as 0.9 * 0.5 = 0.45.
             EXPECT_FLOAT_EQ(0.5f, s.BaseWeight);
             EXPECT_FLOAT_EQ(1, s.Metalness);
             EXPECT_FLOAT_EQ(0.7f, s.Roughness);
             EXPECT_FLOAT_EQ(1.33f, s.Ior);
             EXPECT_FLOAT_EQ(0.4f, s.Coat);
             EXPECT_FLOAT_EQ(0.05f, s.CoatRoughness);
             EXPECT_FLOAT_EQ(0.25f, s.Transmission);
             EXPECT_FLOAT_EQ(2, s.EmissionStrength);
             EXPECT_TRUE(ColorIs(s.EmissionColor, 0, 1, 0));
             // (0.2 + 0.5 + 0.8) / 3 = 0.5. The sum and the division can round, hence a tolerance
             // in place of an exact match.
             EXPECT_NEAR(0.5f, s.Opacity, 1e-5); // a colour opacity by its mean
             // Each input set above has a channel of its own in the surface, so nothing is left
             // out and the result does not count as an approximation.
             EXPECT_FALSE(s.Approximate);
         }},
        {"standard_surface_defaults",
         "ND_standard_surface_surfaceshader",
         {},
         "standard_surface",
         [](const VelPreviewSurface& s) {
             EXPECT_TRUE(ColorIs(s.BaseColor, 0.8f, 0.8f, 0.8f));
             EXPECT_FLOAT_EQ(1, s.BaseWeight);
             EXPECT_FLOAT_EQ(0.2f, s.Roughness);
             EXPECT_FLOAT_EQ(0.1f, s.CoatRoughness);
             EXPECT_FLOAT_EQ(0, s.EmissionStrength);
             EXPECT_FLOAT_EQ(1, s.Opacity);
         }},
        {"open_pbr_surface",
         "ND_open_pbr_surface_surfaceshader",
         {{"base_weight", "VelRmaScalar", Scalar(0.9f)},
          {"base_color", "VelRmaColor", Color(0.1f, 0.2f, 0.9f)},
          {"base_metalness", "VelRmaScalar", Scalar(0.6f)},
          {"specular_roughness", "VelRmaScalar", Scalar(0.15f)},
          {"specular_ior", "VelRmaScalar", Scalar(1.7f)},
          {"coat_weight", "VelRmaScalar", Scalar(1)},
          {"coat_roughness", "VelRmaScalar", Scalar(0.3f)},
          {"transmission_weight", "VelRmaScalar", Scalar(0.5f)},
          {"emission_luminance", "VelRmaScalar", Scalar(500)},
          {"emission_color", "VelRmaColor", Color(1, 0.5f, 0)},
          {"geometry_opacity", "VelRmaScalar", Scalar(0.3f)}},
         "open_pbr_surface",
         [](const VelPreviewSurface& s) {
             EXPECT_TRUE(ColorIs(s.BaseColor, 0.1f, 0.2f, 0.9f));
             EXPECT_FLOAT_EQ(0.9f, s.BaseWeight);
             EXPECT_FLOAT_EQ(0.6f, s.Metalness);
             EXPECT_FLOAT_EQ(0.15f, s.Roughness);
             EXPECT_FLOAT_EQ(1.7f, s.Ior);
             EXPECT_FLOAT_EQ(1, s.Coat);
             EXPECT_FLOAT_EQ(0.3f, s.CoatRoughness);
             EXPECT_FLOAT_EQ(0.5f, s.Transmission);
             // The input is 500, and 500 / 1000 = 0.5.
             EXPECT_FLOAT_EQ(0.5f, s.EmissionStrength); // 1000 nits: strength 1
             EXPECT_TRUE(ColorIs(s.EmissionColor, 1, 0.5f, 0));
             EXPECT_FLOAT_EQ(0.3f, s.Opacity);
         }},
        {"standard_surface_1_0_0_defaults",
         "ND_standard_surface_surfaceshader_100",
         {},
         "standard_surface",
         [](const VelPreviewSurface& s) {
             // Colour 1 with weight 0.8 here, colour 0.8 with weight 1 for the unversioned type
             // above. The product is 0.8 both times, so only checking the two fields separately
             // tells the two sets of defaults apart. The type name's "_100" ending selects this
             // set, while Source stays "standard_surface".
             EXPECT_TRUE(ColorIs(s.BaseColor, 1, 1, 1));
             EXPECT_FLOAT_EQ(0.8f, s.BaseWeight);
             EXPECT_FLOAT_EQ(0.2f, s.Roughness);
         }},
        {"open_pbr_defaults",
         "ND_open_pbr_surface_surfaceshader",
         {},
         "open_pbr_surface",
         [](const VelPreviewSurface& s) {
             EXPECT_FLOAT_EQ(0.3f, s.Roughness);
             EXPECT_FLOAT_EQ(0, s.CoatRoughness);
             EXPECT_FLOAT_EQ(0, s.EmissionStrength);
         }},
        {"gltf_pbr_blend",
         "ND_gltf_pbr_surfaceshader",
         {{"base_color", "VelRmaColor", Color(0.2f, 0.8f, 0.2f)},
          {"metallic", "VelRmaScalar", Scalar(0)},
          {"roughness", "VelRmaScalar", Scalar(0.25f)},
          {"alpha", "VelRmaScalar", Scalar(0.4f)},
          {"alpha_mode", "VelRmaInteger", VelRmaParameterValue::OfInteger(2)},
          {"clearcoat", "VelRmaScalar", Scalar(0.5f)},
          {"emissive", "VelRmaColor", Color(1, 0, 0)},
          {"emissive_strength", "VelRmaScalar", Scalar(3)}},
         "gltf_pbr",
         [](const VelPreviewSurface& s) {
             EXPECT_TRUE(ColorIs(s.BaseColor, 0.2f, 0.8f, 0.2f));
             EXPECT_FLOAT_EQ(0, s.Metalness);
             EXPECT_FLOAT_EQ(0.25f, s.Roughness);
             // Mode 2 passes alpha through, so 0.4 stays 0.4. The next two cases keep the same
             // alpha and change the mode: mode 0 ignores it and gives 1, and mode 1 compares it
             // with the cutoff, where 0.4 is below 0.5 and gives 0.
             EXPECT_FLOAT_EQ(0.4f, s.Opacity);
             EXPECT_FLOAT_EQ(0.5f, s.Coat);
             EXPECT_TRUE(ColorIs(s.EmissionColor, 1, 0, 0));
             // Colour and strength are carried side by side; the red channel stays 1 and is not
             // scaled to 3.
             EXPECT_FLOAT_EQ(3, s.EmissionStrength);
         }},
        {"gltf_pbr_opaque_ignores_alpha",
         "ND_gltf_pbr_surfaceshader",
         {{"alpha", "VelRmaScalar", Scalar(0.4f)},
          {"alpha_mode", "VelRmaInteger", VelRmaParameterValue::OfInteger(0)}},
         "gltf_pbr",
         [](const VelPreviewSurface& s) { EXPECT_FLOAT_EQ(1, s.Opacity); }},
        {"gltf_pbr_mask_cuts",
         "ND_gltf_pbr_surfaceshader",
         {{"alpha", "VelRmaScalar", Scalar(0.4f)},
          {"alpha_mode", "VelRmaInteger", VelRmaParameterValue::OfInteger(1)},
          {"alpha_cutoff", "VelRmaScalar", Scalar(0.5f)}},
         "gltf_pbr",
         [](const VelPreviewSurface& s) { EXPECT_FLOAT_EQ(0, s.Opacity); }},
        {"gltf_pbr_defaults",
         "ND_gltf_pbr_surfaceshader",
         {},
         "gltf_pbr",
         [](const VelPreviewSurface& s) {
             EXPECT_TRUE(ColorIs(s.BaseColor, 1, 1, 1));
             // With no inputs this definition gives a full metal with full roughness, so a shader
             // that leaves metallic out is not read as a dielectric.
             EXPECT_FLOAT_EQ(1, s.Metalness);
             EXPECT_FLOAT_EQ(1, s.Roughness);
             EXPECT_TRUE(ColorIs(s.EmissionColor, 0, 0, 0));
         }},
        {"UsdPreviewSurface",
         "ND_UsdPreviewSurface_surfaceshader",
         {{"diffuseColor", "VelRmaColor", Color(0.7f, 0.6f, 0.1f)},
          {"emissiveColor", "VelRmaColor", Color(0.5f, 0.5f, 1)},
          {"metallic", "VelRmaScalar", Scalar(0.8f)},
          {"roughness", "VelRmaScalar", Scalar(0.35f)},
          {"clearcoat", "VelRmaScalar", Scalar(1)},
          {"clearcoatRoughness", "VelRmaScalar", Scalar(0.2f)},
          {"opacity", "VelRmaScalar", Scalar(0.6f)},
          {"ior", "VelRmaScalar", Scalar(1.4f)}},
         "UsdPreviewSurface",
         [](const VelPreviewSurface& s) {
             EXPECT_TRUE(ColorIs(s.BaseColor, 0.7f, 0.6f, 0.1f));
             EXPECT_TRUE(ColorIs(s.EmissionColor, 0.5f, 0.5f, 1));
             // This definition is given no strength input; the emissive colour alone carries the
             // light, so the strength has to be 1 for that colour to show unchanged.
             EXPECT_FLOAT_EQ(1, s.EmissionStrength);
             EXPECT_FLOAT_EQ(0.8f, s.Metalness);
             EXPECT_FLOAT_EQ(0.35f, s.Roughness);
             EXPECT_FLOAT_EQ(1, s.Coat);
             EXPECT_FLOAT_EQ(0.2f, s.CoatRoughness);
             // No threshold is given here, so the opacity stays partial. In the next case 0.3 lies
             // below the threshold of 0.5 and the surface is cut away entirely, to 0.
             EXPECT_FLOAT_EQ(0.6f, s.Opacity);
             EXPECT_FLOAT_EQ(1.4f, s.Ior);
         }},
        {"UsdPreviewSurface_threshold_cuts",
         "ND_UsdPreviewSurface_surfaceshader",
         {{"opacity", "VelRmaScalar", Scalar(0.3f)},
          {"opacityThreshold", "VelRmaScalar", Scalar(0.5f)}},
         "UsdPreviewSurface",
         [](const VelPreviewSurface& s) { EXPECT_FLOAT_EQ(0, s.Opacity); }},
        {"UsdPreviewSurface_defaults",
         "ND_UsdPreviewSurface_surfaceshader",
         {},
         "UsdPreviewSurface",
         [](const VelPreviewSurface& s) {
             EXPECT_TRUE(ColorIs(s.BaseColor, 0.18f, 0.18f, 0.18f));
             EXPECT_TRUE(ColorIs(s.EmissionColor, 0, 0, 0));
             EXPECT_FLOAT_EQ(0.5f, s.Roughness);
             EXPECT_FLOAT_EQ(0.01f, s.CoatRoughness);
         }},
        {"disney_principled",
         "ND_disney_principled",
         {{"baseColor", "VelRmaColor", Color(0.3f, 0.3f, 0.9f)},
          {"metallic", "VelRmaScalar", Scalar(0.5f)},
          {"roughness", "VelRmaScalar", Scalar(0.1f)},
          {"specular", "VelRmaScalar", Scalar(0.5f)},
          {"ior", "VelRmaScalar", Scalar(1.45f)},
          {"specTrans", "VelRmaScalar", Scalar(0.6f)},
          {"clearcoat", "VelRmaScalar", Scalar(1)},
          {"clearcoatGloss", "VelRmaScalar", Scalar(0)}},
         "disney_principled",
         [](const VelPreviewSurface& s) {
             EXPECT_TRUE(ColorIs(s.BaseColor, 0.3f, 0.3f, 0.9f));
             EXPECT_FLOAT_EQ(0.5f, s.Metalness);
             EXPECT_FLOAT_EQ(0.1f, s.Roughness);
             // The reflection at IOR 1.5 is ((1.5 - 1) / (1.5 + 1))^2 = 0.04. That amount is the
             // channel's 1, so an input of 0.5 is expected as 1 and not as 0.5.
             EXPECT_FLOAT_EQ(1, s.Specular); // specular 0.5: the 4 % of IOR 1.5
             // The IOR is kept as given, next to the specular weight; 1.45 does not alter the
             // weight checked above.
             EXPECT_FLOAT_EQ(1.45f, s.Ior);
             EXPECT_FLOAT_EQ(0.6f, s.Transmission);
             EXPECT_FLOAT_EQ(1, s.Coat);
             // Gloss runs against roughness. Gloss 0 is expected as the square root of 0.1, about
             // 0.316; the defaults case below, which leaves gloss unset, expects the square root
             // of 0.001, about 0.032.
             EXPECT_NEAR(std::sqrt(0.1f), s.CoatRoughness, 1e-5f);
         }},
        {"disney_principled_defaults",
         "ND_disney_principled",
         {},
         "disney_principled",
         [](const VelPreviewSurface& s) {
             EXPECT_TRUE(ColorIs(s.BaseColor, 0.16f, 0.16f, 0.16f));
             EXPECT_FLOAT_EQ(0.5f, s.Roughness);
             EXPECT_FLOAT_EQ(1, s.Specular);
             EXPECT_FLOAT_EQ(1.5f, s.Ior);
             EXPECT_NEAR(std::sqrt(0.001f), s.CoatRoughness, 1e-5f);
         }},
    };
    return cases;
}

// Combines the scene fixture with a table row as the test parameter, so each row runs as a
// separate test on its own scene.
class DefinitionTable : public PreviewBindingTest,
                        public ::testing::WithParamInterface<DefinitionCase> {};

TEST_P(DefinitionTable, ReadsTheDefinitionsDocumentedMeaning) {
    const DefinitionCase& c = GetParam();
    VelRmaShaderObject* shader = Make(c.Type, c.Inputs);
    // A fatal check, since the rest of the test is meaningless without a shader.
    ASSERT_NE(nullptr, shader);
    // Checked apart from Describe, because a surface's Source can also be "catalog", "names" or
    // empty, none of which is a definition's name.
    EXPECT_EQ(c.Source, VelPreviewBinding::DefinitionOf(shader));
    const VelPreviewSurface surface = VelPreviewBinding::Describe(shader);
    EXPECT_EQ(c.Source, surface.Source);
    c.Check(surface);
}

// The last argument names each test after its row; without it GoogleTest would number them, and a
// failure would not say which case broke.
INSTANTIATE_TEST_SUITE_P(Definitions, DefinitionTable, ::testing::ValuesIn(DefinitionCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Comparing whole vectors fixes the order as well as the contents, so adding, removing or moving a
// definition means changing this list too.
TEST_F(PreviewBindingTest, EveryDefinitionHasATable) {
    EXPECT_EQ((std::vector<std::string>{"standard_surface", "open_pbr_surface", "gltf_pbr",
                                        "UsdPreviewSurface", "disney_principled"}),
              VelPreviewBinding::Definitions());
}

// What follows the definition's name decides. In "ND_gltf_pbr_surfaceshader" an underscore follows
// and in "ND_disney_principled" nothing does, and both match; in "ND_gltf_pbrx" the name runs on
// with an x.
TEST_F(PreviewBindingTest, ANodeNameMustEndWhereTheTypeNameDoes) {
    // "ND_gltf_pbrx" is not gltf_pbr; a shader built by hand with the node's name is.
    EXPECT_EQ("", VelPreviewBinding::DefinitionOf(Make("ND_gltf_pbrx", {})));
    // Built without a library type: the bare node name has neither the "ND_" prefix nor a suffix,
    // and must be recognised all the same.
    VelRmaShaderObject* byHand =
        Scene->AddShader(Material->GetContainerObject(), "S", "gltf_pbr", "VelRmaVoid");
    EXPECT_EQ("gltf_pbr", VelPreviewBinding::DefinitionOf(byHand));
    EXPECT_EQ("", VelPreviewBinding::DefinitionOf(nullptr));
}

TEST_F(PreviewBindingTest, AnImageNodeFeedingAnInputBecomesItsMap) {
    VelRmaShaderObject* surface =
        Make("ND_standard_surface_surfaceshader",
             {{"base_color", "VelRmaColor", Color(0.2f, 0.2f, 0.2f)},
              {"specular_roughness", "VelRmaScalar", Scalar(0.4f)},
              {"normal", "VelRmaVector", VelRmaParameterValue::OfVector(0, 0, 1)}});
    // An image node, and a normal map node fed by another image node.
    VelRmaShaderObject* image = Make(
        "ND_image_color3", {{"file", "VelRmaTexture", VelRmaParameterValue::OfText("wood.png")},
                            {"default", "VelRmaColor", Color(0, 0, 0)}});
    VelRmaShaderObject* normalImage = Make(
        "ND_image_vector3", {{"file", "VelRmaTexture", VelRmaParameterValue::OfText("bumps.png")}});
    VelRmaShaderObject* normalMap = Make(
        "ND_normalmap", {{"in", "VelRmaVector", VelRmaParameterValue::OfVector(0.5f, 0.5f, 1)}});
    // Connect takes the input that is fed first and the shader that feeds it second. The calls are
    // asserted because an unconnected input would just be read by its value, and the later
    // failures would hide the cause.
    ASSERT_EQ(S_OK, Scene->Connect(surface->FindParameter("base_color"), image));
    ASSERT_EQ(S_OK, Scene->Connect(normalMap->FindParameter("in"), normalImage));
    // Completes a chain of two steps: the surface's normal is fed by the normal map node, whose
    // own input is fed by the image. The file has to be found through the node in between.
    ASSERT_EQ(S_OK, Scene->Connect(surface->FindParameter("normal"), normalMap));

    const VelPreviewSurface s = VelPreviewBinding::Describe(surface);
    EXPECT_EQ("wood.png", s.BaseColorMap.File);
    // The map remembers the surface's input that it feeds, not the image node's "file" parameter.
    EXPECT_EQ("base_color", s.BaseColorMap.Parameter);
    // The image is the whole base colour: the shader's own value no longer tints it.
    EXPECT_TRUE(ColorIs(s.BaseColor, 1, 1, 1));
    EXPECT_EQ("bumps.png", s.NormalMap.File);
    EXPECT_FLOAT_EQ(0.4f, s.Roughness);
    // Images that feed inputs directly or through a normal map count as fully read. On failure the
    // text form of the surface is printed.
    EXPECT_FALSE(s.Approximate) << s.ToText();
}

TEST_F(PreviewBindingTest, AProceduralConnectionFallsBackToTheInputsValueAndSaysSo) {
    VelRmaShaderObject* surface = Make("ND_open_pbr_surface_surfaceshader",
                                       {{"base_color", "VelRmaColor", Color(0.9f, 0.1f, 0.1f)},
                                        {"specular_roughness", "VelRmaScalar", Scalar(0.6f)}});
    VelRmaShaderObject* noise =
        Make("ND_noise2d_color3", {{"amplitude", "VelRmaScalar", Scalar(1)}});
    ASSERT_EQ(S_OK, Scene->Connect(surface->FindParameter("base_color"), noise));
    const VelPreviewSurface s = VelPreviewBinding::Describe(surface);
    EXPECT_TRUE(ColorIs(s.BaseColor, 0.9f, 0.1f, 0.1f));
    // The noise node has no file to offer, so no map is set, and the colour checked above is the
    // input's own value in place of white.
    EXPECT_FALSE(s.BaseColorMap.IsSet());
    EXPECT_TRUE(s.Approximate);
    // Asserted, because the next check indexes the first note.
    ASSERT_EQ(1u, s.Notes.size());
    // Only the beginning of the message is looked for, naming the input and the feeding type; the
    // rest of the wording is free to change.
    EXPECT_NE(std::string::npos, s.Notes[0].find("base_color: fed by 'ND_noise2d_color3'"))
        << s.Notes[0];
    EXPECT_FLOAT_EQ(0.6f, s.Roughness);
}

TEST_F(PreviewBindingTest, AFeedingCycleEnds) {
    VelRmaShaderObject* a = Make("ND_standard_surface_surfaceshader",
                                 {{"base_color", "VelRmaColor", Color(0.5f, 0.5f, 0.5f)}});
    VelRmaShaderObject* b = Make("Mix", {{"in", "VelRmaColor", Color(0, 0, 0)}});
    ASSERT_EQ(S_OK, Scene->Connect(a->FindParameter("base_color"), b));
    // Closes the loop: a is fed by b, and b by a. A search that followed the inputs without a stop
    // would go a, b, a, b and never return, so a regression here shows as a hang or a stack
    // overflow, not as a failed check.
    ASSERT_EQ(S_OK, Scene->Connect(b->FindParameter("in"), a));
    const VelPreviewSurface s = VelPreviewBinding::Describe(a);
    EXPECT_TRUE(s.Approximate);
    // A cycle ends like any other feed without an image: the input's own value is drawn and the
    // surface is marked approximate.
    EXPECT_TRUE(ColorIs(s.BaseColor, 0.5f, 0.5f, 0.5f));
}

TEST_F(PreviewBindingTest, APartTheDefinitionDrawsElsewhereIsNotedOnlyAwayFromItsDefault) {
    VelRmaShaderObject* plain =
        Make("ND_standard_surface_surfaceshader", {{"sheen", "VelRmaScalar", Scalar(0)}});
    EXPECT_FALSE(VelPreviewBinding::Describe(plain).Approximate);
    // The same shader is changed and described again, so the only difference between the two
    // results is sheen going from 0 to 0.7.
    plain->FindParameter("sheen")->SetScalar(0.7f);
    const VelPreviewSurface s = VelPreviewBinding::Describe(plain);
    EXPECT_TRUE(s.Approximate);
    // The whole list is compared, so a second note would also fail.
    EXPECT_EQ(std::vector<std::string>{"sheen: not drawn by the preview"}, s.Notes);
}

TEST_F(PreviewBindingTest, CatalogKeysNameTheChannelsOfOtherShaderTypes) {
    TempCatalogs catalogs;
    // Each section is named after a parameter, and its Preview key names the channel that the
    // parameter drives. The catalog name must equal the type name passed to Make below.
    catalogs.Resources("Lacquer", R"(
[tint]
Preview = "baseColor"
[polish]
Preview = "glossiness"
[decal]
Preview = "baseColor"
[glow]
Preview = "emission"
[caption]
Preview = "none"
[roughness]
Preview = "rough"
)");
    VelRmaShaderObject* shader = Make(
        "Lacquer", {{"tint", "VelRmaColor", Color(0.1f, 0.3f, 0.5f)},
                    {"polish", "VelRmaScalar", Scalar(0.8f)},
                    {"decal", "VelRmaTexture", VelRmaParameterValue::OfText("decal.png")},
                    {"glow", "VelRmaScalar", Scalar(0.25f)},
                    {"caption", "VelRmaString", VelRmaParameterValue::OfText("x")},
                    // A key with a channel that does not exist: noted, the parameter is left out.
                    {"roughness", "VelRmaScalar", Scalar(0.9f)},
                    // No key: not read, even though its name is a common one.
                    {"metallic", "VelRmaScalar", Scalar(1)}});
    const VelPreviewSurface s = VelPreviewBinding::Describe(shader);
    EXPECT_EQ("catalog", s.Source);
    // Both tint and decal point at baseColor: the colour parameter gives the colour and the
    // texture parameter gives the map. Unlike an image connected to an input, the decal does not
    // reset the colour to white.
    EXPECT_TRUE(ColorIs(s.BaseColor, 0.1f, 0.3f, 0.5f));
    // Glossiness is turned round into roughness: 1 - 0.8 = 0.2, with a tolerance for the rounding.
    // The roughness parameter's 0.9 must not appear, since its key names no known channel.
    EXPECT_NEAR(0.2f, s.Roughness, 1e-5f);
    EXPECT_EQ("decal.png", s.BaseColorMap.File);
    EXPECT_EQ("decal", s.BaseColorMap.Parameter);
    EXPECT_FLOAT_EQ(0.25f, s.EmissionStrength);
    // The metallic parameter is 1, but once a type has Preview keys, parameters without one are
    // not read, so the channel keeps its initial 0.
    EXPECT_FLOAT_EQ(0, s.Metalness);
    EXPECT_TRUE(s.Approximate);
    // Exactly one note: the "none" key on caption and the missing key on metallic both pass
    // silently, and only the unknown channel is reported.
    ASSERT_EQ(1u, s.Notes.size());
    // Position 0 means that the note starts with this text.
    EXPECT_EQ(0u, s.Notes[0].find("roughness.Preview: unknown channel 'rough'")) << s.Notes[0];
}

TEST_F(PreviewBindingTest, ACatalogKeyOverridesADefinitionsTable) {
    TempCatalogs catalogs;
    catalogs.Resources("ND_gltf_pbr_surfaceshader", "[roughness]\nPreview = \"glossiness\"\n");
    VelRmaShaderObject* shader =
        Make("ND_gltf_pbr_surfaceshader", {{"roughness", "VelRmaScalar", Scalar(0.9f)},
                                           {"metallic", "VelRmaScalar", Scalar(0.3f)}});
    const VelPreviewSurface s = VelPreviewBinding::Describe(shader);
    EXPECT_EQ("gltf_pbr", s.Source);
    // The key changes how roughness is read: 1 - 0.9 = 0.1, where the definition's own table would
    // give 0.9.
    EXPECT_NEAR(0.1f, s.Roughness, 1e-5f);
    // One key does not switch the table off: metallic has no key and is still read through the
    // definition, in contrast to the keyed type in the test before.
    EXPECT_FLOAT_EQ(0.3f, s.Metalness);
}

TEST_F(PreviewBindingTest, WithoutTableOrKeysCommonNamesAreGuessedAndMarked) {
    // Nothing is written into these catalogs, so the type has no keys and only its parameter names
    // are left to go by.
    TempCatalogs catalogs;
    VelRmaShaderObject* shader =
        Make("ND_vel_plastic", {{"base_color", "VelRmaColor", Color(1, 0.9f, 0.6f)},
                                {"roughness", "VelRmaScalar", Scalar(0.3f)},
                                {"coat", "VelRmaBoolean", VelRmaParameterValue::OfBoolean(true)},
                                {"finish", "VelRmaString", VelRmaParameterValue::OfText("gloss")}});
    const VelPreviewSurface s = VelPreviewBinding::Describe(shader);
    EXPECT_EQ("names", s.Source);
    EXPECT_TRUE(ColorIs(s.BaseColor, 1, 0.9f, 0.6f));
    EXPECT_FLOAT_EQ(0.3f, s.Roughness);
    // A boolean can drive a scalar channel; true is read as 1.
    EXPECT_FLOAT_EQ(1, s.Coat);
    EXPECT_TRUE(s.Approximate);

    // No parameter name is recognised here, so even guessing fails: Source stays empty, and the
    // result is marked approximate but draws like a default surface.
    VelRmaShaderObject* unknown = Make("Fog", {{"density", "VelRmaScalar", Scalar(2)}});
    const VelPreviewSurface nothing = VelPreviewBinding::Describe(unknown);
    EXPECT_EQ("", nothing.Source);
    EXPECT_TRUE(nothing.Approximate);
    EXPECT_TRUE(nothing.DrawsLike(VelPreviewSurface()));
}

TEST_F(PreviewBindingTest, TheSurfaceFollowsTheModelsChanges) {
    VelRmaShaderObject* shader = Make("ND_standard_surface_surfaceshader",
                                      {{"specular_roughness", "VelRmaScalar", Scalar(0.2f)}});
    const VelPreviewSurface before = VelPreviewBinding::Describe(shader);
    VelIRmaParameter_var roughness(shader->FindParameter("specular_roughness"));
    // SetValue takes the address of the value, so the number needs a variable of the parameter's
    // type, here a float.
    const float value = 0.8f;
    ASSERT_EQ(S_OK, roughness->SetValue(&value));
    const VelPreviewSurface after = VelPreviewBinding::Describe(shader);
    EXPECT_FALSE(after.DrawsLike(before));
    EXPECT_FLOAT_EQ(0.8f, after.Roughness);
    // One undo step must take back the SetValue alone; the shader has to survive it, because it is
    // described once more below.
    ASSERT_EQ(VelRmaStepResult::Done, Scene->GetHistory().Undo());
    // Full equality is asked for here, not just DrawsLike: after the undo the description must
    // match the first one in everything that the comparison covers.
    EXPECT_EQ(before, VelPreviewBinding::Describe(shader));
}

TEST_F(PreviewBindingTest, ANullShaderGivesTheDefaults) {
    const VelPreviewSurface s = VelPreviewBinding::Describe(nullptr);
    EXPECT_TRUE(s.DrawsLike(VelPreviewSurface()));
    // The surface draws like the defaults, and the note is what tells a missing shader from one
    // that really has default values.
    EXPECT_EQ(std::vector<std::string>{"no shader"}, s.Notes);
}

} // namespace
