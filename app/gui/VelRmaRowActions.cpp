/*
 * Turns the stored value of a panel row's parameter into clipboard text and back, and fills a
 * row's context menu with copy, paste and reset. Calls that start from a widget find its parameter
 * at once through ParameterOf, while menu actions carry a window and a position and find it
 * through ParameterAt when they run. Both routes meet in the private overloads that take a
 * parameter, where paste and reset send their outcome through Tell. The session is asked for anew
 * on each call, so none is held here.
 */
#include "app/gui/VelRmaRowActions.h"

#include "app/gui/VelRmaPanelRows.h"
#include "app/session/VelRmaParameterInfo.h"
#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

#include <cmath>

namespace {

// Nine significant digits are enough for a float to read back as exactly the same value; 0.5 stays
// "0.5", while 0.1 becomes "0.100000001".
QString Number(float number) {
    return QString::number(static_cast<double>(number), 'g', 9);
}

// What a kind of value is called in a message.
QString KindWords(VelRmaParameterKind kind) {
    switch (kind) {
    case VelRmaParameterKind::Boolean:
        return QObject::tr("a boolean (true or false)");
    case VelRmaParameterKind::Integer:
        return QObject::tr("a whole number");
    case VelRmaParameterKind::Scalar:
        return QObject::tr("a number");
    case VelRmaParameterKind::Color:
        return QObject::tr("a colour (three or four numbers)");
    case VelRmaParameterKind::Vector:
        return QObject::tr("a vector (two or three numbers)");
    case VelRmaParameterKind::String:
        return QObject::tr("a text");
    case VelRmaParameterKind::Texture:
        return QObject::tr("an image name");
    default:
        return QObject::tr("no value");
    }
}

QString Shown(const VelRmaModelObject& object) {
    const VelString& name =
        object.GetDisplayName().IsEmpty() ? object.GetObjectName() : object.GetDisplayName();
    return QString::fromStdString(name.Str());
}

// "Shader.parameter", as history steps and messages name a parameter.
std::string FullName(const VelRmaParameterObject& parameter) {
    // A parameter without a shader is named alone, without the dot.
    const VelRmaShaderObject* shader = parameter.GetShaderObject();
    return (shader ? Shown(*shader).toStdString() + "." : std::string()) +
           parameter.GetObjectName().Str();
}

} // namespace

QString VelRmaValueText(VelRmaParameterKind kind, const VelRmaParameterValue& value) {
    switch (kind) {
    case VelRmaParameterKind::Boolean:
        return value.Boolean ? QStringLiteral("true") : QStringLiteral("false");
    case VelRmaParameterKind::Integer:
        return QString::number(value.Integer);
    case VelRmaParameterKind::Scalar:
        return Number(value.Numbers[0]);
    case VelRmaParameterKind::Color:
        return QStringLiteral("%1, %2, %3, %4")
            .arg(Number(value.Numbers[0]), Number(value.Numbers[1]), Number(value.Numbers[2]),
                 Number(value.Numbers[3]));
    // Three numbers are written whatever the parameter's own size, so the text of a two-number
    // vector also carries the stored third number.
    case VelRmaParameterKind::Vector:
        return QStringLiteral("%1, %2, %3")
            .arg(Number(value.Numbers[0]), Number(value.Numbers[1]), Number(value.Numbers[2]));
    case VelRmaParameterKind::String:
    case VelRmaParameterKind::Texture:
        return QString::fromStdString(value.Text.Str());
    default:
        return QString();
    }
}

// `value` may be used only when the answer is true: a failed integer read has already stored 0 in
// it. Each kind writes just its own member and leaves the others as the caller passed them.
bool VelRmaReadValueText(VelRmaParameterKind kind, const QString& text,
                         VelRmaParameterValue& value) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    switch (kind) {
    case VelRmaParameterKind::Boolean: {
        const QString word = trimmed.toLower();
        if (word == QLatin1String("true") || word == QLatin1String("1"))
            value.Boolean = 1;
        else if (word == QLatin1String("false") || word == QLatin1String("0"))
            value.Boolean = 0;
        else
            return false;
        return true;
    }
    case VelRmaParameterKind::Integer:
        value.Integer = trimmed.toInt(&ok);
        return ok;
    case VelRmaParameterKind::Scalar: {
        // Qt also reads "inf" and "nan" as numbers, hence the separate test for a finite one.
        const float number = trimmed.toFloat(&ok);
        if (!ok || !std::isfinite(number))
            return false;
        value.Numbers[0] = number;
        return true;
    }
    case VelRmaParameterKind::Color:
    case VelRmaParameterKind::Vector: {
        // Brackets are dropped only as a pair, so "[1, 2, 3]" reads like "1, 2, 3", while "[1, 2,
        // 3" fails on its first part.
        QString inner = trimmed;
        if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
            inner = inner.mid(1, inner.size() - 2);
        // A run of commas and spaces counts as one separator, so "1,,2" gives two parts and not an
        // empty one between them.
        const QStringList parts =
            inner.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
        const bool color = kind == VelRmaParameterKind::Color;
        if (parts.size() < (color ? 3 : 2) || parts.size() > (color ? 4 : 3))
            return false;
        // Numbers left out keep these values: the colour "0.8 0.2 0.1" gets 1 as its fourth
        // number, and the vector "1, 2" gets 0 as its third.
        float numbers[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (int at = 0; at < parts.size(); ++at) {
            numbers[at] = parts[at].toFloat(&ok);
            if (!ok || !std::isfinite(numbers[at]))
                return false;
        }
        // Copied only after every part has been read, so a bad part leaves the caller's numbers
        // untouched.
        for (int at = 0; at < 4; ++at)
            value.Numbers[at] = numbers[at];
        return true;
    }
    case VelRmaParameterKind::String:
    case VelRmaParameterKind::Texture:
        // Takes the text as given, not the trimmed one, since spaces at either end belong to the
        // value.
        value.Text = VelString(text.toStdString());
        return true;
    default:
        return false;
    }
}

const char* VelRmaRowActions::MimeType() {
    return "application/x-velrma-value";
}

VelRmaRowActions::VelRmaRowActions(std::function<VelRmaSession*()> session)
    : Session(std::move(session)) {}

// Answers null for no session, no widget, a widget that belongs to no parameter, or a parameter of
// kind Void, so callers need a single test.
VelRmaParameterObject* VelRmaRowActions::ParameterOf(const VelDialog* widget) const {
    VelRmaSession* session = Session ? Session() : nullptr;
    VelRmaParameterObject* parameter =
        session && widget ? VelRmaRowParameter(*session, widget) : nullptr;
    return parameter && parameter->GetKind() != VelRmaParameterKind::Void ? parameter : nullptr;
}

VelRmaParameterObject* VelRmaRowActions::ParameterAt(VelRmaEditorWindow* window,
                                                     int position) const {
    VelRmaSession* session = Session ? Session() : nullptr;
    if (!session)
        return nullptr;
    const auto& windows = session->GetWindows().GetWindows();
    // The window may have closed since the menu was built, so its pointer is looked up among the
    // open ones before it is dereferenced.
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        return nullptr;
    auto* shader =
        dynamic_cast<VelRmaShaderObject*>(VelRmaModelObject::FromObject(window->GetEditedObject()));
    // Positions start at 1: with three parameters, 1 to 3 are accepted and read indices 0 to 2. A
    // panel that now has fewer parameters gives null.
    if (!shader || position < 1 ||
        position > static_cast<int>(shader->GetParameterObjects().size()))
        return nullptr;
    return shader->GetParameterObjects()[static_cast<std::size_t>(position - 1)];
}

void VelRmaRowActions::Tell(bool done, const std::string& message) {
    if (Report)
        Report(done ? VelUserInputResult::Status::Done : VelUserInputResult::Status::Refused,
               QString::fromStdString(message));
}

// Adds nothing when the widget leads to no parameter with a value. For labels, the rfind from
// position 0 is a prefix test: a name that merely contains "parameterLabel" further on does not
// pass.
void VelRmaRowActions::AddActions(const VelDialog* widget, QMenu& menu) {
    // Of a row's labels, only the one that names it has the row's menu.
    if (widget && widget->GetToolkitClass() == VelDlgLabel::MetaObject() &&
        widget->GetName().Str().rfind("parameterLabel", 0) != 0)
        return;
    VelRmaSession* session = Session ? Session() : nullptr;
    VelRmaEditorWindow* window = nullptr;
    int position = 0;
    VelRmaParameterObject* parameter =
        session && widget ? VelRmaRowParameter(*session, widget, &window, &position) : nullptr;
    if (!parameter || parameter->GetKind() == VelRmaParameterKind::Void)
        return;
    const VelRmaParameterKind kind = parameter->GetKind();
    // Governs paste and reset alone; a value that cannot be changed can still be copied.
    const bool changeable = !parameter->IsReadOnlyThroughFathers();
    // The actions find the row again when chosen, by its window and position: the panel may
    // have been rebuilt since.
    QAction* copy = menu.addAction(QObject::tr("Copy value"));
    copy->setObjectName(QStringLiteral("copyValue"));
    QObject::connect(copy, &QAction::triggered, &menu, [this, window, position] {
        if (VelRmaParameterObject* found = ParameterAt(window, position))
            CopyValue(*found);
    });
    QAction* paste = menu.addAction(QObject::tr("Paste value"));
    paste->setObjectName(QStringLiteral("pasteValue"));
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    // Tests only that the clipboard offers a readable format. Whether the content fits this
    // parameter is decided in Paste, which can then say why it refuses.
    paste->setEnabled(changeable && clipboard &&
                      (clipboard->hasText() || clipboard->hasFormat(QLatin1String(MimeType()))));
    // Queued like the reset below. The menu is the receiver, so it must still exist when the event
    // loop delivers the call, or Qt drops it.
    QObject::connect(
        paste, &QAction::triggered, &menu,
        [this, window, position] { Paste(ParameterAt(window, position)); }, Qt::QueuedConnection);
    menu.addSeparator();
    VelRmaParameterValue value;
    // `value` means something only when this is true; the label and the enabling below both test
    // `known` before they use it.
    const bool known = VelRmaModuleDefault(*parameter, value);
    QAction* reset = menu.addAction(
        known ? QObject::tr("Reset to default (%1)").arg(VelRmaValueText(kind, value))
              : QObject::tr("Reset to default"));
    reset->setObjectName(QStringLiteral("resetToDefault"));
    reset->setEnabled(known && changeable &&
                      !VelRmaParameterValue::Same(kind, value, parameter->GetStoredValue()));
    // Once the menu is done (the reset rebuilds the panel the menu was opened on).
    QObject::connect(
        reset, &QAction::triggered, &menu, [this, window, position] { Reset(window, position); },
        Qt::QueuedConnection);
}

bool VelRmaRowActions::Copy(const VelDialog* widget) {
    VelRmaParameterObject* parameter = ParameterOf(widget);
    if (!parameter)
        return false;
    CopyValue(*parameter);
    return true;
}

// Puts two forms of one value on the clipboard: plain text for other programs, and a small JSON
// object with the type name and that same text for Paste. The clipboard takes ownership of `data`.
void VelRmaRowActions::CopyValue(const VelRmaParameterObject& parameter) {
    auto* data = new QMimeData;
    data->setText(VelRmaValueText(parameter.GetKind(), parameter.GetStoredValue()));
    QJsonObject typed;
    typed.insert(QStringLiteral("type"), QString::fromStdString(parameter.GetTypeName().Str()));
    typed.insert(QStringLiteral("text"), data->text());
    data->setData(QLatin1String(MimeType()), QJsonDocument(typed).toJson(QJsonDocument::Compact));
    QApplication::clipboard()->setMimeData(data);
}

bool VelRmaRowActions::Paste(const VelDialog* widget) {
    return Paste(ParameterOf(widget));
}

// The common end of the paste calls. A missing session or parameter answers false without a
// report; from there on, each outcome is reported once.
bool VelRmaRowActions::Paste(VelRmaParameterObject* parameter) {
    VelRmaSession* session = Session ? Session() : nullptr;
    if (!session || !parameter || parameter->GetKind() == VelRmaParameterKind::Void)
        return false;
    const std::string name = FullName(*parameter);
    const VelRmaParameterKind kind = parameter->GetKind();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QString text = data ? data->text() : QString();
    if (data && data->hasFormat(QLatin1String(MimeType()))) {
        const QJsonObject typed = QJsonDocument::fromJson(data->data(MimeType())).object();
        const QString type = typed.value(QStringLiteral("type")).toString();
        // Types are compared by name, not by kind, so two types of the same kind still refuse each
        // other's values. Plain text from elsewhere has no type and goes straight to the reader.
        if (type.toStdString() != parameter->GetTypeName().Str()) {
            Tell(false,
                 "paste refused: " + name + " takes " + KindWords(kind).toStdString() +
                     ", and the value copied is " +
                     KindWords(VelRmaParameterType::KindOf(type.toStdString())).toStdString());
            return false;
        }
        // The typed copy wins over the plain text when both are present.
        text = typed.value(QStringLiteral("text")).toString();
    }
    // Starts from the stored value, so the members the reader does not write keep what the
    // parameter holds.
    VelRmaParameterValue value = parameter->GetStoredValue();
    // Null is told apart from empty, because an empty text can be a proper value for a string or
    // an image name. The message quotes at most 40 characters, which keeps a long clipboard text
    // from flooding it.
    if (text.isNull() || !VelRmaReadValueText(kind, text, value)) {
        Tell(false, "paste refused: " + name + " takes " + KindWords(kind).toStdString() +
                        ", not \"" + text.left(40).toStdString() + "\"");
        return false;
    }
    // Pasting the value already held succeeds without calling SetValue or opening a history step,
    // so undo gains no step that changes nothing.
    if (VelRmaParameterValue::Same(kind, value, parameter->GetStoredValue())) {
        Tell(true, std::string());
        return true;
    }
    bool set = false;
    {
        // The inner block closes the step before Tell runs, so whatever Report does falls outside
        // it.
        VelRmaChangeHistory::StepScope step(session->GetScene().GetHistory(), "Paste " + name);
        set = SUCCEEDED(static_cast<VelIRmaParameter&>(*parameter).SetValue(value.BufferOf(kind)));
    }
    Tell(set, set ? std::string() : "paste refused: " + name + " cannot be changed (read-only)");
    return set;
}

bool VelRmaRowActions::Reset(const VelDialog* widget) {
    return Reset(ParameterOf(widget));
}

bool VelRmaRowActions::Reset(VelRmaEditorWindow* window, int position) {
    return Reset(ParameterAt(window, position));
}

// The session does the change and fills `problem`; its text is passed on as the message whether or
// not the reset succeeded.
bool VelRmaRowActions::Reset(VelRmaParameterObject* parameter) {
    VelRmaSession* session = Session ? Session() : nullptr;
    if (!session || !parameter)
        return false;
    std::string problem;
    const bool done = session->ResetToDefault(*parameter, problem);
    Tell(done, problem);
    return done;
}
