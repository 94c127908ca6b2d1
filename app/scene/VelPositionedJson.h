// VelPositionedJson: a JSON text parsed together with the place of every value and every key in
// it, so that a reader of the value can say where in the file something is wrong.
//
//   VelPositionedJson json;
//   if (!json.Parse(text))
//       report(json.PlaceOf(json.ErrorOffset()), json.Error());
//   const VelPositionedJson::Json& root = json.Root();
//   std::size_t at = json.ValueOffset("/documents/0/name");
//
// Places are found with nlohmann-json's SAX interface: the parser reads the text through an
// iterator that counts the bytes it hands out, and each SAX event starts where the previous one
// ended, past the separators (white space, ',' and ':') that produce no event. So the offset of a
// value is the byte where its first character stands ('{', '[', '"', a digit, '-', a letter), and
// the offset of a key the byte of its opening quote. Lines and columns are 1-based; a column
// counts characters (UTF-8 sequences), not bytes; a tab counts as one column.
//
// Objects keep their keys in the order of the text (nlohmann::ordered_json).
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class VelPositionedJson {
public:
    using Json = nlohmann::ordered_json;

    /// A place in the text: 1-based line and column (in characters).
    struct Place {
        std::size_t Line = 1;
        std::size_t Column = 1;
    };

    /// Deeper nesting of arrays and objects than this is refused, so that readers that walk the
    /// value recursively cannot run out of stack.
    static constexpr std::size_t MaxDepth = 512;

    /// Parses `text` (UTF-8, an optional byte-order mark first, no comments). False when it is
    /// not one JSON value, when an object has the same key twice, or when it nests deeper than
    /// MaxDepth; ErrorOffset() and Error() then say where and what, and Root() is null.
    bool Parse(std::string text);

    const Json& Root() const { return Value; }

    /// The byte offset of the value at `pointer` (a JSON pointer: "" for the root, "/a/0/b"),
    /// or of the closest enclosing value that was recorded (the root at worst).
    std::size_t ValueOffset(const std::string& pointer) const;
    /// The byte offset of the key of the object member at `pointer` ("/a/b": key "b"); the
    /// value's offset when `pointer` names no object member.
    std::size_t KeyOffset(const std::string& pointer) const;
    /// The line and column of byte `offset` (an offset past the end gives the place just after
    /// the last character).
    Place PlaceOf(std::size_t offset) const;

    /// After a failed Parse: the byte offset where the problem was found, and what it is
    /// (nlohmann-json's words, without its own position text).
    std::size_t ErrorOffset() const { return ErrorAt; }
    const std::string& Error() const { return ErrorText; }

    /// The pointer of member `key` of the object at `pointer` ('~' and '/' escaped).
    static std::string Child(const std::string& pointer, const std::string& key);
    /// The pointer of element `index` of the array at `pointer`.
    static std::string Child(const std::string& pointer, std::size_t index);

private:
    friend class VelPositionedJsonBuilder;

    std::string Text;
    Json Value;
    std::unordered_map<std::string, std::size_t> ValueOffsets;
    std::unordered_map<std::string, std::size_t> KeyOffsets;
    // Byte offset of the first character of each line.
    std::vector<std::size_t> LineStarts;
    std::size_t ErrorAt = 0;
    std::string ErrorText;
};
