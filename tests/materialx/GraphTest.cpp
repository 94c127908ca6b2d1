// MaterialX nodegraphs through the reference host's sessions: a graph's interface inputs as a
// shader of the materials it feeds, the inner inputs bound to them, the graph's default output,
// and documents of our own that load and save back as the same tree. The nodes inside the
// graphs come from MaterialX's standard library of the npm package the bootstrap fetches.
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderManager.h"
#include "tests/materialx/MaterialxFixture.h"

namespace {

const std::string Documents = VEL_MTLX_DOCUMENTS;
const std::string StandardLibrary = std::string(VEL_MATERIALX_NPM_LIBRARIES) + "/stdlib";

} // namespace

/// Sessions with the standard library and the example library; skipped without the former.
class MaterialxGraph : public Materialx {
protected:
    void SetUp() override {
        Materialx::SetUp();
        if (!fs::is_directory(StandardLibrary))
            GTEST_SKIP() << StandardLibrary
                         << ": MaterialX's standard library is missing (scripts/bootstrap.sh "
                            "fetches it)";
    }
    bool OpenWithStandard(const std::string& path) {
        return Open(path, {StandardLibrary, Library});
    }
    std::string Saved() {
        const std::string copy = (Folder / "copy.mtlx").string();
        EXPECT_TRUE(Session->Save(copy, Message)) << Message;
        return Read(copy);
    }
};

TEST_F(MaterialxGraph, InterfaceInputsAreAShaderOfTheMaterialsItFeeds) {
    ASSERT_TRUE(OpenWithStandard(Documents + "/brick.mtlx")) << Message;
    VelRmaShaderObject* graph = Shader("NG_bricks");
    ASSERT_NE(nullptr, graph);
    std::vector<std::string> names;
    for (VelRmaParameterObject* parameter : graph->GetParameterObjects()) {
        VelString name;
        parameter->GetName(name);
        names.push_back(name.Str());
    }
    EXPECT_EQ((std::vector<std::string>{"brick_color", "mortar_color", "hue_variation",
                                        "dirt_amount", "tiling"}),
              names);
    // It feeds nothing itself: no connection dialog offers it.
    EXPECT_EQ("VelRmaVoid:nodegraph", graph->GetOutputType().Str());
    VelRmaMaterial* material = Session->GetScene().FindMaterial(VelString("M_bricks"));
    ASSERT_NE(nullptr, material);
    const std::vector<VelRmaShaderObject*>& held =
        material->GetContainerObject()->GetShaderObjects();
    EXPECT_NE(held.end(), std::find(held.begin(), held.end(), graph));
    // Labels, groups, descriptions and ranges come from the inputs' own attributes.
    const std::string catalog = graph->GetCatalog().Str();
    struct Case {
        const char* Key;
        const char* Text;
        bool Message;
    };
    const Case cases[] = {
        {"brick_color.Label", "Brick Color", true},
        {"brick_color.Group", "Colour", true},
        {"brick_color.Description", "The colour of the bricks", true},
        {"hue_variation.Label", "Hue Variation", true},
        {"hue_variation.Min", "0", false},
        {"hue_variation.Max", "1", false},
        {"hue_variation.Default", "0.15", false},
        {"tiling.Widget", "vector2d", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Text, c.Message ? Text(catalog, c.Key) : Resource(catalog, c.Key)) << c.Key;
    EXPECT_FLOAT_EQ(0.15f, Parameter("NG_bricks", "hue_variation")->GetScalar());
}

TEST_F(MaterialxGraph, BoundInnerInputsShowTheInterfaceAndAnEditGoesToTheGraphsInput) {
    const std::string source = Documents + "/brick.mtlx";
    ASSERT_TRUE(OpenWithStandard(source)) << Message;
    // Bound inputs show the interface's value, whatever their definition's default.
    EXPECT_FLOAT_EQ(0.15f, Parameter("NG_bricks/variation", "amplitude")->GetScalar());
    EXPECT_FLOAT_EQ(0.3f, Parameter("NG_bricks/dirty", "in2")->GetScalar());
    const VelRmaParameterValue& fg = Parameter("NG_bricks/colour", "fg")->GetStoredValue();
    EXPECT_FLOAT_EQ(0.55f, fg.Numbers[0]);
    // ... and cannot be changed there.
    VelIRmaParameter_var amplitude(
        static_cast<VelIRmaParameter*>(Parameter("NG_bricks/variation", "amplitude")));
    float value = 0.9f;
    EXPECT_EQ(E_FAIL, amplitude->SetValue(&value));
    EXPECT_FLOAT_EQ(0.15f, Parameter("NG_bricks/variation", "amplitude")->GetScalar());

    VelIRmaParameter_var hue(
        static_cast<VelIRmaParameter*>(Parameter("NG_bricks", "hue_variation")));
    value = 0.4f;
    ASSERT_EQ(S_OK, hue->SetValue(&value));
    // The bound input follows the interface, through undo and redo too.
    EXPECT_FLOAT_EQ(0.4f, Parameter("NG_bricks/variation", "amplitude")->GetScalar());
    VelRmaChangeHistory& history = Session->GetScene().GetHistory();
    ASSERT_EQ(VelRmaStepResult::Done, history.Undo());
    EXPECT_FLOAT_EQ(0.15f, Parameter("NG_bricks/variation", "amplitude")->GetScalar());
    ASSERT_EQ(VelRmaStepResult::Done, history.Redo());
    EXPECT_FLOAT_EQ(0.4f, Parameter("NG_bricks/variation", "amplitude")->GetScalar());
    VelIRmaParameter_var dirt(
        static_cast<VelIRmaParameter*>(Parameter("NG_bricks", "dirt_amount")));
    value = 2.5f; // beyond the soft range: kept
    ASSERT_EQ(S_OK, dirt->SetValue(&value));
    std::string expected = Read(source);
    for (const auto& change :
         {std::pair<std::string, std::string>{"value=\"0.15\"", "value=\"0.4\""},
          {"value=\"0.3\" uisoftmin", "value=\"2.5\" uisoftmin"}}) {
        const std::size_t at = expected.find(change.first);
        ASSERT_NE(std::string::npos, at) << change.first;
        expected.replace(at, change.first.size(), change.second);
    }
    EXPECT_EQ(expected, Saved());
    // It loads back with the new interface values, shown by the bound inputs.
    ASSERT_TRUE(OpenWithStandard((Folder / "copy.mtlx").string())) << Message;
    EXPECT_FLOAT_EQ(0.4f, Parameter("NG_bricks", "hue_variation")->GetScalar());
    EXPECT_FLOAT_EQ(0.4f, Parameter("NG_bricks/variation", "amplitude")->GetScalar());
}

TEST_F(MaterialxGraph, ANodegraphWithoutOutputNamesItsOnlyOutput) {
    struct Case {
        const char* Outputs;
        const char* Connected; // the node the input reaches, or the start of the message
    };
    const Case cases[] = {
        {R"(<output name="base" type="color3" nodename="a" />)", "G/a"},
        {R"(<output name="other" type="color3" nodename="b" />
    <output name="out" type="color3" nodename="a" />)",
         "G/a"},
        {R"(<output name="one" type="color3" nodename="a" />
    <output name="two" type="color3" nodename="b" />)",
         "names output 'G/out', which does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Outputs);
        const std::string path =
            Write("default-output.mtlx", Document(std::string(R"(  <nodegraph name="G">
    <constant name="a" type="color3">
      <input name="value" type="color3" value="1, 0, 0" />
    </constant>
    <constant name="b" type="color3" />
    )") + c.Outputs + R"(
  </nodegraph>
  <vel_plastic name="P" type="surfaceshader">
    <input name="base_color" type="color3" nodegraph="G" />
  </vel_plastic>
)"));
        const std::string connected = c.Connected;
        if (connected.rfind("G/", 0) != 0) {
            EXPECT_FALSE(OpenWithStandard(path));
            EXPECT_NE(std::string::npos, Message.find(connected)) << Message;
            continue;
        }
        ASSERT_TRUE(OpenWithStandard(path)) << Message;
        EXPECT_EQ(Shader(connected), Parameter("P", "base_color")->GetConnectedShaderObject());
        // Saved without edits: the input still names the graph alone.
        EXPECT_NE(std::string::npos, Saved().find("nodegraph=\"G\" />"));
    }
}

TEST_F(MaterialxGraph, EveryDocumentOfOursSavedWithoutEditsIsTheSameTree) {
    std::vector<std::string> documents{Examples + "/materials.mtlx"};
    for (const auto& entry : fs::directory_iterator(Documents))
        if (entry.path().extension() == ".mtlx")
            documents.push_back(entry.path().string());
    std::sort(documents.begin(), documents.end());
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        ASSERT_TRUE(OpenWithStandard(document)) << Message;
        const std::string copy = (Folder / fs::path(document).filename()).string();
        ASSERT_TRUE(Session->Save(copy, Message)) << Message;
        std::string where;
        EXPECT_TRUE(SameTree(Read(document), Read(copy), where)) << where;
    }
}

TEST_F(MaterialxGraph, AdvancedInvisibleUniformAndGeometricInputs) {
    ASSERT_TRUE(OpenWithStandard(Documents + "/inputs.mtlx")) << Message;
    const std::string catalog = "ND_vel_dusty";
    struct Case {
        const char* Key;
        const char* Resource;
    };
    const Case cases[] = {
        {"amount.Advanced", "true"}, {"tint.Advanced", "(none)"},
        {"secret.Widget", "none"},   {"gone.Widget", "none"},
        {"amount.Widget", "slider"}, {"normal.DefaultGeomProp", "Nworld"},
        {"samples.Default", "4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Resource, Resource(catalog, c.Key)) << c.Key;
    EXPECT_EQ("The direction dust falls from (by default: geometric normal, world space)",
              Text(catalog, "normal.Description"));

    // A uniform input is offered no shader; its editor is the integer one.
    VelRmaShaderManager manager(Session->GetScene());
    auto feeding = [&](const char* input) {
        VelString type;
        Parameter("dust", input)->GetType(type);
        VelListValVelString names;
        VelListValVelUnicodeString labels;
        EXPECT_EQ(S_OK, manager.ListShaderTypes(VelRmaShaderManager::ListTypesFeeding, type, names,
                                                labels));
        return names.Size();
    };
    EXPECT_EQ(0, feeding("samples"));
    EXPECT_LT(0, feeding("tint"));
    EXPECT_EQ("VelRmaInteger", Parameter("dust", "samples")->GetTypeName().Str());
    EXPECT_EQ(4, Parameter("dust", "samples")->GetInteger());

    // The geometric normal stays the normal's source until a person sets a value.
    const std::string source = Read(Documents + "/inputs.mtlx");
    EXPECT_EQ(source, Saved());
    VelIRmaParameter_var normal(static_cast<VelIRmaParameter*>(Parameter("dust", "normal")));
    const float up[3] = {0, 1, 0};
    ASSERT_EQ(S_OK, normal->SetValue(up));
    EXPECT_NE(std::string::npos,
              Saved().find("<input name=\"normal\" type=\"vector3\" value=\"0, 1, 0\" />"));
}

TEST_F(MaterialxGraph, AnInterfaceInputFedFromOutsideTheGraphIsConnected) {
    ASSERT_TRUE(OpenWithStandard(Documents + "/fed-interface.mtlx")) << Message;
    EXPECT_EQ(Shader("base"), Parameter("NG_tinted", "tint")->GetConnectedShaderObject());
    EXPECT_FLOAT_EQ(2.0f, Parameter("NG_tinted/scaled", "in2")->GetScalar());
    // Disconnected, it holds its value in the graph's input.
    VelIRmaParameter_var tint(static_cast<VelIRmaParameter*>(Parameter("NG_tinted", "tint")));
    ASSERT_EQ(S_OK, tint->SetConnectedShader(nullptr));
    const std::string saved = Saved();
    EXPECT_NE(
        std::string::npos,
        saved.find("<input name=\"tint\" type=\"color3\" uiname=\"Tint\" value=\"0, 0, 0\" />"))
        << saved;
}

TEST_F(MaterialxGraph, OddInterfacesLoadOrSayWhy) {
    struct Case {
        const char* Graph;   // the nodegraph's name
        const char* Inputs;  // its inputs
        int Parameters;      // of its shader; -1: it has none
        const char* Message; // a refusal, or nullptr
    };
    const Case cases[] = {
        {"G", R"(<input name="k" type="float" value="1" />
    <input name="k" type="float" value="2" />)",
         1, nullptr},
        // Named like a library definition: only kept.
        {"ND_vel_plastic", R"(<input name="k" type="float" value="1" />)", -1, nullptr},
        {"G", R"(<input name="k" type="float" value="lots" />)", 0,
         ":4:5: the value 'lots' of input 'k' of nodegraph 'G' must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Inputs);
        const std::string path = Write("odd.mtlx", Document(std::string("  <nodegraph name=\"") +
                                                            c.Graph + "\">\n    " + c.Inputs + R"(
    <constant name="a" type="float" />
    <output name="out" type="float" nodename="a" />
  </nodegraph>
)"));
        if (c.Message) {
            EXPECT_FALSE(OpenWithStandard(path));
            EXPECT_NE(std::string::npos, Message.find(c.Message)) << Message;
            continue;
        }
        ASSERT_TRUE(OpenWithStandard(path)) << Message;
        VelRmaShaderObject* graph = Shader(c.Graph);
        if (c.Parameters < 0) {
            EXPECT_EQ(nullptr, graph);
            continue;
        }
        ASSERT_NE(nullptr, graph);
        EXPECT_EQ(static_cast<std::size_t>(c.Parameters), graph->GetParameterObjects().size());
        EXPECT_FLOAT_EQ(1.0f, Parameter(c.Graph, "k")->GetScalar());
    }
}

// A scene file names libraries, not documents: a graph's interface is defined by the document
// itself, so a save as a scene file would not load back. It is refused, saying why, and writes
// nothing; the document saved as itself keeps it.
TEST_F(MaterialxGraph, AnInterfaceCannotBeSavedAsASceneFile) {
    ASSERT_TRUE(OpenWithStandard(Documents + "/brick.mtlx")) << Message;
    const std::string copy = (Folder / "copy.json").string();
    EXPECT_FALSE(Session->Save(copy, Message));
    EXPECT_NE(std::string::npos, Message.find("would not load back")) << Message;
    EXPECT_NE(std::string::npos, Message.find("'NG_bricks' is defined in")) << Message;
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_NE(std::string::npos, Saved().find("<nodegraph name=\"NG_bricks\">"));
}
