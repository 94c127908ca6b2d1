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

// The SAX handler: builds the value as nlohmann's own DOM parser does and records places. The
// children of each open object or array wait on a stack until it closes, then join the slots
// one after the other, so that a child's slot is its parent's first one plus its position.
class VelPositionedJsonBuilder {
public:
    using Json = VelPositionedJson::Json;
    using Entry = VelPositionedJson::Entry;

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
        if (Frames.back()->contains(name)) {
            Fail(start, "duplicate key '" + name + "' in an object");
            return false;
        }
        PendingKey = std::move(name);
        PendingKeyAt = start;
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& error) {
        // `position` counts the bytes read, the one that went wrong included.
        Fail(position > 0 ? position - 1 : 0, StripPlace(error.what()));
        return false;
    }

private:
    // Where the token of the current event starts: past the separators after the last event.
    std::size_t Start() {
        std::size_t at = End;
        const std::string& text = Target.Text;
        while (at < text.size() && IsSeparator(text[at]))
            ++at;
        End = Consumed;
        return at;
    }

    // Stores `value` where the parser is and records its place; answers the stored value and
    // its offset.
    Json* Place(Json value, std::size_t& start) {
        start = Start();
        if (Frames.empty()) {
            Target.Value = std::move(value);
            Target.Slots[0].Value = start;
            Target.Slots[0].Key = start;
            return &Target.Value;
        }
        Json* node = Frames.back();
        Json* stored = nullptr;
        Entry entry;
        entry.Value = start;
        if (node->is_array()) {
            node->push_back(std::move(value));
            stored = &node->back();
            entry.Key = start;
        } else {
            stored = &(*node)[PendingKey];
            *stored = std::move(value);
            entry.Key = PendingKeyAt;
        }
        Pending[Frames.size() - 1].push_back(entry);
        return stored;
    }

    bool Scalar(Json value) {
        std::size_t start = 0;
        Place(std::move(value), start);
        return true;
    }

    bool Open(Json value) {
        std::size_t start = 0;
        Json* stored = Place(std::move(value), start);
        if (Frames.size() >= VelPositionedJson::MaxDepth) {
            Fail(start, "arrays and objects nest deeper than " +
                            std::to_string(VelPositionedJson::MaxDepth) + " levels");
            return false;
        }
        Frames.push_back(stored);
        if (Pending.size() < Frames.size())
            Pending.emplace_back();
        Pending[Frames.size() - 1].clear();
        return true;
    }

    bool Close() {
        Start();
        const std::size_t depth = Frames.size() - 1;
        std::vector<Entry>& children = Pending[depth];
        Entry& owner = depth == 0 ? Target.Slots[0] : Pending[depth - 1].back();
        owner.Children = Target.Slots.size();
        owner.Count = children.size();
        Target.Slots.insert(Target.Slots.end(), children.begin(), children.end());
        children.clear();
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
    // The open objects and arrays, outermost first, and the places of their children so far.
    std::vector<Json*> Frames;
    std::vector<std::vector<Entry>> Pending;
    std::string PendingKey;
    std::size_t PendingKeyAt = 0;
};

bool VelPositionedJson::Parse(std::string text) {
    Text = std::move(text);
    Value = Json();
    Slots.assign(1, Entry());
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
        Slots.clear();
        return false;
    }
    return true;
}

VelPositionedJson::Slot VelPositionedJson::ChildSlot(Slot container, std::size_t position) const {
    if (container >= Slots.size() || position >= Slots[container].Count)
        return NoSlot;
    return Slots[container].Children + position;
}

std::size_t VelPositionedJson::SlotValueOffset(Slot slot) const {
    return slot < Slots.size() ? Slots[slot].Value : 0;
}

std::size_t VelPositionedJson::SlotKeyOffset(Slot slot) const {
    return slot < Slots.size() ? Slots[slot].Key : 0;
}

VelPositionedJson::Slot VelPositionedJson::Resolve(const std::string& pointer, bool& exact) const {
    exact = false;
    Slot slot = RootSlot();
    if (slot == NoSlot)
        return slot;
    const Json* node = &Value;
    std::size_t at = 0;
    while (at < pointer.size()) {
        if (pointer[at] != '/')
            return slot;
        std::size_t next = pointer.find('/', at + 1);
        if (next == std::string::npos)
            next = pointer.size();
        std::string token;
        for (std::size_t i = at + 1; i < next; ++i) {
            if (pointer[i] == '~' && i + 1 < next &&
                (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
                token += pointer[i + 1] == '0' ? '~' : '/';
                ++i;
            } else {
                token += pointer[i];
            }
        }
        at = next;
        std::size_t position = 0;
        if (node->is_object()) {
            const Json::object_t& members = node->get_ref<const Json::object_t&>();
            while (position < members.size() && members.begin()[position].first != token)
                ++position;
            if (position == members.size())
                return slot;
            node = &members.begin()[position].second;
        } else if (node->is_array()) {
            // Only the canonical spelling of an index names an element.
            if (token.empty() || (token.size() > 1 && token[0] == '0') ||
                token.find_first_not_of("0123456789") != std::string::npos || token.size() > 18)
                return slot;
            position = static_cast<std::size_t>(std::stoull(token));
            if (position >= node->size())
                return slot;
            node = &(*node)[position];
        } else {
            return slot;
        }
        slot = ChildSlot(slot, position);
    }
    exact = true;
    return slot;
}

std::size_t VelPositionedJson::ValueOffset(const std::string& pointer) const {
    bool exact = false;
    return SlotValueOffset(Resolve(pointer, exact));
}

std::size_t VelPositionedJson::KeyOffset(const std::string& pointer) const {
    bool exact = false;
    const Slot slot = Resolve(pointer, exact);
    return exact ? SlotKeyOffset(slot) : SlotValueOffset(slot);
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
