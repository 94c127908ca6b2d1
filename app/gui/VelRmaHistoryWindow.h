// VelRmaHistoryWindow: the Undo History window of the desktop host (Edit > Undo History): the
// scene's history steps, one line each, the oldest first, under a first line for the scene as
// loaded. The line of the state the model is in now is the current one (selected, bold); the
// steps that redo would make again follow it, greyed; the saved state (the history's clean
// point) is marked "saved". Choosing a line (a click, or the arrow keys and Return) undoes or
// redoes step by step until the model is in that line's state; a step that cannot be taken
// stops there with the reason in the main window's status bar. The window follows the history
// live, whoever changes it (an editor, a script, Edit > Undo).
#pragma once

#include "host/model/VelRmaChangeHistory.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class VelRmaSession;

class VelRmaHistoryWindow : public QWidget, private VelRmaChangeListener {
    Q_OBJECT
public:
    /// Takes one step back (true) or forward (false); answers whether it was taken.
    using StepFunction = std::function<bool(bool undo)>;
    /// A window (a tool window of `parent`) that moves through the history with `step`.
    VelRmaHistoryWindow(QWidget* parent, StepFunction step);
    ~VelRmaHistoryWindow() override;

    /// Follows the history of `session`'s scene (null: none). Must be called with null before
    /// a session goes.
    void SetSession(VelRmaSession* session);

    /// The list of steps (line 0: the scene as loaded).
    QListWidget* GetList() const { return List; }
    /// The line of the state the model is in now.
    int GetCurrentLine() const;
    /// The line of the saved state, or -1 when it cannot be reached.
    int GetSavedLine() const;
    /// Undoes or redoes until the model is in the state of `line`; false when a step could not
    /// be taken (the model stays where that step left it) or `line` is not a line.
    bool JumpTo(int line);

private:
    void OnModelChanged(const VelRmaChange&, ChangeCause) override {}
    void OnChangesEnded() override;
    void Refresh();
    void Chosen(QListWidgetItem* item);

    StepFunction Step;
    VelRmaChangeHistory* History = nullptr;
    QListWidget* List = nullptr;
    QLabel* Summary = nullptr;
    // Refresh and jumps under way: the list's own signals are not a person's choice.
    bool Updating = false;
};
