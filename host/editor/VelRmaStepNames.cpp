/*
 * Turns the changes of one history step into a short text for a person. VelRmaStepName sorts the
 * changes into values, connections and placed shaders, then takes the first wording that fits,
 * from the most specific to a bare count. Labels and values come from the parameter's dialog where
 * it answers, otherwise from the model object, so a parameter without a dialog still gets a name.
 * The helpers keep no state between calls.
 */
#include "host/editor/VelRmaStepNames.h"

#include "host/dialog/VelDlgNumberField.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"

#include <vector>

// The header's extern declaration gives this constant external linkage; without it, a const at
// namespace scope would be local to this file.
const char* const VelRmaResetStepName = "Reset";

namespace {

const char* const Arrow = " \xE2\x86\x92 "; // " → "
const char* const Ellipsis = "\xE2\x80\xA6";
// Texts longer than this (in bytes) are cut in a step's name.
constexpr std::size_t LongText = 24;

// "2.50 cm" -> "2.5 cm", "45.00" -> "45": the zeros a fixed precision adds say nothing.
std::string TrimZeros(const std::string& text) {
    // Text without a point is returned as it is, so "100" keeps its zeros.
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    // Only the digits straight after the point are trimmed; whatever follows them, such as " cm"
    // or an exponent, is put back unchanged.
    std::size_t end = point + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    std::size_t last = end;
    while (last > point + 1 && text[last - 1] == '0')
        --last;
    // No decimals are left, so the point goes too: in "45.00" `last` falls back from 3 to 2,
    // giving "45".
    if (last == point + 1)
        last = point;
    std::string trimmed = text.substr(0, last) + text.substr(end);
    // A small negative value printed as "-0.00" has become "-0" here.
    return trimmed == "-0" ? "0" : trimmed;
}

std::string Number(double value, const char* format) {
    return TrimZeros(VelDlgNumberField::FormatNumber(VelString(format), value));
}

// The unit a scalar row shows its value in, and the factor from the model's units to the
// widget's (lengths: model millimetres to metres), as the scalar frame chooses them.
VelDlgUnit RowUnit(VelIRmaParameterDialog* dialog, double& factor) {
    // Set before the early return, so the caller can multiply by it whatever the outcome.
    factor = 1.0;
    VelString unit;
    if (!dialog || FAILED(dialog->GetUnit(unit)))
        return VelDlgUnit_None;
    unit.ToLower();
    const struct {
        const char* Text;
        VelDlgUnit Unit;
    } lengths[] = {{"mm", VelDlgUnit_Millimeter},
                   {"m", VelDlgUnit_Meter},
                   {"cm", VelDlgUnit_Centimeter},
                   {"km", VelDlgUnit_Kilometer}};
    for (const auto& length : lengths)
        if (unit.Str() == length.Text) {
            // The same factor serves all four lengths, because the field takes metres; the unit
            // only selects how they are displayed.
            factor = 0.001f;
            return length.Unit;
        }
    // Degrees leave the factor at 1: the model's radians reach the field unscaled.
    return unit.Str() == "deg" ? VelDlgUnit_Degree : VelDlgUnit_None;
}

std::string Scalar(VelIRmaParameterDialog* dialog, float value, const char* format) {
    double factor = 1.0;
    const VelDlgUnit unit = RowUnit(dialog, factor);
    VelDlgNumberField field(0.0, 0.0, 0.0);
    field.Format = VelString(format);
    // 25 model millimetres go in as 0.025. The product is taken in float and only then widened; a
    // product in double could differ in its last digits.
    field.Value = static_cast<double>(value * static_cast<float>(factor));
    return TrimZeros(field.GetDisplayedText(unit));
}

std::string Quoted(const std::string& text) {
    if (text.size() <= LongText)
        return "\"" + text + "\"";
    // Cut at a character's start, not inside a UTF-8 sequence.
    std::size_t cut = LongText;
    // Bytes of the form 10xxxxxx continue a character. If a three-byte character starts at byte
    // 23, byte 24 is such a byte and the cut moves back to 23.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + text.substr(0, cut) + Ellipsis + "\"";
}

// `dialog` may be null. `precise` asks for six significant digits instead of the row's fixed
// decimals and affects only scalars, colours and vectors.
std::string Shown(VelRmaParameterObject& parameter, VelIRmaParameterDialog* dialog,
                  const VelRmaParameterValue& value, bool precise) {
    switch (parameter.GetKind()) {
    case VelRmaParameterKind::Boolean:
        return value.Boolean ? "on" : "off";
    case VelRmaParameterKind::Integer: {
        VelUnicodeString label;
        if (dialog && SUCCEEDED(dialog->GetEnumLabel(value.Integer, label)) && !label.IsNull() &&
            !label.IsEmpty())
            return label.ConvertToUTF8();
        // Without a usable label the integer itself is shown.
        return std::to_string(value.Integer);
    }
    case VelRmaParameterKind::Scalar:
        return Scalar(dialog, value.Numbers[0], precise ? "%.6g" : "%.2f");
    case VelRmaParameterKind::Color:
    case VelRmaParameterKind::Vector: {
        const bool color = parameter.GetKind() == VelRmaParameterKind::Color;
        // Alpha appears only when it is not exactly 1: (1, 0.5, 0) for an opaque colour, with a
        // fourth number otherwise. The fourth number is not read for a vector.
        const int count = color && value.Numbers[3] != 1.0f ? 4 : 3;
        const char* format = precise ? "%.6g" : color ? "%.3f" : "%.4f";
        std::string text = "(";
        for (int i = 0; i < count; ++i)
            text += (i ? ", " : "") + Number(value.Numbers[i], format);
        return text + ")";
    }
    case VelRmaParameterKind::String:
        return Quoted(value.Text.Str());
    case VelRmaParameterKind::Texture: {
        const std::string& path = value.Text.Str();
        if (path.empty())
            return "none";
        // Both separators count, so "maps\wood.png" and "maps/wood.png" both show "wood.png".
        const std::size_t slash = path.find_last_of("/\\");
        return Quoted(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    // Kinds without a value give an empty text, which VelRmaStepName tests for.
    default:
        return std::string();
    }
}

VelIRmaParameterDialog_var DialogOf(VelRmaParameterObject& parameter) {
    // The result may be an empty handle, so callers test it or hand on a null pointer.
    return VelIRmaParameterDialog_var(static_cast<VelIRmaParameter*>(&parameter));
}

// "A", "A and B", "A, B and C"; more than three: "N parameters".
std::string Listed(const std::vector<std::string>& labels) {
    if (labels.size() > 3)
        return std::to_string(labels.size()) + " parameters";
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i)
        text += (i == 0 ? "" : i + 1 == labels.size() ? " and " : ", ") + labels[i];
    return text;
}

} // namespace

std::string VelRmaParameterLabel(VelRmaParameterObject& parameter) {
    VelIRmaParameterDialog_var dialog = DialogOf(parameter);
    VelUnicodeString label;
    if (dialog && SUCCEEDED(dialog->GetLabel(label)) && !label.IsNull() && !label.IsEmpty())
        return label.ConvertToUTF8();
    return parameter.GetDisplayName().IsEmpty() ? parameter.GetObjectName().Str()
                                                : parameter.GetDisplayName().Str();
}

std::string VelRmaShownValue(VelRmaParameterObject& parameter, const VelRmaParameterValue& value) {
    VelIRmaParameterDialog_var dialog = DialogOf(parameter);
    return Shown(parameter, dialog.Get(), value, false);
}

std::string VelRmaShaderLabel(const VelRmaShaderObject& shader) {
    return shader.GetDisplayName().IsEmpty() ? shader.GetObjectName().Str()
                                             : shader.GetDisplayName().Str();
}

std::string VelRmaStepName(const VelRmaHistoryStep& step) {
    // These point into step.Changes and hold only changes whose parameter or shader is set; the
    // dereferences below rely on that.
    std::vector<const VelRmaChange*> values, connections, placed;
    for (const VelRmaChange& change : step.Changes) {
        if (change.Kind == VelRmaChange::Value && change.Parameter)
            values.push_back(&change);
        else if (change.Kind == VelRmaChange::Connection && change.Parameter)
            connections.push_back(&change);
        else if ((change.Kind == VelRmaChange::ShaderAdded ||
                  change.Kind == VelRmaChange::ShaderRemoved) &&
                 change.Shader)
            placed.push_back(&change);
    }
    // One label per change, values before connections, so labels.front() belongs to the sole value
    // or sole connection in the branches below.
    std::vector<std::string> labels;
    for (const VelRmaChange* change : values)
        labels.push_back(VelRmaParameterLabel(*change->Parameter));
    for (const VelRmaChange* change : connections)
        labels.push_back(VelRmaParameterLabel(*change->Parameter));

    // Tested first, since a reset of one parameter would otherwise be worded as an ordinary value
    // change.
    if (step.Name == VelRmaResetStepName && !labels.empty())
        return "Reset " + Listed(labels);
    // A connection, made or taken away, says what the step was for; the shader it placed in the
    // material (a new one from the connection dialog) goes with it.
    if (connections.size() == 1 && values.empty()) {
        const VelRmaChange& change = *connections.front();
        // No shader after the change means that the connection was taken away.
        if (!change.ShaderAfter)
            return "Disconnect " + labels.front();
        return "Connect " + labels.front() + " to " + VelRmaShaderLabel(*change.ShaderAfter);
    }
    if (values.size() == 1 && connections.empty()) {
        VelRmaParameterObject& parameter = *values.front()->Parameter;
        VelIRmaParameterDialog_var dialog = DialogOf(parameter);
        std::string before = Shown(parameter, dialog.Get(), values.front()->Before, false);
        std::string after = Shown(parameter, dialog.Get(), values.front()->After, false);
        // Two values the row shows alike are told apart by their digits.
        if (before == after) {
            // For example, 0.501 and 0.502 both show as "0.5" with two decimals; with six
            // significant digits they differ.
            before = Shown(parameter, dialog.Get(), values.front()->Before, true);
            after = Shown(parameter, dialog.Get(), values.front()->After, true);
        }
        if (before.empty() && after.empty())
            return "Change " + labels.front();
        return labels.front() + " " + before + Arrow + after;
    }
    // "Change" when only values changed, "Edit" as soon as a connection is among the changes.
    if (!labels.empty())
        return (connections.empty() ? "Change " : "Edit ") + Listed(labels);
    // Reached only when no parameter changed, so placed shaders never hide a value or a
    // connection.
    if (placed.size() == 1)
        return (placed.front()->Kind == VelRmaChange::ShaderAdded ? "Add " : "Remove ") +
               VelRmaShaderLabel(*placed.front()->Shader);
    if (!placed.empty())
        return "Change " + std::to_string(placed.size()) + " shaders";
    return std::string();
}
