/*
 * Turns the label widgets of an editor panel into row descriptions, and goes the other way from a
 * widget to the parameter its row edits. Both directions rest on two conventions: a label's widget
 * name ends in the 1-based position of its parameter, and the widgets of a row share one grid row
 * number. The describer handed to the view asks for the current session at each call, finds the
 * window whose panel is the given container, then fills the layout from the shader's parameters,
 * its catalog and the module's dialog. Nothing is cached here, so each call reads the model
 * afresh.
 */
#include "app/gui/VelRmaPanelRows.h"

#include "app/gui/VelRmaRowActions.h"
#include "app/session/VelRmaParameterInfo.h"
#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDialog.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/qt/VelQtPanelSections.h"
#include "host/system/VelMsgCatalog.h"
#include "host/system/VelRscCatalog.h"

#include <QObject>
#include <QString>

#include <cstdlib>
#include <string>

namespace {

// A null text becomes a null QString before any conversion is tried, so "no text" stays
// distinguishable from an empty one.
QString ToQt(const VelUnicodeString& text) {
    return text.IsNull() ? QString() : QString::fromStdString(text.ConvertToUTF8());
}

QString ToQt(const VelString& text) {
    return QString::fromStdString(text.Str());
}

// The 1-based position in a row's widget name ("parameterLabel3"), or 0.
int PositionIn(const VelDialog* widget, const char* role) {
    const std::string prefix = role;
    const std::string& name = widget->GetName().Str();
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size())
        return 0;
    // atoi stops at the first non-digit and gives 0 when there is none: "parameterLabel3" yields
    // 3, "parameterLabelX" yields 0, which callers treat as not a row label.
    return std::atoi(name.c_str() + prefix.size());
}

QString ShownName(const VelRmaModelObject& object) {
    return ToQt(object.GetDisplayName().IsEmpty() ? object.GetObjectName()
                                                  : object.GetDisplayName());
}

// Null when the edited object is not a shader, since the dynamic_cast then fails; callers must
// test the result or pass it to ParameterAt, which accepts null.
VelRmaShaderObject* ShaderOf(VelRmaEditorWindow* window) {
    return dynamic_cast<VelRmaShaderObject*>(
        VelRmaModelObject::FromObject(window ? window->GetEditedObject() : nullptr));
}

// The bounds test comes before the shift to a 0-based index: with four parameters, position 4
// reads element 3, while 0 and 5 give null.
VelRmaParameterObject* ParameterAt(VelRmaShaderObject* shader, int position) {
    if (!shader || position < 1 ||
        position > static_cast<int>(shader->GetParameterObjects().size()))
        return nullptr;
    return shader->GetParameterObjects()[static_cast<std::size_t>(position - 1)];
}

// Whether the shader's catalog gives the parameter a label of its own.
bool HasCatalogLabel(VelRmaShaderObject& shader, VelRmaParameterObject& parameter) {
    VelString key = parameter.GetObjectName();
    key += ".Label";
    // The fallback text passed is null, so a null result means the catalog has no such message; a
    // non-null fallback would make each parameter seem labelled.
    return !VelMsgCatalog::BuildMessage(shader.GetCatalog(), key, nullptr, 0,
                                        VelUnicodeString(static_cast<const char*>(nullptr)))
                .IsNull();
}

// Whether the shader's catalog says the parameter is advanced: its ".Advanced" resource (read
// where the module reads the parameter's widget and range) is true ("true" or "1").
bool IsAdvanced(VelRmaShaderObject& shader, VelRmaParameterObject& parameter) {
    VelString key = parameter.GetObjectName();
    key += ".Advanced";
    VelString text;
    if (!VelRscCatalog::BuildResource(shader.GetCatalog(), key, text, nullptr, 0,
                                      VelString(static_cast<const char*>(nullptr))) ||
        text.IsNull())
        return false;
    // Trimming and lowering the case lets " TRUE " count as true; other texts, such as "yes",
    // leave the parameter not advanced.
    const QString value = ToQt(text).trimmed().toLower();
    return value == QLatin1String("true") || value == QLatin1String("1");
}

} // namespace

bool VelRmaDescribePanel(VelRmaSession& session, const VelDialog* container,
                         VelQtPanelLayout& layout) {
    if (!container)
        return false;
    for (VelRmaEditorWindow* window : session.GetWindows().GetWindows()) {
        if (window->GetPanel() != container)
            continue;
        VelRmaShaderObject* shader = ShaderOf(window);
        if (!shader)
            return false;
        layout.Kind = ToQt(shader->GetLibraryType().IsEmpty() ? shader->GetCatalog()
                                                              : shader->GetLibraryType());
        // Rows are appended in the order of the panel's children, not sorted by grid row, and
        // entries already in the layout are kept.
        for (const VelDialog* child = container->GetFirstChild(); child;
             child = child->GetNextSibling()) {
            VelRmaParameterObject* parameter =
                ParameterAt(shader, PositionIn(child, "parameterLabel"));
            // Children that are not labels drop out here, because their position 0 finds no
            // parameter. A negative OnlyRow admits every grid row; an OnlyRow of 2 describes just
            // the label in row 2.
            if (!parameter || !child->GetGridConstraints().IsSet ||
                (layout.OnlyRow >= 0 && child->GetGridConstraints().Row != layout.OnlyRow))
                continue;
            VelQtPanelRow row;
            row.Row = child->GetGridConstraints().Row;
            row.Name = ToQt(parameter->GetObjectName());
            row.Label = ToQt(child->GetTitle());
            row.Description = ToQt(child->GetShortHelp());
            VelIRmaParameterDialog_var dialog(static_cast<VelIRmaParameter*>(parameter));
            // Without a dialog, or when GetGroup fails, the group stays empty and the row is still
            // described.
            if (dialog) {
                VelUnicodeString group;
                if (SUCCEEDED(dialog->GetGroup(group)))
                    row.Group = ToQt(group).trimmed();
            }
            row.Advanced = IsAdvanced(*shader, *parameter);
            row.LabelWidget = child;
            // A parameter's display name is its label where the catalog gives none.
            if (!parameter->GetDisplayName().IsEmpty() &&
                parameter->GetDisplayName() != parameter->GetObjectName() &&
                !HasCatalogLabel(*shader, *parameter)) {
                row.ShownLabel = ToQt(parameter->GetDisplayName());
                // Label is replaced along with ShownLabel so that the filter matches the text the
                // person sees, not the widget's title.
                row.Label = row.ShownLabel;
            }
            const VelRmaParameterKind kind = parameter->GetKind();
            VelRmaParameterValue value;
            // The order matters: VelRmaModuleDefault must fill value before Same compares it with
            // the stored one. A connected parameter is never marked changed, whatever value it
            // stores. With a default of 0.3 and a stored 0.7, the tip names 0.3.
            if (kind != VelRmaParameterKind::Void && !parameter->GetConnectedShaderObject() &&
                VelRmaModuleDefault(*parameter, value) &&
                !VelRmaParameterValue::Same(kind, value, parameter->GetStoredValue())) {
                row.Changed = true;
                row.ChangedTip =
                    QObject::tr("Changed from its default (%1)").arg(VelRmaValueText(kind, value));
            }
            if (VelRmaShaderObject* feeding = parameter->GetConnectedShaderObject()) {
                const QString name = ShownName(*feeding);
                const QString type =
                    ToQt(feeding->GetLibraryType().IsEmpty() ? feeding->GetCatalog()
                                                             : feeding->GetLibraryType());
                const QString output = ToQt(feeding->GetOutputType());
                row.Feeding = QStringLiteral("\u2190 ") + name;
                // The multi-argument arg() replaces all markers in one pass, so a shader name that
                // itself contains "%2" is left intact. Markers follow argument order, which is why
                // output is %3 though it comes first in the sentence.
                row.FeedingTip =
                    output.isEmpty()
                        ? QObject::tr("Fed by the shader %1 (%2); click the button to edit it")
                              .arg(name, type)
                        : QObject::tr("Fed by the output %3 of the shader %1 (%2); click the "
                                      "button to edit it")
                              .arg(name, type, output);
            }
            layout.Rows.push_back(row);
        }
        // A matching panel counts as described even when no row was added.
        return true;
    }
    return false;
}

// The callback is copied into the describer and must stay callable as long as the view holds it;
// an empty callback or a null session answers false.
VelQtView::PanelRows VelRmaPanelRows(std::function<VelRmaSession*()> session) {
    return [session](const VelDialog* container, VelQtPanelLayout& layout) {
        VelRmaSession* current = session ? session() : nullptr;
        return current && VelRmaDescribePanel(*current, container, layout);
    };
}

VelRmaParameterObject* VelRmaRowParameter(VelRmaSession& session, const VelDialog* widget,
                                          VelRmaEditorWindow** window, int* position) {
    for (VelRmaEditorWindow* open : session.GetWindows().GetWindows()) {
        const VelDialog* panel = open->GetPanel();
        if (!panel)
            continue;
        // The panel's child the widget is in.
        const VelDialog* top = widget;
        // Climbs to the direct child of this panel, since only that one carries the row's grid
        // position. Reaching null means the widget is not inside this panel, and the next window
        // is tried.
        while (top && top->GetParent() != panel)
            top = top->GetParent();
        if (!top || !top->GetGridConstraints().IsSet)
            continue;
        // The row's label names the parameter's position.
        const int row = top->GetGridConstraints().Row;
        for (const VelDialog* child = panel->GetFirstChild(); child;
             child = child->GetNextSibling()) {
            const int at = PositionIn(child, "parameterLabel");
            if (at < 1 || !child->GetGridConstraints().IsSet ||
                child->GetGridConstraints().Row != row)
                continue;
            // For a widget in grid row 2 whose label there is "parameterLabel3", at is 3 and the
            // third parameter is returned. The two outputs are written only when a parameter is
            // found, so callers must not read them after a null result.
            VelRmaParameterObject* parameter = ParameterAt(ShaderOf(open), at);
            if (parameter) {
                if (window)
                    *window = open;
                if (position)
                    *position = at;
            }
            return parameter;
        }
        // The widget lies in this panel but its row has no label, so searching the remaining
        // windows could not help.
        return nullptr;
    }
    return nullptr;
}
