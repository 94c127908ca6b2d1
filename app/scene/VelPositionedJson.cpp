#include "app/scene/VelPositionedJson.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Hands the text to the parser one byte at a time and counts the bytes handed out. The lexer
// reads one byte past a number (and gives it back to itself, not to the text), so the count at
// an event is the end of the token just read, or one byte more after a number; that byte is
// always a separator or a closing bracket, which the next start skips or which starts an event
// whose place is not recorded.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, std::size_t* consumed) : At(at), Consumed(consumed) {}

    reference operator*() const { return *At; }
    CountingIterator& operator++() {
        ++At;
        ++*Consumed;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return At == other.At; }
    bool operator!=(const CountingIterator& other) const { return At != other.At; }

private:
    const char* At;
    std::size_t* Consumed;
};

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':';
}

// nlohmann-json's message without "[json.exception.parse_error.101] parse error at line 1,
// column 2: " (its own place, in bytes, which ours replaces).
std::string StripPlace(std::string message) {
    if (!message.empty() && message[0] == '[') {
        const std::size_t close = message.find("] ");
        if (close != std::string::npos)
            message.erase(0, close + 2);
    }
    const std::string prefix = "parse error";
    if (message.compare(0, prefix.size(), prefix) == 0) {
        const std::size_t colon = message.find(": ");
        if (colon != std::string::npos)
            message.erase(0, colon + 2);
    }
    return message;
}

} // namespace

// The SAX handler: builds the value as nlohmann's own DOM parser does and records places.
class VelPositionedJsonBuilder {
public:
    using Json = VelPositionedJson::Json;

    VelPositionedJsonBuilder(VelPositionedJson& target, const std::size_t& consumed,
                             std::size_t start)
        : Target(target), Consumed(consumed), End(start) {}

    bool null() { return Scalar(Json(nullptr)); }
    bool boolean(bool value) { return Scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Scalar(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Scalar(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        return Scalar(Json(value));
    }
    bool string(Json::string_t& value) { return Scalar(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Scalar(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& name) {
        const std::size_t start = Start();
        Frame& frame = Frames.back();
        if (frame.Node->contains(name)) {
            Fail(start, "duplicate key '" + name + "' in an object");
            return false;
        }
        PendingKey = std::move(name);
        Target.KeyOffsets[VelPositionedJson::Child(frame.Pointer, PendingKey)] = start;
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& error) {
        // `position` counts the bytes read, the one that went wrong included.
        Fail(position > 0 ? position - 1 : 0, StripPlace(error.what()));
        return false;
    }

private:
    struct Frame {
        Json* Node;
        std::string Pointer;
    };

    // Where the token of the current event starts: past the separators after the last event.
    std::size_t Start() {
        std::size_t at = End;
        const std::string& text = Target.Text;
        while (at < text.size() && IsSeparator(text[at]))
            ++at;
        End = Consumed;
        return at;
    }

    // Stores `value` where the parser is and records its place; answers the stored value.
    Json* Place(Json value, std::string& pointer) {
        const std::size_t start = Start();
        Json* stored = nullptr;
        if (Frames.empty()) {
            Target.Value = std::move(value);
            stored = &Target.Value;
            pointer.clear();
        } else {
            Frame& frame = Frames.back();
            if (frame.Node->is_array()) {
                pointer = VelPositionedJson::Child(frame.Pointer, frame.Node->size());
                frame.Node->push_back(std::move(value));
                stored = &frame.Node->back();
            } else {
                pointer = VelPositionedJson::Child(frame.Pointer, PendingKey);
                stored = &(*frame.Node)[PendingKey];
                *stored = std::move(value);
            }
        }
        Target.ValueOffsets[pointer] = start;
        return stored;
    }

    bool Scalar(Json value) {
        std::string pointer;
        Place(std::move(value), pointer);
        return true;
    }

    bool Open(Json value) {
        std::string pointer;
        Json* stored = Place(std::move(value), pointer);
        if (Frames.size() >= VelPositionedJson::MaxDepth) {
            Fail(Target.ValueOffsets[pointer], "arrays and objects nest deeper than " +
                                                   std::to_string(VelPositionedJson::MaxDepth) +
                                                   " levels");
            return false;
        }
        Frames.push_back({stored, std::move(pointer)});
        return true;
    }

    bool Close() {
        Start();
        Frames.pop_back();
        return true;
    }

    void Fail(std::size_t offset, std::string message) {
        Target.ErrorAt = offset;
        Target.ErrorText = std::move(message);
    }

    VelPositionedJson& Target;
    const std::size_t& Consumed;
    // The count of bytes read at the last event.
    std::size_t End;
    std::vector<Frame> Frames;
    std::string PendingKey;
};

bool VelPositionedJson::Parse(std::string text) {
    Text = std::move(text);
    Value = Json();
    ValueOffsets.clear();
    KeyOffsets.clear();
    ErrorAt = 0;
    ErrorText.clear();
    LineStarts.assign(1, 0);
    for (std::size_t at = 0; at < Text.size(); ++at)
        if (Text[at] == '\n')
            LineStarts.push_back(at + 1);

    // The lexer skips a byte-order mark before the first token.
    const std::size_t start = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::size_t consumed = 0;
    VelPositionedJsonBuilder builder(*this, consumed, start);
    const char* begin = Text.data();
    const bool parsed = Json::sax_parse(CountingIterator(begin, &consumed),
                                        CountingIterator(begin + Text.size(), &consumed), &builder);
    if (!parsed) {
        if (ErrorText.empty())
            ErrorText = "the text is not JSON";
        Value = Json();
        ValueOffsets.clear();
        KeyOffsets.clear();
        return false;
    }
    return true;
}

std::size_t VelPositionedJson::ValueOffset(const std::string& pointer) const {
    std::string at = pointer;
    while (true) {
        auto found = ValueOffsets.find(at);
        if (found != ValueOffsets.end())
            return found->second;
        if (at.empty())
            return 0;
        at.erase(at.rfind('/'));
    }
}

std::size_t VelPositionedJson::KeyOffset(const std::string& pointer) const {
    auto found = KeyOffsets.find(pointer);
    return found != KeyOffsets.end() ? found->second : ValueOffset(pointer);
}

VelPositionedJson::Place VelPositionedJson::PlaceOf(std::size_t offset) const {
    offset = std::min(offset, Text.size());
    const auto line = std::upper_bound(LineStarts.begin(), LineStarts.end(), offset) - 1;
    Place place;
    place.Line = static_cast<std::size_t>(line - LineStarts.begin()) + 1;
    place.Column = 1;
    for (std::size_t at = *line; at < offset; ++at)
        if ((static_cast<unsigned char>(Text[at]) & 0xC0) != 0x80)
            ++place.Column;
    return place;
}

std::string VelPositionedJson::Child(const std::string& pointer, const std::string& key) {
    std::string child = pointer;
    child += '/';
    for (char c : key) {
        if (c == '~')
            child += "~0";
        else if (c == '/')
            child += "~1";
        else
            child += c;
    }
    return child;
}

std::string VelPositionedJson::Child(const std::string& pointer, std::size_t index) {
    return pointer + '/' + std::to_string(index);
}
