/*
 * Holds the text helpers of the scripts: showing text and JSON values in readable form, reading
 * numbers, measuring how far two words differ, and reading files. The showing functions meet in
 * AppendText, which walks the text one UTF-8 sequence at a time and escapes what is malformed or a
 * control character. The number readers build on each other, from a bare grammar check up to whole
 * numbers that fit an int. Functions that can fail return false, and those that take a problem or
 * why string put the reason there. No state is kept between calls.
 */
#include "app/script/VelRmaText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char Hex[] = "0123456789ABCDEF";

void AppendByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
}

// The length of the well-formed UTF-8 sequence at text[at] (1 to 4), or 0 when the byte there
// starts none (a stray continuation byte, an overlong form, a surrogate, a value above
// U+10FFFF, or a sequence cut short).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    // The caller must pass an `at` inside the text, since the first byte is read without a check.
    // Later bytes are read only after the length check below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters. The
    // narrowed second byte does the same for longer forms: after E0 it excludes overlong ones,
    // after ED the surrogates, after F0 overlong ones again, and after F4 values above U+10FFFF.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0;
        if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        if (first == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// Appends `text` with the escapes of VelRmaShownText (`quoted`: and those of a JSON string).
void AppendText(std::string& out, std::string_view text, bool quoted) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = SequenceLength(text, at);
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // Only one byte is escaped before decoding starts again at the next, so good text after a
        // bad byte survives: the bytes E2 82 41 become \xE2\x82A.
        if (length == 0) {
            AppendByte(out, c);
            ++at;
            continue;
        }
        if (length == 1) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else if (c < 0x20 || c == 0x7F)
                AppendByte(out, c);
            else if (quoted && (c == '"' || c == '\\'))
                (out += '\\') += static_cast<char>(c);
            else
                out += static_cast<char>(c);
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
}

void AppendScalar(std::string& out, const nlohmann::json& value) {
    if (value.is_number_float()) {
        char text[32];
        // %g keeps six significant digits, so 0.1234567 is written as 0.123457 and 1000000.0 as
        // 1e+06. The text is for reading, not for restoring the exact value.
        std::snprintf(text, sizeof text, "%g", value.get<double>());
        // The unsigned test must come before the integer test, which is also true for unsigned
        // values: a number above the signed 64-bit range would otherwise come out negative.
        out += text;
    } else if (value.is_number_unsigned()) {
        out += std::to_string(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        out += std::to_string(value.get<std::int64_t>());
    } else if (value.is_string()) {
        out += VelRmaQuotedText(value.get_ref<const std::string&>());
    } else if (value.is_boolean()) {
        out += value.get<bool>() ? "true" : "false";
    } else if (value.is_binary()) {
        out += "<binary>";
    } else {
        out += "null";
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string VelRmaShownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendText(out, text, false);
    return out;
}

std::string VelRmaQuotedText(std::string_view text) {
    std::string out = "\"";
    AppendText(out, text, true);
    return out + "\"";
}

// Each turn first writes the value in `next`, if there is one, then takes one step in the
// innermost open container: close it, or pick its next child. {"a":[1,2]} comes out as {"a": [1,
// 2]}. The frames point into `value` and copy nothing from it.
std::string VelRmaValueText(const nlohmann::json& value) {
    // An explicit stack of the arrays and objects being written, so that depth costs memory
    // only.
    struct Frame {
        const nlohmann::json* Node;
        nlohmann::json::const_iterator At;
    };
    std::string out;
    std::vector<Frame> stack;
    const nlohmann::json* next = &value;
    for (;;) {
        if (next) {
            if (next->is_structured()) {
                out += next->is_array() ? '[' : '{';
                stack.push_back({next, next->cbegin()});
            } else {
                AppendScalar(out, *next);
            }
            next = nullptr;
        }
        if (stack.empty())
            break;
        // Fetched anew each turn, because a push_back may move the frames and leave an older
        // reference dangling.
        Frame& frame = stack.back();
        if (frame.At == frame.Node->cend()) {
            out += frame.Node->is_array() ? ']' : '}';
            stack.pop_back();
            continue;
        }
        // The iterator still stands on the child about to be written, so only the first child goes
        // without a comma.
        if (frame.At != frame.Node->cbegin())
            out += ", ";
        if (frame.Node->is_object())
            out += VelRmaQuotedText(frame.At.key()) + ": ";
        next = &*frame.At;
        // Advanced before the child is written, so that the parent goes on with the next sibling
        // once a nested container has been closed.
        ++frame.At;
    }
    return out;
}

// Counts brackets in one pass without parsing, so the depth is known before any parser sees the
// text. [[1],{"a":[2]}] gives 3 and a plain number gives 0. It does not check that the text is
// valid JSON or that the kinds of brackets match.
std::size_t VelRmaJsonDepth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for depth > 0 above keeps a stray closing bracket from wrapping the
            // unsigned count.
            --depth;
        }
    }
    return deepest;
}

// Accepts an optional sign, digits with an optional point, and an optional exponent, and nothing
// before or after them. "5." and ".5" are numbers; ".", "1e", "inf" and " 1" are not. `value` is
// left alone when the answer is false.
bool VelRmaReadNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t integerStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    const std::string_view integer = text.substr(integerStart, i - integerStart);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        fraction = text.substr(fractionStart, i - fractionStart);
    }
    if (integer.empty() && fraction.empty())
        return false;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        const std::size_t exponentStart = i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            if (exponent < 100000000) // saturates: far beyond any double either way
                exponent = exponent * 10 + (text[i] - '0');
        if (i == exponentStart)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return false;

    // from_chars reads the same grammar (without a leading '+') in the "C" locale's way.
    const std::string_view number = text.substr(text[0] == '+' ? 1 : 0);
    double read = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), read);
    if (error == std::errc::result_out_of_range) {
        // Out of range: too large, or so small that it reads as zero. The position of the first
        // significant digit tells which.
        const std::size_t leading = integer.find_first_not_of('0');
        // The number is below ten to the power magnitude + exponent, so the sign of that sum
        // separates huge from tiny. 1e400 gives 1 + 400 and is refused; 0.001e-400 gives -2 - 400
        // and reads as zero, with its sign kept.
        long magnitude = 0;
        if (leading != std::string_view::npos) {
            magnitude = static_cast<long>(integer.size() - leading);
        } else {
            const std::size_t first = fraction.find_first_not_of('0');
            if (first == std::string_view::npos) {
                value = negative ? -0.0 : 0.0;
                return true;
            }
            magnitude = -static_cast<long>(first);
        }
        if (magnitude + exponent > 0)
            return false;
        value = negative ? -0.0 : 0.0;
        return true;
    }
    if (error != std::errc() || end != number.data() + number.size())
        return false;
    value = read;
    return true;
}

bool VelRmaScriptNumber(const std::string& text, double& value, std::string& problem) {
    if (!VelRmaReadNumber(text, value) || !std::isfinite(value)) {
        problem = VelRmaQuotedText(text) + " is not a number";
        return false;
    }
    return true;
}

bool VelRmaScriptInteger(const std::string& text, int& value, std::string& problem) {
    double number = 0;
    if (!VelRmaScriptNumber(text, number, problem))
        return false;
    // The value is tested, not the spelling, so "2.0" and "1e3" are whole numbers. The bound of
    // 1e9 keeps the cast below within a 32-bit int; converting a double outside the range of int
    // is undefined.
    if (number != std::floor(number) || std::fabs(number) > 1e9) {
        problem = VelRmaQuotedText(text) + " is not a whole number";
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// Counts the fewest insertions, deletions and replacements that turn `a` into `b`, keeping one row
// of the usual table. It compares bytes, so a character of several UTF-8 bytes can count more than
// once.
std::size_t VelRmaEditDistance(const std::string& a, const std::string& b, bool ignoreCase) {
    const auto same = [ignoreCase](char x, char y) {
        if (!ignoreCase)
            return x == y;
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    };
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Before it is overwritten, row[j] belongs to the previous character of `a`, and
        // `diagonal` saves the old value to its left. For "ab" and "b" the row goes from 0 1 to 1
        // 1 and then to 2 1, so the distance is 1.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

const char* VelRmaNotARegularFile(std::filesystem::file_type type) {
    namespace fs = std::filesystem;
    switch (type) {
    case fs::file_type::directory:
        return "it is a folder";
    case fs::file_type::fifo:
        return "it is a FIFO";
    case fs::file_type::block:
    case fs::file_type::character:
        return "it is a device";
    // Sockets and types the system cannot tell also end here.
    default:
        return "it is not a regular file";
    }
}

// Appends to `text` without emptying it first, so bytes already there count towards `limit`. A
// file that reaches the limit exactly is accepted; going over it clears `text`, while a read error
// leaves what was read so far.
bool VelRmaReadFile(const std::string& path, std::string& text, std::string& why,
                    std::size_t limit) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A missing file or a failed status call passes on to the open below, whose error gives the
    // system's own reason.
    if (!error && status.type() != std::filesystem::file_type::regular &&
        status.type() != std::filesystem::file_type::not_found) {
        why = VelRmaNotARegularFile(status.type());
        return false;
    }
#if defined(__unix__) || defined(__APPLE__)
    // Opened without blocking and checked on the open file, so that a FIFO put in the file's
    // place after the check above cannot block.
    errno = 0;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        why = std::generic_category().message(errno);
        return false;
    }
    // Closes the descriptor on every return below, the early ones included.
    struct Closer {
        int Descriptor;
        ~Closer() { ::close(Descriptor); }
    } closer{descriptor};
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        why = std::generic_category().message(errno);
        return false;
    }
    if (!S_ISREG(opened.st_mode)) {
        // These words match VelRmaNotARegularFile, so the message is the same whichever of the two
        // checks catches the file.
        why = S_ISDIR(opened.st_mode)                              ? "it is a folder"
              : S_ISFIFO(opened.st_mode)                           ? "it is a FIFO"
              : S_ISCHR(opened.st_mode) || S_ISBLK(opened.st_mode) ? "it is a device"
                                                                   : "it is not a regular file";
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the read before any data came; that is no failure, so it is
            // tried again.
            if (errno == EINTR)
                continue;
            why = std::generic_category().message(errno);
            return false;
        }
        if (count == 0)
            break;
        if (text.size() + static_cast<std::size_t>(count) > limit) {
            why = "it is larger than " + std::to_string(limit) + " bytes";
            text.clear();
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
#else
    errno = 0;
    // Binary mode keeps the bytes as they are, without line-end translation on Windows.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = std::generic_category().message(errno);
        return false;
    }
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (text.size() + count > limit) {
            std::fclose(file);
            why = "it is larger than " + std::to_string(limit) + " bytes";
            text.clear();
            return false;
        }
        text.append(buffer, count);
    }
    // fread stops short both at the end of the file and on an error, and only ferror tells them
    // apart. It must be asked before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        why = std::generic_category().message(errno);
        return false;
    }
    return true;
#endif
}
