// VelRmaRowActions: what the desktop host does with a row of a shader panel (VelQtRowHost): its
// context menu, from the label or any widget of the row, offers Copy value, Paste value and
// "Reset to default (DEFAULT)" (disabled when the value already is the default, or cannot be
// changed); Ctrl+C and Ctrl+V copy and paste the row's value.
//
// A value is copied as the text a person would type ("0.5", "0.8, 0.2, 0.1, 1", "true", an image
// name) and, beside it, with its parameter type: a paste into a row of another type is refused
// with a message, and so is a text that is no value of the row's type. A paste, like a reset, is
// one step of the history, named after the parameter.
#pragma once

#include "host/model/VelRmaParameterKind.h"
#include "host/model/VelRmaParameterValue.h"
#include "host/qt/VelQtRowActions.h"

#include <QString>

#include <functional>
#include <string>

class VelRmaEditorWindow;
class VelRmaParameterObject;
class VelRmaSession;

/// The text a value of `kind` is copied as, and shown as in "Reset to default (...)".
QString VelRmaValueText(VelRmaParameterKind kind, const VelRmaParameterValue& value);
/// Reads `text` as a value of `kind` into `value`; false when it is none.
bool VelRmaReadValueText(VelRmaParameterKind kind, const QString& text,
                         VelRmaParameterValue& value);

class VelRmaRowActions : public VelQtRowHost {
public:
    /// The rows of the panels of the session `session()` answers at each call (null: none).
    explicit VelRmaRowActions(std::function<VelRmaSession*()> session);

    void AddActions(const VelDialog* widget, QMenu& menu) override;
    bool Copy(const VelDialog* widget) override;
    bool Paste(const VelDialog* widget) override;

    /// Sets the row's parameter to its default, as one step; false (and Report told why) when
    /// it cannot.
    bool Reset(const VelDialog* widget);
    /// The same for parameter `position` (1-based) of the panel of `window`, when it is still
    /// an open window of the session.
    bool Reset(VelRmaEditorWindow* window, int position);

    /// The clipboard's format that carries a copied value's type.
    static const char* MimeType();

private:
    VelRmaParameterObject* ParameterOf(const VelDialog* widget) const;
    VelRmaParameterObject* ParameterAt(VelRmaEditorWindow* window, int position) const;
    bool Paste(VelRmaParameterObject* parameter);
    void CopyValue(const VelRmaParameterObject& parameter);
    bool Reset(VelRmaParameterObject* parameter);
    void Tell(bool done, const std::string& message);

    std::function<VelRmaSession*()> Session;
};
