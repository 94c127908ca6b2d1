#include "host/qt/VelQtView.h"

#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelDlgCombo.h"
#include "host/dialog/VelDlgContextualMenu.h"
#include "host/dialog/VelDlgDialog.h"
#include "host/dialog/VelDlgEditor.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelDlgWindow.h"
#include "host/dialog/VelRmaColorSlider.h"
#include "host/dialog/VelRmaImageSelector.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/dialog/VelRmaScalarWheel.h"
#include "host/dialog/VelUserInput.h"
#include "host/qt/VelQtParts.h"
#include "host/system/VelCatalogStore.h"
#include "host/system/VelRscCatalog.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <unordered_map>

#ifndef VEL_QT_RESOURCES
#define VEL_QT_RESOURCES ""
#endif

namespace {

enum class Kind {
    Window,
    Dialog,
    Frame,
    Label,
    Check,
    Combo,
    Spinner,
    Editor,
    Slider,
    Wheel,
    Color,
    Image,
    Push,
    List,
    Menu,
    Item,
};

// The justification bit that makes a widget fill the width of its cell.
constexpr unsigned int FillWidth = 0x04;

QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString ToQt(const VelUnicodeString& text) {
    return ToQt(text.ConvertToUTF8());
}

QColor ToColor(double red, double green, double blue) {
    auto clamp = [](double value) {
        return std::isfinite(value) ? std::min(std::max(value, 0.0), 1.0) : 0.0;
    };
    return QColor::fromRgbF(static_cast<float>(clamp(red)), static_cast<float>(clamp(green)),
                            static_cast<float>(clamp(blue)));
}

Kind KindOf(const VelDialog* widget) {
    if (dynamic_cast<const VelDlgDialog*>(widget))
        return Kind::Dialog;
    if (dynamic_cast<const VelDlgWindow*>(widget))
        return Kind::Window;
    if (dynamic_cast<const VelRmaScalarSlider*>(widget))
        return Kind::Slider;
    if (dynamic_cast<const VelRmaScalarWheel*>(widget))
        return Kind::Wheel;
    if (dynamic_cast<const VelRmaColorSlider*>(widget))
        return Kind::Color;
    if (dynamic_cast<const VelRmaImageSelector*>(widget))
        return Kind::Image;
    if (dynamic_cast<const VelDlgLabel*>(widget))
        return Kind::Label;
    if (dynamic_cast<const VelDlgCheckButton*>(widget))
        return Kind::Check;
    if (dynamic_cast<const VelDlgCombo*>(widget))
        return Kind::Combo;
    if (dynamic_cast<const VelDlgSpinner*>(widget))
        return Kind::Spinner;
    if (dynamic_cast<const VelDlgEditor*>(widget))
        return Kind::Editor;
    if (dynamic_cast<const VelDlgPushButton*>(widget))
        return Kind::Push;
    if (dynamic_cast<const VelDlgSelectorList*>(widget))
        return Kind::List;
    if (dynamic_cast<const VelDlgContextualMenu*>(widget))
        return Kind::Menu;
    if (dynamic_cast<const VelDlgPushItem*>(widget))
        return Kind::Item;
    return Kind::Frame;
}

// The number of positions of a slider bar: one per step when that gives a usable count.
int SliderPositions(double min, double max, double step) {
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span))
        return 1000;
    if (step > 0) {
        const double count = span / step;
        // Steps held in single precision divide the range almost exactly.
        if (count >= 1 && count <= 10000 && std::fabs(count - std::round(count)) < 1e-4 * count)
            return static_cast<int>(std::round(count));
    }
    return 1000;
}

} // namespace

struct VelQtView::Impl {
    struct Item {
        const VelDialog* Widget = nullptr;
        Kind What = Kind::Frame;
        QWidget* Outer = nullptr;
        QGridLayout* Grid = nullptr;
        int NextFreeRow = 0;
        int LastColumn = 0;
        std::set<int> FillColumns;
        bool Placed = false;
        // The constraints the widget was placed by (Placed and IsSet), to skip placing again.
        VelDlgGridConstraints PlacedAt;
        bool Sized = false;
        // The Qt widgets that present it, by kind.
        QLabel* Label = nullptr;
        QCheckBox* Check = nullptr;
        QComboBox* Combo = nullptr;
        VelQtSpinBox* Spin = nullptr;
        QLineEdit* Line = nullptr;
        VelQtGradientSlider* Slider = nullptr;
        VelQtWheel* Wheel = nullptr;
        QLabel* ValueText = nullptr;
        VelQtSwatch* Swatch = nullptr;
        VelQtGradientSlider* Brightness = nullptr;
        QToolButton* Browse = nullptr;
        QLabel* Thumbnail = nullptr;
        QString ThumbnailName;
        QToolButton* Button = nullptr;
        QListWidget* List = nullptr;
        QDialogButtonBox* Buttons = nullptr;
        QMenu* Menu = nullptr;
        QAction* Action = nullptr;
        int SliderSteps = 1000;
        std::vector<double> Drag;
        std::vector<VelRmaColor> ColorDrag;
        double WheelStart = 0;
    };

    VelQtView* Q = nullptr;
    VelQtView::LabelActions LabelActions;
    std::unordered_map<const VelDialog*, std::unique_ptr<Item>> Items;
    std::vector<Item*> TopLevels;
    std::vector<QPointer<QObject>> Graveyard;
    int InputDepth = 0;
    QString ImageFolder;
    QString ResourceFolder;
    QHash<QString, QIcon> Icons;
    // The icons of push buttons, by their four names.
    QHash<QString, QIcon> ButtonIcons;

    Item* Find(const VelDialog* widget) const {
        auto found = Items.find(widget);
        return found == Items.end() ? nullptr : found->second.get();
    }

    // ---- input -----------------------------------------------------------------------------

    // Hands one action of a person to the toolkit, then shows what the toolkit holds: the Qt
    // widget may have moved on its own (a check box toggles itself) even when nothing changed.
    template <class Action> void Input(const VelDialog* widget, Action&& action) {
        if (!Find(widget))
            return;
        ++InputDepth;
        const VelUserInputResult result = action(const_cast<VelDialog*>(widget));
        --InputDepth;
        if (InputDepth == 0)
            Bury();
        if (Item* item = Find(widget))
            Sync(*item);
        if (!result)
            std::cerr << "velrma: " << result.Message << "\n";
        emit Q->InputDelivered(result.Outcome, ToQt(result.Message));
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

    // ---- icons -----------------------------------------------------------------------------

    void EnsureResourceFolder() {
        if (ResourceFolder.isEmpty())
            return;
        VelCatalogStore& store = VelCatalogStore::Get();
        std::vector<std::string> path = store.SearchPath();
        const std::string folder = ResourceFolder.toStdString();
        if (std::find(path.begin(), path.end(), folder) != path.end())
            return;
        path.push_back(folder);
        store.SetSearchPath(path);
        Icons.clear();
        ButtonIcons.clear();
    }

    QIcon IconFile(const VelDialog* widget, const VelString& name) {
        if (name.IsNull() || name.IsEmpty())
            return QIcon();
        EnsureResourceFolder();
        const QString key = ToQt(name.Str());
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
                const QString candidate = QDir(ToQt(directory)).filePath(ToQt(file.Str()));
                if (QFileInfo::exists(candidate)) {
                    icon = QIcon(candidate);
                    break;
                }
            }
            break;
        }
        Icons.insert(key, icon);
        return icon;
    }

    QIcon ButtonIcon(const VelDialog* widget) {
        const VelDlgIconNames& names = widget->GetIconNames();
        if (!names.IsSet)
            return QIcon();
        const QString key = ToQt(names.Normal.Str() + '|' + names.Pressed.Str() + '|' +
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

    // ---- building --------------------------------------------------------------------------

    QWidget* WindowOf(const VelDialog* widget) const {
        for (const VelDialog* at = widget; at; at = at->GetParent())
            if (Item* item = Find(at))
                if (item->What == Kind::Window || item->What == Kind::Dialog)
                    return item->Outer;
        return nullptr;
    }

    void Created(const VelDialog* widget) {
        if (Find(widget))
            return;
        const Kind what = KindOf(widget);
        auto item = std::make_unique<Item>();
        item->Widget = widget;
        item->What = what;
        Item* parent = widget->GetParent() ? Find(widget->GetParent()) : nullptr;
        const bool window = what == Kind::Window || what == Kind::Dialog;
        if (!window && !parent)
            return; // Outside any shown window.
        if (what == Kind::Item) {
            if (!parent || !parent->Menu)
                return;
            Build(*item, parent->Menu);
            parent->Menu->addAction(item->Action);
        } else if (what == Kind::Menu) {
            if (!parent->Outer)
                return;
            Build(*item, parent->Outer);
            if (parent->Button) {
                parent->Button->setMenu(item->Menu);
                parent->Button->setPopupMode(QToolButton::MenuButtonPopup);
            }
            QWidget* owner = parent->Button ? parent->Button : parent->Outer;
            owner->setContextMenuPolicy(Qt::CustomContextMenu);
            QMenu* menu = item->Menu;
            QObject::connect(owner, &QWidget::customContextMenuRequested, menu,
                             [menu, owner](const QPoint& at) {
                                 if (owner->isEnabled())
                                     menu->popup(owner->mapToGlobal(at));
                             });
        } else if (window) {
            // A window opened from inside another (the connection dialog of a panel) stays in
            // front of it.
            Build(*item, widget->GetParent() ? WindowOf(widget->GetParent()) : nullptr);
            TopLevels.push_back(item.get());
        } else {
            if (!parent->Grid)
                return; // Only containers show their children.
            Build(*item, parent->Outer);
        }
        Item* made = item.get();
        Items.emplace(widget, std::move(item));
        if (!window && made->Outer)
            Place(*made);
        Sync(*made);
        if (window)
            emit Q->WindowsChanged();
    }

    void Place(Item& item) {
        Item* parent = Find(item.Widget->GetParent());
        if (!parent || !parent->Grid || !item.Outer)
            return;
        QGridLayout* grid = parent->Grid;
        const VelDlgGridConstraints& at = item.Widget->GetGridConstraints();
        if (item.Placed && at.IsSet && item.PlacedAt.IsSet && at.Row == item.PlacedAt.Row &&
            at.Column == item.PlacedAt.Column && at.RowSpan == item.PlacedAt.RowSpan &&
            at.ColumnSpan == item.PlacedAt.ColumnSpan &&
            at.Justification == item.PlacedAt.Justification)
            return;
        if (item.Placed)
            grid->removeWidget(item.Outer);
        item.PlacedAt = at;
        if (at.IsSet) {
            const bool fill = (at.Justification & FillWidth) != 0;
            const Qt::Alignment alignment =
                fill ? Qt::Alignment() : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
            grid->addWidget(item.Outer, std::max(at.Row, 0), std::max(at.Column, 0),
                            std::max(at.RowSpan, 1), std::max(at.ColumnSpan, 1), alignment);
            const int column = std::max(at.Column, 0);
            if (fill && parent->FillColumns.insert(column).second)
                grid->setColumnStretch(column, 1);
            // Without a widget that fills its cell, the spare width goes past the last column,
            // so that the cells keep their natural widths.
            const int last = column + std::max(at.ColumnSpan, 1) - 1;
            if (last > parent->LastColumn) {
                if (!parent->FillColumns.count(parent->LastColumn + 1))
                    grid->setColumnStretch(parent->LastColumn + 1, 0);
                parent->LastColumn = last;
            }
            if (!parent->FillColumns.count(parent->LastColumn + 1))
                grid->setColumnStretch(parent->LastColumn + 1, parent->FillColumns.empty() ? 1 : 0);
            parent->NextFreeRow = std::max(parent->NextFreeRow, at.Row + std::max(at.RowSpan, 1));
        } else {
            // A box of fixed size keeps to the left of the row it is given; anything else
            // (frames, text fields) fills it.
            const Qt::Alignment alignment = item.What == Kind::Check
                                                ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                                : Qt::Alignment();
            grid->addWidget(item.Outer, parent->NextFreeRow++, 0, 1, -1, alignment);
        }
        item.Placed = true;
    }

    static QGridLayout* MakeGrid(QWidget* owner, int margin) {
        auto* grid = new QGridLayout(owner);
        grid->setContentsMargins(margin, margin, margin, margin);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(6);
        return grid;
    }

    void Build(Item& item, QWidget* parent) {
        const VelDialog* widget = item.Widget;
        switch (item.What) {
        case Kind::Window:
        case Kind::Dialog: {
            auto* window = new VelQtWindow(parent);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->OnClose = [this, widget] {
                Input(widget, [](VelDialog* w) { return VelUserInput::CloseWindow(w, ""); });
            };
            auto* column = new QVBoxLayout(window);
            column->setSpacing(10);
            if (item.What == Kind::Window) {
                // An editor window scrolls when its panel is taller than the screen.
                column->setContentsMargins(0, 0, 0, 0);
                auto* scroll = new VelQtScrollArea(window);
                auto* content = new QWidget;
                item.Grid = MakeGrid(content, 12);
                scroll->setWidget(content);
                column->addWidget(scroll, 1);
            } else {
                column->setContentsMargins(12, 12, 12, 12);
                auto* content = new QWidget(window);
                item.Grid = MakeGrid(content, 0);
                column->addWidget(content, 1);
            }
            if (item.What == Kind::Dialog) {
                item.Buttons =
                    new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window);
                column->addWidget(item.Buttons);
                QObject::connect(
                    item.Buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, window,
                    [this, widget] {
                        Input(widget, [](VelDialog* w) { return VelUserInput::PressOK(w, ""); });
                    });
                QObject::connect(item.Buttons->button(QDialogButtonBox::Cancel),
                                 &QPushButton::clicked, window, [this, widget] {
                                     Input(widget, [](VelDialog* w) {
                                         return VelUserInput::PressCancel(w, "");
                                     });
                                 });
            }
            item.Outer = window;
            break;
        }
        case Kind::Frame: {
            item.Outer = new QWidget(parent);
            item.Grid = MakeGrid(item.Outer, 0);
            break;
        }
        case Kind::Label: {
            QLabel* label = item.Label = new QLabel(parent);
            item.Outer = label;
            label->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(label, &QWidget::customContextMenuRequested, label,
                             [this, widget, label](const QPoint& at) {
                                 if (!LabelActions || !label->isEnabled())
                                     return;
                                 // Owned by the window: an action chosen may rebuild the panel,
                                 // and the label with it.
                                 auto* menu = new QMenu(label->window());
                                 menu->setObjectName(QStringLiteral("labelActions"));
                                 menu->setAttribute(Qt::WA_DeleteOnClose);
                                 LabelActions(widget, *menu);
                                 if (menu->isEmpty())
                                     delete menu;
                                 else
                                     menu->popup(label->mapToGlobal(at));
                             });
            break;
        }
        case Kind::Check:
            item.Check = new QCheckBox(parent);
            // Only the box and its text take clicks, not the empty width beside them.
            item.Check->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            item.Outer = item.Check;
            QObject::connect(item.Check, &QCheckBox::clicked, item.Check, [this, widget] {
                Input(widget, [](VelDialog* w) { return VelUserInput::ToggleCheckButton(w, ""); });
            });
            break;
        case Kind::Combo:
            item.Combo = new QComboBox(parent);
            item.Outer = item.Combo;
            QObject::connect(item.Combo, QOverload<int>::of(&QComboBox::activated), item.Combo,
                             [this, widget](int line) {
                                 Input(widget, [line](VelDialog* w) {
                                     return VelUserInput::ChooseComboLine(w, "", line);
                                 });
                             });
            break;
        case Kind::Spinner: {
            auto* spin = new VelQtSpinBox(parent);
            item.Spin = spin;
            item.Outer = spin;
            spin->setKeyboardTracking(false);
            spin->OnStep = [this, widget](int steps) {
                Input(widget,
                      [steps](VelDialog* w) { return VelUserInput::SpinSpinner(w, "", steps); });
            };
            QObject::connect(spin, &QAbstractSpinBox::editingFinished, spin, [this, widget, spin] {
                const QString text = spin->text().trimmed();
                if (text == spin->GetShown())
                    return;
                const std::string typed = text.toStdString();
                Input(widget, [&typed](VelDialog* w) {
                    return VelUserInput::TypeSpinnerText(w, "", typed);
                });
            });
            break;
        }
        case Kind::Editor: {
            auto* line = new QLineEdit(parent);
            item.Line = line;
            item.Outer = line;
            QObject::connect(line, &QLineEdit::editingFinished, line, [this, widget, line] {
                const auto* editor = static_cast<const VelDlgEditor*>(widget);
                const std::string typed = line->text().toStdString();
                if (typed == editor->GetText().ConvertToUTF8())
                    return;
                Input(widget,
                      [&typed](VelDialog* w) { return VelUserInput::TypeText(w, "", typed); });
            });
            break;
        }
        case Kind::Slider:
        case Kind::Wheel: {
            auto* box = new QWidget(parent);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            item.ValueText = new QLabel(box);
            item.ValueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (item.What == Kind::Slider) {
                item.Slider = new VelQtGradientSlider(box);
                row->addWidget(item.Slider, 1);
                WireSlider(item);
            } else {
                item.Wheel = new VelQtWheel(box);
                row->addWidget(item.Wheel, 1);
                WireWheel(item);
            }
            row->addWidget(item.ValueText);
            item.Outer = box;
            break;
        }
        case Kind::Color: {
            auto* box = new QWidget(parent);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            item.Swatch = new VelQtSwatch(box);
            item.Swatch->setToolTip(QObject::tr("Choose a colour"));
            item.Brightness = new VelQtGradientSlider(box);
            item.Brightness->setRange(0, 1000);
            item.ValueText = new QLabel(box);
            row->addWidget(item.Swatch);
            row->addWidget(item.Brightness, 1);
            row->addWidget(item.ValueText);
            item.Outer = box;
            WireColor(item);
            break;
        }
        case Kind::Image: {
            auto* box = new QWidget(parent);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            item.Thumbnail = new QLabel(box);
            item.Thumbnail->setFixedSize(24, 24);
            item.Thumbnail->setScaledContents(true);
            item.Thumbnail->hide();
            item.Line = new QLineEdit(box);
            item.Browse = new QToolButton(box);
            item.Browse->setText(QStringLiteral("…"));
            item.Browse->setToolTip(QObject::tr("Choose an image file"));
            row->addWidget(item.Thumbnail);
            row->addWidget(item.Line, 1);
            row->addWidget(item.Browse);
            item.Outer = box;
            WireImage(item);
            break;
        }
        case Kind::Push: {
            item.Button = new QToolButton(parent);
            item.Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            item.Button->setIconSize(QSize(20, 20));
            item.Outer = item.Button;
            QObject::connect(item.Button, &QToolButton::clicked, item.Button, [this, widget] {
                Input(widget, [](VelDialog* w) { return VelUserInput::PressPushButton(w, ""); });
            });
            break;
        }
        case Kind::List: {
            item.List = new QListWidget(parent);
            item.Outer = item.List;
            item.List->setSelectionMode(
                static_cast<const VelDlgSelectorList*>(widget)->AllowsSeveralLines()
                    ? QAbstractItemView::ExtendedSelection
                    : QAbstractItemView::SingleSelection);
            QListWidget* list = item.List;
            QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, widget, list] {
                std::vector<int> lines;
                for (const QModelIndex& index : list->selectionModel()->selectedRows())
                    lines.push_back(index.row());
                std::sort(lines.begin(), lines.end());
                const auto* selector = static_cast<const VelDlgSelectorList*>(widget);
                if (lines == selector->GetSelectedLines())
                    return;
                Input(widget, [&lines](VelDialog* w) {
                    return VelUserInput::SelectListLines(w, "", lines);
                });
            });
            // A double click on a line of a dialog's list is that line and OK.
            QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this, widget] {
                for (const VelDialog* at = widget->GetParent(); at; at = at->GetParent())
                    if (const auto* dialog = dynamic_cast<const VelDlgDialog*>(at)) {
                        if (dialog->GetOKSensitivity() != VelDlgInsensitive)
                            Input(dialog,
                                  [](VelDialog* w) { return VelUserInput::PressOK(w, ""); });
                        return;
                    }
            });
            break;
        }
        case Kind::Menu:
            item.Menu = new QMenu(parent);
            break;
        case Kind::Item:
            item.Action = new QAction(parent);
            QObject::connect(item.Action, &QAction::triggered, item.Action, [this, widget] {
                Input(widget, [](VelDialog* w) { return VelUserInput::ActivateMenuItem(w, ""); });
            });
            break;
        }
        if (item.Outer)
            item.Outer->setObjectName(ToQt(widget->GetName().Str()));
    }

    double SliderValueAt(const Item& item, int position) const {
        const auto* control = static_cast<const VelRmaScalarControl*>(item.Widget);
        double min = 0, max = 1, step = 0;
        control->GetMinMaxStep(min, max, step);
        if (!(max > min))
            return min;
        return min + (max - min) * position / item.SliderSteps;
    }

    void WireSlider(Item& item) {
        const VelDialog* widget = item.Widget;
        VelQtGradientSlider* slider = item.Slider;
        Item* at = &item;
        QObject::connect(slider, &QSlider::valueChanged, slider, [this, at, widget](int position) {
            at->Drag.push_back(SliderValueAt(*at, position));
            if (at->Slider->isSliderDown()) {
                // The text follows the handle; the toolkit hears of the drag on release.
                at->ValueText->setText(DisplayedAt(at->Widget, at->Drag.back()));
                return;
            }
            DeliverDrag(widget);
        });
        QObject::connect(slider, &QSlider::sliderReleased, slider,
                         [this, widget] { DeliverDrag(widget); });
    }

    void DeliverDrag(const VelDialog* widget) {
        Item* item = Find(widget);
        if (!item || item->Drag.empty())
            return;
        std::vector<double> positions;
        positions.swap(item->Drag);
        Input(widget,
              [&positions](VelDialog* w) { return VelUserInput::DragSlider(w, "", positions); });
    }

    void WireWheel(Item& item) {
        const VelDialog* widget = item.Widget;
        Item* at = &item;
        auto valueAfter = [at](int steps) {
            const auto* control = static_cast<const VelRmaScalarControl*>(at->Widget);
            double min = 0, max = 0, step = 1;
            control->GetMinMaxStep(min, max, step);
            return control->GetNumberField().Clamp(at->WheelStart + steps * step);
        };
        at->Wheel->OnTurn = [at, valueAfter](int steps) {
            const auto* control = static_cast<const VelRmaScalarControl*>(at->Widget);
            if (at->Drag.empty())
                at->WheelStart = control->GetValue();
            at->Drag.push_back(valueAfter(steps));
            // What the text will say once the turn is delivered on release.
            at->ValueText->setText(DisplayedAt(control, at->Drag.back()));
        };
        at->Wheel->OnRelease = [this, widget] { DeliverDrag(widget); };
        at->Wheel->OnNotch = [this, at, widget, valueAfter](int steps) {
            at->WheelStart = static_cast<const VelRmaScalarControl*>(at->Widget)->GetValue();
            at->Drag = {valueAfter(steps)};
            DeliverDrag(widget);
        };
    }

    // The text a scalar control shows for `value` (in its value unit).
    static QString DisplayedAt(const VelDialog* widget, double value) {
        const auto* control = static_cast<const VelRmaScalarControl*>(widget);
        const std::string text = VelDlgNumberField::FormatNumber(
            control->GetFormat(), value * VelDlgUnitFactor(control->GetUnit()));
        return ToQt(text) + UnitSuffix(control);
    }

    static QString UnitSuffix(const VelDialog* widget) {
        const char* symbol =
            VelDlgUnitSymbol(static_cast<const VelRmaScalarControl*>(widget)->GetUnit());
        return symbol && *symbol ? QStringLiteral(" ") + QString::fromUtf8(symbol) : QString();
    }

    void WireColor(Item& item) {
        const VelDialog* widget = item.Widget;
        Item* at = &item;
        auto withBrightness = [at](int position) {
            const VelRmaColor& held = static_cast<const VelRmaColorSlider*>(at->Widget)->GetColor();
            QColor color = ToColor(held.Red, held.Green, held.Blue).toHsv();
            float hue = color.hsvHueF(), saturation = color.hsvSaturationF();
            if (hue < 0)
                hue = 0;
            color.setHsvF(hue, saturation, position / 1000.0f);
            return VelRmaColor{static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                               static_cast<float>(color.blueF())};
        };
        QObject::connect(at->Brightness, &QSlider::valueChanged, at->Brightness,
                         [this, at, widget, withBrightness](int position) {
                             at->ColorDrag.push_back(withBrightness(position));
                             if (!at->Brightness->isSliderDown())
                                 DeliverColors(widget);
                         });
        QObject::connect(at->Brightness, &QSlider::sliderReleased, at->Brightness,
                         [this, widget] { DeliverColors(widget); });
        QObject::connect(at->Swatch, &QAbstractButton::clicked, at->Swatch, [this, at, widget] {
            const VelRmaColor& held = static_cast<const VelRmaColorSlider*>(widget)->GetColor();
            auto* picker =
                new QColorDialog(ToColor(held.Red, held.Green, held.Blue), at->Outer->window());
            picker->setAttribute(Qt::WA_DeleteOnClose);
            picker->setWindowTitle(QObject::tr("Choose a colour"));
            QPointer<QColorDialog> guard(picker);
            QObject::connect(picker, &QColorDialog::currentColorChanged, picker,
                             [this, widget](const QColor& color) {
                                 if (Item* item = Find(widget))
                                     item->ColorDrag.push_back({static_cast<float>(color.redF()),
                                                                static_cast<float>(color.greenF()),
                                                                static_cast<float>(color.blueF())});
                             });
            QObject::connect(picker, &QColorDialog::colorSelected, picker,
                             [this, widget](const QColor& color) {
                                 if (Item* item = Find(widget)) {
                                     item->ColorDrag.push_back({static_cast<float>(color.redF()),
                                                                static_cast<float>(color.greenF()),
                                                                static_cast<float>(color.blueF())});
                                     DeliverColors(widget);
                                 }
                             });
            QObject::connect(picker, &QColorDialog::rejected, picker, [this, widget] {
                if (Item* item = Find(widget))
                    item->ColorDrag.clear();
            });
            picker->open();
        });
    }

    void DeliverColors(const VelDialog* widget) {
        Item* item = Find(widget);
        if (!item || item->ColorDrag.empty())
            return;
        std::vector<VelRmaColor> colors;
        colors.swap(item->ColorDrag);
        Input(widget, [&colors](VelDialog* w) { return VelUserInput::PickColor(w, "", colors); });
    }

    void WireImage(Item& item) {
        const VelDialog* widget = item.Widget;
        QLineEdit* line = item.Line;
        QObject::connect(line, &QLineEdit::editingFinished, line, [this, widget, line] {
            const std::string typed = line->text().toStdString();
            if (typed ==
                static_cast<const VelRmaImageSelector*>(widget)->GetImageName().ConvertToUTF8())
                return;
            Input(widget,
                  [&typed](VelDialog* w) { return VelUserInput::ChooseImage(w, "", typed); });
        });
        QToolButton* browse = item.Browse;
        QObject::connect(browse, &QToolButton::clicked, browse, [this, widget, browse] {
            const QString folder = ImageFolder.isEmpty() ? QDir::currentPath() : ImageFolder;
            const QString chosen = QFileDialog::getOpenFileName(
                browse->window(), QObject::tr("Choose an image"), folder,
                QObject::tr("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.exr *.hdr);;"
                            "All files (*)"));
            if (chosen.isEmpty() || !Find(widget))
                return;
            // A file inside the image folder keeps a name relative to it.
            QString name = QDir(folder).relativeFilePath(chosen);
            if (name.startsWith(QStringLiteral("..")))
                name = chosen;
            const std::string picked = name.toStdString();
            Input(widget,
                  [&picked](VelDialog* w) { return VelUserInput::ChooseImage(w, "", picked); });
        });
    }

    // ---- showing the toolkit's state --------------------------------------------------------

    // A number field's tooltip adds its range and step, in the unit it shows, to the short help
    // (its own, else the one of the frame it sits in, which its tooltip would hide).
    static QString ToolTip(const Item& item, const QString& help) {
        const VelDlgNumberField* field = nullptr;
        VelDlgUnit unit = VelDlgUnit_None;
        if (item.What == Kind::Spinner) {
            const auto* spinner = static_cast<const VelDlgSpinner*>(item.Widget);
            field = &spinner->GetNumberField();
            unit = spinner->GetUnit();
        } else if (item.What == Kind::Slider || item.What == Kind::Wheel) {
            const auto* control = static_cast<const VelRmaScalarControl*>(item.Widget);
            field = &control->GetNumberField();
            unit = control->GetUnit();
        }
        if (!field)
            return help;
        QString text = help;
        for (const VelDialog* at = item.Widget->GetParent(); text.isEmpty() && at;
             at = at->GetParent())
            if (!at->GetShortHelp().IsNull())
                text = ToQt(at->GetShortHelp());
        auto shown = [&](double value) {
            VelDlgNumberField copy = *field;
            copy.Value = value;
            return ToQt(copy.GetDisplayedText(unit));
        };
        const QString range = QObject::tr("From %1 to %2, step %3")
                                  .arg(shown(std::min(field->Min, field->Max)),
                                       shown(std::max(field->Min, field->Max)), shown(field->Step));
        return text.isEmpty() ? range : text + QLatin1Char('\n') + range;
    }

    void SyncCommon(Item& item) {
        const VelDialog* widget = item.Widget;
        const bool enabled = widget->GetSensitivity() != VelDlgInsensitive;
        const bool visible = widget->GetVisibility() != VelDlgHidden;
        const QString help =
            widget->GetShortHelp().IsNull() ? QString() : ToQt(widget->GetShortHelp());
        if (item.Action) {
            item.Action->setEnabled(enabled);
            item.Action->setVisible(visible);
            item.Action->setText(ToQt(widget->GetTitle()));
            item.Action->setToolTip(help);
            return;
        }
        if (!item.Outer)
            return;
        const QString tip = ToolTip(item, help);
        if (item.Outer->toolTip() != tip)
            item.Outer->setToolTip(tip);
        if (item.Outer->isEnabled() != enabled ||
            item.Outer->testAttribute(Qt::WA_Disabled) == enabled)
            item.Outer->setEnabled(enabled);
        const bool window = item.What == Kind::Window || item.What == Kind::Dialog;
        if (window) {
            const QString caption = widget->GetTitle().IsNull() ? ToQt(widget->GetName().Str())
                                                                : ToQt(widget->GetTitle());
            if (item.Outer->windowTitle() != caption)
                item.Outer->setWindowTitle(caption);
            if (visible && !item.Outer->isVisible()) {
                item.Outer->show();
                if (!item.Sized) {
                    item.Sized = true;
                    // The panel is still being reported: size the window once it is complete.
                    QPointer<QWidget> window(item.Outer);
                    QTimer::singleShot(0, item.Outer, [window] {
                        if (window)
                            window->adjustSize();
                    });
                }
            } else if (!visible && item.Outer->isVisible()) {
                item.Outer->hide();
            }
        } else if (item.Outer->isHidden() == visible) {
            item.Outer->setVisible(visible);
        }
    }

    void Sync(Item& item) {
        SyncCommon(item);
        const VelDialog* widget = item.Widget;
        switch (item.What) {
        case Kind::Window:
        case Kind::Frame:
        case Kind::Menu:
        case Kind::Item:
            break;
        case Kind::Dialog:
            item.Buttons->button(QDialogButtonBox::Ok)
                ->setEnabled(static_cast<const VelDlgDialog*>(widget)->GetOKSensitivity() !=
                             VelDlgInsensitive);
            break;
        case Kind::Label: {
            const QString text = ToQt(widget->GetTitle());
            if (item.Label->text() != text)
                item.Label->setText(text);
            break;
        }
        case Kind::Check: {
            const QSignalBlocker block(item.Check);
            item.Check->setText(ToQt(widget->GetTitle()));
            item.Check->setChecked(static_cast<const VelDlgCheckButton*>(widget)->GetState() ==
                                   VelDlgChecked);
            break;
        }
        case Kind::Combo: {
            const auto* combo = static_cast<const VelDlgCombo*>(widget);
            const QSignalBlocker block(item.Combo);
            const auto& lines = combo->GetLines();
            for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
                const QString text = ToQt(lines[static_cast<std::size_t>(i)].Text);
                if (i < item.Combo->count()) {
                    if (item.Combo->itemText(i) != text)
                        item.Combo->setItemText(i, text);
                } else {
                    item.Combo->addItem(text);
                }
            }
            while (item.Combo->count() > static_cast<int>(lines.size()))
                item.Combo->removeItem(item.Combo->count() - 1);
            item.Combo->setCurrentIndex(combo->GetSelect());
            break;
        }
        case Kind::Spinner: {
            const auto* spinner = static_cast<const VelDlgSpinner*>(widget);
            double min = 0, max = 0, step = 0;
            spinner->GetMinMaxStep(min, max, step);
            const double value = spinner->GetValue();
            item.Spin->SetShown(ToQt(spinner->GetDisplayedText()),
                                value<std::max(min, max), value> std::min(min, max),
                                spinner->GetVisibleTextWidth());
            break;
        }
        case Kind::Editor: {
            const QString text = ToQt(static_cast<const VelDlgEditor*>(widget)->GetText());
            if (item.Line->text() != text)
                item.Line->setText(text);
            const int width = static_cast<const VelDlgEditor*>(widget)->GetVisibleTextWidth();
            if (width > 0)
                item.Line->setMinimumWidth(item.Line->fontMetrics().averageCharWidth() * width +
                                           12);
            break;
        }
        case Kind::Slider:
        case Kind::Wheel: {
            const auto* control = static_cast<const VelRmaScalarControl*>(widget);
            const QString text = ToQt(control->GetDisplayedText());
            if (item.ValueText->text() != text)
                item.ValueText->setText(text);
            const QFontMetrics metrics(item.ValueText->font());
            item.ValueText->setMinimumWidth(metrics.horizontalAdvance(
                QString(std::max(control->GetVisibleTextWidth(), 4) + 3, QLatin1Char('0'))));
            if (item.Slider) {
                double min = 0, max = 1, step = 0;
                control->GetMinMaxStep(min, max, step);
                const QSignalBlocker block(item.Slider);
                item.SliderSteps = SliderPositions(min, max, step);
                item.Slider->setRange(0, item.SliderSteps);
                item.Slider->setPageStep(std::max(1, item.SliderSteps / 10));
                const double fraction = max > min ? (control->GetValue() - min) / (max - min) : 0.0;
                item.Slider->setValue(static_cast<int>(
                    std::round(std::min(std::max(fraction, 0.0), 1.0) * item.SliderSteps)));
                const auto* bar = static_cast<const VelRmaScalarSlider*>(widget);
                if (bar->HasBackgroundGradient()) {
                    const auto& g = bar->GetGradientValues();
                    item.Slider->SetGradient(ToColor(g[0], g[1], g[2]), ToColor(g[3], g[4], g[5]));
                }
            }
            break;
        }
        case Kind::Color: {
            const VelRmaColor& color = static_cast<const VelRmaColorSlider*>(widget)->GetColor();
            const QColor shown = ToColor(color.Red, color.Green, color.Blue);
            item.Swatch->SetColor(shown);
            {
                const QSignalBlocker block(item.Brightness);
                item.Brightness->setValue(qRound(shown.toHsv().valueF() * 1000));
            }
            QColor full = shown.toHsv();
            full.setHsvF(std::max(0.0f, full.hsvHueF()), full.hsvSaturationF(), 1.0f);
            item.Brightness->SetGradient(Qt::black, full);
            item.ValueText->setText(QStringLiteral("%1  %2  %3")
                                        .arg(static_cast<double>(color.Red), 0, 'f', 2)
                                        .arg(static_cast<double>(color.Green), 0, 'f', 2)
                                        .arg(static_cast<double>(color.Blue), 0, 'f', 2));
            break;
        }
        case Kind::Image: {
            const QString name =
                ToQt(static_cast<const VelRmaImageSelector*>(widget)->GetImageName());
            if (item.Line->text() != name)
                item.Line->setText(name);
            const int width =
                static_cast<const VelRmaImageSelector*>(widget)->GetVisibleTextWidth();
            if (width > 0)
                item.Line->setMinimumWidth(item.Line->fontMetrics().averageCharWidth() * width +
                                           12);
            if (name != item.ThumbnailName) {
                item.ThumbnailName = name;
                const QString file =
                    QDir(ImageFolder.isEmpty() ? QDir::currentPath() : ImageFolder).filePath(name);
                QPixmap picture;
                if (!name.isEmpty() && QFileInfo(file).isFile() && picture.load(file)) {
                    item.Thumbnail->setPixmap(
                        picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                    item.Thumbnail->show();
                } else {
                    item.Thumbnail->clear();
                    item.Thumbnail->hide();
                }
            }
            break;
        }
        case Kind::Push: {
            const QIcon icon = ButtonIcon(widget);
            QString title = ToQt(widget->GetTitle());
            item.Button->setIcon(icon);
            if (icon.isNull() && title.isEmpty())
                title = QStringLiteral("…");
            item.Button->setToolButtonStyle(title.isEmpty() ? Qt::ToolButtonIconOnly
                                                            : Qt::ToolButtonTextBesideIcon);
            item.Button->setText(title);
            break;
        }
        case Kind::List: {
            const auto* selector = static_cast<const VelDlgSelectorList*>(widget);
            const QSignalBlocker block(item.List);
            const auto& lines = selector->GetLines();
            for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
                const QString text = ToQt(lines[static_cast<std::size_t>(i)].Text);
                if (i < item.List->count()) {
                    if (item.List->item(i)->text() != text)
                        item.List->item(i)->setText(text);
                } else {
                    item.List->addItem(text);
                }
            }
            while (item.List->count() > static_cast<int>(lines.size()))
                delete item.List->takeItem(item.List->count() - 1);
            const std::vector<int>& selected = selector->GetSelectedLines();
            for (int i = 0; i < item.List->count(); ++i) {
                const bool on = std::binary_search(selected.begin(), selected.end(), i);
                if (item.List->item(i)->isSelected() != on)
                    item.List->item(i)->setSelected(on);
            }
            if (!selected.empty())
                item.List->setCurrentRow(selected.front(), QItemSelectionModel::NoUpdate);
            const int width = selector->GetVisibleTextWidth();
            if (width > 0)
                item.List->setMinimumWidth(item.List->fontMetrics().averageCharWidth() * width +
                                           24);
            break;
        }
        }
    }

    void Destroyed(const VelDialog* widget) {
        auto found = Items.find(widget);
        if (found == Items.end())
            return;
        std::unique_ptr<Item> item = std::move(found->second);
        Items.erase(found);
        const bool window = item->What == Kind::Window || item->What == Kind::Dialog;
        if (window)
            TopLevels.erase(std::remove(TopLevels.begin(), TopLevels.end(), item.get()),
                            TopLevels.end());
        QObject* qt = item->Action ? static_cast<QObject*>(item->Action)
                      : item->Menu ? static_cast<QObject*>(item->Menu)
                                   : static_cast<QObject*>(item->Outer);
        if (item->Outer) {
            if (Item* parent = widget->GetParent() ? Find(widget->GetParent()) : nullptr)
                if (parent->Grid && item->Placed)
                    parent->Grid->removeWidget(item->Outer);
            item->Outer->hide();
        }
        if (qt) {
            if (InputDepth > 0)
                Graveyard.emplace_back(qt);
            else
                delete qt;
        }
        if (window)
            emit Q->WindowsChanged();
    }
};

VelQtView::VelQtView(const QString& resourceFolder) : D(new Impl) {
    D->Q = this;
    D->ResourceFolder = resourceFolder;
    if (D->ResourceFolder.isEmpty()) {
        // An installed program finds the drawings beside it; one run from its build tree reads
        // them in the sources.
        const QString installed = QDir(QCoreApplication::applicationDirPath())
                                      .filePath(QStringLiteral("../share/velrma/qt"));
        D->ResourceFolder =
            QFileInfo(installed + QStringLiteral("/VelDialog.resources.toml")).isFile()
                ? QDir::cleanPath(installed)
                : QString::fromUtf8(VEL_QT_RESOURCES);
    }
    VelDialogEvents::AddObserver(this);
}

VelQtView::~VelQtView() {
    VelDialogEvents::RemoveObserver(this);
    D->DeleteGraves();
    std::vector<QPointer<QWidget>> windows;
    for (Impl::Item* item : D->TopLevels)
        windows.emplace_back(item->Outer);
    D->Items.clear();
    D->TopLevels.clear();
    for (QPointer<QWidget>& window : windows)
        delete window.data();
}

void VelQtView::OnWidget(const VelDialogEvent& event) {
    switch (event.Kind) {
    case VelDialogEvent::Created:
        D->Created(event.Widget);
        break;
    case VelDialogEvent::Changed:
        if (Impl::Item* item = D->Find(event.Widget)) {
            if (event.Property == "grid")
                D->Place(*item);
            else
                D->Sync(*item);
        }
        break;
    case VelDialogEvent::Destroyed:
        D->Destroyed(event.Widget);
        break;
    }
}

QWidget* VelQtView::WidgetFor(const VelDialog* widget) const {
    Impl::Item* item = D->Find(widget);
    return item ? item->Outer : nullptr;
}

QAction* VelQtView::ActionFor(const VelDialog* item) const {
    Impl::Item* found = D->Find(item);
    return found ? found->Action : nullptr;
}

const VelDialog* VelQtView::ToolkitWidgetOf(const QWidget* qt) const {
    for (const auto& entry : D->Items)
        if (entry.second->Outer == qt)
            return entry.first;
    return nullptr;
}

std::vector<QWidget*> VelQtView::Windows() const {
    std::vector<QWidget*> windows;
    for (Impl::Item* item : D->TopLevels)
        windows.push_back(item->Outer);
    return windows;
}

int VelQtView::PresentedCount() const {
    return static_cast<int>(D->Items.size());
}

void VelQtView::SetImageFolder(const QString& folder) {
    D->ImageFolder = folder;
}

QString VelQtView::GetImageFolder() const {
    return D->ImageFolder;
}

QString VelQtView::GetResourceFolder() const {
    return D->ResourceFolder;
}

void VelQtView::SetLabelActions(LabelActions actions) {
    D->LabelActions = std::move(actions);
}
