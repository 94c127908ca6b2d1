// VelRmaEditorWindows: the host's material editor windows, the editor service behind
// VelRmaShaderManager::EditShader.
//
// Every editor is a window of its own, a root of the widget tree, built like this:
//
//   VelRmaEditorWindow "editorWindow"   the window, shown (2); its caption is the panel's title
//     VelDlgFrame "editor"              the frame the panel titles (for a shader panel: the
//                                       chain of shader names, "Outer - Inner")
//       VelDlgFrame "editorFrame"       the parent given to CreateEditorFrame
//         <panel>                       the frame CreateEditorFrame built ("shaderFrame")
//
// So a panel's path under the window is "editor/editorFrame/<panel name>/...", and the
// parent's command father is a frame (IsAKindOf("VelDlgFrame")), which is what a panel titles.
//
// OpenEditor always opens a further window, also for an object that already has one: editors
// opened from inside an editor (a connected shader's) are real windows beside the first, listed
// in opening order. A window holds the editor handle it was opened with (and so the edited
// component) until it is closed.
//
// Closing a window (CloseWindow, or a person closing it: VelUserInput::CloseWindow on the
// window) takes it off the list at once, hides it and destroys it with its panel: at once
// outside any user action, or, while one is being dispatched (inside a callback), once it has
// returned (RequestDelayedDestruction). A window destroyed by any other means leaves the list as
// well. Destroying the service closes every window still open.
//
// Panels follow the model. With a manager, the service listens to its scene's change history
// (VelRmaChangeHistory) and brings open panels up to date after a change: every window whose
// edited shader a change concerns (a value or a connection of one of its parameters, the shader
// placed in a container) gets its panel built again through the same editor's
// CreateEditorFrame, in the same "editorFrame". The rebuild happens once the outermost user
// action has ended (VelDialogEvents action listener: after its delayed destructions, outside
// every callback, never inside the module), once per window however many changes it saw; a
// change made outside any user action (an undo, a redo or a program's own change, each complete)
// rebuilds at once when no dispatch is running, else (inside a notification a program raised) at
// the end of the next user action. The
// window itself stays: the same widget, the same place in the list (so the same number in a
// script), the same caption; which window a host treats as current is untouched. The new panel
// is built before the old one is destroyed, so a panel that cannot be built again (null, or an
// error raised while it is built) leaves the old one in place. A panel with a dialog of its own
// open (a connection dialog a person is choosing in) is not rebuilt under that person: it is
// rebuilt once an action ends with no such dialog shown. Instead, every shown dialog under a
// panel gets the toolkit's refresh notification (VelDlgDialog::GetDiaREFRESHNotification) once
// the changes are complete, so that what it offers follows the model (whatever the change
// concerned: a connection elsewhere may make a candidate close a cycle).
//
// A change that the panel already shows is not rebuilt for: a value written by the person's
// action in that very window (the value just typed or dragged shows already). The same value
// changed through another window, any connection change (the module's rows keep the look they
// were built with), and every undo and redo rebuild the panel. A window opened after a change
// is built from the model as it then is and is not rebuilt for that change.
//
// Everything here belongs to the user-interface thread.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgWindow.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaShaderManager.h"

#include <string>
#include <vector>

class VelRmaEditorWindows;

/// One editor window. Made and closed by VelRmaEditorWindows.
class VEL_HOST_API VelRmaEditorWindow : public VelDlgWindow {
public:
    /// Leaves its service's list; the toolkit destroys the frames and the panel.
    ~VelRmaEditorWindow() override;

    VEL_DLG_DECLARE_CLASS()

    /// The frame "editor" that the panel titles.
    VelDlgFrame* GetEditorFrame() const { return EditorFrame; }
    /// The frame "editorFrame" in which the panel was built.
    VelDlgFrame* GetInnerFrame() const { return InnerFrame; }
    /// The panel that CreateEditorFrame built, or null once it is gone.
    VelDlgFrame* GetPanel() const;
    /// The editor the window was opened with (no reference added).
    VelIMaterialEditorDialog* GetEditor() const { return Editor.Get(); }
    /// The primary object of the edited component (for a shader panel, the shader); no
    /// reference added.
    VelBaseUnknown* GetEditedObject() const;
    /// Whether the window edits the component of `object` (any part of it).
    bool Edits(const VelBaseUnknown* object) const;

private:
    friend class VelRmaEditorWindows;
    VelRmaEditorWindow(VelRmaEditorWindows* service, const VelIMaterialEditorDialog_var& editor);

    // A person closed the window.
    void CloseCB(VelCommand* sender, VelNotification* notification, void* data);

    VelRmaEditorWindows* Service;
    VelIMaterialEditorDialog_var Editor;
    VelDlgFrame* EditorFrame = nullptr;
    VelDlgFrame* InnerFrame = nullptr;
    VelDlgFrame* Panel = nullptr;
    // A change concerns the panel: it is built again after the action.
    bool Stale = false;
};

class VEL_HOST_API VelRmaEditorWindows : public VelRmaEditorService,
                                         private VelRmaChangeListener,
                                         private VelDialogActionListener {
public:
    /// A service without windows. With a manager, it is that manager's editor service and
    /// follows the changes of the manager's scene until it is destroyed, which must happen
    /// before that scene is.
    explicit VelRmaEditorWindows(VelRmaShaderManager* manager = nullptr);
    /// Closes every window still open (at once) and leaves the manager it was given.
    ~VelRmaEditorWindows() override;
    VelRmaEditorWindows(const VelRmaEditorWindows&) = delete;
    VelRmaEditorWindows& operator=(const VelRmaEditorWindows&) = delete;

    /// Opens a window whose panel `editor` builds (CreateEditorFrame in the window's
    /// "editorFrame"), captions it with the title the panel gave the "editor" frame, shows it
    /// and lists it last. E_FAIL, and no window, for an empty handle or when no panel is built
    /// (CreateEditorFrame answers null, or a frame that is not a child of "editorFrame") or the
    /// window cannot be made. An error raised while the
    /// panel is built passes through, after the window has been destroyed.
    HRESULT OpenEditor(const VelHandle<VelIMaterialEditorDialog>& editor) override;

    /// The open windows, in opening order.
    const std::vector<VelRmaEditorWindow*>& GetWindows() const { return Windows; }
    int GetWindowCount() const { return static_cast<int>(Windows.size()); }
    /// The window opened last, or null.
    VelRmaEditorWindow* GetLastWindow() const;
    /// The first open window (in opening order) editing the component of `object`, or null.
    VelRmaEditorWindow* FindWindow(const VelBaseUnknown* object) const;
    /// The first open window whose caption is `title`, or null.
    VelRmaEditorWindow* FindWindowByTitle(const std::string& title) const;

    /// Closes `window` (see the top of this file); false, and nothing done, when it is not an
    /// open window of this service.
    bool CloseWindow(VelRmaEditorWindow* window);
    /// Closes every open window, the last opened first.
    void CloseAll();

    /// Builds the panel of `window` again now (see the top of this file); false, and the old
    /// panel kept, when the window is not open here or no new panel could be built.
    bool RebuildPanel(VelRmaEditorWindow* window);
    /// How many panels were built again since the service was made.
    int GetRebuildCount() const { return RebuildCount; }

private:
    friend class VelRmaEditorWindow;
    // Takes a window off the list (it is closing or being destroyed).
    void Forget(VelRmaEditorWindow* window);

    void OnModelChanged(const VelRmaChange& change, ChangeCause cause) override;
    void OnChangesEnded() override;
    void OnActionBegun() override;
    void OnActionEnded() override;
    // Rebuilds the stale panels, in opening order; after a change, the dialogs still open in
    // the others are told to refresh.
    void RebuildStale();
    // Sends the refresh notification to every shown dialog under `widget`.
    static void RefreshOpenDialogs(VelDialog* widget);

    VelRmaShaderManager* Manager;
    std::vector<VelRmaEditorWindow*> Windows;
    // The window the person acts in during the user action under way, or null.
    VelRmaEditorWindow* ActingWindow = nullptr;
    int RebuildCount = 0;
    // A change was made since the open dialogs were last refreshed.
    bool DialogsStale = false;
};
