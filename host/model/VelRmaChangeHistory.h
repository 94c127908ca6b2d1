// VelRmaChangeHistory: the record of a scene's changes, for undo and redo, and the one place that
// tells the rest of the host what changed.
//
// What is recorded. Every change made through the model's own operations, by whoever calls them
// (the module's panels, the host, a script): VelIRmaParameter::SetValue (a value),
// SetConnectedShader (a connection or a disconnection), VelIRmaShaderContainer::AddShader and
// RemoveShader (a shader placed in or taken out of a container). An operation that is refused or
// that leaves everything as it was records nothing. Setting a scene up (VelRmaScene's builder,
// the typed setters of VelRmaParameterObject, VelRmaScene::Connect) is not recorded.
//
// Steps. One undo step is one person's action: every change recorded while the toolkit's
// outermost user action runs (VelDialogEvents, one VelUserInput call; a slider drag from press to
// release, also a live one whose moves are actions of their own) belongs to one step, which closes
// when the action ends. A change made outside any user action is a step of its own. Within a step,
// later changes of the same value or the same connection are folded into the first, a shader added
// and taken out again leaves nothing, and a step whose changes cancel out is not kept. Closing a
// step that holds something clears the redo list.
//
// Undo and redo. Undo takes back the last step: its changes, in reverse order, each set back to
// what it was before. Redo makes the last undone step again, in order. Both are all or nothing:
// when a change of the step can no longer be made (its parameter or one of its fathers has been
// marked read-only since, or an object of it no longer belongs to the scene), E_FAIL and nothing
// changes; the step stays where it was. Undo and redo record nothing themselves and may be
// called during a user action (the changes of the action so far then close their step first).
// Saving a scene does not touch the history; Clear forgets it (the host does after loading).
//
// Listeners (an editor service) are told of each change as it is recorded, undone or redone,
// then, once a whole operation (a change outside a user action, an undo, a redo) is complete,
// OnChangesEnded. Inside a user action the end of the action is theirs to watch
// (VelDialogEvents::AddActionListener).
//
// The history holds no references: the objects it names belong to its scene, which outlives it.
// Everything here belongs to the user-interface thread.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/model/VelRmaParameterValue.h"
#include "host/objects/VelResult.h"

#include <cstddef>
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
    /// A complete operation outside a user action, or an undo or a redo, has ended.
    virtual void OnChangesEnded() {}
};

class VEL_HOST_API VelRmaChangeHistory : private VelDialogActionListener {
public:
    VelRmaChangeHistory();
    ~VelRmaChangeHistory() override;
    VelRmaChangeHistory(const VelRmaChangeHistory&) = delete;
    VelRmaChangeHistory& operator=(const VelRmaChangeHistory&) = delete;

    /// Called by the model's operations once `change` is made. Ignored while the history itself
    /// undoes or redoes.
    void Record(const VelRmaChange& change);

    /// Takes back the last step (see the top of this file). E_FAIL when there is none or it
    /// cannot be taken back.
    HRESULT Undo();
    /// Makes the last undone step again. E_FAIL when there is none or it cannot be made.
    HRESULT Redo();
    /// The steps that can be undone and redone (a step still open counts once it holds a change).
    int GetUndoCount() const;
    int GetRedoCount() const { return static_cast<int>(Redone.size()); }
    /// Forgets every step, the open one included.
    void Clear();

    /// Registers `listener` (not owned; again: no change).
    void AddListener(VelRmaChangeListener* listener);
    void RemoveListener(VelRmaChangeListener* listener);

private:
    using Step = std::vector<VelRmaChange>;

    void OnActionBegun() override;
    void OnActionEnded() override;
    // Keeps the open step as a step when it holds something; the open step is empty afterwards.
    void CloseStep();
    // Folds `change` into `step`.
    static void Fold(Step& step, const VelRmaChange& change);
    // Whether every change of `changes` can be made now.
    static bool CanApply(const Step& changes);
    static void Apply(const VelRmaChange& change);
    void Tell(const VelRmaChange& change, VelRmaChangeListener::ChangeCause cause);
    void TellEnded();

    std::vector<Step> Done;
    std::vector<Step> Redone;
    Step Open;
    bool InAction = false;
    // The widget held down when the last action ended (a live drag goes on), or null.
    const VelDialog* HeldBy = nullptr;
    bool Applying = false;
    std::vector<VelRmaChangeListener*> Listeners;
};
