// MaterialX documents and node-definition libraries, through the reference host's sessions:
// definitions as shader types and catalogs, documents as materials, shaders and connections,
// the closure-kind feeding rule, saving back, and bad input. The library is the example's own
// (examples/materialx/library); documents are small texts written into a temporary folder.
#include "app/materialx/VelMtlxDocument.h"
#include "app/materialx/VelMtlxLibrary.h"
#include "app/session/VelRmaSession.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/system/VelCatalogStore.h"
#include "tests/materialx/MaterialxFixture.h"
#include "tests/module/ModuleFixture.h"
#include "tests/support/AsNobody.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

// --- Types --------------------------------------------------------------------------------

TEST_F(Materialx, EveryTypeMapsOntoTheModel) {
    // Three inputs in the table below, layer, glow and finish, are left out of this document on
    // purpose, so their rows show what the definition alone gives: two closures with nothing
    // connected, and the enumeration standing on its default line. The version attribute picks the
    // definition ND_vel_plastic rather than the one a node without a version gets.
    const std::string path =
        Write("types.mtlx", Document(R"(  <vel_plastic name="P" type="surfaceshader" version="1.0">
    <input name="base_color" type="color3" value="0.1, 0.2, 0.3" />
    <input name="roughness" type="float" value="0.75" />
    <input name="coat" type="boolean" value="true" />
    <input name="layers" type="integer" value="-7" />
    <input name="tiling" type="vector2" value="2, 3" />
    <input name="normal" type="vector3" value="0, 1, 0" />
    <input name="tint" type="color4" value="0.2, 0.4, 0.6, 0.8" />
    <input name="label" type="string" value="Shiny, very" />
    <input name="decal" type="filename" value="logo.png" />
    <input name="placement" type="matrix44" value="2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1" />
  </vel_plastic>
)"));
    ASSERT_TRUE(Open(path)) << Message;
    struct Case {
        const char* Input;
        const char* Type;
        std::vector<float> Numbers;
        const char* Text;
    };
    // The text after the colon in a type keeps kinds apart that share one model type: vector2 and
    // vector3 are both VelRmaVector, BSDF and EDF both VelRmaVoid. Missing components are filled
    // in: a color3 gets a fourth number of 1, a vector2 a third number of 0.
    const Case cases[] = {
        {"base_color", "VelRmaColor", {0.1f, 0.2f, 0.3f, 1.0f}, nullptr},
        {"roughness", "VelRmaScalar", {0.75f}, nullptr},
        {"coat", "VelRmaBoolean", {1}, nullptr},
        {"layers", "VelRmaInteger", {-7}, nullptr},
        {"tiling", "VelRmaVector:vector2", {2, 3, 0}, nullptr},
        {"normal", "VelRmaVector", {0, 1, 0}, nullptr},
        {"tint", "VelRmaColor:color4", {0.2f, 0.4f, 0.6f, 0.8f}, nullptr},
        {"label", "VelRmaString", {}, "Shiny, very"},
        {"decal", "VelRmaTexture", {}, "logo.png"},
        {"layer", "VelRmaVoid:BSDF", {}, nullptr},
        {"glow", "VelRmaVoid:EDF", {}, nullptr},
        {"finish", "VelRmaInteger", {1}, nullptr}, // the enumeration's line ("satin")
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Input);
        // Parameter gives null both when the shader is not found and when it has no such input.
        // The assertion stops the test here, before the pointer is used.
        VelRmaParameterObject* parameter = Parameter("P", c.Input);
        ASSERT_NE(nullptr, parameter);
        VelString type;
        parameter->GetType(type);
        EXPECT_EQ(c.Type, type.Str());
        const VelRmaParameterValue& value = parameter->GetStoredValue();
        // The type name decides which member of the stored value is read: Boolean, Integer, or the
        // Numbers array. A whole number is not looked for in Numbers, so a new integer-like type
        // would need its own branch here.
        const std::string base = parameter->GetTypeName().Str();
        if (base == "VelRmaBoolean") {
            EXPECT_EQ(c.Numbers[0], value.Boolean);
        } else if (base == "VelRmaInteger") {
            // The expected number is a float compared with an integer, which is exact for small
            // whole numbers such as -7 and 1.
            EXPECT_EQ(c.Numbers[0], value.Integer);
        } else {
            // A row without numbers runs this loop zero times, so closures are checked by their
            // type alone, and strings and file names by their text.
            for (std::size_t i = 0; i < c.Numbers.size(); ++i)
                EXPECT_FLOAT_EQ(c.Numbers[i], value.Numbers[i]) << i;
        }
        // A null text means that the row makes no claim about the text.
        if (c.Text) {
            EXPECT_EQ(c.Text, value.Text.Str());
        }
    }
    // A matrix has no editor: no parameter, and written back as it was.
    EXPECT_EQ(nullptr, Parameter("P", "placement"));
    std::string saved;
    // The matrix has no parameter object, so its element can come back only from what was kept of
    // the source document. Comparing bytes also covers the spacing inside the numbers, such as
    // "2,0,0,0, 0,2,0,0", and the comma inside the label.
    ASSERT_TRUE(Session->Save((Folder / "copy.mtlx").string(), Message)) << Message;
    EXPECT_EQ(Read(path), Read((Folder / "copy.mtlx").string()));
}

// The inputs of N and G carry no unit of their own, so their units come from outside the document;
// coat_thickness names centimeter itself. Both ways must end in the model's units: 2 becomes 20,
// 180 degrees become pi, and 3 centimetres become 30.
TEST_F(Materialx, LengthsAndAnglesAreConvertedToTheModelsUnits) {
    const std::string path = Write("units.mtlx", Document(R"(  <vel_noise name="N" type="float">
    <input name="size" type="float" value="2" />
  </vel_noise>
  <vel_glow name="G" type="EDF">
    <input name="angle" type="float" value="180" />
  </vel_glow>
  <vel_plastic name="P" type="surfaceshader">
    <input name="coat_thickness" type="float" value="3" unit="centimeter" unittype="distance" />
  </vel_plastic>
)"));
    ASSERT_TRUE(Open(path)) << Message;
    EXPECT_FLOAT_EQ(20.0f, Parameter("N", "size")->GetScalar());        // cm -> mm
    EXPECT_FLOAT_EQ(3.14159265f, Parameter("G", "angle")->GetScalar()); // degree -> radian
    EXPECT_FLOAT_EQ(30.0f, Parameter("P", "coat_thickness")->GetScalar());
    // The conversion runs backwards on saving: 5 in the model's millimetres is written as 0.5,
    // because the file's number is in centimetres.
    Parameter("N", "size")->SetScalar(5.0f);
    const std::string copy = (Folder / "copy.mtlx").string();
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;
    EXPECT_NE(std::string::npos, Read(copy).find("name=\"size\" type=\"float\" value=\"0.5\""));
    // An input that was not edited keeps its own number and unit. Writing the converted 30 beside
    // "centimeter" would make the coat ten times thicker on the next load.
    EXPECT_NE(std::string::npos, Read(copy).find("value=\"3\" unit=\"centimeter\""));
}

// --- Definitions: inheritance and catalogs -------------------------------------------------

TEST_F(Materialx, InheritingDefinitionsGetTheBaseInputs) {
    // A document without nodes is enough here: the shader types and their catalogs come from the
    // library, whether or not a node uses them.
    ASSERT_TRUE(Open(Write("empty.mtlx", Document("")))) << Message;
    const VelRmaShaderType* type =
        Session->GetScene().GetShaderTypeLibrary().Find("ND_vel_plastic_2");
    ASSERT_NE(nullptr, type);
    std::vector<std::string> names;
    for (const VelRmaParameterDefinition& parameter : type->Parameters)
        names.push_back(parameter.Name);
    // The base's inputs come first, in the base's order. An input that the inheriting definition
    // gives again, such as roughness, keeps its place in that order instead of moving to the end,
    // and the checks below rely on this when they read roughness at index 1 and base_color at
    // index 0. The matrix input placement has no editor and so is not among the parameters.
    const std::vector<std::string> expected = {
        "base_color", "roughness", "coat",  "coat_thickness", "finish", "layers", "tiling",
        "normal",     "tint",      "label", "decal",          "layer",  "glow",   "sheen"};
    EXPECT_EQ(expected, names);
    EXPECT_FLOAT_EQ(0.25f, type->Parameters[1].Default.Numbers[0]); // its own roughness
    EXPECT_FLOAT_EQ(0.8f, type->Parameters[0].Default.Numbers[0]);  // the base's colour
    EXPECT_EQ("VelRmaVoid:surfaceshader", type->OutputType);
    EXPECT_EQ("Sheen", Text("ND_vel_plastic_2", "sheen.Group"));
    // The catalog is looked up by the inheriting definition's own name. Entries of inherited
    // inputs must therefore be present under that name too, not just under the base's.
    EXPECT_EQ("Coat", Text("ND_vel_plastic_2", "coat.Group")); // inherited catalog entry
}

// Texts a person reads (labels, descriptions, groups, enumeration lines) are messages, while
// ranges, widgets, units and defaults are resources. The two are looked up by different calls, and
// the first field of each row says which one to use.
TEST_F(Materialx, CatalogsAreMadeFromTheDefinitions) {
    ASSERT_TRUE(Open(Write("empty.mtlx", Document("")))) << Message;
    struct Case {
        bool Resource;
        const char* Catalog;
        const char* Key;
        const char* Expected;
    };
    // The helpers answer "(none)" for an entry that is not there, so a row expecting it checks
    // that the key is absent. The enumeration finish has three lines, numbered 0 to 2, yet its Max
    // is 3: the number of lines, not the last line's number. Its Default of 1 is likewise a line
    // number and stands for "satin".
    const Case cases[] = {
        {false, "ND_vel_plastic", "base_color.Label", "Base colour"},
        {false, "ND_vel_plastic", "base_color.Description", "The colour of the surface"},
        {false, "ND_vel_plastic", "base_color.Group", "Base"},
        {true, "ND_vel_plastic", "base_color.Default", "0.8 0.8 0.8"},
        {true, "ND_vel_plastic", "roughness.Min", "0"},
        {true, "ND_vel_plastic", "roughness.Max", "1"},
        {true, "ND_vel_plastic", "roughness.Step", "0.05"},
        {true, "ND_vel_plastic", "roughness.Widget", "slider"},
        {true, "ND_vel_plastic", "roughness.Default", "0.4"},
        {true, "ND_vel_plastic", "coat.Default", "false"},
        // uisoftmin and uisoftmax size the slider only: no hard limit.
        {true, "ND_vel_plastic", "coat_thickness.Min", "-3.4028235e+38"},
        {true, "ND_vel_plastic", "coat_thickness.Max", "3.4028235e+38"},
        {true, "ND_vel_plastic", "coat_thickness.SoftMin", "0"},
        {true, "ND_vel_plastic", "coat_thickness.SoftMax", "5"},
        {true, "ND_vel_plastic", "coat_thickness.Unit", "mm"},
        {true, "ND_vel_plastic", "finish.Widget", "combo"},
        {true, "ND_vel_plastic", "finish.Min", "0"},
        {true, "ND_vel_plastic", "finish.Max", "3"},
        {true, "ND_vel_plastic", "finish.Default", "1"},
        {false, "ND_vel_plastic", "finish.Enum0", "matte"},
        {false, "ND_vel_plastic", "finish.Enum2", "gloss"},
        {true, "ND_vel_plastic", "layers.Widget", "(none)"}, // a spinner, with its range
        {true, "ND_vel_plastic", "layers.Max", "8"},
        {true, "ND_vel_plastic", "tiling.Widget", "vector2d"},
        {true, "ND_vel_plastic", "tiling.Default", "1 1 0"},
        {true, "ND_vel_plastic", "normal.Widget", "(none)"},
        {true, "ND_vel_plastic", "tint.Default", "1 1 1 0.5"},
        {true, "ND_vel_plastic", "placement.Default", "(none)"}, // no editor, no entry
        {true, "ND_vel_plastic", "decal.Default", ""},
        {true, "ND_vel_plastic", "layer.Default", "(none)"}, // a closure has no value
        {true, "ND_vel_glow_edf", "angle.Unit", "deg"},
        {true, "ND_vel_noise_float", "detail.Default", "1"}, // enumvalue 2 is the second line
        {true, "ND_vel_checker_color3", "scale.Min", "1"},
        {true, "ND_vel_checker_color3", "scale.Max", "64"},
    };
    // Both lookups return a std::string, so the comparison with the expected C string is by
    // content and not by address.
    for (const Case& c : cases)
        EXPECT_EQ(c.Expected, c.Resource ? Resource(c.Catalog, c.Key) : Text(c.Catalog, c.Key))
            << c.Catalog << " " << c.Key;
    // The sources go with the session.
    Session.reset();
    // The catalog store is not reset in this test body, so the entry can be gone only because the
    // session took its sources with it.
    EXPECT_EQ("(none)", Text("ND_vel_plastic", "base_color.Label"));
}

// --- Enumerations, feeding, documents ------------------------------------------------------

TEST_F(Materialx, EnumerationsAreEditedAsLinesAndWrittenAsTheirValues) {
    const std::string path =
        Write("enums.mtlx", Document(R"(  <vel_plastic name="P" type="surfaceshader">
    <input name="finish" type="string" value="gloss" />
  </vel_plastic>
  <vel_noise name="N" type="float">
    <input name="detail" type="integer" value="4" />
  </vel_noise>
)"));
    ASSERT_TRUE(Open(path)) << Message;
    EXPECT_EQ(2, Parameter("P", "finish")->GetInteger());
    EXPECT_EQ(2, Parameter("N", "detail")->GetInteger());
    std::int32_t matte = 0, low = 0;
    VelIRmaParameter_var finish(static_cast<VelIRmaParameter*>(Parameter("P", "finish")));
    VelIRmaParameter_var detail(static_cast<VelIRmaParameter*>(Parameter("N", "detail")));
    // SetValue takes the address of a value whose C++ type must fit the parameter: a 32-bit
    // integer for an enumeration here, a float for a scalar in the tests below. It reports the
    // outcome as a result code, which the plain setters of the parameter object are not asked for
    // in these tests.
    ASSERT_EQ(S_OK, finish->SetValue(&matte));
    ASSERT_EQ(S_OK, detail->SetValue(&low));
    const std::string copy = (Folder / "copy.mtlx").string();
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;
    const std::string text = Read(copy);
    EXPECT_NE(std::string::npos, text.find("name=\"finish\" type=\"string\" value=\"matte\""));
    EXPECT_NE(std::string::npos, text.find("name=\"detail\" type=\"integer\" value=\"1\""));
}

// The filter is the full type of the input, with the kind after the colon. Comparing just the part
// before it would offer the emission shader for layer and the diffuse one for glow, since both
// inputs are VelRmaVoid.
TEST_F(Materialx, ClosureInputsAreOfferedOnlyShadersOfTheirKind) {
    ASSERT_TRUE(Open(Examples + "/materials.mtlx")) << Message;
    VelRmaShaderManager manager(Session->GetScene());
    auto feeding = [&](const std::string& input) {
        VelString type;
        Parameter("SR_plain", input)->GetType(type);
        VelListValVelString names;
        VelListValVelUnicodeString labels;
        EXPECT_EQ(S_OK, manager.ListShaderTypes(VelRmaShaderManager::ListTypesFeeding, type, names,
                                                labels));
        std::string list;
        // These lists count from 1, so the loop runs from 1 up to and including Size(). The names
        // are joined with single spaces in the order the manager gives them, which makes that
        // order part of what the expectations check.
        for (int i = 1; i <= names.Size(); ++i)
            list += (i > 1 ? " " : "") + names[i].Str();
        return list;
    };
    EXPECT_EQ("ND_vel_diffuse_bsdf", feeding("layer"));
    EXPECT_EQ("ND_vel_glow_edf", feeding("glow"));
    EXPECT_EQ("ND_vel_checker_color3 ND_vel_image_color3", feeding("base_color"));
    EXPECT_EQ("ND_vel_noise_float", feeding("roughness"));
    EXPECT_EQ("", feeding("tiling")); // no vector2 output in the library
    EXPECT_EQ("", feeding("tint"));   // nor color4
}

TEST_F(Materialx, DocumentsBecomeMaterialsShadersAndSharedConnections) {
    ASSERT_TRUE(Open(Examples + "/materials.mtlx")) << Message;
    VelRmaScene& scene = Session->GetScene();
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(1u, scene.GetDocuments().size());
    EXPECT_EQ("materials", scene.GetDocuments()[0]->GetObjectName().Str());
    std::vector<std::string> materials;
    for (VelRmaMaterial* material : scene.GetMaterials()) {
        std::string line = material->GetObjectName().Str() + ":";
        // A material's container holds the shader the material names, not the shaders feeding it:
        // neither "under" nor "NG_tiles/checker" shows up in the line of M_red, although both are
        // connected to SR_red. They are found through the scene instead.
        for (VelRmaShaderObject* shader : material->GetContainerObject()->GetShaderObjects())
            line += " " + shader->GetDisplayName().Str();
        materials.push_back(line);
    }
    EXPECT_EQ((std::vector<std::string>{"M_red: SR_red", "M_lamp: SR_lamp", "M_plain: SR_plain"}),
              materials);
    // 'under' feeds two inputs: one shader.
    EXPECT_EQ(Shader("under"), Parameter("SR_red", "layer")->GetConnectedShaderObject());
    EXPECT_EQ(Shader("under"), Parameter("SR_lamp", "layer")->GetConnectedShaderObject());
    // One for each of the two connections checked above. The number grows when another input is
    // connected to the same node, as the test of edits shows with three.
    EXPECT_EQ(2u, Shader("under")->GetPointingObjects().size());
    // A nodegraph's output feeds through to the node inside it.
    EXPECT_EQ(Shader("NG_tiles/checker"),
              Parameter("SR_red", "base_color")->GetConnectedShaderObject());
    // A node inside a nodegraph is named by the graph, a slash and its own name, which keeps it
    // apart from a node of the same name elsewhere in the document. Its stored values are read
    // like those of any other shader.
    EXPECT_FLOAT_EQ(0.9f, Parameter("NG_tiles/checker", "color1")->GetColor()[0]);
    EXPECT_EQ("ND_vel_plastic", Shader("SR_red")->GetLibraryType().Str());    // version="1.0"
    EXPECT_EQ("ND_vel_plastic_2", Shader("SR_lamp")->GetLibraryType().Str()); // the default
}

// --- Saving --------------------------------------------------------------------------------

TEST_F(Materialx, ADocumentSavedWithoutEditsIsTheSameBytes) {
    // The source lies in the examples folder and the copy in the test's own, so the listing below
    // can demand that the copy is the one entry there. Any file that saving leaves behind would
    // add a second name and fail the comparison.
    const std::string source = Examples + "/materials.mtlx";
    ASSERT_TRUE(Open(source)) << Message;
    const std::string copy = (Folder / "copy.mtlx").string();
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;
    EXPECT_EQ(Read(source), Read(copy));
    EXPECT_EQ(std::vector<std::string>{"copy.mtlx"}, [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        return names;
    }()); // no temporary file left
}

TEST_F(Materialx, AnyDocumentSavedWithoutEditsIsTheSameTree) {
    // This text is awkward on purpose: a single line with single quotes, a comment, a processing
    // instruction and an element that is no shader. The test asks for the same tree and not the
    // same bytes, so the style of quotes and the white space between elements may change, while
    // content and attribute order may not.
    const std::string text = "<?xml version='1.0'?><materialx version='1.39'><!-- one line -->"
                             "<vel_diffuse name='d' type='BSDF'><input name='color' "
                             "type='color3' value='1,0,0'/></vel_diffuse><?keep this?>"
                             "<look name='L'/></materialx>";
    const std::string path = Write("dense.mtlx", text);
    ASSERT_TRUE(Open(path)) << Message;
    const std::string copy = (Folder / "copy.mtlx").string();
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;
    std::string where;
    // SameTree fills in the place of the first difference. It parses with comments and processing
    // instructions kept, so losing either of them would count as a difference.
    EXPECT_TRUE(SameTree(text, Read(copy), where)) << where << "\n" << Read(copy);
}

TEST_F(Materialx, EditsAndConnectionsChangeOnlyTheirAttributes) {
    const std::string source = Examples + "/materials.mtlx";
    ASSERT_TRUE(Open(source)) << Message;
    float rough = 0.125f;
    VelIRmaParameter_var roughness(
        static_cast<VelIRmaParameter*>(Parameter("SR_plain", "roughness")));
    // Four kinds of edit follow: a value on an input the node does not list, a connection on
    // another such input, a closure input disconnected, and a colour input disconnected. Each
    // leaves a different trace in the file.
    ASSERT_EQ(S_OK, roughness->SetValue(&rough));
    VelIRmaParameter_var layer(static_cast<VelIRmaParameter*>(Parameter("SR_plain", "layer")));
    ASSERT_EQ(S_OK, layer->SetConnectedShader(Shader("under")));
    VelIRmaParameter_var glow(static_cast<VelIRmaParameter*>(Parameter("SR_lamp", "glow")));
    ASSERT_EQ(S_OK, glow->SetConnectedShader(nullptr));
    VelIRmaParameter_var color(static_cast<VelIRmaParameter*>(Parameter("SR_red", "base_color")));
    // The colour was fed by a nodegraph. Once disconnected it needs a value to stay bound, and the
    // file then shows 0.8, 0.8, 0.8, which is the default in the definition's catalog.
    ASSERT_EQ(S_OK, color->SetConnectedShader(nullptr));
    const std::string copy = (Folder / "copy.mtlx").string();
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;

    // The expected text is the source with a few exact replacements, so the comparison also proves
    // that every other byte stayed as it was.
    std::string expected = Read(source);
    auto replace = [&](const std::string& from, const std::string& to) {
        // The first match is the one replaced, so each text passed in must be particular enough to
        // hit the right node. The assertion returns from the lambda alone: a text that is not
        // found is reported, and the remaining replacements still run.
        const std::size_t at = expected.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        expected.replace(at, from.size(), to);
    };
    // New inputs are added after those the node already has, with the same indentation. In the
    // definition roughness comes before tiling, but the existing line is not moved to restore that
    // order.
    replace("    <input name=\"tiling\" type=\"vector2\" value=\"2, 3\" />\n",
            "    <input name=\"tiling\" type=\"vector2\" value=\"2, 3\" />\n"
            "    <input name=\"roughness\" type=\"float\" value=\"0.125\" />\n"
            "    <input name=\"layer\" type=\"BSDF\" nodename=\"under\" />\n");
    // A closure input disconnected binds nothing: it goes (MaterialX rejects an input bound to
    // neither a value nor a connection).
    replace("    <input name=\"glow\" type=\"EDF\" nodename=\"bulb\" />\n", "");
    // The connection's attributes are exchanged for a value in place: the input element keeps its
    // position, name and type.
    replace("type=\"color3\" nodegraph=\"NG_tiles\" output=\"out\"",
            "type=\"color3\" value=\"0.8, 0.8, 0.8\"");
    EXPECT_EQ(expected, Read(copy));

    // And it loads back with the changes.
    ASSERT_TRUE(Open(copy)) << Message;
    // Open builds a new session, so objects have to be looked up again by name. Pointers taken
    // before the save belong to the earlier session and say nothing about the loaded copy.
    EXPECT_FLOAT_EQ(0.125f, Parameter("SR_plain", "roughness")->GetScalar());
    EXPECT_EQ(Shader("under"), Parameter("SR_plain", "layer")->GetConnectedShaderObject());
    EXPECT_EQ(nullptr, Parameter("SR_lamp", "glow")->GetConnectedShaderObject());
    // SR_red and SR_lamp were connected to "under" from the start, and SR_plain is the third.
    EXPECT_EQ(3u, Shader("under")->GetPointingObjects().size());
}

TEST_F(Materialx, ACreatedShaderBecomesANodeWithAUniqueName) {
    // The name vel_diffuse1 is taken by hand here, so that a name made from the category and the
    // number 1 would collide.
    ASSERT_TRUE(
        Open(Write("made.mtlx", Document(R"(  <vel_diffuse name="vel_diffuse1" type="BSDF" />
  <vel_plastic name="P" type="surfaceshader" />
)")))) << Message;
    VelRmaShaderManager manager(Session->GetScene());
    VelIRmaShader* made = nullptr;
    VelBaseUnknown_var document(Session->GetScene().GetDocuments()[0]);
    // CreateShader hands out a reference through its last argument. The test gives it back with
    // Release below, once the shader is connected; the shader stays in the scene, since saving
    // still writes it.
    ASSERT_EQ(S_OK, manager.CreateShader(document, VelString("ND_vel_diffuse_bsdf"), made));
    static_cast<VelRmaShaderObject*>(made)->FindParameter(VelString("roughness"))->SetScalar(0.5f);
    VelIRmaParameter_var layer(static_cast<VelIRmaParameter*>(Parameter("P", "layer")));
    ASSERT_EQ(S_OK, layer->SetConnectedShader(made));
    made->Release();
    const std::string copy = (Folder / "copy.mtlx").string();
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;
    // With vel_diffuse1 in use, the new node becomes vel_diffuse2. It is added at the end of the
    // document, after the node P that refers to it, so a reference may point forwards. P had no
    // content before and now gets a separate closing tag to hold its input. Of the new node's
    // inputs, the one that was set is written.
    EXPECT_EQ(Document(R"(  <vel_diffuse name="vel_diffuse1" type="BSDF" />
  <vel_plastic name="P" type="surfaceshader">
    <input name="layer" type="BSDF" nodename="vel_diffuse2" />
  </vel_plastic>
  <vel_diffuse name="vel_diffuse2" type="BSDF">
    <input name="roughness" type="float" value="0.5" />
  </vel_diffuse>
)"),
              Read(copy));
}

TEST_F(Materialx, ReferencesAreWrittenBackAsTheyWereAndNewTextsEscaped) {
    // Entity references of the DOCTYPE, predefined entities and character references, in kept
    // elements and in the nodes that are edited.
    const std::string text =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE materialx [\n"
        "  <!ENTITY studio \"Vel &amp; Co\">\n"
        "]>\n"
        "<materialx version=\"1.39\" doc=\"&studio; &#169;\">\n"
        "  <look name=\"L\" doc=\"by &studio;, caf&#xE9; &amp; &lt;more&gt;\" />\n"
        "  <vel_plastic name=\"P\" type=\"surfaceshader\" doc=\"&studio;\">\n"
        "    <input name=\"label\" type=\"string\" value=\"a &amp; b\" />\n"
        "    <input name=\"finish\" type=\"string\" value=\"matte\" "
        "uiname=\"&studio;\" />\n"
        "  </vel_plastic>\n"
        "</materialx>\n";
    // The parser resolves references, so the model sees "a & b" where the file has an entity. The
    // first save checks that the original spelling survives this, byte for byte, even though
    // nothing was edited.
    const std::string path = Write("entities.mtlx", text);
    ASSERT_TRUE(Open(path)) << Message;
    VelRmaParameterObject* label = Parameter("P", "label");
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("a & b", label->GetText().Str());

    const std::string same = (Folder / "same.mtlx").string();
    ASSERT_TRUE(Session->Save(same, Message)) << Message;
    EXPECT_EQ(text, Read(same));

    // The new text holds each character that matters inside a double-quoted attribute, plus a
    // greater-than sign, which XML allows there as it is.
    label->SetText(VelString("\"x\" & <y>"));
    Parameter("P", "roughness")->SetScalar(0.5f);
    const std::string edited = (Folder / "edited.mtlx").string();
    ASSERT_TRUE(Session->Save(edited, Message)) << Message;
    std::string expected = text;
    auto replace = [&](const std::string& from, const std::string& to) {
        // If the text were not found, find would give npos and replace would throw
        // std::out_of_range, so the test cannot carry on with an expectation that was never
        // changed.
        expected.replace(expected.find(from), from.size(), to);
    };
    // The quote, the ampersand and the less-than sign are escaped, and the greater-than sign is
    // left alone. The node's other attributes, with their &studio; references, must stay
    // unresolved although inputs of that same node were edited.
    replace("value=\"a &amp; b\"", "value=\"&quot;x&quot; &amp; &lt;y>\"");
    replace("uiname=\"&studio;\" />\n",
            "uiname=\"&studio;\" />\n"
            "    <input name=\"roughness\" type=\"float\" value=\"0.5\" />\n");
    EXPECT_EQ(expected, Read(edited));
    ASSERT_TRUE(Open(edited)) << Message;
    // Loading the file again undoes the escaping, so the text arrives exactly as it was set.
    EXPECT_EQ("\"x\" & <y>", Parameter("P", "label")->GetText().Str());
}

// --- Bad input -----------------------------------------------------------------------------

TEST_F(Materialx, BadDocumentsGetOneMessageAndLoadNothing) {
    struct Case {
        const char* Name;
        std::string Text;
        const char* Expected;
    };
    // Document puts two lines before the body, so a node on the body's first line, indented by two
    // spaces, is at 3:3 and an input on the next line at 4:5. In the cycle case the first
    // connection is fine and the second one, at 7:5, closes the loop, so that is the one named. In
    // the NUL case the opening tag ends at column 36, which puts the character reference at column
    // 37.
    const Case cases[] = {
        {"malformed", Document("  <vel_diffuse name=\"d\" type=\"BSDF\">\n"),
         "malformed.mtlx:4:3: malformed XML: Start-end tags mismatch"},
        {"root", "<materialy/>\n", "root.mtlx:1:1: the root element is <materialy>"},
        {"category", Document("  <vel_nothing name=\"x\" type=\"BSDF\" />\n"),
         "category.mtlx:3:3: node 'x' (category 'vel_nothing'): no library defines category "
         "'vel_nothing'"},
        {"output", Document("  <vel_diffuse name=\"x\" type=\"EDF\" />\n"),
         "output.mtlx:3:3: node 'x' (category 'vel_diffuse'): no definition of category "
         "'vel_diffuse' yields 'EDF'"},
        {"float",
         Document("  <vel_diffuse name=\"d\" type=\"BSDF\">\n    <input name=\"roughness\" "
                  "type=\"float\" value=\"rough\" />\n  </vel_diffuse>\n"),
         "float.mtlx:4:5: the value 'rough' of input 'roughness' of node 'd' must be one number"},
        {"color",
         Document("  <vel_diffuse name=\"d\" type=\"BSDF\">\n    <input name=\"color\" "
                  "type=\"color3\" value=\"1, 0\" />\n  </vel_diffuse>\n"),
         "color.mtlx:4:5: the value '1, 0' of input 'color' of node 'd' must be three numbers"},
        {"boolean",
         Document("  <vel_plastic name=\"p\" type=\"surfaceshader\">\n    <input name=\"coat\" "
                  "type=\"boolean\" value=\"yes\" />\n  </vel_plastic>\n"),
         "boolean.mtlx:4:5: the value 'yes' of input 'coat' of node 'p' must be true or false"},
        {"enum",
         Document("  <vel_plastic name=\"p\" type=\"surfaceshader\">\n    <input name=\"finish\" "
                  "type=\"string\" value=\"shiny\" />\n  </vel_plastic>\n"),
         "enum.mtlx:4:5: the value 'shiny' of input 'finish' of node 'p' must be one of the "
         "enumeration's values (matte, satin, gloss)"},
        {"input",
         Document("  <vel_diffuse name=\"d\" type=\"BSDF\" nodedef=\"ND_vel_diffuse_bsdf\">\n"
                  "    <input name=\"shine\" type=\"float\" value=\"1\" />\n  </vel_diffuse>\n"),
         "input.mtlx:4:5: 'shine' is no input of nodedef 'ND_vel_diffuse_bsdf'"},
        {"missing",
         Document("  <vel_plastic name=\"p\" type=\"surfaceshader\">\n    <input name=\"layer\" "
                  "type=\"BSDF\" nodename=\"nobody\" />\n  </vel_plastic>\n"),
         "missing.mtlx:4:5: input 'layer' of node 'p' is connected to node 'nobody', which does "
         "not exist"},
        {"kind",
         Document("  <vel_glow name=\"g\" type=\"EDF\" />\n  <vel_plastic name=\"p\" "
                  "type=\"surfaceshader\">\n    <input name=\"layer\" type=\"BSDF\" "
                  "nodename=\"g\" />\n  </vel_plastic>\n"),
         "kind.mtlx:5:5: node 'g' yields EDF, which cannot feed input 'layer' of node 'p' (BSDF)"},
        {"cycle",
         Document("  <vel_checker name=\"a\" type=\"color3\">\n    <input name=\"color1\" "
                  "type=\"color3\" nodename=\"b\" />\n  </vel_checker>\n  <vel_checker "
                  "name=\"b\" type=\"color3\">\n    <input name=\"color2\" type=\"color3\" "
                  "nodename=\"a\" />\n  </vel_checker>\n"),
         "cycle.mtlx:7:5: connecting input 'color2' of node 'b' to node 'a' would form a cycle"},
        {"material",
         Document("  <surfacematerial name=\"M\" type=\"material\">\n    <input "
                  "name=\"surfaceshader\" type=\"surfaceshader\" nodename=\"none\" />\n"
                  "  </surfacematerial>\n"),
         "material.mtlx:4:5: input 'surfaceshader' of material 'M' names node 'none', which "
         "does not exist"},
        // A NUL would cut the parser's texts short, so the document could not be written back.
        {"nul", Document("  <vel_diffuse name=\"d\" type=\"BSDF\">&#x0;</vel_diffuse>\n"),
         "nul.mtlx:3:37: malformed XML: a NUL character, which XML does not allow"},
        // A line break quoted from the document stays on the message's one line.
        {"lineBreak", Document("  <vel_diffuse name=\"x\" type=\"E\nDF\" />\n"),
         "no definition of category 'vel_diffuse' yields 'E\\nDF'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Write remembers the text it stored, so the validation in TearDown passes over these
        // broken documents as long as nothing changes them.
        const std::string path = Write(std::string(c.Name) + ".mtlx", c.Text);
        EXPECT_FALSE(Open(path));
        // Cutting the case's name and the five characters of ".mtlx" off the path leaves the
        // folder with its separator; for "root" that is nine characters. The message has to begin
        // with that folder, so it names the document by its full path.
        EXPECT_EQ(path.substr(0, path.size() - std::string(c.Name).size() - 5),
                  Message.substr(0, path.size() - std::string(c.Name).size() - 5));
        EXPECT_NE(std::string::npos, Message.find(c.Expected)) << Message;
        // The message must stay a single line even when it quotes the document; the lineBreak case
        // expects the break as a backslash and an n.
        EXPECT_EQ(std::string::npos, Message.find('\n')) << Message;
        // After a failed load the session still has a scene that can be asked, and nothing of the
        // document may be in it, even when the error came after nodes that were fine by
        // themselves, as in the kind and cycle cases.
        EXPECT_TRUE(Session->GetScene().GetDocuments().empty());
        EXPECT_TRUE(Session->GetScene().GetShaders().empty());
    }
}

TEST_F(Materialx, BadLibrariesGetOneMessage) {
    struct Case {
        const char* Name;
        std::string Text;
        const char* Expected;
    };
    // The message for a definition given twice also says where the first one is. That part holds
    // the temporary folder's path, so the expected text stops just before it.
    const Case cases[] = {
        {"malformed", Document("  <nodedef name=\"ND_a\" node=\"a\">\n"), "malformed XML"},
        {"twice",
         Document("  <nodedef name=\"ND_a\" node=\"a\" />\n  <nodedef name=\"ND_a\" node=\"b\" "
                  "/>\n"),
         "twice.mtlx:4:3: nodedef 'ND_a' is defined twice (first at "},
        {"inherit", Document("  <nodedef name=\"ND_a\" node=\"a\" inherit=\"ND_z\" />\n"),
         "inherit.mtlx:3:3: nodedef 'ND_a' inherits from 'ND_z', which is defined nowhere"},
        {"loop",
         Document("  <nodedef name=\"ND_a\" node=\"a\" inherit=\"ND_b\" />\n  <nodedef "
                  "name=\"ND_b\" node=\"a\" inherit=\"ND_a\" />\n"),
         "inherits from itself"},
        {"value",
         Document("  <nodedef name=\"ND_a\" node=\"a\">\n    <input name=\"n\" type=\"integer\" "
                  "value=\"1.5\" />\n  </nodedef>\n"),
         "value.mtlx:4:5: the value '1.5' of input 'n' of nodedef 'ND_a' must be a whole number"},
    };
    std::string chain;
    // Definitions 0 to 298 each inherit from the next, and 299 inherits from none. The chain
    // therefore ends properly and is no loop: ND_0 has 299 definitions above it, and it is the
    // limit of 256 that refuses it.
    for (int i = 0; i < 300; ++i)
        chain += "  <nodedef name=\"ND_" + std::to_string(i) + "\" node=\"n\"" +
                 (i < 299 ? " inherit=\"ND_" + std::to_string(i + 1) + "\"" : std::string()) +
                 " />\n";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"deep", Document(chain), "inherits through more than 256 definitions"});
    // The document is valid and empty, so each failure below has to come from the library.
    const std::string document = Write("empty.mtlx", Document(""));
    for (const Case& c : all) {
        SCOPED_TRACE(c.Name);
        const fs::path folder = Folder / c.Name;
        // Every case gets a library folder of its own. In a shared folder the broken files of
        // earlier cases would be read along and could give their message instead.
        Write(std::string(c.Name) + "/" + c.Name + ".mtlx", c.Text);
        EXPECT_FALSE(Open(document, {folder.string()}));
        EXPECT_NE(std::string::npos, Message.find(c.Expected)) << Message;
    }
}

TEST_F(Materialx, LibraryEntriesThatAreNoFilesAreNamed) {
    struct Case {
        // The loop's name must stay without the .mtlx ending. ValidateSaved asks is_regular_file
        // just for names that have it, and for a symbolic link loop that call throws instead of
        // answering false.
        const char* Name;
        // Makes the entry at `path` in a sub-folder of the library.
        std::function<void(const fs::path& path)> Make;
        const char* Expected;
    };
    // The entries are told apart by what they are, not by trying to read them: opening a FIFO for
    // reading normally waits until someone writes to it, which would hang the load. Two of the
    // entries are links without a .mtlx ending and must be reported all the same.
    const Case cases[] = {
        {"dangling", [](const fs::path& path) { fs::create_symlink("missing.mtlx", path); },
         "cannot be read: it is a symbolic link that leads to no file"},
        {"loop", [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
         "cannot be read: it is a symbolic link loop"},
        {"fifo.mtlx", [](const fs::path& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); },
         "cannot be read: it is a FIFO"},
        {"device.mtlx", [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
         "cannot be read: it is a device"},
    };
    const std::string document = Write("empty.mtlx", Document(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path library = Folder / ("library-" + std::string(c.Name));
        // Write takes a name relative to the test's folder, hence the library's last path
        // component. The good file shows that one bad entry is enough to refuse a library that is
        // otherwise readable.
        Write(library.filename().string() + "/good.mtlx", Document(""));
        fs::create_directories(library / "deeper");
        const fs::path entry = library / "deeper" / c.Name;
        c.Make(entry);
        EXPECT_FALSE(Open(document, {library.string()}));
        // The whole message is compared here, so it holds the entry's full path and the reason and
        // nothing else. The entry lies one folder down, which shows that the library is searched
        // with its sub-folders.
        EXPECT_EQ(entry.string() + ": " + c.Expected, Message);
    }
}

TEST_F(Materialx, ALibrarySubFolderThatCannotBeReadIsNamed) {
    // Permission bits do not hold root back, so the reading has to be done as another user, and
    // switching to one takes root's rights.
    if (geteuid() != 0)
        GTEST_SKIP() << "the folder is made unreadable for another user";
    const fs::path library = Folder / "library";
    Write("library/good.mtlx", Document(""));
    fs::create_directories(library / "closed");
    // The test's folder must let the other user through. Otherwise the refusal would come from
    // this folder, and the message would not name the sub-folder under test.
    ASSERT_EQ(0, chmod(Folder.c_str(), 0755));
    ASSERT_EQ(0, chmod((library / "closed").c_str(), 0700));
    // Read by the user "nobody", for whom the sub-folder is closed.
    const std::string answer = VelRunAsNobody([&] {
        // The library is loaded directly, without a session. Success and failure both come back as
        // one string, so an unexpected success shows up as "read" in the comparison below.
        VelMtlxLibrary definitions;
        std::string message;
        return definitions.LoadFolders({library.string()}, message) ? std::string("read") : message;
    });
    EXPECT_EQ((library / "closed").string() +
                  ": the library folder cannot be read: Permission denied",
              answer);
}

// --- Through the module ---------------------------------------------------------------------

/// Sessions that load the module, as velrma does.
class MaterialxPanels : public ModuleTest {};

TEST_F(MaterialxPanels, EveryInputShowsItsLabelRangeDefaultAndGroup) {
    VelCatalogStore::Get().Reset();
    {
        // The stream is declared before the session that writes to it, so it is destroyed after
        // it. The inner block ends the session before the catalog store is reset at the end, the
        // same order as in the fixture's TearDown.
        std::ostringstream out;
        VelRmaSession session(out);
        std::string message;
        ASSERT_TRUE(session.LoadModule(VEL_MODULE_PATH, message)) << message;
        ASSERT_TRUE(session.LoadScene(Examples + "/materials.mtlx", message, {Library})) << message;
        // The editor has to be open before PrintWindows is called further down, since the checks
        // on the dump look for the lamp's controls.
        ASSERT_TRUE(session.OpenEditor("SR_lamp", message)) << message;
        VelRmaShaderObject* lamp = session.GetScene().FindShader(VelString("SR_lamp"));
        // The lamp has the definition ND_vel_plastic_2, so its dialogs answer with that
        // definition's entries, inherited ones included. The lambda expects an input that exists.
        auto dialogOf = [&](const char* name) {
            return VelIRmaParameterDialog_var(
                static_cast<VelIRmaParameter*>(lamp->FindParameter(VelString(name))));
        };
        struct Case {
            const char* Input;
            const char* Label;
            const char* Group;
            const char* Widget;
        };
        const Case cases[] = {
            {"roughness", "Roughness", "Base", "slider"}, // the inheriting definition's own
            {"coat", "Clear coat", "Coat", ""},           {"finish", "Finish", "Coat", "combo"},
            {"tiling", "Tiling", "", "vector2d"},         {"sheen", "Sheen", "Sheen", "slider"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Input);
            VelIRmaParameterDialog_var dialog = dialogOf(c.Input);
            ASSERT_TRUE(dialog);
            VelUnicodeString label, group;
            EXPECT_EQ(S_OK, dialog->GetLabel(label));
            EXPECT_EQ(std::string(c.Label), label.CastToCharPtr());
            dialog->GetGroup(group);
            EXPECT_EQ(std::string(c.Group), group.CastToCharPtr());
            VelString widget;
            dialog->GetWidget(widget);
            EXPECT_EQ(c.Widget, widget.Str());
        }
        float min = 0, max = 0, step = 0, value = 0;
        EXPECT_EQ(S_OK, dialogOf("roughness")->GetRange(&min, &max, &step));
        EXPECT_EQ(0.0f, min);
        EXPECT_EQ(1.0f, max);
        // The default of 0.25 is the inheriting definition's own. The base's catalog has 0.4 for
        // the same input, so a mix-up of the two definitions would show here.
        EXPECT_EQ(S_OK, dialogOf("roughness")->GetDefaultValue(&value));
        EXPECT_FLOAT_EQ(0.25f, value);
        // The soft range runs from 0 to 5, and 5 divided by 100 is the step of 0.05. The maximum
        // stays at the largest float, because a soft end sizes the slider and limits nothing.
        EXPECT_EQ(S_OK, dialogOf("coat_thickness")->GetRange(&min, &max, &step));
        EXPECT_EQ(FLT_MAX, max);      // a soft maximum only: no limit
        EXPECT_FLOAT_EQ(0.05f, step); // a hundredth of the soft range, millimetres
        VelUnicodeString line;
        EXPECT_EQ(S_OK, dialogOf("finish")->GetEnumLabel(2, line));
        EXPECT_EQ(std::string("gloss"), line.CastToCharPtr());
        // The panel shows them: the lamp's coat thickness of 1.5 mm, its combo on "satin".
        session.PrintWindows(false);
        const std::string dump = out.str();
        EXPECT_NE(std::string::npos, dump.find("title=\"Coat thickness\""));
        EXPECT_NE(std::string::npos, dump.find("lines=[\"matte\", \"satin\", \"gloss\"]"));
    }
    VelCatalogStore::Get().Reset();
}

// --- Real libraries ------------------------------------------------------------------------

/// With VELRMA_MATERIALX_LIBRARIES naming a folder of MaterialX libraries, every definition in
/// it gets a shader whose panel opens.
class MaterialxLibraries : public ModuleTest {};

TEST_F(MaterialxLibraries, EveryDefinitionOfARealLibraryOpensAPanel) {
    const char* folder = std::getenv("VELRMA_MATERIALX_LIBRARIES");
    // The variable may be set but empty. That counts as not set, so the test is skipped rather
    // than run on a folder without a name.
    if (!folder || !*folder)
        GTEST_SKIP() << "VELRMA_MATERIALX_LIBRARIES is not set";
    VelCatalogStore::Get().Reset();
    const fs::path document = fs::temp_directory_path() / "velrma-mtlx-real-empty.mtlx";
    std::ofstream(document) << Document("");
    {
        std::ostringstream out;
        VelRmaSession session(out);
        std::string message;
        ASSERT_TRUE(session.LoadModule(VEL_MODULE_PATH, message)) << message;
        ASSERT_TRUE(session.LoadScene(document.string(), message, {folder})) << message;
        VelRmaScene& scene = session.GetScene();
        // The document has no nodes of its own; it is there to own the shaders added below.
        VelRmaDocument* owner = scene.GetDocuments()[0];
        // The types are copied into a vector of the test's own, so adding shaders to the scene
        // cannot disturb the loop over them.
        const std::vector<VelRmaShaderType> types = scene.GetShaderTypeLibrary().GetTypes();
        // Without this check a folder holding no definitions would pass, as the loop would have
        // nothing to open.
        EXPECT_GT(types.size(), 0u);
        int opened = 0;
        for (const VelRmaShaderType& type : types) {
            VelRmaShaderObject* shader = scene.AddShaderOfType(VelString(type.Name), owner);
            ASSERT_NE(nullptr, shader) << type.Name;
            // OpenEditor finds a shader by its display name, so each one gets a different name:
            // "shader 0", "shader 1" and so on. Otherwise two shaders with equal names could lead
            // to the wrong panel. The panels are not closed in between, so they pile up until the
            // session ends.
            shader->SetDisplayName(VelString("shader " + std::to_string(opened)));
            ASSERT_TRUE(session.OpenEditor(shader->GetDisplayName().Str(), message))
                << type.Name << ": " << message;
            ++opened;
        }
        std::printf("opened %d panels\n", opened);
    }
    fs::remove(document);
    VelCatalogStore::Get().Reset();
}

// --- Scene files that name libraries -------------------------------------------------------

TEST_F(Materialx, SceneFilesNameLibrariesForTheirShaderTypes) {
    fs::create_directories(Folder / "scenes");
    // The library is copied beside the scene file so that the file can name it with the relative
    // path "lib", which is resolved from the scene file's own folder.
    fs::copy(Library, Folder / "scenes" / "lib", fs::copy_options::recursive);
    // The connection names the id D, which is declared later in the file, under the shaders that
    // no material owns. So a connection cannot depend on its target having been read first.
    const std::string path = Write("scenes/scene.json", R"({
  "version": 1,
  "libraries": ["lib"],
  "documents": [{"name": "Doc", "materials": [{"name": "M", "shaders": [
    {"type": "ND_vel_plastic", "id": "P", "parameters": [
      {"name": "roughness", "value": 0.5},
      {"name": "layer", "connect": "D"}]}]}],
    "unownedShaders": [{"type": "ND_vel_diffuse_bsdf", "id": "D"}]}]
})");
    // The empty list matters: with the fixture's default the example library would be given from
    // outside, and the test would pass even if the file's own list were ignored.
    ASSERT_TRUE(Open(path, {})) << Message;
    // The ids P and D link entries inside the file. The shader is looked up here by a name that
    // comes from its type, with output type and version in brackets.
    EXPECT_FLOAT_EQ(0.5f, Parameter("vel_plastic (surfaceshader, 1.0)", "roughness")->GetScalar());
    EXPECT_EQ(Shader("vel_diffuse"),
              Parameter("vel_plastic (surfaceshader, 1.0)", "layer")->GetConnectedShaderObject());
    EXPECT_EQ("Roughness", Text("ND_vel_plastic", "roughness.Label"));

    // Saved elsewhere: the libraries are named again (from the new folder), their types are not
    // written, and the file loads back.
    const std::string copy = (Folder / "elsewhere" / "copy.json").string();
    fs::create_directories(Folder / "elsewhere");
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;
    const std::string text = Read(copy);
    // Seen from the folder "elsewhere", the library is one level up and then down into scenes/lib.
    // Writing "lib" again would point to a folder that does not exist there, and the load below
    // would fail.
    EXPECT_NE(std::string::npos, text.find("\"libraries\": [\"../scenes/lib\"]")) << text;
    EXPECT_EQ(std::string::npos, text.find("shaderTypes")) << text;
    ASSERT_TRUE(Open(copy, {})) << Message;
    EXPECT_EQ(Shader("vel_diffuse"),
              Parameter("vel_plastic (surfaceshader, 1.0)", "layer")->GetConnectedShaderObject());

    // A closure input is fed only by its kind, in scene files too.
    const std::string wrong = Write("scenes/wrong.json", R"({
  "version": 1,
  "libraries": ["lib"],
  "documents": [{"name": "Doc", "materials": [{"name": "M", "shaders": [
    {"type": "ND_vel_plastic", "id": "P", "parameters": [{"name": "layer", "connect": "G"}]}]}],
    "unownedShaders": [{"type": "ND_vel_glow_edf", "id": "G"}]}]
})");
    EXPECT_FALSE(Open(wrong, {}));
    EXPECT_NE(std::string::npos,
              Message.find("wrong.json:5:87: shader 'G' yields VelRmaVoid:EDF, which cannot feed "
                           "parameter 'layer' of shader 'P' (VelRmaVoid:BSDF)"))
        << Message;

    const std::string missing =
        Write("scenes/missing.json", "{\"version\": 1, \"libraries\": [\"nowhere\"]}\n");
    EXPECT_FALSE(Open(missing, {}));
    // Column 30 is the first entry of the list. What follows the colon depends on why the folder
    // could not be read, so the expected text stops there.
    EXPECT_NE(std::string::npos,
              Message.find("missing.json:1:30: the libraries cannot be loaded: "))
        << Message;
}

TEST_F(Materialx, ADocumentSavedAsASceneFileNamesItsLibraries) {
    ASSERT_TRUE(Open(Examples + "/materials.mtlx")) << Message;
    Parameter("SR_plain", "roughness")->SetScalar(0.125f);
    // The ending of the name decides the format: the document came from a .mtlx file and is
    // written as a scene file because the path ends in .json.
    const std::string copy = (Folder / "copy.json").string();
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;
    EXPECT_NE(std::string::npos, Read(copy).find("\"libraries\"")) << Read(copy);
    // Alone, and with the same library given again: it is read once.
    for (const std::vector<std::string>& libraries :
         {std::vector<std::string>{}, std::vector<std::string>{Library + "/"}}) {
        // In the second round the library reaches the session twice, once from the file and once
        // from the caller, and with a slash at the end, so the two texts differ. Both must be
        // recognised as one folder, because reading it twice would define each nodedef twice,
        // which is an error.
        ASSERT_TRUE(Open(copy, libraries)) << Message;
        EXPECT_FLOAT_EQ(0.125f, Parameter("SR_plain", "roughness")->GetScalar());
        EXPECT_EQ(Shader("under"), Parameter("SR_lamp", "layer")->GetConnectedShaderObject());
        // The names of shaders from inside a nodegraph, slash included, survive the change of
        // format, and so do their connections.
        EXPECT_EQ(Shader("NG_tiles/checker"),
                  Parameter("SR_red", "base_color")->GetConnectedShaderObject());
    }
}

TEST_F(Materialx, NodegraphContentTheModelCannotHoldIsKept) {
    // With this set, ValidateSaved returns before it checks anything, for this test as a whole. It
    // belongs in tests whose own document MaterialX would reject, since the copy carries the same
    // content.
    RejectedAsWritten = "an output bound by interfacename, which MaterialX rejects";
    const std::string path = Write("graph.mtlx", Document(R"(  <nodegraph name="NG">
    <input name="size" type="float" value="2" />
    <vel_unknown name="odd" type="color3">
      <input name="amount" type="float" interfacename="size" />
    </vel_unknown>
    <vel_checker name="checker" type="color3">
      <input name="color1" type="color3" nodename="odd" />
      <input name="color2" type="color3" value="0, 0, 1" />
    </vel_checker>
    <output name="out" type="color3" nodename="checker" />
    <output name="raw" type="color3" nodename="odd" />
    <output name="through" type="color3" interfacename="tint" />
  </nodegraph>
  <vel_diffuse name="d2" type="BSDF">
    <input name="color" type="color3" nodegraph="NG" output="through" />
  </vel_diffuse>
  <vel_diffuse name="d" type="BSDF">
    <input name="color" type="color3" nodegraph="NG" output="raw" />
  </vel_diffuse>
  <vel_plastic name="p" type="surfaceshader">
    <input name="base_color" type="color3" nodegraph="NG" output="out" />
  </vel_plastic>
  <nodegraph name="NG_surface">
    <vel_plastic name="inner" type="surfaceshader" />
    <output name="out" type="surfaceshader" nodename="inner" />
  </nodegraph>
  <surfacematerial name="M" type="material">
    <input name="surfaceshader" type="surfaceshader" nodegraph="NG_surface" />
  </surfacematerial>
)"));
    ASSERT_TRUE(Open(path)) << Message;
    // A category no library defines is an error for a node at the top of a document, but inside a
    // nodegraph the node is just left out of the model. Inputs that lead to it, directly or
    // through the graph's output, appear as not connected.
    EXPECT_EQ(nullptr, Shader("NG/odd"));
    EXPECT_EQ(nullptr, Parameter("NG/checker", "color1")->GetConnectedShaderObject());
    EXPECT_EQ(nullptr, Parameter("d", "color")->GetConnectedShaderObject());
    EXPECT_EQ(nullptr, Parameter("d2", "color")->GetConnectedShaderObject());
    // The same graph still works where it can: the output "out" leads to the checker, which has a
    // known definition.
    EXPECT_EQ(Shader("NG/checker"), Parameter("p", "base_color")->GetConnectedShaderObject());
    // A material's shader may be given by a nodegraph's output.
    ASSERT_EQ(1u, Session->GetScene().GetMaterials().size());
    // The material's input names the graph but no output, and the graph has a single one, "out",
    // which leads to the inner node.
    EXPECT_EQ(std::vector<VelRmaShaderObject*>{Shader("NG_surface/inner")},
              Session->GetScene().GetMaterials()[0]->GetContainerObject()->GetShaderObjects());
    // An edit inside the graph is written there; the rest stays as it was.
    Parameter("NG/checker", "color2")->SetColor(1, 0, 0);
    const std::string copy = (Folder / "copy.mtlx").string();
    ASSERT_TRUE(Session->Save(copy, Message)) << Message;
    // One value may differ from the source. The connections that the model shows as missing, such
    // as color1 and the colours of d and d2, must keep their attributes. They were never
    // disconnected by an edit, so they must not be turned into default values as a real
    // disconnection would be.
    std::string expected = Read(path);
    const std::string from = "value=\"0, 0, 1\"";
    expected.replace(expected.find(from), from.size(), "value=\"1, 0, 0\"");
    EXPECT_EQ(expected, Read(copy));
}

TEST_F(Materialx, IncludedDocumentsAreLoadedReadOnly) {
    // This document includes main.mtlx, which in turn includes this one. Such a ring must load
    // without an error and without reading the nodes of main.mtlx a second time, because a name
    // used twice is refused.
    Write("parts/under.mtlx", R"(<?xml version="1.0"?>
<materialx version="1.39" xmlns:xi="http://www.w3.org/2001/XInclude">
  <xi:include href="../main.mtlx" />
  <vel_diffuse name="under" type="BSDF" />
  <vel_plastic name="SR_shared" type="surfaceshader" />
  <surfacematerial name="M_shared" type="material">
    <input name="surfaceshader" type="surfaceshader" nodename="SR_shared" />
  </surfacematerial>
</materialx>
)");
    const std::string path = Write("main.mtlx", R"(<?xml version="1.0"?>
<materialx version="1.39" xmlns:xi="http://www.w3.org/2001/XInclude">
  <xi:include href="parts/under.mtlx" />
  <vel_plastic name="SR_main" type="surfaceshader">
    <input name="layer" type="BSDF" nodename="under" />
  </vel_plastic>
</materialx>
)");
    ASSERT_TRUE(Open(path)) << Message;
    EXPECT_EQ(Shader("under"), Parameter("SR_main", "layer")->GetConnectedShaderObject());
    // The one material comes from the included document, so its content joins the scene and is not
    // just looked at for connections.
    ASSERT_EQ(1u, Session->GetScene().GetMaterials().size());
    float rough = 0.5f;
    VelIRmaParameter_var shared(
        static_cast<VelIRmaParameter*>(Parameter("SR_shared", "roughness")));
    // A node from an included document refuses the edit with an error code. The same call on
    // SR_main, which the opened document holds itself, succeeds.
    EXPECT_EQ(E_FAIL, shared->SetValue(&rough)); // read-only
    VelIRmaParameter_var main(static_cast<VelIRmaParameter*>(Parameter("SR_main", "roughness")));
    EXPECT_EQ(S_OK, main->SetValue(&rough));
    // A copy beside it would not load back: the document it includes includes the original,
    // whose nodes the copy has too.
    const std::string copy = (Folder / "copy.mtlx").string();
    EXPECT_FALSE(Session->Save(copy, Message));
    EXPECT_EQ(copy + ": cannot be saved: the file would not load back: " + Folder.string() +
                  "/parts/../main.mtlx:4:3: the name 'SR_main' is used twice",
              Message);
    // A refused save must leave no file behind under the new name.
    EXPECT_FALSE(fs::exists(copy));
    // Saving under the original path is allowed: the included document then leads back to this
    // very file, so no name occurs twice. The include element is written as it was, and the
    // included nodes are not copied in its place.
    ASSERT_TRUE(Session->Save(path, Message)) << Message;
    EXPECT_NE(std::string::npos, Read(path).find("<xi:include href=\"parts/under.mtlx\" />"));
    EXPECT_NE(std::string::npos,
              Read(path).find("name=\"roughness\" type=\"float\" value=\"0.5\""));

    const std::string missing =
        Write("missing.mtlx", Document("  <xi:include href=\"gone.mtlx\" />\n"));
    EXPECT_FALSE(Open(missing));
    EXPECT_NE(
        std::string::npos,
        Message.find("missing.mtlx:3:3: the included document 'gone.mtlx' cannot be loaded: "))
        << Message;
}

TEST_F(Materialx, ALongChainOfIncludedDocumentsIsRead) {
    // Each document includes the next; the last holds a node the first connects to.
    const int count = 20000;
    // The files are part1 to part19999. For i = 19999 the test i + 1 < count fails, so that file
    // holds the node instead of another include. At this depth a reader that calls itself once per
    // document could run out of stack. Unlike inheritance between definitions, the chain has no
    // limit of 256.
    for (int i = 1; i < count; ++i)
        Write("chain/part" + std::to_string(i) + ".mtlx",
              Document(i + 1 < count
                           ? "  <xi:include href=\"part" + std::to_string(i + 1) + ".mtlx\" />\n"
                           : "  <vel_diffuse name=\"end\" type=\"BSDF\" />\n"));
    const std::string path =
        Write("chain/start.mtlx", Document(R"(  <xi:include href="part1.mtlx" />
  <vel_plastic name="P" type="surfaceshader">
    <input name="layer" type="BSDF" nodename="end" />
  </vel_plastic>
)"));
    ASSERT_TRUE(Open(path)) << Message;
    EXPECT_EQ(Shader("end"), Parameter("P", "layer")->GetConnectedShaderObject());
    // The node is 19999 includes away from the opened document and is read-only like one from a
    // direct include.
    EXPECT_TRUE(Shader("end")->IsReadOnly());
}

TEST_F(Materialx, ADocumentsOwnDefinitionsMayInheritFromTheLibraries) {
    // The definition stands in the same document as the node that uses it, and its base is in the
    // library given to Open. So the library's definitions must be known before the document's own
    // are completed.
    const std::string path = Write(
        "own.mtlx",
        Document(R"(  <nodedef name="ND_my_diffuse" node="my_diffuse" inherit="ND_vel_diffuse_bsdf">
    <input name="sheen" type="float" value="0.5" uiname="Sheen" />
    <output name="out" type="BSDF" />
  </nodedef>
  <my_diffuse name="m" type="BSDF">
    <input name="sheen" type="float" value="0.75" />
  </my_diffuse>
  <vel_plastic name="p" type="surfaceshader">
    <input name="layer" type="BSDF" nodename="m" />
  </vel_plastic>
)"));
    ASSERT_TRUE(Open(path)) << Message;
    std::vector<std::string> names;
    for (VelRmaParameterObject* parameter : Shader("m")->GetParameterObjects())
        names.push_back(parameter->GetObjectName().Str());
    // Inherited inputs come first and the definition's own input last, the same order as for
    // definitions that inherit inside a library.
    EXPECT_EQ((std::vector<std::string>{"color", "roughness", "sheen"}), names);
    // The node's value of 0.75 takes precedence over the definition's default of 0.5.
    EXPECT_FLOAT_EQ(0.75f, Parameter("m", "sheen")->GetScalar());
    EXPECT_EQ(Shader("m"), Parameter("p", "layer")->GetConnectedShaderObject());
    EXPECT_EQ("Sheen", Text("ND_my_diffuse", "sheen.Label"));
    // The label of color was never written in this document. It is found under the new
    // definition's name because the catalog entries of the base are inherited as well.
    EXPECT_EQ("Colour", Text("ND_my_diffuse", "color.Label"));
}
