// VelRmaPendingTyping: what the desktop host does about text typed in an editor's fields and not
// yet delivered (VelQtView::CommitPending).
//
// - Before Save, Save As, Open and Quit, and when an editor window is closed, the typing is
//   delivered, each field as one undoable step. Text that is not taken (not a number, refused,
//   an error while it was taken) asks the person: Fix it (back to the field, the save or close
//   stopped), Discard the typing (the field shows the kept value, the save or close goes on) or
//   Cancel. Not interactive (tests): Cancel, each text written to stderr; the window stays open
//   and the save does not happen.
// - An editor whose shader is no longer placed (disconnected, or its creation undone) closes; one
//   holding typing says so first and closes once the person confirms (the typing cannot go to a
//   shader that is gone, and nothing typed there reaches the model meanwhile). Not interactive:
//   closed at once, the typing written to stderr.
#pragma once

#include "host/qt/VelQtView.h"

#include <QObject>

#include <functional>
#include <vector>

class QMainWindow;
class VelRmaEditorWindow;
class VelRmaSession;

class VelRmaPendingTyping : public QObject {
    Q_OBJECT
public:
    /// Asks through `view`, whose question it sets; message boxes belong to `main` (or the
    /// editor window concerned) and are shown while `interactive` answers true.
    VelRmaPendingTyping(QMainWindow& main, VelQtView& view, std::function<bool()> interactive);

    /// Follows the editors of `session` (null: none).
    void SetSession(VelRmaSession* session);

private:
    VelQtView::PendingAnswer Ask(QWidget* window, const std::vector<VelQtView::PendingText>& texts);
    // Whether `window` closes at once (its shader is no longer placed).
    bool CloseUnplaced(VelRmaEditorWindow* window);
    void ConfirmClose(VelRmaEditorWindow* window);

    QMainWindow& Main;
    VelQtView& View;
    std::function<bool()> Interactive;
    VelRmaSession* Session = nullptr;
    // Counts the sessions followed: a question queued for one is dropped in the next.
    unsigned Generation = 0;
};
