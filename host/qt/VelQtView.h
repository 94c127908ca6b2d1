// VelQtView: a live Qt 6 Widgets view of the headless widget toolkit.
//
// The view is an observer of every widget tree (VelDialogEvents::AddObserver with no root) and a
// caller of the user-input API (VelUserInput), nothing else: the toolkit and the module know
// nothing of it, and whatever a person does in a Qt window reaches the toolkit exactly as a
// script's action does, with the same notifications in the same order.
//
// What is shown. Every toolkit window (VelDlgWindow, dialogs included, wherever it sits in its
// tree) is a top-level Qt window with the window's title as its caption; a widget outside any
// window is not shown. Inside a window each toolkit widget has one Qt counterpart, created when
// the toolkit reports the widget's creation, updated in place from each reported change, and
// destroyed when the toolkit reports its destruction (a panel the host rebuilds inside an
// existing window is just destructions followed by creations). Widgets that existed before the
// view was made are not shown.
//
// Presentation, per toolkit class:
//   frames            a QWidget with a QGridLayout; children go to the cell their grid
//                     constraints name (row, column, spans). Of the justification bits the view
//                     reads 0x04, "fill the width of the cell" (that column then takes the
//                     window's spare width); other children sit at the left, centred
//                     vertically. A child without constraints goes to the next free row.
//   labels            QLabel; check buttons QCheckBox; combos QComboBox; editors QLineEdit
//                     (committed on Enter or when the focus leaves, when the text changed).
//   spinners          a spin box showing the toolkit's own text (unit, format); typing commits
//                     on Enter or focus-out (VelUserInput::TypeSpinnerText), each arrow click
//                     or wheel notch is one SpinSpinner step.
//   scalar sliders    a slider painted with the widget's background gradient and the value's
//                     text beside it; a drag collects positions and is delivered on release
//                     (DragSlider), a click on the bar or a wheel notch is a one-position drag.
//   scalar wheels     a ribbed drag wheel with the value's text: dragging sideways turns it by
//                     one step per 4 pixels, a wheel notch by one step.
//   colour sliders    a swatch of the current colour (a click opens a colour picker) and a
//                     brightness slider; both deliver PickColor.
//   image selectors   the file name (commit on Enter/focus-out), a browse button (file dialog)
//                     and a thumbnail when the named file exists (relative names are read in
//                     the image folder, see SetImageFolder).
//                     A right click on a label opens a menu of the host's own actions for
//                     it (SetLabelActions), when the host offers some.
//   push buttons      a tool button with the title or the icons (normal, pressed, selected,
//                     insensitive states); a contextual menu under the button opens on a right
//                     click and from the button's menu arrow.
//   menus and items   QMenu and QAction.
//   selector lists    QListWidget (several lines when the style allows it).
//   windows           a top-level window; closing it asks the toolkit (CloseWindow) and
//                     leaves the decision to whoever listens. Dialogs add OK and Cancel.
// Sensitivity (16) and visibility (4) map to QWidget's enabled and visible states, so an
// insensitive or hidden widget, or one under such a widget, cannot be reached by a person.
//
// Icons are looked up through the toolkit's resources: for an icon name N on widget W, the key
// "Icon.N" in the resource catalogs W->GetResourceFilename(0), (1), ... (the widget's toolkit
// class first, then its bases); the value is a file name read in the directories of the catalog
// search path, first found wins. The view appends its own resource folder (the project's
// drawings) to the search path whenever it is missing from it. An icon that is not found shows
// the button's title instead.
//
// Everything here belongs to the user-interface thread, which is also the toolkit's.
#pragma once

#include <QObject>
#include <QString>

#include "host/dialog/VelDialogObserver.h"
#include "host/dialog/VelUserInputResult.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;
class VelDialog;

class VelQtView : public QObject, public VelDialogObserver {
    Q_OBJECT
public:
    /// A view of every widget tree built from now on. `resourceFolder` holds the icon drawings
    /// and their catalog; empty means "share/velrma/qt" beside the program's folder when it
    /// holds them (an installed program), else the folder of the sources (host/qt/resources).
    explicit VelQtView(const QString& resourceFolder = QString());
    /// Stops observing and destroys the Qt windows still shown (not the toolkit widgets).
    ~VelQtView() override;
    VelQtView(const VelQtView&) = delete;
    VelQtView& operator=(const VelQtView&) = delete;

    void OnWidget(const VelDialogEvent& event) override;

    /// The Qt counterpart of `widget` (the outermost Qt widget of its presentation), or null
    /// when it has none (not shown, a menu item, or destroyed).
    QWidget* WidgetFor(const VelDialog* widget) const;
    /// The QAction of a menu item (VelDlgPushItem), or null.
    QAction* ActionFor(const VelDialog* item) const;
    /// The toolkit widget whose counterpart is `qt`, or null.
    const VelDialog* ToolkitWidgetOf(const QWidget* qt) const;
    /// The top-level Qt windows, in the order their toolkit windows were created.
    std::vector<QWidget*> Windows() const;
    /// How many toolkit widgets have a Qt counterpart (widget or action).
    int PresentedCount() const;

    /// The folder in which relative image names are read for thumbnails (default: the current
    /// directory).
    void SetImageFolder(const QString& folder);
    QString GetImageFolder() const;
    /// The resource folder in use (icons and their catalog).
    QString GetResourceFolder() const;

    /// Asked when a person right-clicks a shown, enabled label: `actions` adds to the menu what
    /// the host offers for that label (a panel row's "Reset to default", say); an empty menu is
    /// not shown. The menu, named "labelActions", belongs to the label's window (not the label,
    /// which an action may rebuild) and goes when it closes. Null: no menu.
    using LabelActions = std::function<void(const VelDialog* label, QMenu& menu)>;
    void SetLabelActions(LabelActions actions);

signals:
    /// A person's action reached the toolkit: done, refused or failed, with the reason (or a
    /// remark) in `message`.
    void InputDelivered(VelUserInputResult::Status status, const QString& message);
    /// A top-level window appeared or went away.
    void WindowsChanged();

public:
    struct Impl;

private:
    std::unique_ptr<Impl> D;
};
