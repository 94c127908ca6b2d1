// VelRmaEditorWindows: the host's material editor windows, the editor service behind
// VelRmaShaderManager::EditShader. Every editor is a window of its own, a root of the widget
// tree, listed in opening order:
//
//   VelRmaEditorWindow "editorWindow"   shown; its caption is the panel's title
//     VelDlgFrame "editor"              the frame the panel titles
//       VelDlgFrame "editorFrame"       the parent given to CreateEditorFrame
//         <panel>                       the frame CreateEditorFrame built ("shaderFrame")
//
// With a manager, the service makes each user action one step of the scene's history
// (VelRmaActionSteps) and builds again the panels a change concerns once the action, the step
// or the undo is over, never inside a callback. When windows close, which changes rebuild which
// panels, and why: docs/architecture.md.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgWindow.h"
#include "host/editor/VelRmaActionSteps.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaShaderManager.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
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

    /// One window per edited component: with `forward` set, OpenEditor of a component that an
    /// open window edits already opens no second window; it calls `forward` with that window
    /// (the host brings it to the front) and answers S_OK. Null (the default): every OpenEditor
    /// opens a window of its own, as scripts and panels that show one shader twice expect.
    using BringForward = std::function<void(VelRmaEditorWindow* window)>;
    void SetBringForward(BringForward forward) { Forward = std::move(forward); }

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

    /// Asked about each window whose shader is no longer placed before it closes (a shader
    /// disconnected, or its creation undone): true closes it at once; false leaves it open for
    /// the host, which closes it (CloseWindow) once the person has been told, for instance of
    /// typing there that cannot be kept. Such a window is not asked about again. Null (the
    /// default): closed at once.
    using UnplacedCheck = std::function<bool(VelRmaEditorWindow* window)>;
    void SetUnplacedCheck(UnplacedCheck check) { Unplaced = std::move(check); }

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
    // Closes the windows whose shader no longer belongs to a document (taken out of its material,
    // or owned below such a shader): nothing the person does there could be saved.
    void CloseUnplaced();
    // Sends the refresh notification to every shown dialog under `widget`.
    static void RefreshOpenDialogs(VelDialog* widget);

    VelRmaShaderManager* Manager;
    BringForward Forward;
    UnplacedCheck Unplaced;
    // The windows left open for the host by Unplaced.
    std::unordered_set<const VelRmaEditorWindow*> Closing;
    // Each user action one step of the scene's history; told of the actions before the service.
    std::unique_ptr<VelRmaActionSteps> Steps;
    std::vector<VelRmaEditorWindow*> Windows;
    // The same windows, to tell in constant time whether one is still open.
    std::unordered_set<const VelRmaEditorWindow*> Open;
    // The window the person acts in during the user action under way, or null.
    VelRmaEditorWindow* ActingWindow = nullptr;
    int RebuildCount = 0;
    // A change was made since the open dialogs were last refreshed.
    bool DialogsStale = false;
    // A shader was taken out of a material since the windows were last checked for it.
    bool PlacementStale = false;
};
