#include "host/model/VelRmaChangeHistory.h"

#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether two values are the same for a parameter of `type` (only the fields the type uses).
bool SameValue(const VelString& type, const VelRmaParameterValue& a,
               const VelRmaParameterValue& b) {
    if (type == "VelRmaBoolean")
        return (a.Boolean != 0) == (b.Boolean != 0);
    if (type == "VelRmaInteger")
        return a.Integer == b.Integer;
    if (type == "VelRmaScalar")
        return std::memcmp(a.Numbers, b.Numbers, sizeof(float)) == 0;
    if (type == "VelRmaColor")
        return std::memcmp(a.Numbers, b.Numbers, 4 * sizeof(float)) == 0;
    if (type == "VelRmaVector")
        return std::memcmp(a.Numbers, b.Numbers, 3 * sizeof(float)) == 0;
    return a.Text == b.Text;
}

// Whether the change sets a thing back to what it was.
bool IsEmpty(const VelRmaChange& change) {
    switch (change.Kind) {
    case VelRmaChange::Value:
        return SameValue(change.Parameter->GetTypeName(), change.Before, change.After);
    case VelRmaChange::Connection:
        return change.ShaderBefore == change.ShaderAfter;
    default:
        return false;
    }
}

} // namespace

VelRmaShaderObject* VelRmaChange::GetShownShader() const {
    if (Kind == Value || Kind == Connection)
        return Parameter ? Parameter->GetShaderObject() : nullptr;
    return Shader;
}

VelRmaChange VelRmaChange::Inverse() const {
    VelRmaChange inverse = *this;
    switch (Kind) {
    case Value:
        std::swap(inverse.Before, inverse.After);
        break;
    case Connection:
        std::swap(inverse.ShaderBefore, inverse.ShaderAfter);
        break;
    case ShaderAdded:
        inverse.Kind = ShaderRemoved;
        break;
    case ShaderRemoved:
        inverse.Kind = ShaderAdded;
        break;
    }
    return inverse;
}

VelRmaChangeListener::~VelRmaChangeListener() = default;

VelRmaChangeHistory::VelRmaChangeHistory() {
    VelDialogEvents::AddActionListener(this);
}

VelRmaChangeHistory::~VelRmaChangeHistory() {
    VelDialogEvents::RemoveActionListener(this);
}

void VelRmaChangeHistory::OnActionBegun() {
    // The moves of a live drag are actions of their own: they and the release are one step.
    if (!HeldBy || HeldBy != VelDialogEvents::GetActionWidget())
        CloseStep();
    InAction = true;
}

void VelRmaChangeHistory::OnActionEnded() {
    InAction = false;
    HeldBy = VelDialogEvents::GetHeldWidget();
    if (!HeldBy)
        CloseStep();
}

void VelRmaChangeHistory::Fold(Step& step, const VelRmaChange& change) {
    for (auto at = step.rbegin(); at != step.rend(); ++at) {
        VelRmaChange& earlier = *at;
        if (change.Kind == VelRmaChange::Value && earlier.Kind == VelRmaChange::Value &&
            earlier.Parameter == change.Parameter) {
            earlier.After = change.After;
            return;
        }
        if (change.Kind == VelRmaChange::Connection && earlier.Kind == VelRmaChange::Connection &&
            earlier.Parameter == change.Parameter) {
            earlier.ShaderAfter = change.ShaderAfter;
            return;
        }
        // A shader taken out right after it was placed, or put back where it was right after
        // it was taken out: neither is kept.
        const bool placedBack = change.Kind == VelRmaChange::ShaderAdded &&
                                earlier.Kind == VelRmaChange::ShaderRemoved &&
                                earlier.Position == change.Position &&
                                earlier.Fathered == change.Fathered;
        if ((placedBack || (change.Kind == VelRmaChange::ShaderRemoved &&
                            earlier.Kind == VelRmaChange::ShaderAdded)) &&
            earlier.Shader == change.Shader && earlier.Container == change.Container &&
            at == step.rbegin()) {
            step.pop_back();
            return;
        }
    }
    step.push_back(change);
}

void VelRmaChangeHistory::Record(const VelRmaChange& change) {
    if (Applying || IsEmpty(change))
        return;
    Fold(Open, change);
    Tell(change, VelRmaChangeListener::Recorded);
    if (!InAction) {
        CloseStep();
        TellEnded();
    }
}

void VelRmaChangeHistory::CloseStep() {
    Step step;
    step.swap(Open);
    step.erase(std::remove_if(step.begin(), step.end(), IsEmpty), step.end());
    if (step.empty())
        return;
    Done.push_back(std::move(step));
    Redone.clear();
}

int VelRmaChangeHistory::GetUndoCount() const {
    const bool open = std::any_of(Open.begin(), Open.end(),
                                  [](const VelRmaChange& change) { return !IsEmpty(change); });
    return static_cast<int>(Done.size()) + (open ? 1 : 0);
}

bool VelRmaChangeHistory::CanApply(const Step& changes) {
    for (const VelRmaChange& change : changes) {
        switch (change.Kind) {
        case VelRmaChange::Value:
        case VelRmaChange::Connection: {
            VelRmaParameterObject* parameter = change.Parameter;
            if (!parameter->GetScene() || parameter->IsReadOnlyThroughFathers())
                return false;
            if (change.Kind == VelRmaChange::Connection && change.ShaderAfter &&
                change.ShaderAfter->GetScene() != parameter->GetScene())
                return false;
            break;
        }
        case VelRmaChange::ShaderAdded:
        case VelRmaChange::ShaderRemoved:
            if (!change.Container->GetScene() ||
                change.Shader->GetScene() != change.Container->GetScene())
                return false;
            break;
        }
    }
    return true;
}

void VelRmaChangeHistory::Apply(const VelRmaChange& change) {
    switch (change.Kind) {
    case VelRmaChange::Value:
        change.Parameter->SetStoredValue(change.After);
        break;
    case VelRmaChange::Connection:
        change.Parameter->Connect(change.ShaderAfter);
        break;
    case VelRmaChange::ShaderAdded:
        change.Container->Insert(change.Shader, change.Position, change.Fathered);
        break;
    case VelRmaChange::ShaderRemoved: {
        std::size_t position = 0;
        bool fathered = false;
        change.Container->Take(change.Shader, position, fathered);
        break;
    }
    }
}

HRESULT VelRmaChangeHistory::Undo() {
    CloseStep();
    if (Done.empty())
        return E_FAIL;
    Step inverse;
    for (auto change = Done.back().rbegin(); change != Done.back().rend(); ++change)
        inverse.push_back(change->Inverse());
    if (!CanApply(inverse))
        return E_FAIL;
    Step step = std::move(Done.back());
    Done.pop_back();
    Applying = true;
    for (const VelRmaChange& change : inverse)
        Apply(change);
    Applying = false;
    for (auto change = step.rbegin(); change != step.rend(); ++change)
        Tell(*change, VelRmaChangeListener::Undone);
    Redone.push_back(std::move(step));
    TellEnded();
    return S_OK;
}

HRESULT VelRmaChangeHistory::Redo() {
    CloseStep();
    if (Redone.empty() || !CanApply(Redone.back()))
        return E_FAIL;
    Step step = std::move(Redone.back());
    Redone.pop_back();
    Applying = true;
    for (const VelRmaChange& change : step)
        Apply(change);
    Applying = false;
    for (const VelRmaChange& change : step)
        Tell(change, VelRmaChangeListener::Redone);
    Done.push_back(std::move(step));
    TellEnded();
    return S_OK;
}

void VelRmaChangeHistory::Clear() {
    Done.clear();
    Redone.clear();
    Open.clear();
}

void VelRmaChangeHistory::AddListener(VelRmaChangeListener* listener) {
    if (listener && std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
        Listeners.push_back(listener);
}

void VelRmaChangeHistory::RemoveListener(VelRmaChangeListener* listener) {
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), listener), Listeners.end());
}

void VelRmaChangeHistory::Tell(const VelRmaChange& change,
                               VelRmaChangeListener::ChangeCause cause) {
    const std::vector<VelRmaChangeListener*> listeners = Listeners;
    for (VelRmaChangeListener* listener : listeners)
        if (std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end())
            listener->OnModelChanged(change, cause);
}

void VelRmaChangeHistory::TellEnded() {
    const std::vector<VelRmaChangeListener*> listeners = Listeners;
    for (VelRmaChangeListener* listener : listeners)
        if (std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end())
            listener->OnChangesEnded();
}
