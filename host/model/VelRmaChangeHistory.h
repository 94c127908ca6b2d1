// VelRmaChangeHistory: the record of a scene's changes, for undo and redo, and the one place that
// tells the rest of the host what changed. Every change made through the model's own operations
// is recorded; setting a scene up is not. Changes are grouped into steps that whoever acts for a
// person says (BeginStep/EndStep, StepScope); a change outside any step is a step of its own.
// Undo and redo take back or make again one whole step, or answer why they cannot. How steps,
// folding and listeners work, and who opens the steps: docs/architecture.md.
#pragma once

#include "host/HostExport.h"
#include "host/model/VelRmaParameterValue.h"
#include "host/objects/VelResult.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class VelRmaParameterObject;
class VelRmaShaderContainer;
class VelRmaShaderObject;

/// One change of the model.
struct VEL_HOST_API VelRmaChange {
    enum ChangeKind {
        /// Parameter's value went from Before to After.
        Value,
        /// Parameter's connected shader went from ShaderBefore to ShaderAfter (null: none).
        Connection,
        /// Shader was placed in Container at Position.
        ShaderAdded,
        /// Shader was taken out of Container, from Position.
        ShaderRemoved,
    };

    ChangeKind Kind = Value;
    VelRmaParameterObject* Parameter = nullptr;
    VelRmaParameterValue Before;
    VelRmaParameterValue After;
    VelRmaShaderObject* ShaderBefore = nullptr;
    VelRmaShaderObject* ShaderAfter = nullptr;
    VelRmaShaderContainer* Container = nullptr;
    VelRmaShaderObject* Shader = nullptr;
    std::size_t Position = 0;
    /// For ShaderAdded and ShaderRemoved: the container is (was) the shader's father through
    /// this placing.
    bool Fathered = false;

    /// The shader whose panels show the change: the parameter's shader, or the shader placed.
    VelRmaShaderObject* GetShownShader() const;
    /// The change that takes this one back.
    VelRmaChange Inverse() const;
};

/// Told of the changes of one scene's model.
class VEL_HOST_API VelRmaChangeListener {
public:
    enum ChangeCause { Recorded, Undone, Redone };
    virtual ~VelRmaChangeListener();
    /// `change` has just been made (for Undone: its inverse has; `change` is the original).
    virtual void OnModelChanged(const VelRmaChange& change, ChangeCause cause) = 0;
    /// A complete operation has ended: a change outside any step, a step that recorded
    /// something, an undo or a redo.
    virtual void OnChangesEnded() {}
    /// The history is being destroyed (with its scene) while the listener is still added: it
    /// is told once, and must not call the history again.
    virtual void OnHistoryDestroyed() {}
};

/// One undo step: what it is called and its changes, in the order they were made.
struct VEL_HOST_API VelRmaHistoryStep {
    std::string Name;
    std::vector<VelRmaChange> Changes;
};

/// What came of an undo or a redo: done, or why it could not run (nothing changed then).
enum class VelRmaStepResult {
    Done,
    NothingToUndo,
    NothingToRedo,
    /// A parameter of the step (or one of its fathers) has been marked read-only since.
    ReadOnly,
    /// An object of the step no longer belongs to the scene.
    NotInScene,
};

class VEL_HOST_API VelRmaChangeHistory {
public:
    /// Says one step for as long as it lives (BeginStep, then EndStep).
    class VEL_HOST_API StepScope {
    public:
        explicit StepScope(VelRmaChangeHistory& history, const std::string& name = std::string());
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

    private:
        VelRmaChangeHistory& History;
    };

    VelRmaChangeHistory();
    ~VelRmaChangeHistory();
    VelRmaChangeHistory(const VelRmaChangeHistory&) = delete;
    VelRmaChangeHistory& operator=(const VelRmaChangeHistory&) = delete;

    /// Called by the model's operations once `change` is made. Ignored while the history itself
    /// undoes or redoes.
    void Record(const VelRmaChange& change);

    /// Opens a step: every change recorded until the matching EndStep belongs to it. Steps nest;
    /// the outermost one is the step, named by the first non-empty name its scopes gave.
    void BeginStep(const std::string& name = std::string());
    /// Closes the innermost step said; the outermost one's end keeps the step (when it holds
    /// something, which clears the redo list) and tells the listeners. Without a step open:
    /// nothing.
    void EndStep();
    /// True between the outermost BeginStep and its EndStep.
    bool IsInStep() const { return Depth > 0; }

    /// Takes back the last step: its changes in reverse order, all or nothing. A step still
    /// open is closed first (its changes so far are the last step).
    VelRmaStepResult Undo();
    /// Makes the last undone step again, in order, all or nothing.
    VelRmaStepResult Redo();
    /// The steps that can be undone and redone (a step still open counts once it holds a change).
    int GetUndoCount() const;
    int GetRedoCount() const { return static_cast<int>(Redone.size()); }
    /// The name of the step Undo (Redo) would take, or "" when there is none.
    std::string GetUndoName() const;
    std::string GetRedoName() const;
    /// Names the steps from what they changed: `namer` is given each step as it is kept (its
    /// Name the one its scopes said) and answers the name kept for it; an empty answer keeps the
    /// said name. The open step's name (GetUndoName) is asked for the same way. Without a namer
    /// (or with a null one) steps keep the names said.
    using StepNamer = std::function<std::string(const VelRmaHistoryStep& step)>;
    void SetStepNamer(StepNamer namer);

    /// The steps that can be undone, the oldest first (the open step not among them), and
    /// those that can be redone, the next one to redo last.
    const std::vector<VelRmaHistoryStep>& GetUndoSteps() const { return Done; }
    const std::vector<VelRmaHistoryStep>& GetRedoSteps() const { return Redone; }
    /// How many undos from the first step lead to the clean point: 0 before the first step,
    /// GetUndoSteps().size() when the steps done so far end there; beyond that, the clean point
    /// lies among the steps to redo. -1 once it cannot be reached.
    long GetCleanIndex() const { return CleanIndex; }

    /// Forgets every step, the open one's changes included (a step said open stays open); the
    /// model as it is becomes the clean point.
    void Clear();

    /// The clean point: the model as it was last saved (or loaded, or cleared). SetClean marks
    /// the model as it is now, a step still open closed first. Undo and redo move across it; a
    /// new step made where the clean point had been undone past makes it unreachable, as the
    /// steps that led there are gone.
    void SetClean();
    /// Whether the model is at the clean point: no step made, undone or redone since.
    bool IsClean() const;

    /// Registers `listener` (not owned; again: no change).
    void AddListener(VelRmaChangeListener* listener);
    void RemoveListener(VelRmaChangeListener* listener);

private:
    using Step = VelRmaHistoryStep;

    // Keeps the open step as a step when it holds something; the open step is empty afterwards
    // (its name stays while the step is said open).
    void CloseStep();
    // The name the namer gives `step`, or its said name.
    std::string NameOf(const Step& step) const;
    // Folds `change` into `changes`.
    static void Fold(std::vector<VelRmaChange>& changes, const VelRmaChange& change);
    // Done when every change of `changes` can be made now, else why not.
    static VelRmaStepResult CanApply(const std::vector<VelRmaChange>& changes);
    static void Apply(const VelRmaChange& change);
    void Tell(const VelRmaChange& change, VelRmaChangeListener::ChangeCause cause);
    void TellEnded();

    std::vector<Step> Done;
    std::vector<Step> Redone;
    Step Open;
    // How many steps are said open, and whether the outermost one recorded a change.
    int Depth = 0;
    bool RecordedInStep = false;
    bool Applying = false;
    std::vector<VelRmaChangeListener*> Listeners;
    StepNamer Namer;
    // Done.size() at the clean point; -1 once no sequence of undos and redos leads back to it.
    long CleanIndex = 0;
};
