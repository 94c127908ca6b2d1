// VelDialog: the base of every widget of the toolkit, itself a VelCommand. Widgets form a tree
// that owns them: a widget is made with `new` under its parent (null when memory is short) and
// destroyed with it, the last made first; a root is destroyed by its creator (delete, Release)
// or by RequestDelayedDestruction. A widget keeps every value it is given (style bits, grid
// flags, the last arguments of setters) as given. Sensitivity VelDlgSensitive (8) and
// VelDlgInsensitive (16), visibility VelDlgShown (2) and VelDlgHidden (4): a widget is usable
// when neither it nor an ancestor is insensitive or hidden. See docs/architecture.md.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelCommand.h"
#include "host/dialog/VelDlgClass.h"
#include "host/system/VelLinks.h"
#include "host/system/VelString.h"
#include "host/system/VelUnicodeString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VelDlgProperties;

constexpr unsigned long VelDlgSensitive = 8;
constexpr unsigned long VelDlgInsensitive = 16;
constexpr unsigned long VelDlgShown = 2;
constexpr unsigned long VelDlgHidden = 4;

/// A widget's place in its parent's grid (SetGridConstraints).
struct VelDlgGridConstraints {
    bool IsSet = false;
    int Row = 0;
    int Column = 0;
    int RowSpan = 1;
    int ColumnSpan = 1;
    unsigned int Justification = 0;
};

/// A widget's icons (SetIconName).
struct VelDlgIconNames {
    bool IsSet = false;
    VelString Normal;
    VelString Pressed;
    VelString Selected;
    VelString Insensitive;
    int Mode = 0;
};

class VEL_HOST_API VelDialog : public VelCommand {
public:
    /// A widget called `name` with the style bits `style`, the last child of `parent` (null: a
    /// root). It starts sensitive and shown (windows start hidden), untitled, without icons and
    /// outside any grid.
    VelDialog(VelDialog* parent, const VelString& name, std::uint64_t style);
    /// Destroys the children (last created first), reports the destruction, leaves the parent
    /// and the destruction queue.
    ~VelDialog() override;

    VEL_DLG_DECLARE_CLASS()

    const VelString& GetName() const { return Name; }
    std::uint64_t GetStyle() const { return Style; }
    /// The parent widget, or null for a root.
    VelDialog* GetParent() const { return Parent; }
    /// A copy of the list of children, in creation order. Walks that need no copy go from
    /// GetFirstChild() through GetNextSibling().
    std::vector<VelDialog*> GetChildren() const;
    /// The first and last children (null when there is none) and the siblings before and after
    /// this widget (null at either end): children are linked through their siblings, so a widget
    /// joins and leaves its parent in constant time whatever the number of its siblings.
    VelDialog* GetFirstChild() const { return FirstChild; }
    VelDialog* GetLastChild() const { return LastChild; }
    VelDialog* GetPreviousSibling() const { return PreviousSibling; }
    VelDialog* GetNextSibling() const { return NextSibling; }
    /// The names from the top of the tree down to this widget, separated by '/'; a name shared
    /// with a sibling gets its 1-based rank among the siblings of that name, as in "frame[2]"
    /// (see VelDialogPath).
    std::string GetPath() const;

    /// The title (a window's caption, a label's or button's text). Null until set.
    void SetTitle(const VelUnicodeString& title);
    const VelUnicodeString& GetTitle() const { return Title; }
    /// The tooltip text. Null until set.
    void SetShortHelp(const VelUnicodeString& help);
    const VelUnicodeString& GetShortHelp() const { return ShortHelp; }
    /// The icons shown normally, pressed, selected and insensitive, and a mode value, all kept
    /// as given (a null name stays null). Each distinct set is kept until the process ends.
    void SetIconName(const VelString& normal, const VelString& pressed, const VelString& selected,
                     const VelString& insensitive, int mode);
    const VelDlgIconNames& GetIconNames() const;

    /// 8 makes the widget sensitive, 16 insensitive. Children keep their own values, but an
    /// insensitive widget makes everything under it unusable. Not virtual: classes that pass the
    /// state to their own parts declare their own SetSensitivity.
    void SetSensitivity(unsigned long state);
    unsigned long GetSensitivity() const { return Sensitivity; }
    /// 2 shows the widget, 4 hides it and everything under it.
    void SetVisibility(unsigned long state);
    unsigned long GetVisibility() const { return Visibility; }
    /// Places the widget in its parent's grid; the values are kept as given.
    void SetGridConstraints(int row, int column, int rowSpan, int columnSpan,
                            unsigned int justification);
    const VelDlgGridConstraints& GetGridConstraints() const { return Grid; }

    /// The resource files in which the widget's resources are looked up, narrowest first:
    /// index 0 names the widget's toolkit class (for example "VelDlgDialog"), each further index
    /// the next toolkit base class, up to and including "VelDialog". An index below 0 or past
    /// "VelDialog" gives the null text. A derived class puts its own file first by answering index
    /// 0 itself and index - 1 from here for the rest.
    virtual VelString GetResourceFilename(int index) const;
    /// Queues the widget for destruction once the user action under way has returned (see
    /// VelDialogEvents); the widget stays valid, and usable, until then. A second request is
    /// ignored.
    virtual void RequestDelayedDestruction();

    /// The most derived toolkit class the widget was built as (a module's frame: VelDlgFrame).
    const VelMetaClass* GetToolkitClass() const { return ToolkitClass; }

    /// Adds the widget's state to `properties`, in the order the dumps show it. Derived classes
    /// call their base first.
    virtual void DescribeProperties(VelDlgProperties& properties) const;

protected:
    /// Called by every toolkit class's constructor with its own metaclass: the most derived
    /// toolkit class is the widget's toolkit class.
    void SetToolkitClass(VelMetaClass* meta);
    /// Reports a change of `property` to the observers.
    void ReportChange(const char* property);
    /// Called when a child leaves this widget (it is being destroyed).
    virtual void ChildRemoved(VelDialog* child);
    /// The visibility a new widget starts with: windows start hidden.
    void SetInitialVisibility(unsigned long state) { Visibility = state; }

private:
    friend class VelDialogEvents;

    std::string PathSegment() const;
    /// Takes the class name for observers from IsA(), unless the destruction has begun (then
    /// IsA() no longer answers the widget's own class).
    void SetReportedClassFromIsA();

    VelString Name;
    std::uint64_t Style;
    VelDialog* Parent;
    VelDialog* FirstChild = nullptr;
    VelDialog* LastChild = nullptr;
    VelDialog* PreviousSibling = nullptr;
    VelDialog* NextSibling = nullptr;
    using Siblings = VelLinks<VelDialog, &VelDialog::PreviousSibling, &VelDialog::NextSibling>;
    VelUnicodeString Title{static_cast<const char*>(nullptr)};
    VelUnicodeString ShortHelp{static_cast<const char*>(nullptr)};
    /// Null until SetIconName. Icon names are a small vocabulary that many widgets share (every
    /// row of a panel has the same button), so each distinct set of names is kept once for the
    /// process and widgets point at it.
    const VelDlgIconNames* Icons = nullptr;
    unsigned long Sensitivity = VelDlgSensitive;
    unsigned long Visibility = VelDlgShown;
    VelDlgGridConstraints Grid;
    VelMetaClass* ToolkitClass;
    /// The class name reported to observers: the toolkit class, then IsA() once known. Both are
    /// metaclass names, which live as long as the process.
    const char* ReportedClass = "";
    bool Destroying = false;
};
