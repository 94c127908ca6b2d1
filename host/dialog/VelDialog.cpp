/*
 * Keeps the widget tree and each widget's state, and tells VelDialogEvents about creation, change
 * and destruction. The constructor links a widget under its parent and reports it; the destructor
 * takes the subtree down before the widget leaves its parent. Setters store first and report
 * second, so an observer called from the report reads the new value. Icon sets live in one
 * process-wide store that widgets point into, and DescribeProperties turns the same state into
 * named values for the dumps.
 */
#include "host/dialog/VelDialog.h"

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDlgProperties.h"

#include <unordered_set>

VEL_DLG_DEFINE_CLASS(VelDialog, VelCommand, VEL_DLG_FRAMEWORK)

VelDialog::VelDialog(VelDialog* parent, const VelString& name, std::uint64_t style)
    : VelCommand(parent), Name(name), Style(style), Parent(parent) {
    SetToolkitClass(MetaObject());
    if (Parent)
        Siblings::PushBack(Parent->FirstChild, Parent->LastChild, this);
    VelDialogEvents::ReportCreated(this);
}

VelDialog::~VelDialog() {
    // Must be set before the children go: their Destroyed events read it from the parent,
    // QueueDestruction refuses a widget that has it, and SetReportedClassFromIsA stops asking
    // IsA().
    Destroying = true;
    // Each child unlinks itself in its own destructor, which moves LastChild back and ends the
    // loop.
    while (LastChild)
        delete LastChild;
    // Reported while still linked, so GetPath() called by an observer still counts this widget
    // among its siblings.
    VelDialogEvents::ReportDestroyed(this);
    if (!Parent)
        return;
    Siblings::Unlink(Parent->FirstChild, Parent->LastChild, this);
    // Only the VelDialog part of the child is left here. If the parent is itself in ~VelDialog,
    // the call reaches the empty base version, not an override.
    Parent->ChildRemoved(this);
}

std::vector<VelDialog*> VelDialog::GetChildren() const {
    std::vector<VelDialog*> children;
    for (VelDialog* child = FirstChild; child; child = child->NextSibling)
        children.push_back(child);
    return children;
}

void VelDialog::SetToolkitClass(VelMetaClass* meta) {
    ToolkitClass = meta;
    // A widget destroyed before IsA() was ever asked is still reported under this name.
    ReportedClass = meta->GetName();
}

void VelDialog::SetReportedClassFromIsA() {
    if (!Destroying)
        ReportedClass = IsA();
}

// With observers present, waiting creations are delivered before the change. A setter called in a
// constructor therefore sends Created early, with the class IsA() gives at that point.
void VelDialog::ReportChange(const char* property) {
    VelDialogEvents::ReportChanged(this, property);
}

void VelDialog::ChildRemoved(VelDialog*) {}

std::string VelDialog::PathSegment() const {
    std::string segment = Name.Str();
    if (!Parent)
        return segment;
    int rank = 0;
    int sharing = 0;
    // The walk goes on past this widget because a later namesake also forces a rank. For siblings
    // frame, list, frame the segments are frame[1], list and frame[2], so a segment can change
    // when a sibling comes or goes.
    for (const VelDialog* sibling = Parent->FirstChild; sibling; sibling = sibling->NextSibling) {
        if (sibling->Name != Name)
            continue;
        ++sharing;
        if (sibling == this)
            rank = sharing;
    }
    if (sharing > 1)
        segment += "[" + std::to_string(rank) + "]";
    return segment;
}

std::string VelDialog::GetPath() const {
    std::string path = PathSegment();
    for (const VelDialog* above = Parent; above; above = above->Parent)
        path = above->PathSegment() + "/" + path;
    return path;
}

// Like the other setters, reports even when the new value equals the old one.
void VelDialog::SetTitle(const VelUnicodeString& title) {
    Title = title;
    ReportChange("title");
}

void VelDialog::SetShortHelp(const VelUnicodeString& help) {
    ShortHelp = help;
    ReportChange("shortHelp");
}

namespace {

// Nullness is compared on its own, so a null name never matches an empty one, whatever == says of
// the two.
bool SameText(const VelString& left, const VelString& right) {
    return left.IsNull() == right.IsNull() && left == right;
}

// Takes loose names so that InternIcons can test the latest set without building a
// VelDlgIconNames.
bool HoldsIcons(const VelDlgIconNames& icons, const VelString& normal, const VelString& pressed,
                const VelString& selected, const VelString& insensitive, int mode) {
    return icons.Mode == mode && SameText(icons.Normal, normal) &&
           SameText(icons.Pressed, pressed) && SameText(icons.Selected, selected) &&
           SameText(icons.Insensitive, insensitive);
}

struct SameIcons {
    bool operator()(const VelDlgIconNames& left, const VelDlgIconNames& right) const {
        return HoldsIcons(left, right.Normal, right.Pressed, right.Selected, right.Insensitive,
                          right.Mode);
    }
};

// Must agree with SameIcons: equal sets need equal hashes, so both use the mode, the four names
// and their nullness, and both leave IsSet out. From a hash of 2, a null name gives 2 * 31 + its
// text hash + 1.
struct HashIcons {
    std::size_t operator()(const VelDlgIconNames& icons) const {
        std::size_t hash = std::hash<int>()(icons.Mode);
        for (const VelString* name :
             {&icons.Normal, &icons.Pressed, &icons.Selected, &icons.Insensitive})
            hash = hash * 31 + std::hash<std::string>()(name->Str()) + name->IsNull();
        return hash;
    }
};

// The distinct icon sets given so far (a node-based set: entries never move). Never destroyed,
// so that widgets left for the static destructors still point at valid names. The latest set is
// compared first, without a copy: a panel gives every row the same icons.
const VelDlgIconNames* InternIcons(const VelString& normal, const VelString& pressed,
                                   const VelString& selected, const VelString& insensitive,
                                   int mode) {
    static auto* known = new std::unordered_set<VelDlgIconNames, HashIcons, SameIcons>;
    static const VelDlgIconNames* latest = nullptr;
    if (latest && HoldsIcons(*latest, normal, pressed, selected, insensitive, mode))
        return latest;
    // When an equal set is already stored, insert adds nothing and `first` points at the stored
    // one. The leading true is IsSet, which IconsValue needs to write a record.
    return latest = &*known->insert({true, normal, pressed, selected, insensitive, mode}).first;
}

} // namespace

void VelDialog::SetIconName(const VelString& normal, const VelString& pressed,
                            const VelString& selected, const VelString& insensitive, int mode) {
    Icons = InternIcons(normal, pressed, selected, insensitive, mode);
    ReportChange("icons");
}

void VelDialog::SetSensitivity(unsigned long state) {
    Sensitivity = state;
    ReportChange("sensitivity");
}

void VelDialog::SetVisibility(unsigned long state) {
    Visibility = state;
    ReportChange("visibility");
}

void VelDialog::SetGridConstraints(int row, int column, int rowSpan, int columnSpan,
                                   unsigned int justification) {
    Grid = {true, row, column, rowSpan, columnSpan, justification};
    ReportChange("grid");
}

const VelDlgIconNames& VelDialog::GetIconNames() const {
    // Static, so the returned reference outlives the call; its IsSet stays false.
    static const VelDlgIconNames none;
    return Icons ? *Icons : none;
}

VelString VelDialog::GetResourceFilename(int index) const {
    // Without this test a negative index would skip the loop and answer like index 0.
    if (index < 0)
        return VelString(static_cast<const char*>(nullptr));
    const VelMetaClass* meta = ToolkitClass;
    for (int step = 0; step < index && meta; ++step) {
        // VelDialog ends the chain although it has a base of its own. For a class directly under
        // VelDialog, index 1 gives VelDialog and index 2 stops here with null.
        if (meta == MetaObject())
            return VelString(static_cast<const char*>(nullptr));
        meta = meta->GetBase();
    }
    if (!meta)
        return VelString(static_cast<const char*>(nullptr));
    return VelString(meta->GetName());
}

void VelDialog::RequestDelayedDestruction() {
    // Deleting the widget directly before its turn is allowed: ReportDestroyed takes it out of the
    // queue, so it is not deleted twice.
    VelDialogEvents::QueueDestruction(this);
}

namespace {

VelDlgValue IconsValue(const VelDlgIconNames& icons) {
    if (!icons.IsSet)
        return VelDlgValue();
    return VelDlgValue::MakeRecord({{"normal", VelDlgValue::MakeText(icons.Normal)},
                                    {"pressed", VelDlgValue::MakeText(icons.Pressed)},
                                    {"selected", VelDlgValue::MakeText(icons.Selected)},
                                    {"insensitive", VelDlgValue::MakeText(icons.Insensitive)},
                                    {"mode", VelDlgValue::MakeInteger(icons.Mode)}});
}

// IsSet decides, not the numbers: row 0, column 0 with spans of 1 is also a valid placement.
VelDlgValue GridValue(const VelDlgGridConstraints& grid) {
    if (!grid.IsSet)
        return VelDlgValue();
    return VelDlgValue::MakeRecord({{"row", VelDlgValue::MakeInteger(grid.Row)},
                                    {"column", VelDlgValue::MakeInteger(grid.Column)},
                                    {"rowSpan", VelDlgValue::MakeInteger(grid.RowSpan)},
                                    {"columnSpan", VelDlgValue::MakeInteger(grid.ColumnSpan)},
                                    {"justification", VelDlgValue::MakeFlags(grid.Justification)}});
}

} // namespace

// The last argument of Add marks a value as default, which leaves it out of the text dump but not
// out of the JSON. An empty but non-null title therefore still counts as set.
void VelDialog::DescribeProperties(VelDlgProperties& properties) const {
    properties.Add("style", VelDlgValue::MakeFlags(Style), Style == 0);
    properties.Add("title", VelDlgValue::MakeText(Title), Title.IsNull());
    properties.Add("shortHelp", VelDlgValue::MakeText(ShortHelp), ShortHelp.IsNull());
    properties.Add("icons", IconsValue(GetIconNames()), !Icons);
    properties.Add("sensitivity", VelDlgValue::MakeInteger(static_cast<long long>(Sensitivity)),
                   Sensitivity == VelDlgSensitive);
    // Compared with shown, not with the starting value, so a window that starts hidden is listed
    // with visibility 4.
    properties.Add("visibility", VelDlgValue::MakeInteger(static_cast<long long>(Visibility)),
                   Visibility == VelDlgShown);
    properties.Add("grid", GridValue(Grid), !Grid.IsSet);
}
