// VelQtPanelSections: how the view presents the rows of one panel (a container whose rows a host
// describes): under collapsible section headers by their group, in the order each group first
// appears, rows marked advanced in a last "Advanced" section collapsed by default, and a filter
// that shows only the rows whose label, name or description holds its text (with their section
// headers). The toolkit's widget tree is not touched: the view places each toolkit row at the
// grid row said here and hides the rows said concealed; a concealed row not made yet is not made.
//
// Which sections are collapsed is remembered per panel kind (a shader type) by a
// VelQtSectionMemory, in memory and, when given one, in a settings file.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class VelDialog;
class QToolButton;
class QWidget;

/// One toolkit row of a panel as its host describes it.
struct VelQtPanelRow {
    /// The toolkit grid row.
    int Row = -1;
    /// The section it goes under; empty: none (such rows come first, without a header).
    QString Group;
    /// Shown in the "Advanced" section.
    bool Advanced = false;
    /// What the filter matches.
    QString Name, Label, Description;
    /// What feeds a connected row (the shader, shown beside the row's last widget), with the
    /// tooltip of both; empty: not connected.
    QString Feeding, FeedingTip;
    /// The row's label (a toolkit label), the text it shows instead of the toolkit's (empty:
    /// the toolkit's), and whether the row's value differs from its default (the label is then
    /// marked), said in `ChangedTip`.
    const VelDialog* LabelWidget = nullptr;
    QString ShownLabel;
    bool Changed = false;
    QString ChangedTip;
};

/// A panel's rows as its host describes them.
struct VelQtPanelLayout {
    /// What section states are remembered under (the shader type).
    QString Kind;
    std::vector<VelQtPanelRow> Rows;
    /// Set by the view when it asks again for one toolkit row only (-1: all): a host may then
    /// describe that row alone.
    int OnlyRow = -1;
};

/// Which sections are collapsed, by panel kind and section title.
class VelQtSectionMemory {
public:
    /// Also kept in the INI file `file` (read now, written at each change); empty: in memory only.
    void SetFile(const QString& file);
    /// Whether the section is collapsed; `fallback` when nothing is remembered for it.
    bool Collapsed(const QString& kind, const QString& title, bool fallback) const;
    void Remember(const QString& kind, const QString& title, bool collapsed);

private:
    QString File;
    QHash<QString, bool> States;
};

class VelQtPanelSections {
public:
    /// The sections of a container of `rowCount` toolkit rows (rows the layout does not name
    /// have no group).
    VelQtPanelSections(const VelQtPanelLayout& layout, int rowCount, VelQtSectionMemory& memory);
    ~VelQtPanelSections();
    VelQtPanelSections(const VelQtPanelSections&) = delete;
    VelQtPanelSections& operator=(const VelQtPanelSections&) = delete;

    /// The Qt grid row toolkit row `row` is placed at (rows past those known go after the last).
    int GridRow(int row) const;
    /// The toolkit row shown at place `index` (0-based, top to bottom).
    int RowAt(int index) const;
    /// The place toolkit row `row` is shown at (RowAt's inverse).
    int IndexOf(int row) const;
    /// Whether any row is shown elsewhere than the toolkit's order puts it.
    bool Reordered() const;
    /// Whether toolkit row `row` is hidden (a collapsed section, or not matched by the filter).
    bool Concealed(int row) const;

    /// Makes the section headers in `grid` (children of its widget); `toggled` is called after a
    /// person opened or closed one.
    void MakeHeaders(QGridLayout* grid, std::function<void()> toggled);
    /// Sets the filter text (empty: no filter); answers how many rows it matches.
    int SetFilter(const QString& text);
    /// Opens or closes the section titled `title`, remembered for the panel's kind; false when
    /// there is no such section.
    bool SetCollapsed(const QString& title, bool collapsed);
    /// The section titles, in the order shown.
    std::vector<QString> Titles() const;
    /// Whether any row has a group or is advanced (then headers are shown).
    bool HasHeaders() const;
    /// What the host said of toolkit row `row`, or null.
    const VelQtPanelRow* RowInfo(int row) const;
    /// Takes what the host says of the rows now (marks, labels, what feeds them); their sections
    /// and order stay.
    void Update(const VelQtPanelLayout& layout);

private:
    struct Section {
        QString Title;
        bool Advanced = false;
        bool Collapsed = false;
        bool Headed = false;
        int HeaderRow = -1;
        std::vector<int> Rows;
        QPointer<QToolButton> Header;
    };
    void ShowHeaders();
    bool Matches(int row) const;

    QString Kind;
    VelQtSectionMemory& Memory;
    std::vector<Section> Sections;
    std::vector<VelQtPanelRow> Described;
    // By toolkit row: its section, its grid row; by place: the toolkit row.
    std::vector<int> SectionOf, Grid, Order;
    int GridEnd = 0;
    QString Filter;
};
