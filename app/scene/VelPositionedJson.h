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
    /// The text parsed.
    const std::string& GetText() const { return Text; }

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

    /// Places without pointers, for readers that walk the whole value: a slot stands for one
    /// value of the text. NoSlot stands for none; every question about it answers offset 0.
    using Slot = std::size_t;
    static constexpr Slot NoSlot = static_cast<Slot>(-1);
    /// The root value's slot (NoSlot after a failed Parse).
    Slot RootSlot() const { return Slots.empty() ? NoSlot : 0; }
    /// The slot of the `position`th member or element (in the order of the text) of the object
    /// or array in `container`; NoSlot when it has no such child.
    Slot ChildSlot(Slot container, std::size_t position) const;
    /// The byte offset of the value in `slot`, and of its key when it is an object member (the
    /// value's offset otherwise).
    std::size_t SlotValueOffset(Slot slot) const;
    std::size_t SlotKeyOffset(Slot slot) const;

private:
    friend class VelPositionedJsonBuilder;

    // Where one value is: the offsets of its first character and of its key, and, for an object
    // or array, where its children's slots start (they follow one another) and how many there are.
    struct Entry {
        std::size_t Value = 0;
        std::size_t Key = 0;
        std::size_t Children = 0;
        std::size_t Count = 0;
    };
    // The slot of the value at `pointer`, or of the closest enclosing value; `exact` tells
    // whether the whole pointer was followed.
    Slot Resolve(const std::string& pointer, bool& exact) const;

    std::string Text;
    Json Value;
    // The root's slot first; the children of each object or array follow one another.
    std::vector<Entry> Slots;
    // Byte offset of the first character of each line.
    std::vector<std::size_t> LineStarts;
    std::size_t ErrorAt = 0;
    std::string ErrorText;
};
