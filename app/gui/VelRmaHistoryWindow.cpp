#include "app/gui/VelRmaHistoryWindow.h"

#include "app/session/VelRmaSession.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

VelRmaHistoryWindow::VelRmaHistoryWindow(QWidget* parent, StepFunction step)
    : QWidget(parent, Qt::Tool), Step(std::move(step)) {
    setObjectName(QStringLiteral("undoHistory"));
    setWindowTitle(tr("Undo History"));
    auto* column = new QVBoxLayout(this);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("historySummary"));
    column->addWidget(Summary);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("historySteps"));
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setToolTip(tr("Choose a step to undo or redo up to it"));
    column->addWidget(List, 1);
    connect(List, &QListWidget::itemClicked, this, &VelRmaHistoryWindow::Chosen);
    connect(List, &QListWidget::itemActivated, this, &VelRmaHistoryWindow::Chosen);
    resize(340, 360);
    Refresh();
}

VelRmaHistoryWindow::~VelRmaHistoryWindow() {
    // Takes the window off the history's listeners, so a history still followed must be alive
    // here.
    SetSession(nullptr);
}

void VelRmaHistoryWindow::SetSession(VelRmaSession* session) {
    VelRmaChangeHistory* history = session ? &session->GetScene().GetHistory() : nullptr;
    // The same history again must not add this listener twice.
    if (history == History)
        return;
    if (History)
        History->RemoveListener(this);
    History = history;
    if (History)
        History->AddListener(this);
    Refresh();
}

int VelRmaHistoryWindow::GetCurrentLine() const {
    return History ? static_cast<int>(History->GetUndoSteps().size()) : 0;
}

int VelRmaHistoryWindow::GetSavedLine() const {
    const long clean = History ? History->GetCleanIndex() : 0;
    return clean >= 0 && clean < List->count() ? static_cast<int>(clean) : -1;
}

void VelRmaHistoryWindow::OnChangesEnded() {
    if (!Updating)
        Refresh();
}

void VelRmaHistoryWindow::Refresh() {
    // Restored at the end rather than cleared, so a refresh inside a jump leaves the jump's flag
    // set.
    const bool updating = Updating;
    Updating = true;
    List->clear();
    const std::vector<VelRmaHistoryStep> none;
    const auto& done = History ? History->GetUndoSteps() : none;
    const auto& undone = History ? History->GetRedoSteps() : none;
    const long clean = History ? History->GetCleanIndex() : 0;
    const int current = static_cast<int>(done.size());
    auto add = [&](const std::string& name, int line) {
        QString text = QString::fromStdString(name);
        if (line == clean)
            text += QStringLiteral("  \u25CF ") + tr("saved");
        auto* item = new QListWidgetItem(text, List);
        QFont font = item->font();
        if (line == current)
            font.setBold(true);
        if (line > current) {
            font.setItalic(true);
            item->setForeground(List->palette().color(QPalette::Disabled, QPalette::Text));
            item->setToolTip(tr("Undone: choose it to redo up to here"));
        } else if (line < current) {
            item->setToolTip(tr("Choose it to undo back to here"));
        } else {
            item->setToolTip(tr("The state the scene is in now"));
        }
        item->setFont(font);
    };
    add(tr("(as loaded)").toStdString(), 0);
    for (std::size_t i = 0; i < done.size(); ++i)
        add(done[i].Name, static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < undone.size(); ++i)
        add(undone[undone.size() - 1 - i].Name, current + static_cast<int>(i) + 1);
    List->setCurrentRow(current);
    Summary->setText(History ? tr("%n step(s) to undo", "", current) + QStringLiteral(", ") +
                                   tr("%n to redo", "", static_cast<int>(undone.size()))
                             : tr("No scene is loaded"));
    Updating = updating;
}

bool VelRmaHistoryWindow::JumpTo(int line) {
    if (!History || !Step || line < 0 || line >= List->count())
        return false;
    bool ok = true;
    // Holds back the rebuild that OnChangesEnded would otherwise make after each step.
    Updating = true;
    while (ok && GetCurrentLine() != line) {
        const int before = GetCurrentLine();
        // A step that reports success but leaves the line where it was also ends the loop, which
        // could otherwise run forever.
        ok = Step(before > line) && GetCurrentLine() != before;
    }
    Updating = false;
    // Runs after a failed step too, so the selection returns to the line actually reached.
    Refresh();
    return ok;
}

void VelRmaHistoryWindow::Chosen(QListWidgetItem* item) {
    if (Updating || !item)
        return;
    // The row is passed as a number because the refresh in JumpTo deletes the item.
    JumpTo(List->row(item));
}
