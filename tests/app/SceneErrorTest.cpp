// Bad scene files: each problem is reported as one message "FILE:LINE:COLUMN: what is wrong",
// pointing at the key or value at fault, and leaves the scene empty.
#include "tests/app/SceneFileFixture.h"
#include "tests/system/CaseTable.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The shader types and the catalog path of the scenes below; shaders follow on line 4.
const char* const Head =
    R"({"shaderTypes": [{"name": "Wood", "outputType": "VelRmaColor", "parameters": [{"name": "grain", "type": "VelRmaScalar"}]}, {"name": "Noise", "outputType": "VelRmaVector"}],)"
    "\n"
    R"( "catalogPath": ["catalogs"],)"
    "\n"
    R"( "documents": [{"name": "D", "ownedShaders": [)"
    "\n";

/// A scene whose document owns the shaders `shaders` (written from line 4 on).
std::string InShaders(const std::string& shaders) {
    return Head + shaders + "\n]}]}";
}

/// A scene with a shader "S" whose parameters are `parameters` (written from line 5 on).
std::string InParameters(const std::string& parameters) {
    return InShaders("{\"name\": \"S\", \"parameters\": [\n" + parameters + "\n]}");
}

/// A scene with a parameter "p" of shader "S", of type `type`, whose value is `value`.
std::string WithValue(const std::string& type, const std::string& value) {
    // The value is inserted as it is, so a JSON string has to bring its own quotes. Its column
    // depends on the length of the type name: 36 plus the number of letters. VelRmaVoid with 10
    // letters gives 5:46, VelRmaColor with 11 gives 5:47, VelRmaScalar with 12 gives 5:48 and
    // VelRmaBoolean with 13 gives 5:49. An element lies further right: in [1, "a", 0] for a color,
    // the second one starts at 5:51.
    return InParameters("{\"name\": \"p\", \"type\": \"" + type + "\", \"value\": " + value + "}");
}

struct BadScene {
    // Keep labels unique and made of letters and digits, as GoogleTest demands of the names of
    // parameterized tests.
    const char* Label;
    // The whole text of the scene file. Some rows put a line break between raw strings to test the
    // line count too, as the duplicate key at 2:2 does. For the row that nests too deeply, the
    // scene's brace and the bracket of 'documents' are levels 1 and 2, and the 600 added brackets
    // start at column 16 with level 3. Level 513, the first beyond the limit, is therefore at
    // column 526.
    std::string Text;
    /// "LINE:COLUMN".
    const char* Place;
    /// Texts the message holds after the place; "$FOLDER" stands for the test's folder.
    std::vector<std::string> Words;
};
VEL_PRINT_CASE_AS_LABEL(BadScene)

class SceneErrors : public SceneFileTest, public ::testing::WithParamInterface<BadScene> {};

// The path that follows "$FOLDER" is spelt with the system's separator, as the loader spells it.
std::string Replaced(std::string text, const std::string& folder) {
    // Handles each mark in turn and leaves a text without one unchanged. The search resumes behind
    // the inserted folder, so a folder name that itself held the mark could not keep the loop
    // going for ever.
    for (std::size_t at = text.find("$FOLDER"); at != std::string::npos;
         at = text.find("$FOLDER", at + folder.size())) {
        // 7 is the length of "$FOLDER".
        text.replace(at, 7, folder);
        // The path ends at a space, a closing parenthesis or a quote. In "($FOLDER/nowhere) does
        // not exist" it stops at the parenthesis, so slashes in the words after it would be left
        // alone. When none of these follows, as in "$FOLDER/catalogs", find_first_of returns npos
        // and std::min turns that into the end of the text.
        const std::size_t end = std::min(text.find_first_of(" )'", at), text.size());
        // Starts behind the folder, which already has the spelling it was passed in with. Where
        // the preferred separator is "/", the loop changes nothing; on Windows it writes
        // backslashes, and the cast is needed because the separator is a wide character there.
        for (std::size_t i = at + folder.size(); i < end; ++i)
            if (text[i] == '/')
                text[i] = static_cast<char>(std::filesystem::path::preferred_separator);
    }
    return text;
}

} // namespace

TEST_P(SceneErrors, AreReportedWithFileLineAndColumn) {
    const BadScene& row = GetParam();
    // Must come before the load: the scenes built on the head name the folder "catalogs", and a
    // missing catalog folder is an error of its own, which would take the place of the one the row
    // is about.
    WriteCatalogs();
    // The returned path is kept because the message has to begin with it, spelt exactly as it was
    // given to Load.
    const std::string path = Write("scene.json", row.Text);
    VelRmaScene& scene = NewScene();
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(path, scene);
    // Stops the test here if the scene loads, since there is then no error message to compare.
    ASSERT_FALSE(loaded.Ok);
    // The colon and space after the place belong to the comparison: without them an expected "1:1"
    // would also accept a message for "1:16". Taking the start of the message, instead of
    // searching in it, makes sure that the place comes first. A message shorter than the prefix
    // just compares unequal, as substr stops at its end.
    const std::string prefix = path + ":" + row.Place + ": ";
    EXPECT_EQ(prefix, loaded.Message.substr(0, prefix.size())) << loaded.Message;
    // The texts are looked for separately and their order is not checked. A row can thus name the
    // parts that matter, such as the unknown key and the suggested one, and leave out what stands
    // between them. The folder is filled in here because it is known only when the test runs.
    for (const std::string& words : row.Words)
        EXPECT_NE(std::string::npos, loaded.Message.find(Replaced(words, Folder.string())))
            << "'" << Replaced(words, Folder.string()) << "' not in: " << loaded.Message;
    // Problems found by the JSON parser or in a catalog are passed on inside the message, and must
    // not break it into several lines either.
    EXPECT_EQ(std::string::npos, loaded.Message.find('\n')) << loaded.Message;
    // Nothing may remain of what came before the problem. In the row about the shader of another
    // type, for instance, the document and both shaders are well formed and just the connection is
    // wrong, yet neither documents nor shaders may be left.
    EXPECT_TRUE(scene.GetDocuments().empty());
    EXPECT_TRUE(scene.GetShaders().empty());
    EXPECT_TRUE(scene.GetShaderTypeLibrary().GetTypes().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SceneFile, SceneErrors, ::testing::Values(
    BadScene{"NotJson", R"({"documents": [)",
             "1:16", {"malformed JSON", "unexpected end of input"}},
    BadScene{"NotAnObject", "[]",
             "1:1", {"the scene must be a JSON object"}},
    BadScene{"UnknownKeyInTheScene", R"({"documnets": []})",
             "1:2", {"unknown key 'documnets' in the scene", "(did you mean 'documents'?)"}},
    BadScene{"DuplicateKey", R"({"documents": [],)" "\n" R"( "documents": []})",
             "2:2", {"malformed JSON", "duplicate key 'documents'"}},
    BadScene{"UnsupportedVersion", R"({"version": 2})",
             "1:13", {"unsupported scene version 2", "reads version 1"}},
    BadScene{"DocumentsNotAnArray", R"({"documents": {}})",
             "1:15", {"'documents' of the scene must be an array"}},
    BadScene{"EmptyCatalogFolder", R"({"catalogPath": ["catalogs", ""]})",
             "1:30", {"an entry of 'catalogPath' must be a folder name"}},
    BadScene{"MissingCatalogFolder", R"({"catalogPath": ["catalogs", "nowhere"]})",
             "1:30", {"catalog folder 'nowhere' ($FOLDER/nowhere) does not exist"}},
    BadScene{"TooDeep", std::string(R"({"documents": [)") + std::string(600, '[') + std::string(600, ']') + "]}",
             "1:526", {"malformed JSON", "nest deeper than 512 levels"}},
    BadScene{"DocumentWithoutName", R"({"documents": [{"readOnly": true}]})",
             "1:16", {"a document needs 'name'"}},
    BadScene{"NameNotAString", R"({"documents": [{"name": 5}]})",
             "1:25", {"'name' of a document must be a string"}},
    BadScene{"EmptyName", R"({"documents": [{"name": ""}]})",
             "1:25", {"'name' of document '' must not be empty"}},
    BadScene{"UnknownKeyFarFromAnyKey", R"({"documents": [{"name": "D", "colour": 1}]})",
             "1:30", {"unknown key 'colour' in document 'D' (the keys are: name, displayName, readOnly, materials, ownedShaders, unownedShaders)"}},
    BadScene{"ReadOnlyNotABoolean", R"({"documents": [{"name": "D", "readOnly": "yes"}]})",
             "1:42", {"'readOnly' of document 'D' must be true or false"}},
    BadScene{"UnknownKeyInAMaterial", R"({"documents": [{"name": "D", "materials": [{"name": "M", "shader": []}]}]})",
             "1:58", {"unknown key 'shader' in material 'M'", "(did you mean 'shaders'?)"}},
    BadScene{"UnknownKeyInAContainer", R"({"documents": [{"name": "D", "materials": [{"name": "M", "container": {"readonly": true}}]}]})",
             "1:72", {"unknown key 'readonly' in the container of material 'M'", "(did you mean 'readOnly'?)"}},
    BadScene{"ContainerListsAnUnknownShader", R"({"documents": [{"name": "D", "materials": [{"name": "M", "shaders": ["Ghost"]}]}]})",
             "1:70", {"unknown shader 'Ghost' in the container of material 'M'"}},
    BadScene{"ContainerListsAShaderWithoutOwner", R"({"documents": [{"name": "D", "unownedShaders": [{"name": "L"}],)" "\n" R"( "materials": [{"name": "M", "shaders": ["L"]}]}]})",
             "2:42", {"shader 'L' has no owner, so listing it would make the container of material 'M' its owner"}},
    BadScene{"ContainerListsAShaderOfAnotherDocument", R"({"documents": [{"name": "D", "materials": [{"name": "M", "shaders": ["X"]}]},)" "\n" R"( {"name": "E", "ownedShaders": [{"name": "X"}]}]})",
             "1:70", {"shader 'X' lives in document 'E', so it cannot be in the container of material 'M' (document 'D')"}},
    BadScene{"ContainerListsAShaderTwice", R"({"documents": [{"name": "D", "materials": [{"name": "M", "shaders": [{"name": "A"}, "A"]}]}]})",
             "1:85", {"shader 'A' is listed twice in the container of material 'M'"}},
    BadScene{"ContainerListsInAnImpossibleOrder", R"({"documents": [{"name": "D", "materials": [)" "\n" R"( {"name": "M1", "shaders": ["b", {"name": "a"}]},)" "\n" R"( {"name": "M2", "shaders": ["a", {"name": "b"}]}]}]})",
             "2:29", {"shader 'b' is listed here before the container that defines it lists it"}},
    BadScene{"UnknownKeyInAShader", InShaders(R"({"name": "S", "catlog": "Glossy"})"),
             "4:15", {"unknown key 'catlog' in shader 'S'", "(did you mean 'catalog'?)"}},
    BadScene{"ShaderWithoutName", InShaders(R"({"catalog": "Glossy"})"),
             "4:1", {"a shader needs 'name' (or 'type', to make it from a shader type)"}},
    BadScene{"UnknownOutputType", InShaders(R"({"name": "S", "outputType": "Color"})"),
             "4:29", {"unknown output type 'Color' of shader 'S'", "VelRmaColor"}},
    BadScene{"UnknownShaderType", InShaders(R"({"type": "Marbel"})"),
             "4:10", {"unknown shader type 'Marbel' (the scene's shader types are: Wood, Noise)"}},
    BadScene{"ShaderOfATypeWithACatalog", InShaders(R"({"type": "Wood", "catalog": "Glossy"})"),
             "4:18", {"shader 'Wood' is made from shader type 'Wood', which gives its name, catalog and output type: 'catalog' is not allowed here"}},
    BadScene{"ShaderOfATypeInNoDocument", R"({"shaderTypes": [{"name": "Wood"}],)" "\n" R"( "unownedShaders": [{"type": "Wood"}]})",
             "2:21", {"shader 'Wood' is made from a shader type, so it must live in a document"}},
    BadScene{"ShaderIdUsedTwice", InShaders(R"({"name": "S"},)" "\n" R"({"id": "S", "name": "T"})"),
             "5:8", {"shader id 'S' is used twice (first at line 4, column 10); give one of them another 'id'"}},
    BadScene{"TwoShadersOfATypeWithoutIds", InShaders(R"({"type": "Wood"}, {"type": "Wood"})"),
             "4:28", {"shader id 'Wood' is used twice (first at line 4, column 10)"}},
    BadScene{"UnknownKeyInAParameter", InParameters(R"({"name": "p", "type": "VelRmaScalar", "valeu": 1})"),
             "5:39", {"unknown key 'valeu' in parameter 'p' of shader 'S'", "(did you mean 'value'?)"}},
    BadScene{"ParameterWithoutType", InParameters(R"({"name": "p"})"),
             "5:1", {"parameter 'p' of shader 'S' needs 'type'"}},
    BadScene{"UnknownParameterType", InParameters(R"({"name": "p", "type": "VelRmaFloat"})"),
             "5:23", {"unknown parameter type 'VelRmaFloat' of parameter 'p' of shader 'S' (the types are: VelRmaBoolean,"}},
    BadScene{"ParameterListedTwice", InParameters(R"({"name": "p", "type": "VelRmaVoid"}, {"name": "p", "type": "VelRmaVoid"})"),
             "5:47", {"parameter 'p' of shader 'S' is listed twice"}},
    BadScene{"BooleanGivenANumber", WithValue("VelRmaBoolean", "1"),
             "5:49", {"the value of parameter 'p' of shader 'S' must be true or false (VelRmaBoolean)"}},
    BadScene{"IntegerGivenAFraction", WithValue("VelRmaInteger", "1.5"),
             "5:49", {"the value of parameter 'p' of shader 'S' must be an integer from -2147483648 to 2147483647 (VelRmaInteger)"}},
    BadScene{"IntegerTooLarge", WithValue("VelRmaInteger", "2147483648"),
             "5:49", {"must be an integer from -2147483648 to 2147483647"}},
    BadScene{"IntegerTooSmall", WithValue("VelRmaInteger", "-2147483649"),
             "5:49", {"must be an integer from -2147483648 to 2147483647"}},
    BadScene{"ScalarGivenText", WithValue("VelRmaScalar", R"("high")"),
             "5:48", {"the value of parameter 'p' of shader 'S' must be a number (VelRmaScalar)"}},
    BadScene{"ScalarOutOfRange", WithValue("VelRmaScalar", "-1e39"),
             "5:48", {"the value of parameter 'p' of shader 'S' is out of the range of a 32-bit float (VelRmaScalar)"}},
    BadScene{"ColorOfTwoNumbers", WithValue("VelRmaColor", "[1, 0]"),
             "5:47", {"must be [red, green, blue] or [red, green, blue, alpha], numbers (VelRmaColor)"}},
    BadScene{"ColorWithText", WithValue("VelRmaColor", R"([1, "a", 0])"),
             "5:51", {"element 2 of the value of parameter 'p' of shader 'S' must be a number (VelRmaColor)"}},
    BadScene{"ColorGivenAnObject", WithValue("VelRmaColor", R"({"r": 1})"),
             "5:47", {"must be [red, green, blue] or [red, green, blue, alpha]"}},
    BadScene{"VectorOfFourNumbers", WithValue("VelRmaVector", "[0, 0, 1, 1]"),
             "5:48", {"must be [x, y, z], numbers (VelRmaVector)"}},
    BadScene{"VectorWithTooLargeANumber", WithValue("VelRmaVector", "[0, 1e300, 1]"),
             "5:52", {"element 2 of the value of parameter 'p' of shader 'S' is out of the range of a 32-bit float (VelRmaVector)"}},
    BadScene{"StringGivenANumber", WithValue("VelRmaString", "5"),
             "5:48", {"must be a string (VelRmaString)"}},
    BadScene{"TextureGivenAnArray", WithValue("VelRmaTexture", R"(["a.png"])"),
             "5:49", {"must be a string (VelRmaTexture)"}},
    BadScene{"VoidGivenAValue", WithValue("VelRmaVoid", "0"),
             "5:46", {"parameter 'p' of shader 'S' is of type VelRmaVoid, which has no value"}},
    BadScene{"ParameterOfATypeRetyped", InShaders(R"({"type": "Wood", "parameters": [{"name": "grain", "type": "VelRmaInteger"}]})"),
             "4:59", {"parameter 'grain' of shader 'Wood' is of type VelRmaScalar in shader type 'Wood', not VelRmaInteger"}},
    BadScene{"ExtraParameterOfAShaderOfATypeWithoutType", InShaders(R"({"type": "Wood", "parameters": [{"name": "extra"}]})"),
             "4:33", {"parameter 'extra' of shader 'Wood' is no parameter of shader type 'Wood', so it needs 'type'"}},
    BadScene{"UnknownKeyInAShaderType", R"({"shaderTypes": [{"name": "T", "lable": "x"}]})",
             "1:32", {"unknown key 'lable' in shader type 'T'", "(did you mean 'label'?)"}},
    BadScene{"ShaderTypeDefinedTwice", R"({"shaderTypes": [{"name": "T"}, {"name": "T"}]})",
             "1:42", {"shader type 'T' is defined twice"}},
    BadScene{"ShaderTypeDefaultOfTheWrongShape", R"({"shaderTypes": [{"name": "T", "parameters": [{"name": "p", "type": "VelRmaVector", "value": 1}]}]})",
             "1:94", {"the value of parameter 'p' of shader type 'T' must be [x, y, z]"}},
    BadScene{"ConnectionToAnUnknownShader", InParameters(R"({"name": "p", "type": "VelRmaVoid", "connect": "Nose"})"),
             "5:48", {"unknown shader 'Nose' connected to parameter 'p' of shader 'S'"}},
    BadScene{"ConnectionClosingACycle", InShaders(R"({"name": "A", "parameters": [{"name": "p", "type": "VelRmaVoid", "connect": "B"}]},)" "\n" R"({"name": "B", "parameters": [{"name": "q", "type": "VelRmaVoid", "connect": "A"}]})"),
             "5:77", {"connecting parameter 'q' of shader 'B' to shader 'A' would form a cycle: shader 'A' already leads to shader 'B' through its connections"}},
    BadScene{"FirstConnectionClosingACycleWins", InShaders(R"({"name": "A", "parameters": [{"name": "p", "type": "VelRmaVoid", "connect": "B"}]},)" "\n" R"({"name": "B", "parameters": [{"name": "q", "type": "VelRmaVoid", "connect": "C"}]},)" "\n" R"({"name": "C", "parameters": [{"name": "r", "type": "VelRmaVoid", "connect": "A"}]},)" "\n" R"({"name": "D", "parameters": [{"name": "s", "type": "VelRmaVoid", "connect": "Nose"}, {"name": "t", "type": "VelRmaVoid", "connect": "D"}]})"),
             "6:77", {"connecting parameter 'r' of shader 'C' to shader 'A' would form a cycle: shader 'A' already leads to shader 'C' through its connections"}},
    BadScene{"UnknownShaderBeforeACycle", InShaders(R"({"name": "A", "parameters": [{"name": "p", "type": "VelRmaVoid", "connect": "Nose"}]},)" "\n" R"({"name": "B", "parameters": [{"name": "q", "type": "VelRmaVoid", "connect": "B"}]})"),
             "4:77", {"unknown shader 'Nose' connected to parameter 'p' of shader 'A'"}},
    BadScene{"ConnectionToItsOwnShader", InParameters(R"({"name": "p", "type": "VelRmaVoid", "connect": "S"})"),
             "5:48", {"connecting parameter 'p' of shader 'S' to shader 'S' would form a cycle: a shader cannot feed itself"}},
    BadScene{"ConnectionOfAnotherType", InShaders(R"({"name": "V", "outputType": "VelRmaVector"},)" "\n" R"({"name": "S", "parameters": [{"name": "c", "type": "VelRmaColor", "connect": "V"}]})"),
             "5:78", {"shader 'V' yields VelRmaVector, which cannot feed parameter 'c' of shader 'S' (VelRmaColor)"}},
    BadScene{"MissingCatalog", InShaders(R"({"name": "S", "catalog": "Absent"})"),
             "4:26", {"catalog 'Absent' of shader 'S' cannot be loaded: catalog 'Absent' not found on the search path: $FOLDER/catalogs"}},
    BadScene{"MalformedCatalog", InShaders(R"({"name": "S", "catalog": "Broken"})"),
             "4:26", {"catalog 'Broken' of shader 'S' cannot be loaded: $FOLDER/catalogs/Broken.messages.toml:2:"}},
    BadScene{"CatalogNameThatIsAPath", InShaders(R"({"name": "S", "catalog": "../catalogs/Glossy"})"),
             "4:26", {"catalog '../catalogs/Glossy' of shader 'S' cannot be loaded: catalog name '../catalogs/Glossy' is not a plain name"}},
    BadScene{"MalformedCatalogOfAShaderType", R"({"catalogPath": ["catalogs"],)" "\n" R"( "shaderTypes": [{"name": "T", "catalog": "Broken"}]})",
             "2:43", {"catalog 'Broken' of shader type 'T' cannot be loaded: $FOLDER/catalogs/Broken.messages.toml:2:"}}
), CaseLabel());
// clang-format on
