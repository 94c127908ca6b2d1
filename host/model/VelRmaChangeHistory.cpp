/*
 * Collects model changes into an open step and keeps finished steps on two stacks, one to undo and
 * one to redo. Record folds a change into the open step; CloseStep drops what cancelled out and
 * moves the rest onto the undo stack, which empties the redo stack. Undo and Redo first check a
 * whole step with CanApply, then replay it through the model objects with recording switched off,
 * and move it to the other stack. The clean point is a depth of the undo stack, so it is compared
 * with that stack's size.
 */
#include "host/model/VelRmaChangeHistory.h"

#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"

#include <algorithm>
#include <utility>

namespace {

// Whether the change sets a thing back to what it was.
bool IsEmpty(const VelRmaChange& change) {
    switch (change.Kind) {
    case VelRmaChange::Value:
        return VelRmaParameterValue::Same(change.Parameter->GetKind(), change.Before, change.After);
    case VelRmaChange::Connection:
        return change.ShaderBefore == change.ShaderAfter;
    // Placing or taking out a shader is never empty by itself; a pair that cancels is removed by
    // Fold.
    default:
        return false;
    }
}

// Whether `step` holds a change that is not empty.
bool HoldsChange(const VelRmaHistoryStep& step) {
    return std::any_of(step.Changes.begin(), step.Changes.end(),
                       [](const VelRmaChange& change) { return !IsEmpty(change); });
}

} // namespace

VelRmaShaderObject* VelRmaChange::GetShownShader() const {
    if (Kind == Value || Kind == Connection)
        return Parameter ? Parameter->GetShaderObject() : nullptr;
    return Shader;
}

VelRmaChange VelRmaChange::Inverse() const {
    // The copy keeps Position and Fathered, so the inverse of a removal puts the shader back at
    // the same place with the same father relation.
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

VelRmaChangeHistory::StepScope::StepScope(VelRmaChangeHistory& history, const std::string& name)
    : History(history) {
    History.BeginStep(name);
}

// The scope holds only a reference, so the history must outlive it.
VelRmaChangeHistory::StepScope::~StepScope() {
    History.EndStep();
}

VelRmaChangeHistory::VelRmaChangeHistory() = default;

VelRmaChangeHistory::~VelRmaChangeHistory() {
    const std::vector<VelRmaChangeListener*> listeners = std::move(Listeners);
    for (VelRmaChangeListener* listener : listeners)
        listener->OnHistoryDestroyed();
}

void VelRmaChangeHistory::BeginStep(const std::string& name) {
    if (Depth++ == 0) {
        // Open can hold a change here when a listener opens a step while being told of a change
        // made outside any step; that change becomes its own step instead of joining the new one.
        CloseStep();
        Open.Name = name;
        RecordedInStep = false;
    } else if (Open.Name.empty()) {
        Open.Name = name;
    }
}

void VelRmaChangeHistory::EndStep() {
    if (Depth == 0 || --Depth > 0)
        return;
    // Must come before the name is cleared, as CloseStep copies the name from Open.
    CloseStep();
    Open.Name.clear();
    if (RecordedInStep) {
        RecordedInStep = false;
        TellEnded();
    }
}

void VelRmaChangeHistory::Fold(std::vector<VelRmaChange>& step, const VelRmaChange& change) {
    for (auto at = step.rbegin(); at != step.rend(); ++at) {
        VelRmaChange& earlier = *at;
        if (change.Kind == VelRmaChange::Value && earlier.Kind == VelRmaChange::Value &&
            earlier.Parameter == change.Parameter) {
            // Before stays as first recorded, so 0.2 to 0.5 and then 0.5 to 0.9 becomes 0.2 to
            // 0.9. Going back to 0.2 leaves an entry with equal ends, which CloseStep drops.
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
        // Only the newest entry may cancel, because later placings recorded positions that count
        // this shader. With A added at 0, B at 1 and then A removed, all three stay. A shader
        // removed from position 2 and put back at 0 has moved, so both changes stay too.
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
    // While Applying is set, replaying a step cannot enter the history as a new step or empty the
    // redo list.
    if (Applying || IsEmpty(change))
        return;
    Fold(Open.Changes, change);
    // Listeners get the single change, not the folded one, and hear of it even if a later change
    // cancels it.
    Tell(change, VelRmaChangeListener::Recorded);
    if (Depth > 0) {
        // Stays set even if the changes cancel out, so the outermost EndStep still tells listeners
        // that the operation ended.
        RecordedInStep = true;
        return;
    }
    CloseStep();
    TellEnded();
}

void VelRmaChangeHistory::CloseStep() {
    Step step;
    step.Name = Open.Name;
    step.Changes.swap(Open.Changes);
    auto& changes = step.Changes;
    // Folding can leave changes whose two ends are equal. If nothing else remains, the function
    // returns with the redo list and the clean point untouched.
    changes.erase(std::remove_if(changes.begin(), changes.end(), IsEmpty), changes.end());
    if (changes.empty())
        return;
    // The clean point lay among the undone steps, which a new step wipes out.
    if (CleanIndex > static_cast<long>(Done.size()))
        CleanIndex = -1;
    // Named after the filtering, so the namer sees only changes that are kept.
    step.Name = NameOf(step);
    Done.push_back(std::move(step));
    Redone.clear();
}

void VelRmaChangeHistory::SetClean() {
    // Closing first makes Done.size() include the open changes.
    CloseStep();
    CleanIndex = static_cast<long>(Done.size());
}

bool VelRmaChangeHistory::IsClean() const {
    // Open changes that cancel out do not count: a value moved from 0.2 to 0.5 and back leaves the
    // model clean.
    return !HoldsChange(Open) && CleanIndex == static_cast<long>(Done.size());
}

int VelRmaChangeHistory::GetUndoCount() const {
    return static_cast<int>(Done.size()) + (HoldsChange(Open) ? 1 : 0);
}

std::string VelRmaChangeHistory::GetUndoName() const {
    if (HoldsChange(Open))
        return NameOf(Open);
    return Done.empty() ? std::string() : Done.back().Name;
}

std::string VelRmaChangeHistory::GetRedoName() const {
    return Redone.empty() ? std::string() : Redone.back().Name;
}

void VelRmaChangeHistory::SetStepNamer(StepNamer namer) {
    Namer = std::move(namer);
}

std::string VelRmaChangeHistory::NameOf(const Step& step) const {
    if (!Namer)
        return step.Name;
    // For the open step the namer runs at every query, so the answer can change as the step grows,
    // and the step may still hold changes that cancelled out.
    std::string name = Namer(step);
    return name.empty() ? step.Name : name;
}

// Looks at the state before anything is applied, so a refusal leaves the model untouched. Undo
// passes inverted changes, so ShaderAfter is then the shader to reconnect.
VelRmaStepResult VelRmaChangeHistory::CanApply(const std::vector<VelRmaChange>& changes) {
    for (const VelRmaChange& change : changes) {
        switch (change.Kind) {
        case VelRmaChange::Value:
        case VelRmaChange::Connection: {
            VelRmaParameterObject* parameter = change.Parameter;
            if (!parameter->GetScene())
                return VelRmaStepResult::NotInScene;
            if (parameter->IsReadOnlyThroughFathers())
                return VelRmaStepResult::ReadOnly;
            if (change.Kind == VelRmaChange::Connection && change.ShaderAfter &&
                change.ShaderAfter->GetScene() != parameter->GetScene())
                return VelRmaStepResult::NotInScene;
            break;
        }
        case VelRmaChange::ShaderAdded:
        case VelRmaChange::ShaderRemoved:
            // Comparing with the container's non-null scene also catches a shader that has none.
            // Read-only marks are not checked for placings, as AddShader and RemoveShader do not
            // heed them either.
            if (!change.Container->GetScene() ||
                change.Shader->GetScene() != change.Container->GetScene())
                return VelRmaStepResult::NotInScene;
            break;
        }
    }
    return VelRmaStepResult::Done;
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
        // These only receive what Take reports; the change already carries the position and the
        // father relation.
        std::size_t position = 0;
        bool fathered = false;
        change.Container->Take(change.Shader, position, fathered);
        break;
    }
    }
}

VelRmaStepResult VelRmaChangeHistory::Undo() {
    // Inside a step, changes recorded after this form another step under the same said name.
    CloseStep();
    if (Done.empty())
        return VelRmaStepResult::NothingToUndo;
    std::vector<VelRmaChange> inverse;
    const std::vector<VelRmaChange>& changes = Done.back().Changes;
    // Last change first, so positions and connections are met in the state they were recorded in.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        inverse.push_back(change->Inverse());
    const VelRmaStepResult possible = CanApply(inverse);
    if (possible != VelRmaStepResult::Done)
        return possible;
    Step step = std::move(Done.back());
    Done.pop_back();
    Applying = true;
    for (const VelRmaChange& change : inverse)
        Apply(change);
    // Cleared before listeners are told, so a change they make is recorded.
    Applying = false;
    for (auto change = step.Changes.rbegin(); change != step.Changes.rend(); ++change)
        Tell(*change, VelRmaChangeListener::Undone);
    Redone.push_back(std::move(step));
    TellEnded();
    return VelRmaStepResult::Done;
}

VelRmaStepResult VelRmaChangeHistory::Redo() {
    // If the open step holds a real change, closing it empties Redone and the answer is
    // NothingToRedo.
    CloseStep();
    if (Redone.empty())
        return VelRmaStepResult::NothingToRedo;
    const VelRmaStepResult possible = CanApply(Redone.back().Changes);
    if (possible != VelRmaStepResult::Done)
        return possible;
    Step step = std::move(Redone.back());
    Redone.pop_back();
    Applying = true;
    for (const VelRmaChange& change : step.Changes)
        Apply(change);
    Applying = false;
    for (const VelRmaChange& change : step.Changes)
        Tell(change, VelRmaChangeListener::Redone);
    // Put back directly and not through CloseStep, which would wipe the remaining redo steps.
    Done.push_back(std::move(step));
    TellEnded();
    return VelRmaStepResult::Done;
}

void VelRmaChangeHistory::Clear() {
    Done.clear();
    Redone.clear();
    Open.Changes.clear();
    // Matches the now empty Done, so IsClean holds. Depth and the open step's name are left alone,
    // so the pending EndStep calls still match.
    CleanIndex = 0;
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
    // The copy keeps the loop valid when a listener adds or removes listeners. The check against
    // the live list skips one removed meanwhile; one added meanwhile is first told next time.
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
