#include "host/editor/VelRmaEditorWindows.h"

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDlgDialog.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"

#include <algorithm>
#include <utility>

VEL_DLG_DEFINE_CLASS(VelRmaEditorWindow, VelDlgWindow, "VelRmaEditor")

VelRmaEditorWindow::VelRmaEditorWindow(VelRmaEditorWindows* service,
                                       const VelIMaterialEditorDialog_var& editor)
    : VelDlgWindow(nullptr, "editorWindow", 0), Service(service), Editor(editor) {
    EditorFrame = new VelDlgFrame(this, "editor", 0);
    if (EditorFrame)
        InnerFrame = new VelDlgFrame(EditorFrame, "editorFrame", 0);
    AddAnalyseNotificationCB(this, GetWindCloseNotification(), &VelRmaEditorWindow::CloseCB,
                             nullptr);
}

VelRmaEditorWindow::~VelRmaEditorWindow() {
    if (Service)
        Service->Forget(this);
}

VelDlgFrame* VelRmaEditorWindow::GetPanel() const {
    if (!Panel || !InnerFrame)
        return nullptr;
    // The panel may be gone (a rebuild, a failed one): it is looked for, never dereferenced.
    for (VelDialog* child = InnerFrame->GetFirstChild(); child; child = child->GetNextSibling())
        if (child == Panel)
            return Panel;
    return nullptr;
}

VelBaseUnknown* VelRmaEditorWindow::GetEditedObject() const {
    return Editor ? Editor->GetImpl(0) : nullptr;
}

bool VelRmaEditorWindow::Edits(const VelBaseUnknown* object) const {
    return object && Editor && Editor->IsEqual(object);
}

void VelRmaEditorWindow::CloseCB(VelCommand*, VelNotification*, void*) {
    if (Service)
        Service->CloseWindow(this);
}

VelRmaEditorWindows::VelRmaEditorWindows(VelRmaShaderManager* manager) : Manager(manager) {
    if (!Manager)
        return;
    Manager->SetEditorService(this);
    VelRmaChangeHistory& history = Manager->GetScene().GetHistory();
    history.AddListener(this);
    Steps = std::make_unique<VelRmaActionSteps>(history);
    VelDialogEvents::AddActionListener(this);
}

VelRmaEditorWindows::~VelRmaEditorWindows() {
    // Destroyed at once: nothing may outlive the service that lists it.
    while (!Windows.empty()) {
        VelRmaEditorWindow* window = Windows.back();
        Forget(window);
        window->Service = nullptr;
        delete window;
    }
    if (Manager) {
        VelDialogEvents::RemoveActionListener(this);
        Manager->GetScene().GetHistory().RemoveListener(this);
        Manager->SetEditorService(nullptr);
    }
}

HRESULT VelRmaEditorWindows::OpenEditor(const VelHandle<VelIMaterialEditorDialog>& editor) {
    if (!editor)
        return E_FAIL;
    if (Forward)
        if (VelRmaEditorWindow* open = FindWindow(editor.Get())) {
            Forward(open);
            return S_OK;
        }
    auto* window = new VelRmaEditorWindow(this, editor);
    if (!window)
        return E_FAIL;
    if (!window->InnerFrame) {
        window->Service = nullptr;
        delete window;
        return E_FAIL;
    }
    VelDlgFrame* panel = nullptr;
    try {
        panel = editor->CreateEditorFrame(window->InnerFrame);
    } catch (...) {
        window->Service = nullptr;
        delete window;
        throw;
    }
    window->Panel = panel;
    if (!window->GetPanel()) {
        window->Service = nullptr;
        delete window;
        return E_FAIL;
    }
    const VelUnicodeString& title = window->EditorFrame->GetTitle();
    if (!title.IsNull())
        window->SetTitle(title);
    window->SetVisibility(VelDlgShown);
    Windows.push_back(window);
    Open.insert(window);
    return S_OK;
}

VelRmaEditorWindow* VelRmaEditorWindows::GetLastWindow() const {
    return Windows.empty() ? nullptr : Windows.back();
}

VelRmaEditorWindow* VelRmaEditorWindows::FindWindow(const VelBaseUnknown* object) const {
    for (VelRmaEditorWindow* window : Windows)
        if (window->Edits(object))
            return window;
    return nullptr;
}

VelRmaEditorWindow* VelRmaEditorWindows::FindWindowByTitle(const std::string& title) const {
    for (VelRmaEditorWindow* window : Windows)
        if (!window->GetTitle().IsNull() && window->GetTitle().ConvertToUTF8() == title)
            return window;
    return nullptr;
}

bool VelRmaEditorWindows::CloseWindow(VelRmaEditorWindow* window) {
    if (!window || !Open.count(window))
        return false;
    Forget(window);
    window->Service = nullptr;
    window->SetVisibility(VelDlgHidden);
    if (VelDialogEvents::IsDispatching())
        window->RequestDelayedDestruction();
    else
        delete window;
    return true;
}

void VelRmaEditorWindows::CloseAll() {
    while (!Windows.empty())
        CloseWindow(Windows.back());
}

void VelRmaEditorWindows::Forget(VelRmaEditorWindow* window) {
    // Closing all windows closes the last first: no search.
    if (!Windows.empty() && Windows.back() == window)
        Windows.pop_back();
    else
        Windows.erase(std::remove(Windows.begin(), Windows.end(), window), Windows.end());
    Open.erase(window);
    Closing.erase(window);
}

void VelRmaEditorWindows::OnModelChanged(const VelRmaChange& change, ChangeCause cause) {
    DialogsStale = true;
    // A shader taken out of its material (an undo of its creation, a removal) takes with it
    // what hangs below it.
    const bool removal = cause == Undone ? change.Kind == VelRmaChange::ShaderAdded
                                         : change.Kind == VelRmaChange::ShaderRemoved;
    PlacementStale = PlacementStale || removal;
    const VelRmaShaderObject* shown = change.GetShownShader();
    if (!shown)
        return;
    for (VelRmaEditorWindow* window : Windows) {
        if (!window->Edits(shown))
            continue;
        // The value the person just set in this window shows there already.
        if (cause == Recorded && change.Kind == VelRmaChange::Value && window == ActingWindow)
            continue;
        window->Stale = true;
    }
}

void VelRmaEditorWindows::OnChangesEnded() {
    if (!VelDialogEvents::IsDispatching())
        RebuildStale();
}

void VelRmaEditorWindows::OnActionBegun() {
    ActingWindow = nullptr;
    const VelDialog* top = VelDialogEvents::GetActionWidget();
    while (top && top->GetParent())
        top = top->GetParent();
    auto* window = dynamic_cast<VelRmaEditorWindow*>(const_cast<VelDialog*>(top));
    if (window && Open.count(window))
        ActingWindow = window;
}

void VelRmaEditorWindows::OnActionEnded() {
    ActingWindow = nullptr;
    RebuildStale();
}

namespace {

// The shown dialogs under `widget` that no other shown dialog holds (those hold a person's
// choice; what is inside them is theirs), in the order they were made. Found from the dialogs
// that exist, not by walking the panel: a panel of many rows costs nothing here.
std::vector<VelDlgDialog*> OpenDialogsUnder(const VelDialog* widget) {
    std::vector<VelDlgDialog*> open;
    if (!widget)
        return open;
    for (VelDlgDialog* dialog : VelDlgDialog::Existing()) {
        if (dialog->GetVisibility() == VelDlgHidden)
            continue;
        for (const VelDialog* at = dialog->GetParent(); at; at = at->GetParent()) {
            if (at == widget) {
                open.push_back(dialog);
                break;
            }
            if (dynamic_cast<const VelDlgDialog*>(at) && at->GetVisibility() != VelDlgHidden)
                break;
        }
    }
    return open;
}

// Whether a dialog under `widget` is shown (a person may be choosing in it).
bool HasOpenDialog(const VelDialog* widget) {
    return !OpenDialogsUnder(widget).empty();
}

} // namespace

namespace {

// Whether `shader` still belongs to a document of its scene through its fathers: a shader taken
// out of its material, or one owned below such a shader, no longer does.
bool IsPlaced(const VelRmaShaderObject* shader) {
    const VelRmaModelObject* at = shader;
    while (at->GetFatherObject())
        at = at->GetFatherObject();
    return dynamic_cast<const VelRmaDocument*>(at) != nullptr;
}

} // namespace

void VelRmaEditorWindows::CloseUnplaced() {
    for (VelRmaEditorWindow* window : std::vector<VelRmaEditorWindow*>(Windows)) {
        auto* shader = dynamic_cast<const VelRmaShaderObject*>(
            VelRmaModelObject::FromObject(window->GetEditedObject()));
        if (!shader || IsPlaced(shader) || Closing.count(window))
            continue;
        if (!Unplaced || Unplaced(window))
            CloseWindow(window);
        else if (Open.count(window))
            Closing.insert(window);
    }
}

void VelRmaEditorWindows::RebuildStale() {
    if (std::exchange(PlacementStale, false))
        CloseUnplaced();
    // Only the stale ones are looked at again: an action in one of many windows costs as much
    // as the windows it concerns.
    std::vector<VelRmaEditorWindow*> stale;
    for (VelRmaEditorWindow* window : Windows)
        if (window->Stale)
            stale.push_back(window);
    // A window closing keeps its panel as the person last saw it.
    for (VelRmaEditorWindow* window : stale)
        if (Open.count(window) && !Closing.count(window) && !HasOpenDialog(window->GetPanel()))
            RebuildPanel(window);
    if (!std::exchange(DialogsStale, false))
        return;
    for (VelRmaEditorWindow* window : std::vector<VelRmaEditorWindow*>(Windows))
        if (Open.count(window))
            RefreshOpenDialogs(window->GetPanel());
}

void VelRmaEditorWindows::RefreshOpenDialogs(VelDialog* widget) {
    for (VelDlgDialog* dialog : OpenDialogsUnder(widget)) {
        // A dialog refreshed before may have closed this one.
        const std::vector<VelDlgDialog*>& existing = VelDlgDialog::Existing();
        if (std::find(existing.begin(), existing.end(), dialog) == existing.end() ||
            dialog->GetVisibility() == VelDlgHidden)
            continue;
        dialog->SendNotification(dialog, dialog->GetDiaREFRESHNotification());
    }
}

bool VelRmaEditorWindows::RebuildPanel(VelRmaEditorWindow* window) {
    if (!window || !Open.count(window))
        return false;
    window->Stale = false;
    if (!window->Editor || !window->InnerFrame)
        return false;
    VelDlgFrame* former = window->GetPanel();
    VelDlgFrame* panel = nullptr;
    try {
        panel = window->Editor->CreateEditorFrame(window->InnerFrame);
    } catch (...) {
        // Whatever was built before the error goes; the former panel stays.
        panel = nullptr;
    }
    const auto& children = window->InnerFrame->GetChildren();
    if (!panel || panel == former ||
        std::find(children.begin(), children.end(), panel) == children.end()) {
        // Anything half built beside the former panel goes.
        std::vector<VelDialog*> extra;
        for (VelDialog* child : children)
            if (child != former)
                extra.push_back(child);
        for (VelDialog* child : extra)
            delete child;
        return false;
    }
    window->Panel = panel;
    delete former;
    ++RebuildCount;
    return true;
}
