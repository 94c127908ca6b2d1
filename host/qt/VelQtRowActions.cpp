#include "host/qt/VelQtRowActions.h"

#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The local file a drag carries (the first), or "".
QString DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

// A text field of its own (not the field of a spin box): it keeps its own Ctrl+V, and Ctrl+C
// of a part of its text.
QLineEdit* TextField(QWidget* widget) {
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (!line || qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
        return nullptr;
    return line;
}

// The field whose editing actions a row's menu starts with: a text field, or a spin box's.
QLineEdit* EditingField(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget->findChild<QLineEdit*>();
    return nullptr;
}

} // namespace

VelQtRowEvents::VelQtRowEvents(Hooks hooks, QObject* parent)
    : QObject(parent), Calls(std::move(hooks)) {}

void VelQtRowEvents::Watch(QWidget* widget) {
    if (!widget)
        return;
    QList<QWidget*> all = widget->findChildren<QWidget*>();
    all.prepend(widget);
    for (QWidget* each : all) {
        each->removeEventFilter(this);
        each->installEventFilter(this);
        each->setAcceptDrops(true);
    }
}

bool VelQtRowEvents::ContextMenu(QWidget* widget, const QPoint& global) {
    // A widget with a menu of its own (a label's, a child button's connection menu) keeps it.
    if (widget->contextMenuPolicy() == Qt::CustomContextMenu ||
        widget->contextMenuPolicy() == Qt::NoContextMenu || !widget->isEnabled())
        return false;
    const VelDialog* toolkit = Calls.ToolkitOf ? Calls.ToolkitOf(widget) : nullptr;
    if (!toolkit || !Calls.Actions)
        return false;
    // Owned by the window: an action chosen may rebuild the panel, and the widget with it.
    QMenu* menu = nullptr;
    if (QLineEdit* field = EditingField(widget)) {
        menu = field->createStandardContextMenu();
        menu->setParent(widget->window(), menu->windowFlags());
        menu->addSeparator();
    } else {
        menu = new QMenu(widget->window());
    }
    menu->setObjectName(QStringLiteral("rowActions"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int before = static_cast<int>(menu->actions().size());
    Calls.Actions(toolkit, *menu);
    if (static_cast<int>(menu->actions().size()) == before) {
        delete menu;
        return false;
    }
    menu->popup(global);
    return true;
}

bool VelQtRowEvents::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu:
        return ContextMenu(widget, static_cast<QContextMenuEvent*>(event)->globalPos());
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool copy = key->matches(QKeySequence::Copy);
        const bool paste = key->matches(QKeySequence::Paste);
        if (!copy && !paste)
            return false;
        if (QLineEdit* field = TextField(widget))
            if (paste || (field->hasSelectedText() && field->selectedText() != field->text()))
                return false;
        const VelDialog* toolkit = Calls.ToolkitOf ? Calls.ToolkitOf(widget) : nullptr;
        if (!toolkit)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (copy && Calls.Copy)
            Calls.Copy(toolkit);
        else if (paste && Calls.Paste)
            Calls.Paste(toolkit);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // A drop event is a drag move event that ends the drag.
        auto* drag = static_cast<QDropEvent*>(event);
        const QString file = DraggedFile(drag->mimeData());
        const VelDialog* toolkit = Calls.ToolkitOf ? Calls.ToolkitOf(widget) : nullptr;
        if (file.isEmpty() || !toolkit || !Calls.DropFile ||
            !Calls.DropFile(toolkit, file, event->type() == QEvent::Drop))
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    default:
        return false;
    }
}
