#include "host/qt/VelQtView.h"

#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelRmaImageSelector.h"
#include "host/dialog/VelUserInput.h"
#include "host/qt/VelQtFieldFeedback.h"
#include "host/qt/VelQtPanelSections.h"
#include "host/qt/VelQtParts.h"
#include "host/qt/VelQtPresenter.h"
#include "host/qt/VelQtPresenters.h"
#include "host/qt/VelQtRowActions.h"
#include "host/system/VelCatalogStore.h"
#include "host/system/VelRscCatalog.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStringList>
#include <QStyleHints>
#include <QTabWidget>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <set>
#include <unordered_map>
#include <unordered_set>

#ifndef VEL_QT_RESOURCES
#define VEL_QT_RESOURCES ""
#endif

namespace {

// The justification bit that makes a widget fill the width of its cell.
constexpr unsigned int FillWidth = 0x04;
// A container of more rows than this makes only the rows in view, and the others as they come
// into it.
constexpr std::size_t LazyRows = 32;
// Made rows further than this many viewport heights above or below the viewport are released
// again (made anew when they come back into view).
constexpr int KeptViewports = 3;

// Whether Tab stops at `widget`, as Qt decides it (some platforms stop at text fields and lists
// only).
bool TakesTab(const QWidget* widget, const QWidget* window) {
    const Qt::FocusPolicy wanted =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls
            ? Qt::TabFocus
            : Qt::StrongFocus;
    return (widget->focusPolicy() & wanted) == wanted && widget->isEnabled() &&
           widget->isVisibleTo(window);
}

// Escape in a filter field that holds text clears it (before a window's own Escape).
class VelQtFilterKeys : public QObject {
public:
    explicit VelQtFilterKeys(QLineEdit* parent) : QObject(parent), Field(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != Field ||
            (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || Field->text().isEmpty())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        Field->clear();
        return true;
    }

private:
    QLineEdit* Field;
};

// Asks for the memory of `widget` ahead of its use (a hint: nothing is read).
void Prefetch(const VelDialog* widget) {
    const char* bytes = reinterpret_cast<const char*>(widget);
    for (std::size_t at = 0; at < sizeof(VelDialog); at += 64)
        __builtin_prefetch(bytes + at);
}

// Toolkit widgets known to be alive without a record of their own: one bit per eight bytes of
// address (an object with virtual functions takes at least that), by page of 4 KiB. A panel
// builds its widgets one after another, close together in memory: filing and finding them
// touches a few cache lines, where a hash of each widget would touch one at random.
class VelWaitingSet {
public:
    bool Contains(const VelDialog* widget) const {
        const Page* page = Look(PageOf(widget));
        return page && (page->Bits[WordOf(widget)] & BitOf(widget));
    }
    void Insert(const VelDialog* widget) {
        const std::uintptr_t key = PageOf(widget);
        Page* page = Look(key);
        if (!page) {
            page = &Pages[key];
            Recent = page;
            RecentKey = key;
        }
        std::uint64_t& word = page->Bits[WordOf(widget)];
        if (!(word & BitOf(widget))) {
            word |= BitOf(widget);
            ++page->Count;
        }
    }
    /// Answers whether it was held.
    bool Erase(const VelDialog* widget) {
        const std::uintptr_t key = PageOf(widget);
        Page* page = Look(key);
        if (!page || !(page->Bits[WordOf(widget)] & BitOf(widget)))
            return false;
        page->Bits[WordOf(widget)] &= ~BitOf(widget);
        if (--page->Count == 0) {
            Pages.erase(key);
            Recent = nullptr;
        }
        return true;
    }

private:
    static constexpr unsigned Grain = 3;
    static constexpr unsigned PageShift = 12;
    struct Page {
        std::uint64_t Bits[(1u << (PageShift - Grain)) / 64] = {};
        int Count = 0;
    };
    static std::uintptr_t PageOf(const VelDialog* widget) {
        return reinterpret_cast<std::uintptr_t>(widget) >> PageShift;
    }
    static std::size_t IndexOf(const VelDialog* widget) {
        return (reinterpret_cast<std::uintptr_t>(widget) >> Grain) &
               ((1u << (PageShift - Grain)) - 1);
    }
    static std::size_t WordOf(const VelDialog* widget) { return IndexOf(widget) / 64; }
    static std::uint64_t BitOf(const VelDialog* widget) {
        return std::uint64_t(1) << (IndexOf(widget) % 64);
    }

    // The page asked for last (consecutive widgets share pages), until it goes.
    Page* Look(std::uintptr_t key) const {
        if (Recent && RecentKey == key)
            return Recent;
        auto found = Pages.find(key);
        Recent = found == Pages.end() ? nullptr : &found->second;
        RecentKey = key;
        return Recent;
    }

    mutable std::unordered_map<std::uintptr_t, Page> Pages;
    mutable Page* Recent = nullptr;
    mutable std::uintptr_t RecentKey = 0;
};

} // namespace

struct VelQtView::Impl : VelQtPresenterHost, QAccessible::ActivationObserver {
    struct Item;

    // The children of a container: by the grid row they are placed in, and those placed without
    // constraints, in creation order.
    struct Rows {
        // Toolkit widgets, not records: a row not made yet costs its widgets' pointers only.
        std::vector<std::vector<const VelDialog*>> ByRow;
        std::vector<char> Made;
        // The rows made, by number: what a scroll looks at to release far rows.
        std::set<int> MadeRows;
        std::vector<const VelDialog*> Free;
        int NextFreeRow = 0;
        int LastColumn = 0;
        std::set<int> FillColumns;
        // Rows not made yet keep this height, so that the panel scrolls as if they were there.
        int Estimate = 0;
        bool Lazy = false;
        // A panel its host describes: its rows in sections, filtered (null: as the toolkit
        // places them). The host is asked once, before the first row is made.
        std::unique_ptr<VelQtPanelSections> Sections;
        bool Described = false;
        // By toolkit row: the names of what feeds connected rows.
        std::unordered_map<int, QPointer<QLabel>> Feeding;
    };

    struct Item {
        const VelDialog* Widget = nullptr;
        Item* Parent = nullptr;
        // The window it belongs to (itself for a window).
        Item* Window = nullptr;
        const VelQtPresenterKind* Kind = nullptr;
        std::unique_ptr<VelQtPresenter> Shown;
        // Menus and menu items: made with it.
        std::vector<Item*> Kids;
        std::unique_ptr<Rows> Children;
        // As a child of a container: the row it is filed under (-1: without constraints).
        int FiledRow = -1;
        bool Placed = false;
        VelDlgGridConstraints PlacedAt;
        bool Dying = false;
        struct WindowState {
            // Its containers that make rows as they come into view, and what to restore once
            // its panel has been rebuilt.
            std::vector<Item*> LazyContainers;
            bool Watching = false;
            // An accessibility client asked for the window: every row is made and stays.
            bool Read = false;
            int RestoreScroll = -1;
            std::string RestoreFocus;
            // Its panels in sections, and the filter over them.
            std::vector<Item*> Sectioned;
            QPointer<QLineEdit> Filter;
            QPointer<QLabel> NoMatch;
            // Input from it does not reach the toolkit (BlockInput).
            bool Blocked = false;
        };
        // For a window only.
        std::unique_ptr<WindowState> State;
    };

    VelQtView* Q = nullptr;
    VelQtView::LabelActions LabelActions;
    VelQtView::WindowPlacement Placement;
    VelQtView::LineDecoration Decoration;
    VelQtView::PanelRows PanelRows;
    VelQtSectionMemory SectionMemory;
    std::unique_ptr<VelQtRowHost> RowHost;
    VelQtRowEvents* RowEvents = nullptr;
    VelQtView::PendingQuestion PendingQuestion;
    // Every event of a panel's widgets looks here first, most of them for widgets with no
    // record (rows not made yet).
    std::unordered_map<const VelDialog*, std::unique_ptr<Item>> Items;
    std::unordered_map<const QObject*, Item*> ByQt;
    std::vector<Item*> TopLevels;
    std::unordered_set<Item*> Dirty;
    // The widgets of rows not made yet are filed under their rows (Rows::ByRow) and have no
    // record, nor have those under them: a long panel's widgets cost their events only. Which
    // widgets wait is known, when asked (a widget reached by the host), from the filed rows of
    // the recorded containers, walked down through widgets known to be alive; the answer holds
    // until a widget is reported built or destroyed (Changes), and takes in released rows.
    // It may still name widgets made since: a record is looked for first.
    VelWaitingSet Waiting;
    std::uint64_t Changes = 1;
    std::uint64_t WaitingAt = 0;
    std::vector<Item*> Restoring;
    std::vector<QPointer<QObject>> Graveyard;
    int InputDepth = 0;
    int MadeCount = 0;
    bool SettlePosted = false;
    bool Settling = false;
    bool EveryRow = false;
    QString ImageFolderPath;
    QString ResourceFolder;
    QHash<QString, QIcon> Icons;
    QHash<QString, QIcon> ButtonIcons;

    // An accessibility client that starts reading finds every row of every panel made, as it
    // would if they all existed; while it reads, no row is released.
    void accessibilityActiveChanged(bool active) override {
        if (active && Q)
            Q->MakeEveryRow();
    }

    // The views alive, for the accessibility factory (a plain function).
    static std::vector<Impl*>& Views() {
        static std::vector<Impl*> views;
        return views;
    }

    // The accessible interface of a view's window, as Qt's own for a widget, except that
    // whoever goes through its children (a screen reader through the platform, or a host's own
    // walk of the tree) finds every row of its panels made, and kept from then on.
    class WindowAccess : public QAccessibleWidget {
    public:
        using QAccessibleWidget::QAccessibleWidget;
        int childCount() const override {
            Made();
            return QAccessibleWidget::childCount();
        }
        QAccessibleInterface* child(int index) const override {
            Made();
            return QAccessibleWidget::child(index);
        }
        int indexOfChild(const QAccessibleInterface* child) const override {
            Made();
            return QAccessibleWidget::indexOfChild(child);
        }

    private:
        void Made() const {
            for (Impl* view : Views())
                view->Read(widget());
        }
    };

    static QAccessibleInterface* AccessFor(const QString&, QObject* object) {
        auto* window = qobject_cast<VelQtWindow*>(object);
        return window ? new WindowAccess(window) : nullptr;
    }

    void Read(QObject* object) {
        auto found = ByQt.find(object);
        if (found == ByQt.end() || !found->second->Kind->Window || !found->second->State ||
            found->second->State->Read)
            return;
        Item& window = *found->second;
        Settle();
        window.State->Read = true;
        for (Item* container : std::vector<Item*>(window.State->LazyContainers))
            if (container->Shown && !container->Dying)
                MakeEveryRow(*container);
    }

    Item* Find(const VelDialog* widget) const {
        auto found = Items.find(widget);
        return found == Items.end() ? nullptr : found->second.get();
    }

    // Deletes the record of `widget` once it is out of the tables: what its destruction sets off
    // finds them whole.
    void Forget(const VelDialog* widget) {
        // Deleted as it leaves this scope.
        const auto gone = Items.extract(widget);
    }

    // ---- what the presenters ask ----------------------------------------------------------

    // Hands one action of a person to the toolkit, then shows what the toolkit holds: the Qt
    // widget may have moved on its own (a check box toggles itself) even when nothing changed.
    void Deliver(const VelDialog* widget, const Action& action) override {
        const Item* target = Find(widget);
        if (!target || (target->Window && target->Window->State->Blocked))
            return;
        ++InputDepth;
        const VelUserInputResult result = action(const_cast<VelDialog&>(*widget));
        --InputDepth;
        if (InputDepth == 0)
            Bury();
        Settle();
        if (Item* item = Find(widget))
            if (item->Shown)
                item->Shown->Apply({});
        // The marks of the row the person changed.
        Item* container = nullptr;
        if (Item* row = RowItemOf(widget, &container))
            RefreshRows(*container, row->FiledRow);
        if (!result)
            std::cerr << "velrma: " << result.Message << "\n";
        emit Q->InputDelivered(result.Outcome, VelQtText(result.Message));
    }

    QString ImageFolder() const override { return ImageFolderPath; }

    bool FinishTyping(const VelDialog* window) override {
        const Item* item = Find(window);
        return !item || !item->Shown || FinishTypingIn(item->Shown->GetOuter());
    }

    // ---- typed text ---------------------------------------------------------------------

    // The windows `window` names: itself when it is the Qt window of one, every window for
    // null, none otherwise.
    std::vector<Item*> WindowsNamed(const QWidget* window) const {
        std::vector<Item*> windows;
        for (Item* item : TopLevels)
            if (item->Shown && (!window || item->Shown->GetOuter() == window))
                windows.push_back(item);
        return windows;
    }

    // The widgets under `widget` (itself included) whose fields hold pending text, in the order
    // of the widget tree.
    void FindPending(const VelDialog* widget, std::vector<const VelDialog*>& found) const {
        const Item* item = Find(widget);
        if (item && item->Shown && item->Shown->HasPendingText())
            found.push_back(widget);
        for (const VelDialog* child = widget->GetFirstChild(); child;
             child = child->GetNextSibling())
            FindPending(child, found);
    }

    // The labels on the left of `widget` in the rows it sits in, the outer row's first
    // ("Tiling Y"): at each level, the nearest label shown before it in its row.
    static QString RowLabel(const VelDialog* widget) {
        QStringList labels;
        for (const VelDialog* at = widget; at && at->GetParent(); at = at->GetParent()) {
            const VelDlgGridConstraints& cell = at->GetGridConstraints();
            if (!cell.IsSet)
                continue;
            const VelDialog* nearest = nullptr;
            for (const VelDialog* other = at->GetParent()->GetFirstChild(); other;
                 other = other->GetNextSibling()) {
                const VelDlgGridConstraints& there = other->GetGridConstraints();
                if (other != at && dynamic_cast<const VelDlgLabel*>(other) &&
                    other->GetVisibility() != VelDlgHidden && there.IsSet &&
                    there.Row == cell.Row && there.Column < cell.Column &&
                    !other->GetTitle().IsNull() && !other->GetTitle().IsEmpty() &&
                    (!nearest || there.Column > nearest->GetGridConstraints().Column))
                    nearest = other;
            }
            if (nearest)
                labels.prepend(VelQtText(nearest->GetTitle().ConvertToUTF8()).trimmed());
        }
        return labels.join(QLatin1Char(' '));
    }

    // The pending text of `widget`, which has some.
    VelQtView::PendingText Describe(const VelDialog* widget) const {
        const Item* item = Find(widget);
        VelQtView::PendingText text;
        text.Widget = widget;
        text.Field = item->Shown->GetTextField();
        text.Typed = item->Shown->GetPendingText();
        text.Label = RowLabel(widget);
        return text;
    }

    std::vector<VelQtView::PendingText> CommitPendingIn(const QWidget* window) {
        Settle();
        std::vector<const VelDialog*> pending;
        for (Item* item : WindowsNamed(window))
            if (!item->State->Blocked)
                FindPending(item->Widget, pending);
        std::vector<VelQtView::PendingText> refused;
        for (const VelDialog* widget : pending) {
            // An input before may have taken it along.
            Item* item = Find(widget);
            if (!item || !item->Shown || !item->Shown->HasPendingText())
                continue;
            VelQtView::PendingText text = Describe(widget);
            const VelUserInputResult result = item->Shown->CommitPendingText();
            if (result.IsDone())
                continue;
            text.Message = VelQtFieldFeedback::MessageOf(text.Field);
            if (text.Message.isEmpty())
                text.Message = VelQtFieldFeedback::AfterInput(result);
            refused.push_back(text);
        }
        return refused;
    }

    bool FinishTypingIn(QWidget* window) {
        const std::vector<VelQtView::PendingText> refused = CommitPendingIn(window);
        if (refused.empty())
            return true;
        VelQtView::PendingAnswer answer = VelQtView::PendingAnswer::Cancel;
        if (PendingQuestion) {
            // While the person is asked, the fields keep what they typed: leaving them (the
            // question takes the focus) delivers nothing.
            std::vector<std::pair<const VelDialog*, bool>> blocked;
            for (Item* item : WindowsNamed(window)) {
                blocked.emplace_back(item->Widget, item->State->Blocked);
                item->State->Blocked = true;
            }
            answer = PendingQuestion(window, refused);
            for (const auto& [widget, was] : blocked)
                if (Item* item = Find(widget))
                    item->State->Blocked = was;
        } else {
            for (const VelQtView::PendingText& text : refused)
                std::cerr << "velrma: typed text not taken: " << text.Describe().toStdString()
                          << "\n";
        }
        switch (answer) {
        case VelQtView::PendingAnswer::Discard:
            for (const VelQtView::PendingText& text : refused)
                if (Item* item = Find(text.Widget))
                    if (item->Shown)
                        item->Shown->DiscardPendingText();
            return true;
        case VelQtView::PendingAnswer::Fix:
            for (const VelQtView::PendingText& text : refused) {
                QWidget* field = text.Field;
                if (!field || !Find(text.Widget))
                    continue;
                // An editor the host shows as a tab is brought to the front first.
                for (QWidget* page = field; page && page->parentWidget();
                     page = page->parentWidget())
                    if (auto* tabs =
                            qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
                        if (tabs->indexOf(page) >= 0)
                            tabs->setCurrentWidget(page);
                field->window()->raise();
                field->window()->activateWindow();
                field->setFocus(Qt::OtherFocusReason);
                if (auto* line = qobject_cast<QLineEdit*>(field))
                    line->selectAll();
                else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
                    spin->selectAll();
                break;
            }
            return false;
        case VelQtView::PendingAnswer::Cancel:
            break;
        }
        return false;
    }

    void AddLabelActions(const VelDialog* label, QMenu& menu) override {
        if (RowHost)
            RowHost->AddActions(label, menu);
        else if (LabelActions)
            LabelActions(label, menu);
    }
    void DecorateLine(const VelDialog* list, int line, QListWidgetItem& item) override {
        if (Decoration)
            Decoration(list, line, item);
    }

    // The toolkit widget that `qt` presents or is part of.
    const VelDialog* ToolkitOf(QWidget* qt) const {
        for (QWidget* at = qt; at; at = at->parentWidget()) {
            auto found = ByQt.find(at);
            if (found != ByQt.end())
                return found->second->Widget;
        }
        return nullptr;
    }

    // The item of the row `widget` is in, in a described panel, and that panel; null when it is
    // in none.
    Item* RowItemOf(const VelDialog* widget, Item** container) const {
        for (Item* at = Find(widget); at && at->Parent; at = at->Parent)
            if (at->Parent->Children && at->Parent->Children->Sections && at->FiledRow >= 0) {
                *container = at->Parent;
                return at;
            }
        return nullptr;
    }

    static const VelDialog* ImageSelectorIn(const VelDialog* widget) {
        if (widget->GetToolkitClass() == VelRmaImageSelector::MetaObject())
            return widget;
        for (const VelDialog* child = widget->GetFirstChild(); child;
             child = child->GetNextSibling())
            if (const VelDialog* found = ImageSelectorIn(child))
                return found;
        return nullptr;
    }

    // An image file dropped onto a row that chooses images is the person's choice of it, as
    // with the row's own file dialog (relative to the image folder when inside it).
    bool DropFile(const VelDialog* widget, const QString& file, bool drop) {
        Item* container = nullptr;
        Item* row = RowItemOf(widget, &container);
        if (!row || QImageReader::imageFormat(file).isEmpty())
            return false;
        const VelDialog* selector = nullptr;
        for (const VelDialog* each :
             container->Children->ByRow[static_cast<std::size_t>(row->FiledRow)])
            if (!selector)
                selector = ImageSelectorIn(each);
        if (!selector || selector->GetSensitivity() == VelDlgInsensitive)
            return false;
        if (!drop)
            return true;
        const QString folder = ImageFolderPath.isEmpty() ? QDir::currentPath() : ImageFolderPath;
        QString name = QDir(folder).relativeFilePath(file);
        if (name.startsWith(QStringLiteral("..")))
            name = QFileInfo(file).absoluteFilePath();
        const std::string picked = name.toStdString();
        Deliver(selector, [&picked](VelDialog& w) { return VelUserInput::ChooseImage(w, picked); });
        return true;
    }

    void MakeRowEvents() {
        VelQtRowEvents::Hooks hooks;
        hooks.ToolkitOf = [this](QWidget* qt) { return ToolkitOf(qt); };
        hooks.Actions = [this](const VelDialog* widget, QMenu& menu) {
            AddLabelActions(widget, menu);
        };
        hooks.Copy = [this](const VelDialog* widget) { return RowHost && RowHost->Copy(widget); };
        hooks.Paste = [this](const VelDialog* widget) { return RowHost && RowHost->Paste(widget); };
        hooks.DropFile = [this](const VelDialog* widget, const QString& file, bool drop) {
            return DropFile(widget, file, drop);
        };
        RowEvents = new VelQtRowEvents(std::move(hooks), Q);
    }

    // What the host says of the rows of the described panels of `window` now: their marks.
    void RefreshRows(Item& window) {
        if (window.State)
            for (Item* container : std::vector<Item*>(window.State->Sectioned))
                RefreshRows(*container, -1);
    }

    // The same for row `only` of a described panel (-1: every row).
    void RefreshRows(Item& container, int only) {
        VelQtPanelLayout layout;
        layout.OnlyRow = only;
        if (!PanelRows || !container.Shown || container.Dying || !container.Children->Sections ||
            !PanelRows(container.Widget, layout))
            return;
        Rows& rows = *container.Children;
        rows.Sections->Update(layout);
        for (std::size_t row = 0; row < rows.ByRow.size(); ++row)
            if (rows.Made[row] && (only < 0 || static_cast<int>(row) == only))
                ShowMarks(container, static_cast<int>(row));
    }

    // A row's label shows the host's text, in bold when the value differs from its default.
    void ShowMarks(Item& container, int row) {
        const VelQtPanelRow* info = container.Children->Sections->RowInfo(row);
        Item* label = info && info->LabelWidget ? Find(info->LabelWidget) : nullptr;
        auto* qt =
            label && label->Shown ? qobject_cast<QLabel*>(label->Shown->GetOuter()) : nullptr;
        if (!qt)
            return;
        if (!info->ShownLabel.isEmpty() && qt->text() != info->ShownLabel)
            qt->setText(info->ShownLabel);
        QFont font = qt->font();
        if (font.bold() != info->Changed) {
            font.setBold(info->Changed);
            qt->setFont(font);
        }
        qt->setProperty("velChanged", info->Changed);
        const QString help = label->Widget->GetShortHelp().IsNull()
                                 ? QString()
                                 : VelQtText(label->Widget->GetShortHelp().ConvertToUTF8());
        const QString tip =
            info->Changed && !info->ChangedTip.isEmpty()
                ? (help.isEmpty() ? info->ChangedTip : help + QLatin1Char('\n') + info->ChangedTip)
                : help;
        if (qt->toolTip() != tip)
            qt->setToolTip(tip);
    }

    QIcon IconFile(const VelDialog* widget, const VelString& name) {
        if (name.IsNull() || name.IsEmpty())
            return QIcon();
        const QString key = VelQtText(name.Str());
        auto cached = Icons.find(key);
        if (cached != Icons.end())
            return cached.value();
        QIcon icon;
        for (int index = 0;; ++index) {
            const VelString catalog = widget->GetResourceFilename(index);
            if (catalog.IsNull())
                break;
            VelString file;
            if (!VelRscCatalog::BuildResource(catalog, VelString("Icon." + name.Str()), file,
                                              nullptr, 0, VelString()))
                continue;
            for (const std::string& directory : VelCatalogStore::Get().SearchPath()) {
                const QString candidate =
                    QDir(VelQtText(directory)).filePath(VelQtText(file.Str()));
                if (QFileInfo::exists(candidate)) {
                    icon = QIcon(candidate);
                    break;
                }
            }
            break;
        }
        // An icon not found may be found once the host has set the search path.
        if (!icon.isNull())
            Icons.insert(key, icon);
        return icon;
    }

    QIcon ButtonIcon(const VelDialog* widget) override {
        const VelDlgIconNames& names = widget->GetIconNames();
        if (!names.IsSet)
            return QIcon();
        const QString key = VelQtText(names.Normal.Str() + '|' + names.Pressed.Str() + '|' +
                                      names.Selected.Str() + '|' + names.Insensitive.Str());
        auto made = ButtonIcons.find(key);
        if (made != ButtonIcons.end())
            return made.value();
        const QIcon normal = IconFile(widget, names.Normal);
        if (normal.isNull())
            return QIcon();
        QIcon icon;
        const QSize size(20, 20);
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
        const QIcon pressed = IconFile(widget, names.Pressed);
        if (!pressed.isNull())
            icon.addPixmap(pressed.pixmap(size), QIcon::Active);
        const QIcon selected = IconFile(widget, names.Selected);
        if (!selected.isNull())
            icon.addPixmap(selected.pixmap(size), QIcon::Selected);
        const QIcon insensitive = IconFile(widget, names.Insensitive);
        if (!insensitive.isNull())
            icon.addPixmap(insensitive.pixmap(size), QIcon::Disabled);
        ButtonIcons.insert(key, icon);
        return icon;
    }

    // Qt widgets of destroyed toolkit widgets, hidden at once, are deleted once the Qt handler
    // that delivered the action has returned (deleteLater), never inside it; the view deletes
    // those still waiting when it goes.
    void Bury() {
        std::vector<QPointer<QObject>> waiting;
        for (QPointer<QObject>& grave : Graveyard) {
            if (!grave)
                continue;
            if (!grave->property("velBuried").toBool()) {
                grave->setProperty("velBuried", true);
                grave->deleteLater();
            }
            waiting.push_back(grave);
        }
        Graveyard.swap(waiting);
    }

    void DeleteGraves() {
        std::vector<QPointer<QObject>> graves;
        graves.swap(Graveyard);
        for (QPointer<QObject>& grave : graves)
            delete grave.data();
    }

    // ---- the record of the toolkit's widgets ------------------------------------------------

    static VelQtWindowPresenter* WindowPresenterOf(const Item* window) {
        return window && window->Shown ? dynamic_cast<VelQtWindowPresenter*>(window->Shown.get())
                                       : nullptr;
    }

    QWidget* QtWindowOf(const Item* item) const {
        for (const Item* at = item; at; at = at->Parent)
            if (at->Kind->Window && at->Shown)
                return at->Shown->GetOuter();
        return nullptr;
    }

    // Files `widget` under the row its grid constraints name (-1: none); answers the row.
    // A widget is filed once, also when the walk of its made parent finds it before its own
    // creation is reported.
    static int File(Rows& rows, const VelDialog* widget) {
        const VelDlgGridConstraints& at = widget->GetGridConstraints();
        if (!at.IsSet) {
            if (std::find(rows.Free.rbegin(), rows.Free.rend(), widget) == rows.Free.rend())
                rows.Free.push_back(widget);
            return -1;
        }
        const auto row = static_cast<std::size_t>(std::max(at.Row, 0));
        if (rows.ByRow.size() <= row) {
            rows.ByRow.resize(row + 1);
            rows.Made.resize(row + 1, 0);
        }
        std::vector<const VelDialog*>& list = rows.ByRow[row];
        // A panel row has a few widgets: room for them at once.
        if (list.empty())
            list.reserve(4);
        if (std::find(list.begin(), list.end(), widget) == list.end())
            list.push_back(widget);
        return static_cast<int>(row);
    }

    static bool Erase(std::vector<const VelDialog*>& list, const VelDialog* widget) {
        // From the end: the widget filed last is the one whose constraints come next.
        for (auto at = list.rbegin(); at != list.rend(); ++at)
            if (*at == widget) {
                list.erase(std::next(at).base());
                return true;
            }
        return false;
    }

    // Takes `widget` out of the row it was filed under (-1: without constraints); a row not
    // known (a widget moved before it was made) is looked for.
    static void Unfile(Rows& rows, const VelDialog* widget, int row) {
        if (row < 0 ? Erase(rows.Free, widget)
                    : static_cast<std::size_t>(row) < rows.ByRow.size() &&
                          Erase(rows.ByRow[static_cast<std::size_t>(row)], widget))
            return;
        if (Erase(rows.Free, widget))
            return;
        for (auto& list : rows.ByRow)
            if (Erase(list, widget))
                return;
    }

    // The row a widget without a record is filed under, as its constraints say.
    static int FiledRowOf(const VelDialog* widget) {
        const VelDlgGridConstraints& at = widget->GetGridConstraints();
        return at.IsSet ? std::max(at.Row, 0) : -1;
    }

    Item& Record(const VelDialog* widget, Item* parent, const VelQtPresenterKind& kind) {
        auto made = std::make_unique<Item>();
        Item& item = *made;
        item.Widget = widget;
        item.Parent = parent;
        item.Kind = &kind;
        item.Window = kind.Window ? &item : parent->Window;
        if (kind.Window)
            item.State = std::make_unique<Item::WindowState>();
        if (kind.Holds & VelQtPresenter::HoldsWidgets)
            item.Children = std::make_unique<Rows>();
        Items.emplace(widget, std::move(made));
        return item;
    }

    // `above` is the widget's parent, which the event carries (the widget need not be read).
    void Created(const VelDialog* widget, const VelDialog* above) {
        ++Changes;
        Item* parent = above ? Find(above) : nullptr;
        // Under a widget without a record (most of a long panel's widgets are under a row not
        // made yet): recorded when that is made, without a look at the widget (which, built a
        // while ago, is no longer in the processor's caches). A window built there is recorded
        // when it is shown (WindowShown): windows start hidden.
        if (above && !parent)
            return;
        Add(widget, parent);
    }

    // A widget that is not a window is never shown from under a widget without a record. A
    // window is: once shown (its visibility reported), it is recorded as if built now.
    void WindowShown(const VelDialog* widget) {
        if (!Find(widget) && widget->GetVisibility() != VelDlgHidden &&
            VelQtPresenterFor(widget).Window)
            Add(widget, nullptr);
    }

    // Records `widget`, built under `parent` (null: a root, or a window under a widget without a
    // record), as it shows.
    void Add(const VelDialog* widget, Item* parent) {
        if (Find(widget))
            return;
        const VelQtPresenterKind& kind = VelQtPresenterFor(widget);
        const unsigned needs = kind.Item   ? VelQtPresenter::HoldsItems
                               : kind.Menu ? VelQtPresenter::HoldsMenu
                                           : VelQtPresenter::HoldsWidgets;
        // Outside any shown window, or in a widget that shows no such children. The widgets
        // under one not made yet are recorded when it is made (rows not in view cost nothing).
        if (!kind.Window &&
            (!parent || parent->Dying || !parent->Shown || !(parent->Kind->Holds & needs)))
            return;
        if (needs == VelQtPresenter::HoldsWidgets && !kind.Window) {
            // Recorded and placed once its row is made: its grid constraints follow its
            // creation.
            File(*parent->Children, widget);
            MarkDirty(*parent);
            return;
        }
        Item& item = Record(widget, parent, kind);
        if (kind.Window) {
            TopLevels.push_back(&item);
            MakeOne(item);
            emit Q->WindowsChanged();
            return;
        }
        parent->Kids.push_back(&item);
        MakeOne(item);
    }

    void MarkDirty(Item& container) {
        Dirty.insert(&container);
        if (!SettlePosted) {
            SettlePosted = true;
            QMetaObject::invokeMethod(
                Q,
                [this] {
                    SettlePosted = false;
                    Settle();
                },
                Qt::QueuedConnection);
        }
    }

    // The Qt widget a child of `item` is made in.
    static QWidget* QtParentFor(const Item& child) {
        const Item& parent = *child.Parent;
        if (child.Kind->Item)
            return parent.Shown->GetMenu();
        if (child.Kind->Menu)
            return parent.Shown->GetOuter();
        QGridLayout* grid = parent.Shown->GetGrid();
        return grid ? grid->parentWidget() : nullptr;
    }

    // Makes the presenter of `item` (its parent's first); false when it cannot be shown.
    bool MakeOne(Item& item) {
        if (item.Shown)
            return true;
        if (item.Dying)
            return false;
        QWidget* qtParent = nullptr;
        if (item.Kind->Window) {
            // A window opened from inside another (the connection dialog of a panel) stays in
            // front of it.
            qtParent = QtWindowOf(item.Parent);
        } else {
            if (!Ensure(*item.Parent))
                return false;
            // Making the parent may have made this one (a menu with its button).
            if (item.Shown)
                return true;
            qtParent = QtParentFor(item);
            if (!qtParent)
                return false;
        }
        std::unique_ptr<VelQtPresenter> presenter = item.Kind->Make(*this, item.Widget);
        presenter->Make(qtParent);
        VelQtPresenter& shown = *presenter;
        item.Shown = std::move(presenter);
        ++MadeCount;
        if (QWidget* outer = shown.GetOuter()) {
            outer->setObjectName(VelQtText(item.Widget->GetName().Str()));
            ByQt[outer] = &item;
        } else if (QObject* root = shown.GetRoot()) {
            ByQt[root] = &item;
        }
        if (item.Kind->Window) {
            WireWindow(item);
            if (Placement)
                Placement(item.Widget, shown.GetOuter());
        } else if (item.Kind->Item) {
            item.Parent->Shown->GetMenu()->addAction(shown.GetAction());
        } else if (item.Kind->Menu) {
            item.Parent->Shown->AttachMenu(*shown.GetMenu());
        } else {
            Place(item);
        }
        shown.Apply({});
        VelQtKeepWheelForScrolling(shown.GetOuter());
        // The widgets under it are recorded now (those built later, as they are reported). A
        // panel's frame has thousands, built a while ago and no longer in the processor's
        // caches: each one's memory is asked for while the one before is filed.
        for (const VelDialog* child = item.Widget->GetFirstChild(); child;) {
            const VelDialog* next = child->GetNextSibling();
            if (next)
                Prefetch(next);
            Created(child, item.Widget);
            child = next;
        }
        for (Item* kid : item.Kids)
            MakeOne(*kid);
        if (item.Kind->Window)
            emit Q->WindowMade(item.Widget, shown.GetOuter());
        return true;
    }

    // Makes `item`, with the whole row it sits in.
    bool Ensure(Item& item) {
        if (item.Shown)
            return true;
        if (item.Parent && item.Parent->Children && item.FiledRow >= 0) {
            if (!Ensure(*item.Parent))
                return false;
            MakeRow(*item.Parent, item.FiledRow);
            return item.Shown != nullptr;
        }
        return MakeOne(item);
    }

    void MakeRow(Item& container, int row) {
        Describe(container);
        Rows& rows = *container.Children;
        const auto at = static_cast<std::size_t>(row);
        // A row its section or the filter hides is made once it is shown.
        if (at >= rows.ByRow.size() || rows.Made[at] || IsConcealed(rows, row))
            return;
        rows.Made[at] = 1;
        rows.MadeRows.insert(row);
        // Copied: making a widget may file others.
        const std::vector<const VelDialog*> widgets = rows.ByRow[at];
        for (const VelDialog* widget : widgets)
            MakeFiled(container, widget, row);
        if (rows.Sections) {
            for (const VelDialog* widget : widgets)
                if (Item* item = Find(widget))
                    if (item->Shown)
                        RowEvents->Watch(item->Shown->GetOuter());
            ShowFeeding(container, row);
            ShowMarks(container, row);
        }
        if (rows.Estimate > 0)
            if (QGridLayout* grid = container.Shown->GetGrid())
                grid->setRowMinimumHeight(GridRow(rows, row), 0);
    }

    // Makes a child of `container` filed under `row` (-1: without constraints), whole.
    void MakeFiled(Item& container, const VelDialog* widget, int row) {
        Item* item = Find(widget);
        if (!item)
            item = &Record(widget, &container, VelQtPresenterFor(widget));
        item->FiledRow = row;
        if (MakeOne(*item))
            Complete(*item);
    }

    // The record of `widget`, made with its row and its ancestors' when they have not come
    // into view yet; null when the view does not show it.
    Item* Reach(const VelDialog* widget) {
        if (Item* item = Find(widget))
            return Ensure(*item) ? item : nullptr;
        // Only a widget the view knows is alive is looked at.
        if (!Waits(widget))
            return nullptr;
        const VelDialog* above = widget ? widget->GetParent() : nullptr;
        Item* parent = above ? Reach(above) : nullptr;
        if (!parent)
            return nullptr;
        if (!Find(widget) && parent->Children) {
            const int row = FiledRowOf(widget);
            if (row >= 0) {
                MakeRow(*parent, row);
            } else {
                const std::vector<const VelDialog*> free = parent->Children->Free;
                for (const VelDialog* loose : free)
                    MakeFiled(*parent, loose, -1);
            }
        }
        Item* item = Find(widget);
        return item && item->Shown ? item : nullptr;
    }

    // Makes the children of a container just made, at once: a row comes whole.
    void Complete(Item& item) {
        if (item.Children && Dirty.erase(&item))
            MakeRows(item);
    }

    void Place(Item& item) {
        Item* parent = item.Parent;
        QWidget* outer = item.Shown ? item.Shown->GetOuter() : nullptr;
        QGridLayout* grid = parent && parent->Shown ? parent->Shown->GetGrid() : nullptr;
        if (!grid || !outer)
            return;
        Rows& rows = *parent->Children;
        const VelDlgGridConstraints& at = item.Widget->GetGridConstraints();
        if (item.Placed && at.IsSet && item.PlacedAt.IsSet && at.Row == item.PlacedAt.Row &&
            at.Column == item.PlacedAt.Column && at.RowSpan == item.PlacedAt.RowSpan &&
            at.ColumnSpan == item.PlacedAt.ColumnSpan &&
            at.Justification == item.PlacedAt.Justification)
            return;
        // Only a widget moved after it was shown is taken out of its cell first.
        if (item.Placed)
            grid->removeWidget(outer);
        item.PlacedAt = at;
        if (at.IsSet) {
            const bool fill = (at.Justification & FillWidth) != 0;
            const Qt::Alignment alignment =
                fill ? Qt::Alignment() : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
            grid->addWidget(outer, GridRow(rows, std::max(at.Row, 0)), std::max(at.Column, 0),
                            std::max(at.RowSpan, 1), std::max(at.ColumnSpan, 1), alignment);
            const int column = std::max(at.Column, 0);
            if (fill && rows.FillColumns.insert(column).second)
                grid->setColumnStretch(column, 1);
            // Without a widget that fills its cell, the spare width goes past the last column,
            // so that the cells keep their natural widths.
            const int last = column + std::max(at.ColumnSpan, 1) - 1;
            if (last > rows.LastColumn) {
                if (!rows.FillColumns.count(rows.LastColumn + 1))
                    grid->setColumnStretch(rows.LastColumn + 1, 0);
                rows.LastColumn = last;
            }
            if (!rows.FillColumns.count(rows.LastColumn + 1))
                grid->setColumnStretch(rows.LastColumn + 1, rows.FillColumns.empty() ? 1 : 0);
            rows.NextFreeRow =
                std::max(rows.NextFreeRow, GridRow(rows, at.Row) + std::max(at.RowSpan, 1));
        } else {
            // A row of its own, after the rows filed so far.
            rows.NextFreeRow =
                std::max(rows.NextFreeRow, GridRow(rows, static_cast<int>(rows.ByRow.size())));
            grid->addWidget(outer, rows.NextFreeRow++, 0, 1, -1, item.Shown->FreeRowAlignment());
        }
        item.Placed = true;
    }

    // ---- panels in sections, and their filter -----------------------------------------------

    static int GridRow(const Rows& rows, int row) {
        return rows.Sections ? rows.Sections->GridRow(row) : row;
    }
    static int RowAt(const Rows& rows, int index) {
        return rows.Sections ? rows.Sections->RowAt(index) : index;
    }
    static int IndexOf(const Rows& rows, int row) {
        return rows.Sections ? rows.Sections->IndexOf(row) : row;
    }
    static bool IsConcealed(const Rows& rows, int row) {
        return rows.Sections && rows.Sections->Concealed(row);
    }

    bool Concealed(const VelDialog* widget) const override {
        const Item* item = Find(widget);
        return item && item->Parent && item->Parent->Children && item->FiledRow >= 0 &&
               IsConcealed(*item->Parent->Children, item->FiledRow);
    }

    // Asks the host, once, whether it describes the rows of `container`, before its first row
    // is made.
    void Describe(Item& container) {
        Rows& rows = *container.Children;
        if (rows.Described || !container.Shown || !container.Window ||
            container.Window == &container)
            return;
        rows.Described = true;
        VelQtPanelLayout layout;
        QGridLayout* grid = container.Shown->GetGrid();
        if (!PanelRows || !grid || !PanelRows(container.Widget, layout))
            return;
        rows.Sections = std::make_unique<VelQtPanelSections>(
            layout, static_cast<int>(rows.ByRow.size()), SectionMemory);
        const VelDialog* widget = container.Widget;
        rows.Sections->MakeHeaders(grid, [this, widget] {
            if (Item* item = Find(widget))
                if (item->Children && item->Children->Sections)
                    ShowSections(*item);
        });
        Item& window = *container.Window;
        window.State->Sectioned.push_back(&container);
        if (QLineEdit* filter = FilterBar(window))
            rows.Sections->SetFilter(filter->text());
    }

    // The filter field over the panels of `window`, made with the first of them: Ctrl+F goes to
    // it, Escape clears it.
    QLineEdit* FilterBar(Item& window) {
        if (window.State->Filter)
            return window.State->Filter;
        VelQtWindowPresenter* presenter = WindowPresenterOf(&window);
        if (!presenter || !presenter->GetBody() || !presenter->GetScroll())
            return nullptr;
        QWidget* qtWindow = presenter->GetWindow();
        auto* bar = new QWidget(qtWindow);
        bar->setObjectName(QStringLiteral("panelFilterBar"));
        auto* column = new QVBoxLayout(bar);
        column->setContentsMargins(12, 8, 12, 0);
        column->setSpacing(4);
        auto* filter = new QLineEdit(bar);
        filter->setObjectName(QStringLiteral("panelFilter"));
        filter->setPlaceholderText(QObject::tr("Filter parameters (Ctrl+F)"));
        filter->setClearButtonEnabled(true);
        filter->setToolTip(QObject::tr("Shows the rows whose label, name or description holds "
                                       "this text; Escape clears it"));
        column->addWidget(filter);
        auto* none = new QLabel(bar);
        none->setObjectName(QStringLiteral("panelFilterNoMatch"));
        none->hide();
        column->addWidget(none);
        presenter->GetBody()->insertWidget(0, bar);
        window.State->Filter = filter;
        window.State->NoMatch = none;
        const VelDialog* widget = window.Widget;
        QObject::connect(filter, &QLineEdit::textChanged, filter, [this, widget] {
            if (Item* item = Find(widget))
                ApplyFilter(*item);
        });
        auto* find = new QShortcut(QKeySequence::Find, qtWindow);
        // Within the editor only: it may be docked with others in one window.
        find->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(find, &QShortcut::activated, filter, [filter] {
            filter->setFocus(Qt::ShortcutFocusReason);
            filter->selectAll();
        });
        filter->installEventFilter(new VelQtFilterKeys(filter));
        return filter;
    }

    void ApplyFilter(Item& window) {
        QLineEdit* filter = window.State->Filter;
        if (!filter)
            return;
        const QString text = filter->text().trimmed();
        int matched = 0;
        for (Item* container : std::vector<Item*>(window.State->Sectioned)) {
            matched += container->Children->Sections->SetFilter(text);
            ShowSections(*container);
        }
        if (QLabel* none = window.State->NoMatch) {
            none->setText(QObject::tr("No parameter matches \u201c%1\u201d.").arg(text));
            none->setVisible(!text.isEmpty() && matched == 0);
        }
    }

    // A connected row names what feeds it, beside its last widget (the child button), which
    // says it in its tooltip too.
    void ShowFeeding(Item& container, int row) {
        Rows& rows = *container.Children;
        const VelQtPanelRow* info = rows.Sections->RowInfo(row);
        QGridLayout* grid = container.Shown->GetGrid();
        if (!info || info->Feeding.isEmpty() || !grid)
            return;
        Item* last = nullptr;
        for (const VelDialog* widget : rows.ByRow[static_cast<std::size_t>(row)])
            if (Item* item = Find(widget))
                if (item->Shown && item->Shown->GetOuter() && item->Placed &&
                    (!last || item->PlacedAt.Column > last->PlacedAt.Column))
                    last = item;
        if (!last)
            return;
        auto* feeding = new QLabel(info->Feeding, grid->parentWidget());
        feeding->setObjectName(QStringLiteral("feeding:") + info->Name);
        feeding->setToolTip(info->FeedingTip);
        feeding->setEnabled(false);
        // It goes with the row's widgets: hidden with them, deleted with the last of them.
        QWidget* beside = last->Shown->GetOuter();
        beside->setToolTip(info->FeedingTip);
        QObject::connect(beside, &QObject::destroyed, feeding, &QObject::deleteLater);
        const int column = last->PlacedAt.Column + std::max(last->PlacedAt.ColumnSpan, 1);
        grid->addWidget(feeding, GridRow(rows, row), column, Qt::AlignLeft | Qt::AlignVCenter);
        rows.Feeding[row] = feeding;
    }

    // Tab goes through the rows of a panel in sections in the order they are shown (a long
    // panel's rows are stepped through one by one instead: StepFocus).
    void OrderTabs(Item& container) {
        Rows& rows = *container.Children;
        if (!rows.Sections || !rows.Sections->Reordered() || !container.Shown->GetOuter())
            return;
        QWidget* window = container.Shown->GetOuter()->window();
        QWidget* previous = nullptr;
        for (int index = 0; index < static_cast<int>(rows.ByRow.size()); ++index)
            for (QWidget* widget :
                 FocusableIn(rows.ByRow[static_cast<std::size_t>(RowAt(rows, index))], window)) {
                if (previous)
                    QWidget::setTabOrder(previous, widget);
                previous = widget;
            }
    }

    // Shows and hides the rows of a panel in sections as its sections and filter say; the rows
    // shown that were not made are made (those in view, for a long panel).
    void ShowSections(Item& container) {
        Rows& rows = *container.Children;
        QGridLayout* grid = container.Shown ? container.Shown->GetGrid() : nullptr;
        if (!grid || !rows.Sections)
            return;
        for (std::size_t row = 0; row < rows.ByRow.size(); ++row) {
            if (rows.Made[row]) {
                for (const VelDialog* widget : rows.ByRow[row])
                    if (Item* item = Find(widget))
                        if (item->Shown)
                            item->Shown->Apply("visibility");
                auto feeding = rows.Feeding.find(static_cast<int>(row));
                if (feeding != rows.Feeding.end() && feeding->second)
                    feeding->second->setVisible(!IsConcealed(rows, static_cast<int>(row)));
            } else {
                const bool hidden = IsConcealed(rows, static_cast<int>(row));
                grid->setRowMinimumHeight(GridRow(rows, static_cast<int>(row)),
                                          hidden || !rows.Lazy ? 0 : rows.Estimate);
            }
        }
        // The rows now in view are those of the panel laid out again.
        if (rows.Lazy) {
            grid->invalidate();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        MarkDirty(container);
    }

    // ---- rows made as they come into view ---------------------------------------------------

    void Settle() {
        if (Settling)
            return;
        Settling = true;
        while (!Dirty.empty()) {
            Item* container = *Dirty.begin();
            Dirty.erase(Dirty.begin());
            if (container->Shown && !container->Dying)
                MakeRows(*container);
        }
        std::vector<Item*> restoring;
        restoring.swap(Restoring);
        for (Item* window : restoring)
            Restore(*window);
        Settling = false;
    }

    void MakeRows(Item& container) {
        Describe(container);
        Rows& rows = *container.Children;
        const std::vector<const VelDialog*> free = rows.Free;
        for (const VelDialog* widget : free)
            MakeFiled(container, widget, -1);
        VelQtWindowPresenter* window = WindowPresenterOf(container.Window);
        // The scrolled body asks its panel's size again: it may have been shown empty.
        if (window && window->GetScroll())
            window->GetScroll()->updateGeometry();
        const bool lazy =
            rows.Lazy || (rows.ByRow.size() > LazyRows && window && window->GetScroll() &&
                          !EveryRow && !QAccessible::isActive() && !container.Window->State->Read);
        if (!lazy) {
            {
                const Quiet quiet(container);
                for (std::size_t row = 0; row < rows.ByRow.size(); ++row)
                    MakeRow(container, static_cast<int>(row));
            }
            // Once shown again: the widgets Tab stops at are those shown.
            OrderTabs(container);
            return;
        }
        if (!rows.Lazy) {
            rows.Lazy = true;
            container.Window->State->LazyContainers.push_back(&container);
            Watch(*container.Window);
        }
        MakeVisibleRows(container);
        // Rows filed since the first rows were made keep a made row's height too.
        if (rows.Estimate > 0)
            if (QGridLayout* grid = container.Shown->GetGrid())
                for (std::size_t row = 0; row < rows.ByRow.size(); ++row)
                    if (!rows.Made[row] && !IsConcealed(rows, static_cast<int>(row)) &&
                        grid->rowMinimumHeight(GridRow(rows, static_cast<int>(row))) == 0)
                        grid->setRowMinimumHeight(GridRow(rows, static_cast<int>(row)),
                                                  rows.Estimate);
    }

    // While it lives, the container's Qt widget is hidden when it can be (no focus inside it),
    // so that the widgets made in it do not each lay out the whole panel as they are shown.
    class Quiet {
    public:
        explicit Quiet(const Item& container) {
            QWidget* widget = container.Shown ? container.Shown->GetOuter() : nullptr;
            QWidget* focused = QApplication::focusWidget();
            // Never a window (a dialog's rows are its own): hiding it would unmap it.
            if (widget && widget->isVisible() && !widget->isWindow() &&
                !(focused && widget->isAncestorOf(focused))) {
                Hidden = widget;
                widget->setUpdatesEnabled(false);
                widget->hide();
            }
        }
        ~Quiet() {
            if (!Hidden)
                return;
            Hidden->show();
            Hidden->setUpdatesEnabled(true);
        }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        QPointer<QWidget> Hidden;
    };

    // Makes the rows of `container` that its window's viewport shows (from the top when the
    // window has not been laid out yet), and gives the others the height of a made one.
    void MakeVisibleRows(Item& container) {
        if (container.Children->Estimate > 0 && !AnyRowToMake(container))
            return;
        const Quiet quiet(container);
        MakeRowsInView(container);
    }

    // What a container's rows are scrolled in: its grid, the widget the grid lays out, and the
    // viewport of its window's scrolled body.
    struct Scrolled {
        QGridLayout* Grid = nullptr;
        QWidget* Content = nullptr;
        QWidget* Viewport = nullptr;
    };
    // False when the container is not in a scrolled window.
    static bool ScrolledOf(const Item& container, Scrolled& scrolled) {
        scrolled.Grid = container.Shown->GetGrid();
        VelQtWindowPresenter* window = WindowPresenterOf(container.Window);
        if (!scrolled.Grid || !window || !window->GetScroll())
            return false;
        scrolled.Content = scrolled.Grid->parentWidget();
        scrolled.Viewport = window->GetScroll()->viewport();
        return true;
    }

    // Whether a row of the container in view is not made yet.
    bool AnyRowToMake(Item& container) const {
        Rows& rows = *container.Children;
        Scrolled scrolled;
        if (!ScrolledOf(container, scrolled))
            return false;
        QGridLayout* grid = scrolled.Grid;
        QWidget* content = scrolled.Content;
        QWidget* viewport = scrolled.Viewport;
        if (content->height() <= 1 || !viewport->isVisible())
            return false;
        const int top = content->mapFrom(viewport, QPoint(0, 0)).y();
        const int bottom = top + viewport->height();
        const int count = static_cast<int>(rows.ByRow.size());
        for (int index = FirstRowFrom(rows, *grid, count, top); index < count; ++index) {
            const int row = RowAt(rows, index);
            if (grid->cellRect(GridRow(rows, row), 0).top() > bottom && index > 0)
                break;
            if (!rows.Made[static_cast<std::size_t>(row)] && !IsConcealed(rows, row))
                return true;
        }
        return false;
    }

    // The place of the first row whose bottom is at `top` or below.
    static int FirstRowFrom(const Rows& rows, const QGridLayout& grid, int count, int top) {
        int low = 0, high = count;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (grid.cellRect(GridRow(rows, RowAt(rows, middle)), 0).bottom() < top)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    void MakeRowsInView(Item& container) {
        Rows& rows = *container.Children;
        Scrolled scrolled;
        if (!ScrolledOf(container, scrolled))
            return;
        QGridLayout* grid = scrolled.Grid;
        QWidget* content = scrolled.Content;
        QWidget* viewport = scrolled.Viewport;
        const int count = static_cast<int>(rows.ByRow.size());
        const int spacing = std::max(grid->verticalSpacing(), 0);
        if (rows.Estimate == 0) {
            // The first rows, down to the bottom of the tallest scrolled area the screen
            // allows, or of the window when it was given a size (a taller viewport makes the
            // rest as it is laid out).
            int height = VelQtScrollArea::TallestOn(viewport->screen());
            if (const QWidget* window = viewport->window();
                window && window->testAttribute(Qt::WA_Resized))
                height = std::min(height, window->height());
            int filled = 0, made = 0, heights = 0;
            for (int index = 0; index < count && filled <= height; ++index) {
                const int row = RowAt(rows, index);
                MakeRow(container, row);
                if (!rows.Made[static_cast<std::size_t>(row)])
                    continue;
                int tallest = 0;
                for (const VelDialog* widget : rows.ByRow[static_cast<std::size_t>(row)]) {
                    const Item* item = Find(widget);
                    if (item && item->Shown && item->Shown->GetOuter() &&
                        !item->Shown->GetOuter()->isHidden())
                        tallest = std::max(tallest, item->Shown->GetOuter()->sizeHint().height());
                }
                filled += tallest + spacing;
                heights += tallest;
                ++made;
            }
            rows.Estimate = std::max(1, made ? heights / made : 20);
            for (int row = 0; row < count; ++row)
                if (!rows.Made[static_cast<std::size_t>(row)] && !IsConcealed(rows, row))
                    grid->setRowMinimumHeight(GridRow(rows, row), rows.Estimate);
            return;
        }
        if (content->height() <= 1 || !viewport->isVisible())
            return;
        const QPoint origin = content->mapFrom(viewport, QPoint(0, 0));
        const int top = origin.y();
        const int bottom = top + viewport->height();
        // The first row whose bottom is in view, then every row down to the viewport's bottom.
        const int low = FirstRowFrom(rows, *grid, count, top);
        for (int index = low; index < count; ++index) {
            const int row = RowAt(rows, index);
            if (index > low && grid->cellRect(GridRow(rows, row), 0).top() > bottom)
                break;
            MakeRow(container, row);
        }
    }

    void MakeEveryRow(Item& container) {
        const Quiet quiet(container);
        Rows& rows = *container.Children;
        for (std::size_t row = 0; row < rows.ByRow.size(); ++row)
            MakeRow(container, static_cast<int>(row));
    }

    // Releases the made rows of `container` far from its window's viewport: their records and Qt
    // widgets go, their toolkit widgets wait again as if never made, and each keeps the height it
    // had, so that nothing in view moves. A row holding the keyboard focus or a drag stays, and
    // nothing is released while an action is delivered, while every row is wanted (a picture)
    // or while an accessibility client reads the window.
    void ReleaseFarRows(Item& container) {
        Rows& rows = *container.Children;
        if (InputDepth > 0 || Settling || EveryRow || QAccessible::isActive() || !rows.Lazy ||
            rows.Estimate == 0 || container.Window->State->Read)
            return;
        Scrolled scrolled;
        if (!ScrolledOf(container, scrolled))
            return;
        QGridLayout* grid = scrolled.Grid;
        QWidget* content = scrolled.Content;
        QWidget* viewport = scrolled.Viewport;
        if (content->height() <= 1 || !viewport->isVisible() || viewport->height() <= 1)
            return;
        const int top = content->mapFrom(viewport, QPoint(0, 0)).y();
        const int low = top - KeptViewports * viewport->height();
        const int high = top + (KeptViewports + 1) * viewport->height();
        std::vector<int> far;
        for (int row : rows.MadeRows) {
            const QRect cell = grid->cellRect(GridRow(rows, row), 0);
            if (cell.isValid() && (cell.bottom() < low || cell.top() > high))
                far.push_back(row);
        }
        for (int row : far)
            ReleaseRow(container, row);
    }

    // Whether a window (a dialog opened from the row) is shown from under `widget`.
    bool HoldsWindow(const VelDialog* widget) const {
        for (const VelDialog* child = widget->GetFirstChild(); child;
             child = child->GetNextSibling()) {
            const Item* kid = Find(child);
            if (kid && (kid->Kind->Window || HoldsWindow(child)))
                return true;
        }
        return false;
    }

    // Whether the Qt widgets of `item` hold the focus, or its toolkit widget holds a drag or a
    // window opened from it.
    bool IsBusy(const Item& item) const {
        if (HoldsWindow(item.Widget))
            return true;
        QWidget* outer = item.Shown ? item.Shown->GetOuter() : nullptr;
        QWidget* focused = QApplication::focusWidget();
        if (outer && focused && (focused == outer || outer->isAncestorOf(focused)))
            return true;
        for (const VelDialog* at = VelDialogEvents::GetHeldWidget(); at; at = at->GetParent())
            if (at == item.Widget)
                return true;
        return false;
    }

    void ReleaseRow(Item& container, int row) {
        Rows& rows = *container.Children;
        const auto at = static_cast<std::size_t>(row);
        std::vector<Item*> items;
        for (const VelDialog* widget : rows.ByRow[at])
            if (Item* item = Find(widget)) {
                if (item->Dying || IsBusy(*item))
                    return;
                items.push_back(item);
            }
        QGridLayout* grid = container.Shown->GetGrid();
        // The height its widgets ask for (the cell may have been given more, which kept would
        // make the panel taller at each release).
        int height = 0;
        for (const Item* item : items)
            if (QWidget* outer = item->Shown ? item->Shown->GetOuter() : nullptr)
                if (!outer->isHidden())
                    height = std::max(height, outer->sizeHint().height());
        // What feeds the row is said again when it is made again.
        auto feeding = rows.Feeding.find(row);
        if (feeding != rows.Feeding.end()) {
            if (feeding->second) {
                grid->removeWidget(feeding->second);
                feeding->second->hide();
            }
            rows.Feeding.erase(feeding);
        }
        std::vector<QPointer<QObject>> roots;
        for (Item* item : items) {
            if (QWidget* outer = item->Shown ? item->Shown->GetOuter() : nullptr) {
                grid->removeWidget(outer);
                outer->hide();
            }
            if (item->Shown && item->Shown->GetRoot())
                roots.emplace_back(item->Shown->GetRoot());
            const VelDialog* widget = item->Widget;
            Unrecord(*item);
            // It waits again, with those under it.
            if (WaitingAt == Changes)
                AddWaiting(widget);
        }
        // Later: the row may be released while a Qt handler of one of its widgets runs (a wheel
        // turn handed on to the scrolled area).
        for (QPointer<QObject>& root : roots)
            if (root)
                root->deleteLater();
        rows.Made[at] = 0;
        rows.MadeRows.erase(row);
        // A row its section or the filter hides takes no room.
        grid->setRowMinimumHeight(GridRow(rows, row),
                                  IsConcealed(rows, row) ? 0 : std::max(height, rows.Estimate));
    }

    // Forgets the record of `item` and of the widgets under it, which wait again to be made;
    // their Qt widgets go with the outermost one.
    void Unrecord(Item& item) {
        for (const VelDialog* child = item.Widget->GetFirstChild(); child;
             child = child->GetNextSibling()) {
            if (Item* kid = Find(child))
                Unrecord(*kid);
        }
        if (item.Shown) {
            --MadeCount;
            QWidget* outer = item.Shown->GetOuter();
            ByQt.erase(outer ? static_cast<QObject*>(outer) : item.Shown->GetRoot());
        }
        Dirty.erase(&item);
        if (item.Children && item.Window && !item.Window->Dying) {
            auto& lazy = item.Window->State->LazyContainers;
            lazy.erase(std::remove(lazy.begin(), lazy.end(), &item), lazy.end());
        }
        item.Shown.reset();
        Forget(item.Widget);
    }

    // Whether `widget` (maybe gone, never looked at) is one of a row not made yet, or under one.
    bool Waits(const VelDialog* widget) {
        if (WaitingAt != Changes) {
            Waiting = VelWaitingSet();
            // A dying container's rows may name widgets gone already.
            for (const auto& entry : Items)
                if (const Item& record = *entry.second;
                    record.Children && record.Shown && !record.Dying) {
                    const Rows& rows = *record.Children;
                    for (const std::vector<const VelDialog*>& row : rows.ByRow)
                        for (const VelDialog* filed : row)
                            AddWaiting(filed);
                    for (const VelDialog* filed : rows.Free)
                        AddWaiting(filed);
                }
            WaitingAt = Changes;
        }
        return widget && Waiting.Contains(widget);
    }

    // `widget`, filed under a recorded container, and those under it, when it has no record.
    void AddWaiting(const VelDialog* widget) {
        if (Find(widget))
            return;
        Waiting.Insert(widget);
        for (const VelDialog* child = widget->GetFirstChild(); child;
             child = child->GetNextSibling())
            AddWaiting(child);
    }

    // Rows come into view as the window scrolls or grows.
    void Watch(Item& window) {
        VelQtWindowPresenter* presenter = WindowPresenterOf(&window);
        if (window.State->Watching || !presenter || !presenter->GetScroll())
            return;
        window.State->Watching = true;
        VelQtScrollArea* scroll = presenter->GetScroll();
        const VelDialog* widget = window.Widget;
        auto check = [this, widget] {
            if (Item* item = Find(widget))
                for (Item* container : std::vector<Item*>(item->State->LazyContainers))
                    if (container->Shown && !container->Dying) {
                        MakeVisibleRows(*container);
                        ReleaseFarRows(*container);
                    }
        };
        QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, scroll, check);
        QObject::connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scroll, check);
        scroll->OnViewportResized = check;
    }

    // Tab and Shift+Tab inside a panel whose rows are made as they come into view go through
    // the rows in order, and through each row by its columns, making the next row when the focus
    // reaches it: as if every row existed. False: Qt's own order goes on (out of the panel).
    bool StepFocus(bool next) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return false;
        Item* item = nullptr;
        for (QWidget* at = focused; at && !item; at = at->parentWidget()) {
            auto found = ByQt.find(at);
            if (found != ByQt.end())
                item = found->second;
        }
        Item* container = nullptr;
        for (Item* at = item; at && at->Parent; at = at->Parent)
            if (at->Parent->Children && at->Parent->Children->Lazy && at->FiledRow >= 0) {
                container = at->Parent;
                item = at;
                break;
            }
        if (!container)
            return false;
        QWidget* window = focused->window();
        Rows& rows = *container->Children;
        QWidget* target = nullptr;
        const std::vector<QWidget*> here =
            FocusableIn(rows.ByRow[static_cast<std::size_t>(item->FiledRow)], window);
        auto at = std::find_if(here.begin(), here.end(), [focused](QWidget* candidate) {
            return candidate == focused || candidate->isAncestorOf(focused);
        });
        if (at != here.end()) {
            if (next && at + 1 != here.end())
                target = *(at + 1);
            else if (!next && at != here.begin())
                target = *(at - 1);
        }
        const int count = static_cast<int>(rows.ByRow.size());
        // In the order the rows are shown (a panel in sections shows them by group).
        for (int index = IndexOf(rows, item->FiledRow) + (next ? 1 : -1);
             !target && index >= 0 && index < count; index += next ? 1 : -1) {
            const int row = RowAt(rows, index);
            MakeRow(*container, row);
            const std::vector<QWidget*> there =
                FocusableIn(rows.ByRow[static_cast<std::size_t>(row)], window);
            if (!there.empty())
                target = next ? there.front() : there.back();
        }
        if (!target)
            return false;
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    // The widgets of a row that Tab stops at, by column, each cell's in the order they were made.
    std::vector<QWidget*> FocusableIn(const std::vector<const VelDialog*>& widgets,
                                      const QWidget* window) const {
        std::vector<const Item*> row;
        for (const VelDialog* widget : widgets)
            if (const Item* item = Find(widget))
                row.push_back(item);
        std::stable_sort(row.begin(), row.end(), [](const Item* a, const Item* b) {
            return a->Widget->GetGridConstraints().Column < b->Widget->GetGridConstraints().Column;
        });
        std::vector<QWidget*> candidates;
        auto add = [&candidates, window](QWidget* widget) {
            // A widget that hands its focus on (a spin box's text field) is not a stop itself.
            if (!widget->focusProxy() && TakesTab(widget, window))
                candidates.push_back(widget);
        };
        for (const Item* item : row) {
            QWidget* outer = item->Shown ? item->Shown->GetOuter() : nullptr;
            if (!outer)
                continue;
            add(outer);
            for (QWidget* child : outer->findChildren<QWidget*>())
                add(child);
        }
        return candidates;
    }

    void WireWindow(Item& window) {
        auto* qt = qobject_cast<VelQtWindow*>(window.Shown->GetOuter());
        if (!qt)
            return;
        const VelDialog* widget = window.Widget;
        qt->OnFocusStep = [this](bool next) { return StepFocus(next); };
        qt->OnWholeNeeded = [this, widget] {
            Settle();
            if (Item* item = Find(widget))
                for (Item* container : std::vector<Item*>(item->State->LazyContainers))
                    if (container->Shown && !container->Dying)
                        MakeEveryRow(*container);
        };
    }

    // After a rebuild of its panel, a window scrolls back to where it was and gives the focus
    // back to the widget at the same place.
    void Restore(Item& window) {
        VelQtWindowPresenter* presenter = WindowPresenterOf(&window);
        if (!presenter)
            return;
        if (window.State->RestoreScroll >= 0 && presenter->GetScroll()) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            presenter->GetScroll()->verticalScrollBar()->setValue(window.State->RestoreScroll);
        }
        window.State->RestoreScroll = -1;
        std::string path;
        path.swap(window.State->RestoreFocus);
        if (path.empty())
            return;
        VelDialog* found = VelDialogPath::Find(const_cast<VelDialog*>(window.Widget), path);
        Item* item = found ? Reach(found) : nullptr;
        if (!item || !item->Shown->GetOuter())
            return;
        QWidget* outer = item->Shown->GetOuter();
        QWidget* target = TakesTab(outer, outer->window()) ? outer : nullptr;
        if (!target)
            for (QWidget* child : outer->findChildren<QWidget*>())
                if (TakesTab(child, outer->window())) {
                    target = child;
                    break;
                }
        if (target)
            target->setFocus(Qt::OtherFocusReason);
    }

    // What a window must restore when the widgets of `item` go.
    void Remember(Item& item, bool subtreeRoot) {
        Item* window = item.Window;
        if (!window || window == &item || !item.Shown)
            return;
        VelQtWindowPresenter* presenter = WindowPresenterOf(window);
        if (!presenter)
            return;
        QWidget* outer = item.Shown->GetOuter();
        QWidget* focused = QApplication::focusWidget();
        if (outer && focused && window->State->RestoreFocus.empty() &&
            (focused == presenter->GetWindow() || presenter->GetWindow()->isAncestorOf(focused)) &&
            (focused == outer || outer->isAncestorOf(focused)))
            window->State->RestoreFocus = VelDialogPath::Of(item.Widget, window->Widget);
        if (subtreeRoot && presenter->GetScroll() && window->State->RestoreScroll < 0) {
            const int value = presenter->GetScroll()->verticalScrollBar()->value();
            if (value > 0)
                window->State->RestoreScroll = value;
        }
        if ((window->State->RestoreScroll >= 0 || !window->State->RestoreFocus.empty()) &&
            std::find(Restoring.begin(), Restoring.end(), window) == Restoring.end())
            Restoring.push_back(window);
    }

    // ---- destruction --------------------------------------------------------------------

    void Destroyed(const VelDialogEvent& event) {
        ++Changes;
        Item* found = Find(event.Widget);
        if (!found) {
            // A widget of a row not made yet leaves its row; one under it, nothing (its parent
            // has no record either).
            Item* parent = event.Parent ? Find(event.Parent) : nullptr;
            if (parent && parent->Children && parent->Shown) {
                if (event.WithParent)
                    parent->Dying = true;
                else if (!parent->Dying)
                    Unfile(*parent->Children, event.Widget, FiledRowOf(event.Widget));
            }
            return;
        }
        Item& item = *found;
        Item* parent = item.Parent;
        const bool window = item.Kind->Window;
        // A widget that goes with its parent leaves its Qt widgets to the parent's, which take
        // them along: a panel closes in time linear in its widgets.
        const bool withParent = event.WithParent && parent && !window && parent->Shown;
        Remember(item, !withParent);
        if (withParent) {
            parent->Dying = true;
        } else if (parent && !parent->Dying) {
            if (item.Kind->Item || item.Kind->Menu)
                parent->Kids.erase(std::remove(parent->Kids.begin(), parent->Kids.end(), &item),
                                   parent->Kids.end());
            else if (!window && parent->Children)
                Unfile(*parent->Children, item.Widget, item.FiledRow);
        }
        Dirty.erase(&item);
        if (item.Window && item.Window != &item && !item.Window->Dying && item.Children) {
            auto& lazy = item.Window->State->LazyContainers;
            lazy.erase(std::remove(lazy.begin(), lazy.end(), &item), lazy.end());
            auto& sectioned = item.Window->State->Sectioned;
            sectioned.erase(std::remove(sectioned.begin(), sectioned.end(), &item),
                            sectioned.end());
        }
        if (window) {
            TopLevels.erase(std::remove(TopLevels.begin(), TopLevels.end(), &item),
                            TopLevels.end());
            Restoring.erase(std::remove(Restoring.begin(), Restoring.end(), &item),
                            Restoring.end());
        }
        QObject* root = nullptr;
        if (item.Shown) {
            --MadeCount;
            QWidget* outer = item.Shown->GetOuter();
            root = item.Shown->GetRoot();
            ByQt.erase(outer ? static_cast<QObject*>(outer) : root);
            if (!withParent && outer) {
                if (item.Placed && parent && parent->Shown && parent->Shown->GetGrid())
                    parent->Shown->GetGrid()->removeWidget(outer);
                outer->hide();
            }
        }
        // The presenter goes first: its Qt widgets answer no more input.
        item.Shown.reset();
        Forget(event.Widget);
        if (root && !withParent) {
            if (InputDepth > 0)
                Graveyard.emplace_back(root);
            else
                delete root;
        }
        if (window)
            emit Q->WindowsChanged();
    }
};

VelQtView::VelQtView(const QString& resourceFolder) : D(new Impl) {
    D->Q = this;
    D->MakeRowEvents();
    QAccessible::installActivationObserver(D.get());
    static const bool reading = [] {
        QAccessible::installFactory(&Impl::AccessFor);
        return true;
    }();
    (void)reading;
    Impl::Views().push_back(D.get());
    D->ResourceFolder = resourceFolder.isEmpty() ? DefaultResourceFolder() : resourceFolder;
    VelDialogEvents::AddObserver(this);
}

QString VelQtView::DefaultResourceFolder() {
    // An installed program finds the drawings beside it; one run from its build tree reads them
    // in the sources.
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/velrma/qt"));
    return QFileInfo(installed + QStringLiteral("/VelDialog.resources.toml")).isFile()
               ? QDir::cleanPath(installed)
               : QString::fromUtf8(VEL_QT_RESOURCES);
}

VelQtView::~VelQtView() {
    QAccessible::removeActivationObserver(D.get());
    auto& views = Impl::Views();
    views.erase(std::remove(views.begin(), views.end(), D.get()), views.end());
    VelDialogEvents::RemoveObserver(this);
    D->DeleteGraves();
    std::vector<QPointer<QWidget>> windows;
    for (Impl::Item* item : D->TopLevels)
        if (item->Shown)
            windows.emplace_back(item->Shown->GetOuter());
    D->Dirty.clear();
    {
        // Out of the view first: what the records' destruction sets off finds none.
        std::unordered_map<const VelDialog*, std::unique_ptr<Impl::Item>> records;
        records.swap(D->Items);
    }
    D->TopLevels.clear();
    for (QPointer<QWidget>& window : windows)
        delete window.data();
}

void VelQtView::OnWidget(const VelDialogEvent& event) {
    switch (event.Kind) {
    case VelDialogEvent::Created:
        D->Created(event.Widget, event.Parent);
        break;
    case VelDialogEvent::Changed: {
        Impl::Item* item = D->Find(event.Widget);
        if (event.Property == "grid") {
            // Filed again under its new row.
            Impl::Item* parent = item                        ? item->Parent
                                 : event.Widget->GetParent() ? D->Find(event.Widget->GetParent())
                                                             : nullptr;
            if (!parent || !parent->Children || !parent->Shown || (item && item->Kind->Window))
                break;
            Impl::Rows& rows = *parent->Children;
            if (item) {
                D->Unfile(rows, event.Widget, item->FiledRow);
                item->FiledRow = D->File(rows, event.Widget);
                if (item->Shown)
                    D->Place(*item);
            } else {
                D->Unfile(rows, event.Widget, -1);
                D->File(rows, event.Widget);
                D->MarkDirty(*parent);
            }
        } else if (item && item->Shown) {
            item->Shown->Apply(event.Property);
        } else if (!item && event.Property == "visibility") {
            D->WindowShown(event.Widget);
        }
        break;
    }
    case VelDialogEvent::Destroyed:
        D->Destroyed(event);
        break;
    }
}

QWidget* VelQtView::WidgetFor(const VelDialog* widget) const {
    D->Settle();
    Impl::Item* item = widget ? D->Reach(widget) : nullptr;
    return item ? item->Shown->GetOuter() : nullptr;
}

QAction* VelQtView::ActionFor(const VelDialog* item) const {
    D->Settle();
    Impl::Item* found = item ? D->Reach(item) : nullptr;
    return found ? found->Shown->GetAction() : nullptr;
}

const VelDialog* VelQtView::ToolkitWidgetOf(const QWidget* qt) const {
    auto found = D->ByQt.find(qt);
    return found == D->ByQt.end() ? nullptr : found->second->Widget;
}

std::vector<QWidget*> VelQtView::Windows() const {
    std::vector<QWidget*> windows;
    for (Impl::Item* item : D->TopLevels)
        if (item->Shown)
            windows.push_back(item->Shown->GetOuter());
    return windows;
}

int VelQtView::PresentedCount() const {
    return static_cast<int>(D->Items.size());
}

int VelQtView::MadeCount() const {
    return D->MadeCount;
}

void VelQtView::MakeEveryRow() {
    D->Settle();
    const bool every = D->EveryRow;
    D->EveryRow = true;
    for (Impl::Item* window : std::vector<Impl::Item*>(D->TopLevels))
        for (Impl::Item* container : std::vector<Impl::Item*>(window->State->LazyContainers))
            if (container->Shown && !container->Dying)
                D->MakeEveryRow(*container);
    D->EveryRow = every;
}

bool VelQtView::AddPane(QWidget* window, QWidget* pane) {
    for (Impl::Item* item : D->TopLevels)
        if (VelQtWindowPresenter* presenter = Impl::WindowPresenterOf(item))
            if (presenter->GetWindow() == window && pane) {
                presenter->GetSides()->addWidget(pane);
                return true;
            }
    return false;
}

void VelQtView::SetImageFolder(const QString& folder) {
    D->ImageFolderPath = folder;
}

QString VelQtView::GetImageFolder() const {
    return D->ImageFolderPath;
}

QString VelQtView::GetResourceFolder() const {
    return D->ResourceFolder;
}

void VelQtView::SetLineDecoration(LineDecoration decoration) {
    D->Decoration = std::move(decoration);
}

void VelQtView::SetWindowPlacement(WindowPlacement placement) {
    D->Placement = std::move(placement);
}

void VelQtView::SetLabelActions(LabelActions actions) {
    D->LabelActions = std::move(actions);
}

void VelQtView::SetPanelRows(PanelRows rows) {
    D->PanelRows = std::move(rows);
}

void VelQtView::SetRowHost(std::unique_ptr<VelQtRowHost> host) {
    D->RowHost = std::move(host);
    if (!D->RowHost)
        return;
    D->RowHost->Report = [this](VelUserInputResult::Status status, const QString& message) {
        D->Settle();
        for (Impl::Item* window : std::vector<Impl::Item*>(D->TopLevels))
            D->RefreshRows(*window);
        if (status != VelUserInputResult::Status::Done)
            std::cerr << "velrma: " << message.toStdString() << "\n";
        emit InputDelivered(status, message);
    };
}

void VelQtView::SetSectionFile(const QString& file) {
    D->SectionMemory.SetFile(file);
}

bool VelQtView::SetFilter(QWidget* window, const QString& text) {
    D->Settle();
    for (Impl::Item* item : D->TopLevels)
        if (item->Shown && item->Shown->GetOuter() == window && item->State->Filter) {
            item->State->Filter->setText(text);
            D->Settle();
            return true;
        }
    return false;
}

QString VelQtView::PendingText::Describe() const {
    const QString typed = tr("\u201c%1\u201d").arg(Typed);
    return Label.isEmpty() ? tr("%1: %2").arg(typed, Message)
                           : tr("%1 in %2: %3").arg(typed, Label, Message);
}

bool VelQtView::HasPendingText(QWidget* window) const {
    std::vector<const VelDialog*> pending;
    for (Impl::Item* item : D->WindowsNamed(window))
        D->FindPending(item->Widget, pending);
    return !pending.empty();
}

std::vector<VelQtView::PendingText> VelQtView::GetPendingTexts(QWidget* window) const {
    std::vector<const VelDialog*> pending;
    for (Impl::Item* item : D->WindowsNamed(window))
        D->FindPending(item->Widget, pending);
    std::vector<PendingText> texts;
    for (const VelDialog* widget : pending)
        texts.push_back(D->Describe(widget));
    return texts;
}

std::vector<VelQtView::PendingText> VelQtView::CommitPending(QWidget* window) {
    return D->CommitPendingIn(window);
}

void VelQtView::SetPendingQuestion(PendingQuestion question) {
    D->PendingQuestion = std::move(question);
}

bool VelQtView::FinishTyping(QWidget* window) {
    return D->FinishTypingIn(window);
}

bool VelQtView::BlockInput(QWidget* window, bool blocked) {
    if (!window)
        return false;
    const std::vector<Impl::Item*> windows = D->WindowsNamed(window);
    if (windows.empty())
        return false;
    windows.front()->State->Blocked = blocked;
    return true;
}
