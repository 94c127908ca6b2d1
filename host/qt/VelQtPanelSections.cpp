/*
 * Sorts the rows of a panel into sections and answers where each row goes and whether it is
 * hidden. The constructor settles the sections, the order and the grid rows, and nothing later
 * moves a row: a click, SetCollapsed or SetFilter changes only what Concealed answers and how the
 * headers look. The rows themselves are not touched here, so the caller has to ask Concealed again
 * after such a change. Collapsed states are read from and written to a VelQtSectionMemory that is
 * held by reference and must outlive the panel's sections.
 */
#include "host/qt/VelQtPanelSections.h"

#include <QGridLayout>
#include <QSettings>
#include <QToolButton>

#include <algorithm>

namespace {

// Panels of the same kind share the state of sections with the same title: kind "a" and title "B"
// give "a/B".
QString StateKey(const QString& kind, const QString& title) {
    return kind + QLatin1Char('/') + title;
}

} // namespace

// ---- VelQtSectionMemory ---------------------------------------------------------------------

void VelQtSectionMemory::SetFile(const QString& file) {
    File = file;
    // States already in memory stay when the file name is empty; from then on they are not
    // written.
    if (File.isEmpty())
        return;
    QSettings settings(File, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("collapsed"));
    // Undoes the encoding done by Remember: "a%2FB" becomes "a/B" again. A state read here
    // replaces one remembered under the same key, and the others stay.
    for (const QString& key : settings.childKeys())
        States.insert(QByteArray::fromPercentEncoding(key.toUtf8()), settings.value(key).toBool());
}

bool VelQtSectionMemory::Collapsed(const QString& kind, const QString& title, bool fallback) const {
    return States.value(StateKey(kind, title), fallback);
}

void VelQtSectionMemory::Remember(const QString& kind, const QString& title, bool collapsed) {
    const QString key = StateKey(kind, title);
    States.insert(key, collapsed);
    if (File.isEmpty())
        return;
    // The settings object lives for this call only, and its destructor writes the change to the
    // file.
    QSettings settings(File, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("collapsed"));
    // Titles may hold what a settings key cannot (a slash).
    settings.setValue(QString::fromLatin1(key.toUtf8().toPercentEncoding()), collapsed);
}

// ---- VelQtPanelSections ---------------------------------------------------------------------

VelQtPanelSections::VelQtPanelSections(const VelQtPanelLayout& layout, int rowCount,
                                       VelQtSectionMemory& memory)
    : Kind(layout.Kind), Memory(memory) {
    const auto count = static_cast<std::size_t>(std::max(rowCount, 0));
    // Each row gets an entry, also one the layout does not name, so that Described can be indexed
    // by toolkit row.
    Described.resize(count);
    for (std::size_t row = 0; row < count; ++row)
        Described[row].Row = static_cast<int>(row);
    // Rows outside the container are left out, and when a row is named twice the last one counts.
    for (const VelQtPanelRow& row : layout.Rows)
        if (row.Row >= 0 && static_cast<std::size_t>(row.Row) < count)
            Described[static_cast<std::size_t>(row.Row)] = row;
    // The rows without a group first, then each group where it first appears, then the
    // advanced rows.
    Sections.push_back(Section());
    // The index of the advanced section, or -1 until the first advanced row comes.
    int advanced = -1;
    SectionOf.assign(count, 0);
    for (std::size_t row = 0; row < count; ++row) {
        const VelQtPanelRow& described = Described[row];
        int at = 0;
        // Tested before the group: a row that is advanced and has a group goes under "Advanced".
        if (described.Advanced) {
            if (advanced < 0) {
                Section section;
                section.Title = QObject::tr("Advanced");
                section.Advanced = true;
                Sections.push_back(section);
                advanced = static_cast<int>(Sections.size()) - 1;
            }
            at = advanced;
        } else if (!described.Group.isEmpty()) {
            // The first section has an empty title and so cannot match here. A group that bears
            // the advanced section's title still gets a section of its own.
            auto found = std::find_if(Sections.begin(), Sections.end(), [&](const Section& s) {
                return !s.Advanced && s.Title == described.Group;
            });
            if (found == Sections.end()) {
                Section section;
                section.Title = described.Group;
                Sections.push_back(section);
                at = static_cast<int>(Sections.size()) - 1;
            } else {
                at = static_cast<int>(found - Sections.begin());
            }
        }
        SectionOf[row] = at;
        Sections[static_cast<std::size_t>(at)].Rows.push_back(static_cast<int>(row));
    }
    // The advanced section goes last, whenever its first row came.
    if (advanced >= 0 && advanced + 1 != static_cast<int>(Sections.size())) {
        // Moves one section to the end and shifts those after it up by one, so the indices in
        // SectionOf must follow. With the advanced section at 1 of 4, index 1 becomes 3, 2 becomes
        // 1 and 3 becomes 2.
        std::rotate(Sections.begin() + advanced, Sections.begin() + advanced + 1, Sections.end());
        for (int& at : SectionOf)
            at = at == advanced  ? static_cast<int>(Sections.size()) - 1
                 : at > advanced ? at - 1
                                 : at;
    }
    // Headers take grid rows too. If rows 1 and 3 of four are in group A and the others have none,
    // rows 0 and 2 get grid rows 0 and 1, the header 2, rows 1 and 3 get 3 and 4, and GridEnd is
    // 5.
    Grid.assign(count, 0);
    int grid = 0;
    for (Section& section : Sections) {
        section.Headed = !section.Title.isEmpty();
        if (section.Headed) {
            section.HeaderRow = grid++;
            // With nothing remembered, the advanced section starts closed and the others open.
            section.Collapsed = Memory.Collapsed(Kind, section.Title, section.Advanced);
        }
        for (int row : section.Rows) {
            Grid[static_cast<std::size_t>(row)] = grid++;
            Order.push_back(row);
        }
    }
    GridEnd = grid;
}

// The click handlers hold `this`, so they must be cut off here. The pointer is null for a header
// that Qt has already deleted.
VelQtPanelSections::~VelQtPanelSections() {
    // The headers go with the panel's Qt widget, which may outlive this for a moment.
    for (Section& section : Sections)
        if (section.Header)
            QObject::disconnect(section.Header, &QToolButton::clicked, nullptr, nullptr);
}

int VelQtPanelSections::GridRow(int row) const {
    if (row >= 0 && static_cast<std::size_t>(row) < Grid.size())
        return Grid[static_cast<std::size_t>(row)];
    // With 4 known rows and a GridEnd of 5, row 4 goes to 5 and row 6 to 7.
    return GridEnd + std::max(row, 0) - static_cast<int>(Grid.size());
}

int VelQtPanelSections::RowAt(int index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < Order.size())
        return Order[static_cast<std::size_t>(index)];
    // A place past the known rows stands for the row of the same number, as IndexOf answers too.
    return index;
}

int VelQtPanelSections::IndexOf(int row) const {
    // Order holds each known row exactly once, so the search finds it.
    if (row >= 0 && static_cast<std::size_t>(row) < Order.size())
        for (std::size_t index = 0; index < Order.size(); ++index)
            if (Order[index] == row)
                return static_cast<int>(index);
    return row;
}

bool VelQtPanelSections::Reordered() const {
    for (std::size_t index = 0; index < Order.size(); ++index)
        if (Order[index] != static_cast<int>(index))
            return true;
    return false;
}

// Does not check the range: `row` must be a known row. Concealed checks it first, and the other
// callers go through rows held here.
bool VelQtPanelSections::Matches(int row) const {
    if (Filter.isEmpty())
        return true;
    const VelQtPanelRow& described = Described[static_cast<std::size_t>(row)];
    return described.Label.contains(Filter, Qt::CaseInsensitive) ||
           described.Name.contains(Filter, Qt::CaseInsensitive) ||
           described.Description.contains(Filter, Qt::CaseInsensitive);
}

bool VelQtPanelSections::Concealed(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= SectionOf.size())
        return false;
    // The filter overrules the collapsed state: a matching row of a closed section is shown. A row
    // that is not known is not concealed.
    if (!Filter.isEmpty())
        return !Matches(row);
    return Sections[static_cast<std::size_t>(SectionOf[static_cast<std::size_t>(row)])].Collapsed;
}

// The pointer leads into Described, which is not resized after the constructor. It stays valid
// through Update, but what it points to may then change.
const VelQtPanelRow* VelQtPanelSections::RowInfo(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < Described.size()
               ? &Described[static_cast<std::size_t>(row)]
               : nullptr;
}

void VelQtPanelSections::Update(const VelQtPanelLayout& layout) {
    for (const VelQtPanelRow& row : layout.Rows)
        if (row.Row >= 0 && static_cast<std::size_t>(row.Row) < Described.size()) {
            VelQtPanelRow& kept = Described[static_cast<std::size_t>(row.Row)];
            // The grid rows were worked out from the first group and advanced flag, so these two
            // are kept even when the host now says otherwise.
            const QString group = kept.Group;
            const bool advanced = kept.Advanced;
            kept = row;
            kept.Group = group;
            kept.Advanced = advanced;
        }
}

bool VelQtPanelSections::HasHeaders() const {
    return std::any_of(Sections.begin(), Sections.end(),
                       [](const Section& section) { return section.Headed; });
}

std::vector<QString> VelQtPanelSections::Titles() const {
    std::vector<QString> titles;
    for (const Section& section : Sections)
        if (section.Headed)
            titles.push_back(section.Title);
    return titles;
}

void VelQtPanelSections::MakeHeaders(QGridLayout* grid, std::function<void()> toggled) {
    if (!grid || !grid->parentWidget())
        return;
    for (Section& section : Sections) {
        // A second call makes only the headers that are missing.
        if (!section.Headed || section.Header)
            continue;
        auto* header = new QToolButton(grid->parentWidget());
        header->setObjectName(QStringLiteral("section:") + section.Title);
        header->setText(section.Title);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setAutoRaise(true);
        header->setCheckable(true);
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString title = section.Title;
        // The section is looked up by title at the time of the click. The header is the context
        // object, so the connection ends with it.
        QObject::connect(header, &QToolButton::clicked, header, [this, title, toggled] {
            auto found = std::find_if(Sections.begin(), Sections.end(),
                                      [&](const Section& s) { return s.Title == title; });
            // While filtering, every section with a match is shown open.
            if (found == Sections.end() || !Filter.isEmpty()) {
                // The click has already flipped the checkable button, so its look is set back.
                ShowHeaders();
                return;
            }
            // Goes by the section's own state and not by the button's, and comes before `toggled`,
            // whose receiver will ask Concealed for the new state.
            SetCollapsed(title, !found->Collapsed);
            if (toggled)
                toggled();
        });
        grid->addWidget(header, section.HeaderRow, 0, 1, -1);
        section.Header = header;
    }
    ShowHeaders();
}

void VelQtPanelSections::ShowHeaders() {
    for (Section& section : Sections) {
        if (!section.Header)
            continue;
        // While filtering, a section is shown open with its matching rows, or not at all.
        const bool filtering = !Filter.isEmpty();
        const bool open = filtering || !section.Collapsed;
        const bool any = !filtering || std::any_of(section.Rows.begin(), section.Rows.end(),
                                                   [this](int row) { return Matches(row); });
        // Setting the check state from code does not emit clicked, so this does not run the click
        // handler again.
        section.Header->setChecked(open);
        section.Header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        section.Header->setToolTip(filtering ? QString()
                                   : open    ? QObject::tr("Click to close the section")
                                             : QObject::tr("Click to open the section"));
        section.Header->setVisible(any);
    }
}

int VelQtPanelSections::SetFilter(const QString& text) {
    // A filter of blanks counts as none, and then all rows match. Matching rows of closed sections
    // are counted too.
    Filter = text.trimmed();
    int matched = 0;
    for (std::size_t row = 0; row < Described.size(); ++row)
        if (Matches(static_cast<int>(row)))
            ++matched;
    ShowHeaders();
    return matched;
}

// Does not call `toggled`, which is for clicks: whoever calls this shows or hides the rows
// afterwards. The section without a title cannot be addressed.
bool VelQtPanelSections::SetCollapsed(const QString& title, bool collapsed) {
    for (Section& section : Sections)
        if (section.Headed && section.Title == title) {
            section.Collapsed = collapsed;
            Memory.Remember(Kind, title, collapsed);
            ShowHeaders();
            return true;
        }
    return false;
}
