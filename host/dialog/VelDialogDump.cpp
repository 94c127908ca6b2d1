/*
 * Walks a widget tree depth first, parent before children, and writes it as text or JSON. Both
 * forms get a widget's state from its DescribeProperties; text skips entries at their default,
 * JSON converts each one through ToJson. The JSON type is the ordered one, so keys come out in the
 * order they were added.
 */
#include "host/dialog/VelDialogDump.h"

#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDlgProperties.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Appends to one shared string through the recursion; a widget at depth 2 starts with 4 blanks.
void WriteText(const VelDialog* widget, VelDialogDump::ClassName className, int depth,
               std::string& out) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
    out += className(widget);
    out += " " + VelDlgValue::Quote(widget->GetName().Str());
    VelDlgProperties properties;
    widget->DescribeProperties(properties);
    for (const VelDlgProperties::Entry& entry : properties.GetEntries())
        if (!entry.AtDefault)
            out += " " + entry.Key + "=" + entry.Value.ToText();
    out += "\n";
    for (const VelDialog* child = widget->GetFirstChild(); child; child = child->GetNextSibling())
        WriteText(child, className, depth + 1, out);
}

Json ToJson(const VelDlgValue& value) {
    switch (value.GetKind()) {
    case VelDlgValue::Null:
        return nullptr;
    case VelDlgValue::Boolean:
        return value.GetBoolean();
    case VelDlgValue::Integer:
        return value.GetInteger();
    case VelDlgValue::Flags:
        return value.GetFlags();
    case VelDlgValue::Real:
        return value.GetReal();
    case VelDlgValue::Text:
        return value.GetText();
    case VelDlgValue::List: {
        // Made an array explicitly, so that an empty list is written as [] and not as null.
        Json items = Json::array();
        for (const VelDlgValue& item : value.GetItems())
            items.push_back(ToJson(item));
        return items;
    }
    case VelDlgValue::Record: {
        Json fields = Json::object();
        for (const VelDlgValue::Field& field : value.GetFields())
            fields[field.first] = ToJson(field.second);
        return fields;
    }
    }
    // Reached only by a kind outside the cases above.
    return nullptr;
}

Json WidgetJson(const VelDialog* widget) {
    Json object = Json::object();
    object["class"] = widget->IsA();
    object["name"] = widget->GetName().Str();
    VelDlgProperties properties;
    widget->DescribeProperties(properties);
    // Assigned by key, so an entry called class or name would replace the value set above.
    for (const VelDlgProperties::Entry& entry : properties.GetEntries())
        object[entry.Key] = ToJson(entry.Value);
    Json children = Json::array();
    for (const VelDialog* child = widget->GetFirstChild(); child; child = child->GetNextSibling())
        children.push_back(WidgetJson(child));
    // Added after the state, which keeps a widget's own entries ahead of its subtree.
    object["children"] = children;
    return object;
}

} // namespace

std::string VelDialogDump::Text(const VelDialog* root) {
    // A lambda without captures converts to the plain function pointer ClassName asks for.
    return Text(root, [](const VelDialog* widget) { return std::string(widget->IsA()); });
}

std::string VelDialogDump::Text(const VelDialog* root, ClassName className) {
    std::string out;
    if (root)
        WriteText(root, className, 0, out);
    return out;
}

std::string VelDialogDump::Json(const VelDialog* root, int indent) {
    if (!root)
        return "null";
    // Non-ASCII text is written as it is. With `replace`, invalid UTF-8 becomes the replacement
    // character; the default handler would throw.
    return WidgetJson(root).dump(indent, ' ', false, Json::error_handler_t::replace);
}
