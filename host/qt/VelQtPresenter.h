// VelQtPresenter: what shows one toolkit widget in Qt. One presenter class per toolkit widget
// class, picked from a table by the widget's toolkit class (VelQtPresenterFor); each makes its Qt
// widgets, shows the toolkit's state one changed property at a time, and hands a person's input
// to the view (VelQtPresenterHost::Deliver), which delivers it to the toolkit by widget. The
// design and the path from a Qt event to the toolkit: docs/architecture.md.
#pragma once

#include "host/dialog/VelUserInputResult.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QGridLayout;
class QListWidgetItem;
class QMenu;
class QWidget;
class VelDialog;

/// The view as its presenters see it.
class VelQtPresenterHost {
public:
    using Action = std::function<VelUserInputResult(VelDialog&)>;
    /// Hands one action of a person on `widget` to the toolkit, then shows what it holds.
    virtual void Deliver(const VelDialog* widget, const Action& action) = 0;
    /// The icon of a push button from its four icon names, or a null icon.
    virtual QIcon ButtonIcon(const VelDialog* widget) = 0;
    /// The folder relative image names are read in.
    virtual QString ImageFolder() const = 0;
    /// Adds the host's actions for `label` to `menu` (nothing when the host offers none).
    virtual void AddLabelActions(const VelDialog* label, QMenu& menu) = 0;
    /// Whether the view hides `widget` whatever the toolkit says (its row is in a closed
    /// section, or not matched by a filter).
    virtual bool Concealed(const VelDialog* widget) const = 0;
    /// Delivers the text typed and not yet delivered in toolkit window `window`, asking the
    /// person about text that is not taken; false when the window must stay open
    /// (VelQtView::FinishTyping).
    virtual bool FinishTyping(const VelDialog* window) = 0;
    /// Lets the host decorate line `line` of the selector list `list` (a tooltip, an icon).
    virtual void DecorateLine(const VelDialog* list, int line, QListWidgetItem& item) {
        (void)list;
        (void)line;
        (void)item;
    }

protected:
    ~VelQtPresenterHost() = default;
};

class VelQtPresenter {
public:
    /// What a presenter's Qt widget takes in as children.
    enum Holds : unsigned {
        HoldsNothing = 0,
        /// Widgets placed in its grid (frames, windows).
        HoldsWidgets = 1,
        /// A contextual menu (every widget with a Qt widget).
        HoldsMenu = 2,
        /// Menu items (menus).
        HoldsItems = 4,
    };

    VelQtPresenter(VelQtPresenterHost& host, const VelDialog* widget)
        : Host(host), Widget(widget) {}
    virtual ~VelQtPresenter();
    VelQtPresenter(const VelQtPresenter&) = delete;
    VelQtPresenter& operator=(const VelQtPresenter&) = delete;

    /// Makes and wires the Qt widgets, children of `parent` (for a window: its transient parent,
    /// or null).
    virtual void Make(QWidget* parent) = 0;
    /// Shows the toolkit's state of `property` (as VelDialogEvent names it); "" shows all of it.
    virtual void Apply(std::string_view property);

    const VelDialog* GetWidget() const { return Widget; }
    /// The outermost Qt widget, or null (menus, items).
    QWidget* GetOuter() const { return Outer; }
    /// The Qt object deleted when the toolkit widget goes (it takes its Qt children along).
    virtual QObject* GetRoot() const;
    virtual QGridLayout* GetGrid() const { return nullptr; }
    virtual QMenu* GetMenu() const { return nullptr; }
    virtual QAction* GetAction() const { return nullptr; }
    virtual bool IsWindow() const { return false; }
    /// The alignment in a cell of a row of its own (a child without grid constraints).
    virtual Qt::Alignment FreeRowAlignment() const { return {}; }
    /// Takes the contextual menu made for this widget.
    virtual void AttachMenu(QMenu& menu);

    /// Typed text: a field in which a person typed text not yet delivered (no Return, the focus
    /// still in it) has it pending. Presenters without a text field have none.
    virtual bool HasPendingText() const { return false; }
    /// The pending text (null when none).
    virtual QString GetPendingText() const { return QString(); }
    /// Delivers the pending text as Return would (one input) and answers how it went: Done when
    /// nothing was pending. A text refused stays in the field, marked, for the person to fix or
    /// discard. The presenter may be gone when this returns (the input rebuilt its panel).
    virtual VelUserInputResult CommitPendingText() { return VelUserInputResult::Done(); }
    /// Drops the pending text: the field shows what the toolkit holds, unmarked.
    virtual void DiscardPendingText() {}
    /// The Qt field a person types in, or null.
    virtual QWidget* GetTextField() const { return nullptr; }

protected:
    /// The tooltip shown for the widget's short help `help`.
    virtual QString ToolTip(const QString& help) const { return help; }
    void Deliver(const VelQtPresenterHost::Action& action) { Host.Deliver(Widget, action); }
    /// Connects `signal` of `sender` (one of its Qt widgets) to `functor` for as long as the
    /// presenter lives, also when the Qt widgets outlive it for a moment (they go with their
    /// parent's).
    template <class Sender, class Signal, class Functor>
    void Link(Sender* sender, Signal signal, Functor&& functor) {
        Links.push_back(QObject::connect(sender, signal, sender, std::forward<Functor>(functor)));
    }
    /// Sensitivity, visibility and tooltip, for the properties that set them.
    void ApplyCommon(std::string_view property);

    VelQtPresenterHost& Host;
    const VelDialog* const Widget;
    QWidget* Outer = nullptr;

private:
    std::vector<QMetaObject::Connection> Links;
};

/// Makes the presenter of one toolkit class.
struct VelQtPresenterKind {
    std::unique_ptr<VelQtPresenter> (*Make)(VelQtPresenterHost& host, const VelDialog* widget);
    /// VelQtPresenter::Holds flags.
    unsigned Holds = 0;
    bool Window = false;
    bool Menu = false;
    bool Item = false;
};

/// The table entry for `widget`: its toolkit class's, else the nearest toolkit base's, else the
/// frame's (a plain container).
const VelQtPresenterKind& VelQtPresenterFor(const VelDialog* widget);

/// Text conversions shared by the presenters.
QString VelQtText(const std::string& text);
