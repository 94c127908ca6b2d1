// VelRmaConnectionDialog: chooses the shader to connect to one parameter of a shader.
//
// One list "shaderSelector" offers, from line 0, the shader types that can feed the parameter
// (one line per entry of TypeNames: the type's label, a blank and the catalog's "NewLabel"),
// then the existing shaders of the shader container that may be shared (one line per entry of
// ExistingShaders: the shader's display name followed by the parameters already using it, as in
// "Wood (Glossy:diffuse, Matte:bump)"). An existing shader is offered when it is not the
// parameter's own shader, cannot reach the parameter by following connections downwards (a
// connection would close a cycle), is an object of the model tree, yields a type that fits the
// parameter and is used by at least one other parameter.
//
// On OK the dialog hides itself, creates a shader of the chosen type (added to the container) or
// takes the chosen existing shader, connects the parameter to it, and passes the OK on to its
// father, which asks GetShader for the result. Cancel and the window's close hide it and pass the
// notification on without touching the model. The father destroys the dialog afterwards
// (RequestDelayedDestruction).
//
// The model may change while the dialog is open (another window, an undo). The host's refresh
// notification (DiaREFRESH) lists the existing shaders again. An OK on an existing shader that
// is no longer placed in the container or no longer passes the filters is refused: the dialog
// stays shown with the list as it now is and a label "refusal" saying why (catalog message
// "StaleChoice"), nothing is connected and nothing is passed on.
#pragma once

#include "host/dialog/VelDlgDialog.h"
#include "host/model/VelIRmaShader.h"
#include "host/objects/VelObjectLists.h"
#include "host/system/VelList.h"
#include "module/VelRmaClass.h"

#include <cstdint>
#include <unordered_set>

class VelCommand;
class VelDlgLabel;
class VelDlgSelectorList;
class VelIRmaParameter;
class VelIRmaShader;
class VelNotification;

class VelRmaConnectionDialog : public VelDlgDialog {
public:
    /// A dialog for `parameter`, offering the shaders of `shaderContainer`; both get a reference
    /// held until the dialog goes. With either of them null, or without shader manager, the
    /// dialog stays empty (no list, no callbacks). The style passed on is `style` | 0x2240200.
    /// The creator shows the dialog.
    VelRmaConnectionDialog(VelBaseUnknown* shaderContainer, VelIRmaParameter* parameter,
                           VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelRmaConnectionDialog() override;
    VELRMA_DECLARE_CLASS

    /// Index 0 (and below) names the dialog's own resource file; the toolkit's chain follows.
    VelString GetResourceFilename(int index) const override;

    /// The shader that OK connected, with one reference for the caller, or null (also when the
    /// parameter refused the connection: then no shader is kept, and a shader OK created for it
    /// has been taken out of the container again).
    VelIRmaShader* GetShader();

    /// OK is usable while a line is selected.
    void SelectCB(VelCommand* sender, VelNotification* notification, void* data);
    /// Creates or takes the chosen shader, connects it, and passes the OK on to the father.
    void OKCB(VelCommand* sender, VelNotification* notification, void* data);
    /// Passes Cancel or the window's close on to the father; the model is not touched.
    void CloseCB(VelCommand* sender, VelNotification* notification, void* data);
    /// The host's refresh of a shown dialog: the existing shaders are listed again from the
    /// model as it now is (see OKCB for a choice that went stale unseen).
    void RefreshCB(VelCommand* sender, VelNotification* notification, void* data);

    /// Whether `parameter` is a parameter of `shader` or of a shader reached from it by
    /// following connections downwards. Each shader is searched at most once per question, so
    /// shared shaders cost nothing more and connections that already form a cycle end the
    /// search.
    static bool IsParameterInTree(VelIRmaParameter* parameter, VelBaseUnknown* shader);

    /// IsParameterInTree's answers for every shader at once: the primary objects (GetImpl(0)) of
    /// the shaders
    /// from which `parameter` is reached by following connections downwards, the parameter's own
    /// shader included; a shader is in the set exactly when IsParameterInTree answers true for
    /// it. Found in one pass upwards from the parameter's own shader over the pointing records
    /// (each connected parameter leads up to its own shader), each shader looked at once, so
    /// the cost is that of the connections above the parameter, cycles included. Empty for a
    /// null parameter or one whose father is no shader.
    static std::unordered_set<const VelBaseUnknown*> ShadersReaching(VelIRmaParameter* parameter);

private:
    // The parameter's own shader, or null.
    VelIRmaShader_var OwnerShader() const;
    // Appends a line, and an entry of ExistingShaders, for every shader of the container that
    // passes every filter.
    void OfferExistingShaders();
    // Whether `shader` (an entry of the container) passes every filter; its line in `line`.
    bool CandidateLine(VelBaseUnknown* shader, const VelIRmaShader* owner,
                       const VelString& parameterType,
                       const std::unordered_set<const VelBaseUnknown*>& reaching, VelString& line);
    // Whether the existing shader of line `index` is still placed in the container and passes
    // every filter.
    bool IsStillOffered(int index);
    // Lists the existing shaders again; the chosen one stays chosen while it is offered,
    // otherwise the first line is (OK waits when there is none).
    void RefreshExistingShaders();
    // Lists the existing shaders again and says, in the dialog, that the choice went stale.
    void RefuseStaleChoice();
    // Connects the parameter to a new shader of the type of line `index`.
    void ConnectNewShader(int index);
    // Connects the parameter to the existing shader of line `index`.
    void ConnectExistingShader(int index);
    // Gives back the shader held, if any.
    void ForgetShader();

    VelBaseUnknown* ShaderContainer;
    VelIRmaParameter* Parameter;
    VelIRmaShader* Shader = nullptr;
    VelDlgSelectorList* Selector = nullptr;
    // The message of a refused OK, made on the first refusal ("refusal").
    VelDlgLabel* Refusal = nullptr;
    VelListValVelString TypeNames;
    VelListValVelBaseUnknown_var ExistingShaders;
};
