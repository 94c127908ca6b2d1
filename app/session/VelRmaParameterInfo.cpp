/*
 * Asks a parameter's dialog for its answers and turns them into JSON values.
 * VelRmaDescribeParameter leads: it lists the feeding types, takes the dialog from the parameter,
 * then reads texts, range, default and enumeration labels in turn; Json() writes the filled
 * structure out. The default goes through VelRmaModuleDefault and VelRmaValueJson, which can also
 * be called on their own. A failed answer becomes null instead of an error, so one missing answer
 * does not stop the others.
 */
#include "app/session/VelRmaParameterInfo.h"

#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/system/VelUnicodeString.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace {

// A failed call and a null text both give JSON null; whatever IsNull does not report stays a text,
// even when it has no characters.
nlohmann::json Text(HRESULT result, const VelUnicodeString& text) {
    if (FAILED(result) || text.IsNull())
        return nullptr;
    return text.ConvertToUTF8();
}

nlohmann::json Text(HRESULT result, const VelString& text) {
    if (FAILED(result) || text.IsNull())
        return nullptr;
    return text.Str();
}

// A single-precision number as the double its shortest text reads (0.01f gives 0.01, not
// 0.009999999776482582), so that JSON shows what a person wrote.
double Shortest(float number) {
    char text[32];
    // to_chars without a precision writes the fewest digits that read back as the same float, and
    // no terminator. The last byte of the buffer is kept free for the '\0' that strtod needs.
    const auto written = std::to_chars(text, text + sizeof text - 1, number);
    *written.ptr = '\0';
    return std::strtod(text, nullptr);
}

// Enumerated values asked for when the dialog gives no integer range.
constexpr int EnumScanEnd = 128;
// Ranges wider than this are not walked value by value.
constexpr std::int64_t EnumScanLimit = 1024;

} // namespace

nlohmann::json VelRmaValueJson(const std::string& type, const VelRmaParameterValue& value) {
    const VelRmaParameterKind kind = VelRmaParameterType::KindOf(type);
    if (kind == VelRmaParameterKind::Boolean)
        return value.Boolean != 0;
    if (kind == VelRmaParameterKind::Integer)
        return value.Integer;
    if (kind == VelRmaParameterKind::Scalar)
        return Shortest(value.Numbers[0]);
    // A braced list of numbers becomes a JSON array; the library makes an object only when each
    // element is a pair that starts with a string, as for the range below.
    if (kind == VelRmaParameterKind::Color)
        return {Shortest(value.Numbers[0]), Shortest(value.Numbers[1]), Shortest(value.Numbers[2]),
                Shortest(value.Numbers[3])};
    if (kind == VelRmaParameterKind::Vector)
        return {Shortest(value.Numbers[0]), Shortest(value.Numbers[1]), Shortest(value.Numbers[2])};
    if (kind == VelRmaParameterKind::String || kind == VelRmaParameterKind::Texture)
        return value.Text.Str();
    return nullptr;
}

bool VelRmaModuleDefault(VelRmaParameterObject& parameter, VelRmaParameterValue& value) {
    const VelRmaParameterKind kind = parameter.GetKind();
    if (kind == VelRmaParameterKind::Void)
        return false;
    VelIRmaParameterDialog_var dialog(static_cast<VelIRmaParameter*>(&parameter));
    if (!dialog)
        return false;
    // Starts from a blank value, so that nothing of the caller's old content is left where the
    // dialog writes nothing. The old content is therefore gone even when the call below fails.
    value = VelRmaParameterValue();
    return SUCCEEDED(dialog->GetDefaultValue(value.BufferOf(kind)));
}

VelRmaParameterInfo VelRmaDescribeParameter(VelRmaParameterObject& parameter,
                                            VelRmaShaderManager* manager) {
    VelRmaParameterInfo info;
    info.Name = parameter.GetObjectName().Str();
    info.Type = parameter.GetFeedingType().Str();
    if (manager) {
        VelListValVelString names;
        VelListValVelUnicodeString labels;
        manager->ListShaderTypes(VelRmaShaderManager::ListTypesFeeding, parameter.GetFeedingType(),
                                 names, labels);
        for (int i = 1; i <= names.Size(); ++i)
            info.FeedingTypes.push_back(names[i].Str());
    }
    VelIRmaParameterDialog_var dialog(static_cast<VelIRmaParameter*>(&parameter));
    if (!dialog)
        return info;
    info.HasDialog = true;
    VelUnicodeString text;
    HRESULT result = dialog->GetLabel(text);
    info.Label = Text(result, text);
    // Emptied between calls, so that a call that succeeds without writing its text cannot pass on
    // the previous answer.
    text = VelUnicodeString();
    result = dialog->GetDescription(text);
    info.Description = Text(result, text);
    text = VelUnicodeString();
    result = dialog->GetGroup(text);
    info.Group = Text(result, text);
    VelString resource;
    result = dialog->GetWidget(resource);
    info.Widget = Text(result, resource);
    resource = VelString();
    result = dialog->GetUnit(resource);
    info.Unit = Text(result, resource);

    const VelRmaParameterKind kind = parameter.GetKind();
    int enumFirst = 0, enumEnd = EnumScanEnd;
    if (kind == VelRmaParameterKind::Integer) {
        std::int32_t min = 0, max = 0, step = 0;
        if (SUCCEEDED(dialog->GetRange(&min, &max, &step))) {
            info.Range = {{"min", min}, {"max", max}, {"step", step}};
            // The difference is taken in 64 bits, because a range over all 32-bit values would
            // overflow an int. A range of 0 to 3 is walked as 0, 1, 2, 3; 0 to 1023 is still
            // walked, but 0 to 1024 is not and keeps the scan of 0 to 127.
            if (static_cast<std::int64_t>(max) - min < EnumScanLimit) {
                enumFirst = min;
                enumEnd = max + 1;
            }
        }
    } else if (kind == VelRmaParameterKind::Scalar || kind == VelRmaParameterKind::Vector) {
        float min = 0, max = 0, step = 0;
        if (SUCCEEDED(dialog->GetRange(&min, &max, &step)))
            info.Range = {{"min", Shortest(min)}, {"max", Shortest(max)}, {"step", Shortest(step)}};
    }
    VelRmaParameterValue value;
    if (VelRmaModuleDefault(parameter, value))
        info.Default = VelRmaValueJson(parameter.GetTypeName().Str(), value);
    if (kind == VelRmaParameterKind::Integer) {
        for (int number = enumFirst; number < enumEnd; ++number) {
            VelUnicodeString label;
            if (SUCCEEDED(dialog->GetEnumLabel(number, label)) && !label.IsNull())
                info.EnumLabels.push_back({{"value", number}, {"label", label.ConvertToUTF8()}});
        }
    }
    return info;
}

nlohmann::json VelRmaParameterInfo::Json() const {
    // Without a dialog its members are left out altogether, so a reader can tell "no dialog" from
    // a dialog that answered null.
    nlohmann::json json = {{"name", Name}, {"type", Type}};
    if (HasDialog) {
        json["label"] = Label;
        json["description"] = Description;
        json["group"] = Group;
        json["widget"] = Widget;
        json["unit"] = Unit;
        json["range"] = Range;
        json["default"] = Default;
        json["enumLabels"] = EnumLabels;
    }
    json["feedingTypes"] = FeedingTypes;
    return json;
}
