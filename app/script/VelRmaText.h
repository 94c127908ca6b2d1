// Texts of the reference host: reading the files a person names (scenes, scripts), reading the
// numbers of scripts, and showing any text (a name, a typed value, a JSON value) in a message or
// in printed output.
//
// Whatever bytes a file holds, a message about it is one line of UTF-8 text: in what these
// functions show, a byte that is not part of a well-formed UTF-8 sequence is written "\xFF" (its
// value in two upper-case hex digits), and a control character is written "\n", "\r", "\t" or
// "\x01". JSON values are shown without recursion, so no depth of nesting can exhaust the stack.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

/// `text` as a message shows it: valid UTF-8 as it is, each byte that is not UTF-8 and each
/// control character (U+0000 to U+001F and U+007F) escaped as described above. Backslashes stay
/// as they are.
std::string VelRmaShownText(std::string_view text);

/// `text` in double quotes, as JSON writes a string, except that a byte that is not UTF-8 is
/// written "\xFF" (a backslash in the text is written "\\", so the two cannot be confused).
std::string VelRmaQuotedText(std::string_view text);

/// `value` as the scripts' messages show it: numbers with "%g" (integers in full), texts quoted
/// by VelRmaQuotedText, arrays "[1, 0.5, 0]", objects {"key": value}, true, false, null. Never
/// throws for a text that is not UTF-8 and never recurses.
std::string VelRmaValueText(const nlohmann::json& value);

/// The deepest nesting of arrays and objects in the JSON text `text` (0 for a number or a text),
/// counting brackets and braces outside JSON strings; the text need not be valid JSON.
std::size_t VelRmaJsonDepth(std::string_view text);

/// The deepest nesting that a script value may have. Deeper values are refused when the script
/// is read, before anything runs.
constexpr std::size_t VelRmaMaxValueDepth = 64;

/// Reads a decimal number as scripts write it: an optional sign, digits with an optional '.'
/// fraction (".5" and "5." are numbers), an optional exponent ("1e-3", "2E+5"), and nothing
/// else: no blanks, no hexadecimal form ("0x10"), no "inf" or "nan", whatever the process
/// locale. False, with `value` untouched, for anything else and for a number too large for a
/// double ("1e400"); a number too small for one reads as zero or a subnormal value.
bool VelRmaReadNumber(std::string_view text, double& value);

/// A number argument of a script command: VelRmaReadNumber, and finite; false with `problem`
/// ("\"1,5\" is not a number") otherwise.
bool VelRmaScriptNumber(const std::string& text, double& value, std::string& problem);
/// A whole-number argument: a number without fraction within ±10⁹; false with `problem`
/// ("\"2.5\" is not a whole number") otherwise.
bool VelRmaScriptInteger(const std::string& text, int& value, std::string& problem);

/// The edit distance (insertions, deletions, replacements) between `a` and `b`, byte by byte;
/// with `ignoreCase`, ASCII letters that differ only in case count as the same.
std::size_t VelRmaEditDistance(const std::string& a, const std::string& b, bool ignoreCase = false);

/// Why a file of `type` (one that exists) is not read or replaced: "it is a folder", "it is a
/// FIFO", "it is a device", or "it is not a regular file".
const char* VelRmaNotARegularFile(std::filesystem::file_type type);

/// Reads the whole file at `path` into `text`. Only a regular file (or a symbolic link to one) is
/// read: a folder, a FIFO, a device node or a socket is refused without being opened for
/// reading, so nothing blocks and an endless device cannot exhaust memory; so is a file larger
/// than `limit` bytes. False with `why` ("it is a folder", "it is a FIFO", "it is a device",
/// "it is not a regular file", "it is larger than ... bytes", or the system's reason) on
/// failure.
bool VelRmaReadFile(const std::string& path, std::string& text, std::string& why,
                    std::size_t limit = std::size_t(1) << 30);
