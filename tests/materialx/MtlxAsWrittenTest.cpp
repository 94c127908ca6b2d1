// MaterialX documents as they are written by others, through the reference host's sessions:
// values separated by spaces or commas and written back in the document's style, the bytes of a
// document saved unchanged, line ends, libraries holding a definition twice, namespaces, and
// documents of older versions upgraded on load. Documents are small texts written into a
// temporary folder, on the example library (examples/materialx/library).
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "tests/materialx/MaterialxFixture.h"

namespace {

// A document of MaterialX `version` holding `body`.
std::string Document(const std::string& body, const std::string& version) {
    return "<?xml version=\"1.0\"?>\n<materialx version=\"" + version + "\">\n" + body +
           "</materialx>\n";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

/// The MaterialX tests' fixture (every document saved checked by MaterialX's validation), with
/// the text of a save at hand.
class MtlxAsWritten : public Materialx {
protected:
    /// Saves the session to `name` in the folder and answers its text ("" when refused).
    std::string Saved(const std::string& name = "copy.mtlx") {
        // The default name is the same at each call, so a later save in a test overwrites the
        // earlier copy. Read hands back the text itself, so a string kept from an earlier call
        // stays valid for comparing.
        const std::string copy = (Folder / name).string();
        // Message may still hold the text of an Open or an earlier save. Clearing it first means
        // that what a test finds there afterwards comes from this save, and a successful save may
        // leave a message too, such as the notice of an upgrade.
        Message.clear();
        if (!Session->Save(copy, Message))
            return std::string();
        return Read(copy);
    }
};

// --- Values ---------------------------------------------------------------------------------

TEST_F(MtlxAsWritten, NumbersAreSeparatedByCommasOrWhiteSpace) {
    struct Case {
        const char* Value;
        bool Fits;
    };
    // A comma may have white space on either side and still counts as one separator, and white
    // space around the whole value is ignored. The XML reference &#10; stands for a line feed, so
    // that row mixes a tab and a line end. An empty item, as in "0.1,,0.2,0.3" or after a closing
    // comma, is refused although three numbers are present, and so are two or four numbers.
    const Case cases[] = {
        {"0.1, 0.2, 0.3", true},    {"0.1 0.2 0.3", true},        {"0.1,0.2,0.3", true},
        {"0.1, 0.2 ,0.3", true},    {" 0.1\t0.2&#10;0.3 ", true}, {"0.1,,0.2,0.3", false},
        {",0.1,0.2,0.3", false},    {"0.1,0.2,0.3,", false},      {"0.1 0.2", false},
        {"0.1 0.2 0.3 0.4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        const std::string path =
            Write("values.mtlx", Document(std::string("  <vel_diffuse name=\"d\" type=\"BSDF\">\n"
                                                      "    <input name=\"color\" type=\"color3\" "
                                                      "value=\"") +
                                          c.Value + "\" />\n  </vel_diffuse>\n"));
        // The answer of Open is compared with Fits, so a bad value has to make the whole document
        // fail to load; it may not be skipped or replaced by a default.
        ASSERT_EQ(c.Fits, Open(path)) << Message;
        if (!c.Fits) {
            // A wrong count and a stray comma give the same message. After a refusal there is no
            // parameter "d.color" to read, so the loop goes on to the next case.
            EXPECT_TRUE(Contains(Message, "must be three numbers separated by commas or spaces"))
                << Message;
            continue;
        }
        // GetColor answers four floats for a color3 as well; the value fills the first three, and
        // the fourth is left unchecked.
        const std::array<float, 4> color = Parameter("d", "color")->GetColor();
        EXPECT_FLOAT_EQ(0.1f, color[0]);
        EXPECT_FLOAT_EQ(0.2f, color[1]);
        EXPECT_FLOAT_EQ(0.3f, color[2]);
    }
}

// Separators are kept by position within a value, not as one style for the whole document: the
// three lists here each use their own, and each has to come back after its edit.
TEST_F(MtlxAsWritten, AnEditedValueKeepsTheSeparatorsTheDocumentUsed) {
    const std::string path =
        Write("styles.mtlx", Document(R"(  <vel_plastic name="P" type="surfaceshader">
    <input name="base_color" type="color3" value="0.1 0.2  0.3" />
    <input name="tint" type="color4" value="0.2,0.4,0.6,0.8" />
    <input name="tiling" type="vector2" value="2, 3" />
    <input name="label" type="string" value="a, b" />
  </vel_plastic>
  <vel_plastic name="Q" type="surfaceshader" />
)"));
    ASSERT_TRUE(Open(path)) << Message;
    // These numbers are exact in binary, so their shortest text is known and the saved value can
    // be compared as text.
    ASSERT_TRUE(Parameter("P", "base_color")->SetColor(0.5f, 0.25f, 0.125f));
    ASSERT_TRUE(Parameter("P", "tint")->SetColor(1, 2, 4, 0.5f));
    // SetVector takes three components whatever the type. For a vector2 the third is not written,
    // which is why "4, 5" is expected below and not "4, 5, 0".
    ASSERT_TRUE(Parameter("P", "tiling")->SetVector(4, 5, 0));
    // A string's value is no list: the blank and the comma in it are part of the text and are
    // written as given, not brought into line with the "a, b" it replaces.
    ASSERT_TRUE(Parameter("P", "label")->SetText(VelString("c d, e")));
    // Q has no input of its own: an added one takes the document's first style.
    ASSERT_TRUE(Parameter("Q", "base_color")->SetColor(1, 0, 0));
    const std::string text = Saved();
    ASSERT_FALSE(text.empty()) << Message;
    // The old value has one blank after the first number and two after the second, and the new one
    // has the same gaps in the same places.
    EXPECT_TRUE(Contains(text, "value=\"0.5 0.25  0.125\"")) << text;
    EXPECT_TRUE(Contains(text, "value=\"1,2,4,0.5\"")) << text;
    EXPECT_TRUE(Contains(text, "value=\"4, 5\"")) << text;
    EXPECT_TRUE(Contains(text, "value=\"c d, e\"")) << text;
    // The first list in the document is P's base_color with its one and two blanks, so Q's new
    // input is written "1 0  0".
    EXPECT_TRUE(Contains(text, "name=\"base_color\" type=\"color3\" value=\"1 0  0\"")) << text;
}

// The definition and its only node are both in the document. The same range is given in two
// layouts, one with blanks alone and one mixing commas and blanks within a value, and both must
// end in the same catalog resources.
TEST_F(MtlxAsWritten, RangesAreReadWhateverTheirSeparators) {
    const std::string path = Write("ranges.mtlx", Document(R"(  <nodedef name="ND_aim" node="aim">
    <input name="spaced" type="vector3" value="0 0 1" uimin="-1 -2 -3" uimax="4 5 6" />
    <input name="mixed" type="vector3" value="0,0, 1" uimin="-1,-2 -3" uimax="4 ,5,6" />
    <output name="out" type="vector3" />
  </nodedef>
  <aim name="A" type="vector3" />
)",
                                                           "1.39"));
    ASSERT_TRUE(Open(path)) << Message;
    for (const char* input : {"spaced", "mixed"}) {
        SCOPED_TRACE(input);
        // A vector's range is shown as a single number: "-1 -2 -3" gives -3 and "4 5 6" gives 6.
        // With these values that is both the last component and the outermost one, so the test
        // does not tell the two rules apart.
        EXPECT_EQ("-3", Resource("ND_aim", std::string(input) + ".Min"));
        EXPECT_EQ("6", Resource("ND_aim", std::string(input) + ".Max"));
        // The default is shown with single blanks whatever the document has: "0,0, 1" becomes "0 0
        // 1".
        EXPECT_EQ("0 0 1", Resource("ND_aim", std::string(input) + ".Default"));
    }
}

// --- Bytes and line ends --------------------------------------------------------------------

TEST_F(MtlxAsWritten, ADocumentSavedUnchangedKeepsItsOwnBytes) {
    // What a tree-writer would rewrite: single quotes, an element written open and closed, a
    // space before "/>", white space at line ends and after the root element.
    const std::string text = "<?xml version='1.0'?>  \n<materialx version='1.39'>\n"
                             "  <vel_diffuse name='d' type='BSDF' >\n"
                             "    <input name=\"color\" type=\"color3\" value=\"1,0,0\"/>\n"
                             "    <input name=\"roughness\" type=\"float\" value=\"0.5\"></input>\n"
                             "  </vel_diffuse>   \n</materialx>\n\n";
    const std::string path = Write("own.mtlx", text);
    ASSERT_TRUE(Open(path)) << Message;
    // The whole text is compared, so a single changed quote or blank fails the test. The later
    // checks build on this one.
    EXPECT_EQ(text, Saved()) << Message;
    // A change taken back is no change.
    VelRmaParameterObject* roughness = Parameter("d", "roughness");
    ASSERT_TRUE(roughness->SetScalar(0.75f));
    const std::string changed = Saved();
    EXPECT_TRUE(Contains(changed, "value=\"0.75\"")) << changed;
    // The value is set back after a save that wrote the changed one. The session must therefore
    // still know the text it was opened with; taking the last save as its new starting point would
    // not give these bytes back.
    ASSERT_TRUE(roughness->SetScalar(0.5f));
    EXPECT_EQ(text, Saved()) << Message;
}

TEST_F(MtlxAsWritten, WhatIsAddedToACrlfDocumentGetsCrlf) {
    std::string text = Document(R"(  <vel_plastic name="P" type="surfaceshader">
    <input name="roughness" type="float" value="0.5" />
  </vel_plastic>
  <vel_diffuse name="d" type="BSDF" />
)");
    // After the insertion the line feed found at `at` stands at `at + 1`, so the search goes on
    // from `at + 2`. Starting one earlier would find the same line feed again and never end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
    const std::string path = Write("crlf.mtlx", text);
    ASSERT_TRUE(Open(path)) << Message;
    ASSERT_TRUE(Parameter("P", "coat")->SetBoolean(true));  // an input added to a node
    // The element is closed with "/>" in the text, so taking a child means writing it open, adding
    // the input's line and a closing tag. Each of these new line ends has to be CRLF.
    ASSERT_TRUE(Parameter("d", "roughness")->SetScalar(1)); // a node of no children
    const std::string saved = Saved();
    ASSERT_FALSE(saved.empty()) << Message;
    EXPECT_TRUE(Contains(saved, "name=\"coat\"")) << saved;
    EXPECT_TRUE(Contains(saved, "<input name=\"roughness\" type=\"float\" value=\"1\" />\r\n"));
    // Every line feed of the saved text is looked at, the copied ones and the added ones. The text
    // begins with the XML declaration, so no line feed is at index 0 and `at - 1` stays within the
    // string.
    for (std::size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 1))
        EXPECT_EQ('\r', saved[at - 1]) << at << ":\n" << saved;
}

TEST_F(MtlxAsWritten, FileNamesAreResolvedForTheModelAndWrittenBackAsTheyWere) {
    // There are prefixes at three levels: the root's "textures/", the graph's "/assets/[set]/" and
    // the one on the input of "own". The nearest one replaces those outside it; they are not
    // joined. The token "set" is there to show that tokens are not filled in within a prefix.
    const std::string text = "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\" "
                             "fileprefix=\"textures/\">\n" +
                             std::string(R"(  <vel_image name="plain" type="color3">
    <input name="file" type="filename" value="wood.png" />
  </vel_image>
  <nodegraph name="G" fileprefix="/assets/[set]/">
    <token name="set" type="string" value="oak" />
    <vel_image name="tokens" type="color3">
      <token name="size" type="string" value="2k" />
      <input name="file" type="filename" value="[size]/wood_[size].&lt;UDIM&gt;.[none].png" />
    </vel_image>
    <vel_image name="own" type="color3">
      <input name="file" type="filename" value="own.png" fileprefix="/own/" />
    </vel_image>
    <output name="out" type="color3" nodename="tokens" />
  </nodegraph>
</materialx>
)");
    const std::string path = Write("files.mtlx", text);
    ASSERT_TRUE(Open(path)) << Message;
    // Nothing between this node and the root gives a prefix, so the root's applies: "textures/"
    // and "wood.png" are joined as they are, with no separator added.
    EXPECT_EQ("textures/wood.png", Parameter("plain", "file")->GetText().Str());
    // The prefix is taken as written: its own "[set]" is not a file name's token.
    EXPECT_EQ("/assets/[set]/2k/wood_2k.<UDIM>.[none].png",
              Parameter("G/tokens", "file")->GetText().Str());
    // The input's own "/own/" wins over the graph's prefix, and nothing of "/assets/[set]/" is
    // left in the name.
    EXPECT_EQ("/own/own.png", Parameter("G/own", "file")->GetText().Str());
    EXPECT_EQ(text, Saved()) << Message;
    // An edit under the prefix is written relative to it; another as it is.
    ASSERT_TRUE(Parameter("plain", "file")->SetText(VelString("textures/maple.png")));
    // The new name does not begin with "/own/", so there is no prefix to take off and it is
    // written whole. The fileprefix attribute stays on the input.
    ASSERT_TRUE(Parameter("G/own", "file")->SetText(VelString("/elsewhere/own.png")));
    const std::string saved = Saved();
    EXPECT_TRUE(Contains(saved, "value=\"maple.png\"")) << saved;
    EXPECT_TRUE(Contains(saved, "value=\"/elsewhere/own.png\" fileprefix=\"/own/\"")) << saved;
    // This input was not edited, so its tokens and escaped characters stay as written even though
    // other file names in the document were changed. The resolved name is for the model alone.
    EXPECT_TRUE(Contains(saved, "value=\"[size]/wood_[size].&lt;UDIM&gt;.[none].png\"")) << saved;
}

TEST_F(MtlxAsWritten, UnitsAndColourSpacesTheDocumentGivesAreShown) {
    const std::string path =
        Write("given.mtlx", "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\" "
                            "colorspace=\"lin_rec709\">\n" +
                                std::string(R"(  <vel_noise name="N" type="float">
    <input name="size" type="float" value="3" unit="centimeter" />
  </vel_noise>
  <vel_noise name="M" type="float">
    <input name="size" type="float" value="0.5" unit="centimeter" />
  </vel_noise>
  <vel_image name="I" type="color3">
    <input name="file" type="filename" value="a.png" colorspace="srgb_texture" />
  </vel_image>
  <vel_diffuse name="d" type="BSDF" />
  <vel_diffuse name="e" type="BSDF" colorspace="acescg" />
  <vel_plastic name="P" type="surfaceshader">
    <input name="coat_thickness" type="float" value="1" unit="meter" />
  </vel_plastic>
</materialx>
)"));
    ASSERT_TRUE(Open(path)) << Message;
    // The definition's unit is the millimetre, so 3 centimetres are read as 30.
    EXPECT_FLOAT_EQ(30.0f, Parameter("N", "size")->GetScalar()); // converted to millimetres
    // P is of the default version's definition.
    const std::string plastic = Session->GetScene().FindShader(VelString("P"))->GetCatalog().Str();
    // The lookups below go by this name, so a different definition stops the test here instead of
    // failing each of them in turn.
    ASSERT_EQ("ND_vel_plastic_2", plastic);
    // Both noises give centimetres: shown. The plastic's definition names its own unit (mm),
    // which shows whatever the node's.
    EXPECT_EQ("cm", Resource("ND_vel_noise_float", "size.Unit"));
    // The input is given in metres, yet the definition's own "mm" is shown. For the noise it is
    // the nodes that supply the unit, and they can do so only because they agree.
    EXPECT_EQ("mm", Resource(plastic, "coat_thickness.Unit"));
    EXPECT_EQ("(none)", Text(plastic, "roughness.Description")); // no doc in version 2
    EXPECT_EQ("Colour space: srgb_texture", Text("ND_vel_image_color3", "file.Description"));
    // The two diffuse nodes are in different colour spaces: neither is shown.
    EXPECT_EQ("(none)", Text("ND_vel_diffuse_bsdf", "color.Description"));
    // The document's colour space, where all its plastics are.
    EXPECT_EQ("The colour of the surface (colour space: lin_rec709)",
              Text(plastic, "base_color.Description"));
    // The unit shown for the noise came from this document's nodes, not from the library, so
    // closing the session must take it out of the catalog again. This has to come last, since the
    // lookups above need the open document.
    Session.reset();
    EXPECT_EQ("(none)", Resource("ND_vel_noise_float", "size.Unit"));
}

// --- Libraries and namespaces ---------------------------------------------------------------

TEST_F(MtlxAsWritten, ADefinitionFoundTwiceIsReadOnceUnlessItDiffers) {
    const std::string definition = "  <nodedef name=\"ND_dot\" node=\"dot\">\n"
                                   "    <input name=\"size\" type=\"float\" value=\"1\" />\n"
                                   "    <output name=\"out\" type=\"float\" />\n  </nodedef>\n";
    Write("lib/a.mtlx", Document(definition));
    // The same definition laid out otherwise, with a comment, in a sub-folder beside files that
    // hold no definitions (implementations, a graph).
    Write("lib/impl/b.mtlx",
          Document("  <!-- again -->\n  <nodedef  name=\"ND_dot\"  node=\"dot\"><input "
                   "name=\"size\" type=\"float\" value=\"1\"/><output name=\"out\" "
                   "type=\"float\"/></nodedef>\n"));
    // The implementation and the graph both name ND_dot in their nodedef attribute. That refers to
    // the definition and does not define it again, so neither may count as a second one.
    Write("lib/impl/genglsl/c.mtlx",
          Document("  <implementation name=\"IM_dot\" nodedef=\"ND_dot\" file=\"dot.glsl\" />\n"
                   "  <nodegraph name=\"NG_dot\" nodedef=\"ND_dot\">\n    <output name=\"out\" "
                   "type=\"float\" nodename=\"c\" />\n    <constant name=\"c\" type=\"float\" "
                   "/>\n  </nodegraph>\n"));
    const std::string document =
        Write("dot.mtlx", Document("  <dot name=\"D\" type=\"float\">\n    <input name=\"size\" "
                                   "type=\"float\" value=\"2\" />\n  </dot>\n"));
    // Only "lib" is passed, so the files in its sub-folders are reached by searching downwards
    // from it.
    ASSERT_TRUE(Open(document, {(Folder / "lib").string()})) << Message;
    EXPECT_FLOAT_EQ(2.0f, Parameter("D", "size")->GetScalar());
    int found = 0;
    // Each match adds one, so reading both copies would give 2 and missing the definition would
    // give 0.
    for (const VelRmaShaderType& type : Session->GetScene().GetShaderTypeLibrary().GetTypes())
        found += type.Name == "ND_dot";
    EXPECT_EQ(1, found);
    Session.reset();

    // A definition of that name with another default is an error naming both places.
    const std::string other =
        Write("lib/impl/d.mtlx", Document(R"(  <nodedef name="ND_dot" node="dot">
    <input name="size" type="float" value="3" />
    <output name="out" type="float" />
  </nodedef>
)"));
    // The earlier files are still in the folder, so a.mtlx and b.mtlx still agree and d.mtlx alone
    // differs, with a default of 3 in place of 1.
    EXPECT_FALSE(Open(document, {(Folder / "lib").string()}));
    // The message begins with the place of the definition that differs and names the one read
    // first in brackets, both as path, line and column.
    EXPECT_EQ(other + ":3:3: nodedef 'ND_dot' is defined twice (first at " +
                  (Folder / "lib/a.mtlx").string() + ":3:3), differently",
              Message);
}

TEST_F(MtlxAsWritten, NamespacedDefinitionsAndNodesLoad) {
    // Names inside this file are written without the namespace, the inherited ND_spot too, while
    // other documents have to say "site:". Both definitions are for the node "spot" with the same
    // output type, so their defaults of 1 and 8 tell which one a node was given.
    Write("lib/site.mtlx", "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\" "
                           "namespace=\"site\">\n  <nodedef name=\"ND_spot\" node=\"spot\">\n"
                           "    <input name=\"size\" type=\"float\" value=\"1\" />\n"
                           "    <output name=\"out\" type=\"float\" />\n  </nodedef>\n"
                           "  <nodedef name=\"ND_big_spot\" node=\"spot\" inherit=\"ND_spot\">\n"
                           "    <input name=\"size\" type=\"float\" value=\"8\" />\n"
                           "    <output name=\"out\" type=\"float\" />\n  </nodedef>\n"
                           "</materialx>\n");
    // The document's own definition of a namespace of its own, a node naming it qualified, a
    // node of the library's namespace, and one naming an inheriting definition.
    const std::string text = Document(R"(  <nodedef name="ND_ring" node="ring" namespace="mine">
    <input name="width" type="float" value="0.5" />
    <output name="out" type="float" />
  </nodedef>
  <mine:ring name="R" type="float">
    <input name="width" type="float" value="0.25" />
  </mine:ring>
  <site:spot name="S" type="float" />
  <site:spot name="B" type="float" nodedef="site:ND_big_spot" />
)");
    const std::string path = Write("spaces.mtlx", text);
    ASSERT_TRUE(Open(path, {Library, (Folder / "lib").string()})) << Message;
    EXPECT_FLOAT_EQ(0.25f, Parameter("R", "width")->GetScalar());
    // S names no definition and two would fit it. It gets ND_spot, as its default of 1 shows; B
    // reaches the inheriting one only by naming it, and has 8.
    EXPECT_FLOAT_EQ(1.0f, Parameter("S", "size")->GetScalar());
    EXPECT_FLOAT_EQ(8.0f, Parameter("B", "size")->GetScalar());
    // Catalog names hold no ':': a namespace is kept apart by a '.'.
    EXPECT_EQ("site.ND_spot", Session->GetScene().FindShader(VelString("S"))->GetCatalog().Str());
    // The store is asked directly by the name with the dot. It answers a pointer, which is null
    // when nothing is found, so that is checked before the value is read.
    const std::string* shown = VelCatalogStore::Get().FindResource("site.ND_spot", "size.Default");
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("1", *shown);
    EXPECT_EQ(text, Saved()) << Message;
    // S is written closed in the document, so the edit has to open it. The closing tag must repeat
    // the qualified name "site:spot" for the XML to stay well formed.
    ASSERT_TRUE(Parameter("S", "size")->SetScalar(3));
    EXPECT_TRUE(Contains(Saved(), "<site:spot name=\"S\" type=\"float\">\n    <input "
                                  "name=\"size\" type=\"float\" value=\"3\" />\n  </site:spot>"));
    Session.reset();

    // In a document of a namespace, its nodes name its definitions without it.
    const std::string inner = "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\" "
                              "namespace=\"mine\">\n  <nodedef name=\"ND_ring\" node=\"ring\">\n"
                              "    <output name=\"out\" type=\"float\" />\n  </nodedef>\n"
                              "  <ring name=\"R\" type=\"float\" nodedef=\"ND_ring\" />\n"
                              "</materialx>\n";
    // No libraries are passed here, and the definition comes from the document itself.
    ASSERT_TRUE(Open(Write("inner.mtlx", inner))) << Message;
    EXPECT_NE(nullptr, Session->GetScene().FindShader(VelString("R")));
    // The library type keeps MaterialX's own form with ':', unlike the catalog name, which has a
    // '.' in that place. The namespace is present although the node named its definition without
    // it.
    EXPECT_EQ("mine:ND_ring",
              Session->GetScene().FindShader(VelString("R"))->GetLibraryType().Str());
}

// --- Versions -------------------------------------------------------------------------------

TEST_F(MtlxAsWritten, A137MaterialBecomesShaderNodesAndASurfaceMaterial) {
    // In this version a material holds its shader reference and the values bound to it. The
    // upgrade takes the two apart: the shaderref's name goes to a shader node, its bindinputs
    // become that node's inputs, and the material's name goes to a surfacematerial connected to
    // it.
    const std::string path = Write("old.mtlx", Document(R"(  <material name="M_old">
    <shaderref name="SR_old" node="vel_plastic">
      <bindinput name="roughness" type="float" value="0.7" />
      <bindinput name="base_color" type="color3" value="1 0.5 0.25" />
    </shaderref>
  </material>
)",
                                                        "1.37"));
    ASSERT_TRUE(Open(path)) << Message;
    EXPECT_FLOAT_EQ(0.7f, Parameter("SR_old", "roughness")->GetScalar());
    EXPECT_FLOAT_EQ(0.5f, Parameter("SR_old", "base_color")->GetColor()[1]);
    ASSERT_EQ(1u, Session->GetScene().GetMaterials().size());
    EXPECT_EQ("M_old", Session->GetScene().GetMaterials().front()->GetDisplayName().Str());

    // Nothing was edited, yet this save does not copy the opened text: an upgraded document is
    // written in its new form. The message is read after it, because the notice comes with the
    // save and names the file written, not the one opened.
    const std::string saved = Saved();
    EXPECT_EQ((Folder / "copy.mtlx").string() + ": upgraded from MaterialX 1.37 to 1.39", Message);
    EXPECT_EQ(Document(R"(  <vel_plastic name="SR_old" type="surfaceshader">
    <input name="roughness" type="float" value="0.7" />
    <input name="base_color" type="color3" value="1 0.5 0.25" />
  </vel_plastic>
  <surfacematerial name="M_old" type="material">
    <input name="surfaceshader" type="surfaceshader" nodename="SR_old" />
  </surfacematerial>
)"),
              saved);
    // Said once: the next save writes the same without a word.
    EXPECT_EQ(saved, Saved());
    // Saved empties Message before it saves, so an empty text here means that the second save
    // added nothing.
    EXPECT_EQ("", Message);
}

// A document passes through each step above its own version, so one of 1.36 sees the changes of
// 1.37, 1.38 and 1.39 in turn. In the "nodedef" case the type attribute turns into an output
// first, and the parameter into a uniform input at the next step.
TEST_F(MtlxAsWritten, OlderVersionsAreUpgradedStepByStep) {
    struct Case {
        const char* Name;
        const char* Version;
        std::string Body;
        // These are pieces of text with their line ends and indentation, so they fix the layout of
        // the new elements as well as their order where a piece spans several.
        std::vector<std::string> Expected; // in the saved text
    };
    // In "layered" the new layer takes the name "shine", so P's connection stays valid, and the
    // BSDF moves to "shine__layer_top". In "film" the graph's output is led from "filmed" to
    // "shine". In "channels", "rrr" of a float becomes a convert and "g" of a colour an extract
    // with index 1; the second is called "swizzle2" because the first has taken "swizzle". For
    // "bgr" the first input of the combine3 comes from "outb", and for "r0r" the second is the
    // plain value 0.
    const Case cases[] = {
        // Parameters become inputs (1.38); a connected input loses its value (1.39).
        {"parameters",
         "1.36",
         R"(  <vel_noise name="N" type="float">
    <parameter name="size" type="float" value="3" />
  </vel_noise>
  <vel_plastic name="P" type="surfaceshader">
    <input name="roughness" type="float" value="0.2" nodename="N" />
  </vel_plastic>
)",
         {"<input name=\"size\" type=\"float\" value=\"3\" />",
          "<input name=\"roughness\" type=\"float\" nodename=\"N\" />"}},
        // A nodedef's type becomes its output (1.37); its parameters uniform inputs (1.38).
        {"nodedef",
         "1.36",
         R"(  <nodedef name="ND_own" node="own" type="float">
    <parameter name="gain" type="float" value="1" />
  </nodedef>
  <own name="O" type="float" />
)",
         {"<input name=\"gain\" type=\"float\" value=\"1\" uniform=\"true\" />",
          "<output name=\"out\" type=\"float\" />"}},
        // Renamed BSDF nodes; a legacy base input becomes a layer node of the old name.
        {"layered",
         "1.37",
         R"(  <nodedef name="ND_dielectric_brdf" node="dielectric_bsdf">
    <input name="weight" type="float" value="1" />
    <input name="top" type="BSDF" />
    <input name="base" type="BSDF" />
    <output name="out" type="BSDF" />
  </nodedef>
  <nodedef name="ND_layer_bsdf" node="layer">
    <input name="top" type="BSDF" />
    <input name="base" type="BSDF" />
    <output name="out" type="BSDF" />
  </nodedef>
  <vel_diffuse name="under" type="BSDF" />
  <dielectric_brdf name="shine" type="BSDF">
    <input name="weight" type="float" value="0.5" />
    <input name="base" type="BSDF" nodename="under" />
  </dielectric_brdf>
  <vel_plastic name="P" type="surfaceshader">
    <input name="layer" type="BSDF" nodename="shine" />
  </vel_plastic>
)",
         {"<dielectric_bsdf name=\"shine__layer_top\" type=\"BSDF\">\n    <input name=\"weight\" "
          "type=\"float\" value=\"0.5\" />\n  </dielectric_bsdf>",
          "<layer name=\"shine\" type=\"BSDF\">\n    <input name=\"top\" type=\"BSDF\" "
          "nodename=\"shine__layer_top\" />\n    <input name=\"base\" type=\"BSDF\" "
          "nodename=\"under\" />\n  </layer>"}},
        // A thin-film layer becomes inputs of the BSDF below; a normal map gets its bitangent.
        {"film",
         "1.38",
         R"(  <nodegraph name="G">
    <thin_film_bsdf name="film" type="BSDF">
      <input name="thickness" type="float" value="550" />
    </thin_film_bsdf>
    <dielectric_bsdf name="shine" type="BSDF" />
    <layer name="filmed" type="BSDF">
      <input name="top" type="BSDF" nodename="film" />
      <input name="base" type="BSDF" nodename="shine" />
    </layer>
    <normal name="geo" type="vector3" />
    <normalmap name="nm" type="vector3">
      <input name="normal" type="vector3" nodename="geo" />
    </normalmap>
    <output name="out" type="BSDF" nodename="filmed" />
  </nodegraph>
)",
         {"<dielectric_bsdf name=\"shine\" type=\"BSDF\">\n      <input "
          "name=\"thinfilm_thickness\" type=\"float\" value=\"550\" />\n    </dielectric_bsdf>",
          "<output name=\"out\" type=\"BSDF\" nodename=\"shine\" />",
          "<input name=\"bitangent\" type=\"vector3\" nodename=\"normalmap_cross_norm\" />"}},
        // Channels become nodes, as do swizzle nodes (kept in a graph: no library here has them).
        {"channels",
         "1.38",
         R"(  <nodegraph name="G">
    <vel_noise name="n" type="float" />
    <vel_checker name="c" type="color3" />
    <mix name="spread" type="color3">
      <input name="fg" type="color3" nodename="n" channels="rrr" />
      <input name="mix" type="float" nodename="c" channels="g" />
    </mix>
    <swizzle name="back" type="color3">
      <input name="in" type="color3" nodename="c" />
      <input name="channels" type="string" value="bgr" />
    </swizzle>
    <swizzle name="mask" type="color3">
      <input name="in" type="float" nodename="n" />
      <input name="channels" type="string" value="r0r" />
    </swizzle>
    <output name="out" type="color3" nodename="spread" />
  </nodegraph>
)",
         {"<convert name=\"swizzle\" type=\"color3\">\n      <input name=\"in\" type=\"float\" "
          "nodename=\"n\" />\n    </convert>\n    <extract name=\"swizzle2\" type=\"float\">\n"
          "      <input name=\"in\" type=\"color3\" nodename=\"c\" />\n      <input "
          "name=\"index\" type=\"integer\" value=\"1\" />\n    </extract>\n    <mix",
          "<input name=\"fg\" type=\"color3\" nodename=\"swizzle\" />",
          "<input name=\"mix\" type=\"float\" nodename=\"swizzle2\" />",
          "<separate3 name=\"separate\" type=\"multioutput\">\n      <input name=\"in\" "
          "type=\"color3\" nodename=\"c\" />\n    </separate3>\n    <combine3 name=\"back\" "
          "type=\"color3\">\n      <input name=\"in1\" type=\"float\" nodename=\"separate\" "
          "output=\"outb\" />",
          "<combine3 name=\"mask\" type=\"color3\">\n      <input name=\"in1\" type=\"float\" "
          "nodename=\"n\" />\n      <input name=\"in2\" type=\"float\" value=\"0\" />"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Write(std::string(c.Name) + ".mtlx", Document(c.Body, c.Version));
        ASSERT_TRUE(Open(path)) << Message;
        // The copy has a name of its own for each case, so the document just opened is not written
        // over.
        const std::string saved = Saved(std::string(c.Name) + "-saved.mtlx");
        // Only the beginning of the notice is checked, with the version the case started from; the
        // version reached is checked in the saved text below.
        EXPECT_TRUE(Contains(Message, std::string("upgraded from MaterialX ") + c.Version))
            << Message;
        EXPECT_TRUE(Contains(saved, "<materialx version=\"1.39\">")) << saved;
        for (const std::string& part : c.Expected)
            EXPECT_TRUE(Contains(saved, part)) << part << "\n" << saved;
        // The session is closed before the next case opens its document, so definitions such as
        // ND_own do not stay loaded into it.
        Session.reset();
    }
}

TEST_F(MtlxAsWritten, VersionsNotUpgradedAreRefusedWithTheirPlace) {
    const struct {
        const char* Version;
        const char* Expected;
    } cases[] = {
        {"one", ":2:1: the version 'one' is no MaterialX version (major.minor)"},
        {"1.25", ":2:1: MaterialX 1.25 is older than 1.36, the oldest version this editor "
                 "upgrades"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Version);
        const std::string path = Write("refused.mtlx", Document("", c.Version));
        EXPECT_FALSE(Open(path));
        EXPECT_EQ(path + c.Expected, Message);
        // A refused Open still leaves a session to ask, and its scene must hold no part of the
        // document.
        EXPECT_TRUE(Session->GetScene().GetDocuments().empty());
    }
    const std::string path =
        Write("noderef.mtlx", Document("  <material name=\"M\">\n    <shaderref name=\"S\" />\n  "
                                       "</material>\n",
                                       "1.37"));
    EXPECT_FALSE(Open(path));
    EXPECT_EQ(path + ":4:5: shaderref 'S' names no node category (node=), which its shader node "
                     "needs",
              Message);
}
