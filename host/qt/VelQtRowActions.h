// VelQtRowActions: what a person does with a whole row of a described panel (VelQtPanelSections)
// beyond what its widgets do: the row's context menu from any of its widgets (the host's actions,
// after a text field's own), Ctrl+C and Ctrl+V of the row's value (the host's copy and paste),
// and an image file dropped onto a row that chooses images (delivered to its image selector as
// the person's choice, one step). The view installs one VelQtRowEvents on the widgets of every
// row it makes in such a panel.
#pragma once

#include "host/dialog/VelUserInputResult.h"

#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QWidget;
class VelDialog;

/// What a host does with a panel's rows; the view owns it (VelQtView::SetRowHost).
class VelQtRowHost {
public:
    virtual ~VelQtRowHost() = default;
    /// Adds the host's actions for the row that `widget` (a toolkit widget of it) is part of.
    virtual void AddActions(const VelDialog* widget, QMenu& menu) = 0;
    /// Puts the row's value on the clipboard; false when the row has none.
    virtual bool Copy(const VelDialog* widget) = 0;
    /// Sets the row's value from the clipboard; the outcome goes to Report.
    virtual bool Paste(const VelDialog* widget) = 0;

    /// Set by the view: tells what an action did, as a person's delivered action does
    /// (VelQtView::InputDelivered).
    std::function<void(VelUserInputResult::Status, const QString&)> Report;
};

/// The events of one row's Qt widgets that the view answers for the whole row.
class VelQtRowEvents : public QObject {
public:
    struct Hooks {
        /// The toolkit widget a Qt widget presents or is part of (null: none).
        std::function<const VelDialog*(QWidget*)> ToolkitOf;
        /// The host's actions for `widget`'s row (the view adds nothing when none).
        std::function<void(const VelDialog*, QMenu&)> Actions;
        std::function<bool(const VelDialog*)> Copy, Paste;
        /// Whether the row of `widget` takes the dropped file `file`; `drop`: take it now.
        std::function<bool(const VelDialog*, const QString& file, bool drop)> DropFile;
    };
    explicit VelQtRowEvents(Hooks hooks, QObject* parent = nullptr);
    /// Answers the row events of `widget` and every widget in it.
    void Watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ContextMenu(QWidget* widget, const QPoint& global);
    Hooks Calls;
};
