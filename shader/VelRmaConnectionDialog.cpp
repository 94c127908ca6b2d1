/*
 * Runs a one-list dialog in which the line number carries the meaning: lines below
 * TypeNames.Size() stand for a type to create, later lines for the entries of ExistingShaders, so
 * lines and entries must be added and removed together. The constructor fills both parts, a
 * refresh rebuilds only the second, and OK tests an existing choice against the current model
 * before it changes anything. Cycles are found by walking the connections: upwards from the
 * parameter for a whole list, downwards from a shader for a single question. Shader holds the
 * result of the latest OK until the next one or the destructor gives it back.
 */
#include "shader/VelRmaConnectionDialog.h"

#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/model/VelIAlias.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "host/model/VelISpecObject.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/system/VelMsgCatalog.h"
#include "module/VelRmaReference.h"
#include "module/VelRmaTrace.h"

#include <unordered_set>
#include <vector>

VELRMA_IMPLEMENT_CLASS(VelRmaConnectionDialog, TypeOfClass_Implementation,
                       VelBaseUnknown::MetaObject(), VelNullLateType)

namespace {

constexpr const char* CatalogName = "VelRmaConnectionDialog";
constexpr std::uint64_t DialogStyle = 0x2240200;

VelUnicodeString Message(const char* key) {
    return VelMsgCatalog::BuildMessage(CatalogName, key, nullptr, 0,
                                       VelUnicodeString(static_cast<const char*>(nullptr)));
}

// Whether a shader yielding `shaderType` may feed a parameter of `parameterType`.
bool TypeFits(const VelString& parameterType, const VelString& shaderType) {
    // The exception works one way: a "VelRmaVoid" parameter takes a "VelRmaVector" shader, but a
    // "VelRmaVector" parameter does not take a "VelRmaVoid" shader.
    if (parameterType == "VelRmaVoid" && shaderType == "VelRmaVector")
        return true;
    // A shader that reports no type fits every parameter.
    return shaderType.IsEmpty() || shaderType == parameterType;
}

// The pointing records of a shader, deleted however the scope is left.
class PointingRecords {
public:
    PointingRecords() = default;
    ~PointingRecords() {
        for (VelSpecPointing* record : Records)
            delete record;
    }
    // Not copyable, because two copies would delete the same records.
    PointingRecords(const PointingRecords&) = delete;
    PointingRecords& operator=(const PointingRecords&) = delete;

    VelListPtrVelSpecPointing Records;
};

} // namespace

VelRmaConnectionDialog::VelRmaConnectionDialog(VelBaseUnknown* shaderContainer,
                                               VelIRmaParameter* parameter, VelDialog* parent,
                                               const VelString& name, std::uint64_t style)
    : VelDlgDialog(parent, name, style | DialogStyle), ShaderContainer(shaderContainer),
      Parameter(parameter) {
    VelRmaResetTrace();
    if (!ShaderContainer || !Parameter)
        return;
    ShaderContainer->AddRef();
    Parameter->AddRef();

    VelRmaShaderManager* manager = VelRmaShaderManager::GetManager();
    if (!manager)
        return;

    VelString parameterType;
    Parameter->GetType(parameterType);
    VelListValVelUnicodeString typeLabels;
    // Fills two parallel lists, names for creation and labels for display. Later code tells type
    // lines from shader lines by TypeNames.Size(), so there must be one label for each name.
    manager->ListShaderTypes(VelRmaShaderManager::ListTypesFeeding, parameterType, TypeNames,
                             typeLabels);

    Selector = new VelDlgSelectorList(this, "shaderSelector", 0);
    if (Selector) {
        Selector->SetVisibleTextWidth(20);
        AddAnalyseNotificationCB(Selector, Selector->GetListSelectNotification(),
                                 &VelRmaConnectionDialog::SelectCB, nullptr);

        const VelUnicodeString newLabel = Message("NewLabel");
        // The lists count from 1 and the selector's lines from 0, so label k lands on line k - 1.
        for (int k = 1; k <= typeLabels.Size(); ++k) {
            VelUnicodeString line = typeLabels[k];
            line += VelUnicodeString(" ");
            line += newLabel;
            Selector->SetLine(line, -1, 0x40);
        }

        // Must come after the type lines: the line of an existing shader is turned into its entry
        // by subtracting TypeNames.Size().
        OfferExistingShaders();
    }

    // Existing shaders are never preselected; without a type line nothing is, and OK waits.
    if (Selector && TypeNames.Size() > 0 && Selector->GetLineCount() > 0) {
        const int first = 0;
        Selector->SetSelect(&first, 1, 0);
    } else {
        SetOKSensitivity(VelDlgInsensitive);
    }

    // The alias is appended directly, so any blank between the two has to come from the catalog
    // text. Without an alias the message stands alone.
    VelUnicodeString title = Message("ConnectLabel");
    VelIAlias_var alias(Parameter);
    if (alias)
        title += VelUnicodeString(alias->GetAlias());
    SetTitle(title);

    if (Selector)
        Attach4Sides(Selector);

    AddAnalyseNotificationCB(this, GetDiaOKNotification(), &VelRmaConnectionDialog::OKCB, nullptr);
    AddAnalyseNotificationCB(this, GetDiaCANCELNotification(), &VelRmaConnectionDialog::CloseCB,
                             nullptr);
    AddAnalyseNotificationCB(this, GetWindCloseNotification(), &VelRmaConnectionDialog::CloseCB,
                             nullptr);
    AddAnalyseNotificationCB(this, GetDiaREFRESHNotification(), &VelRmaConnectionDialog::RefreshCB,
                             nullptr);
}

VelRmaConnectionDialog::~VelRmaConnectionDialog() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaConnectionDialog);
    if (ShaderContainer) {
        ShaderContainer->Release();
        ShaderContainer = nullptr;
    }
    if (Parameter) {
        Parameter->Release();
        Parameter = nullptr;
    }
    if (Shader) {
        Shader->Release();
        Shader = nullptr;
    }
    // Created with this dialog as parent, so it is only forgotten here. Clearing the list below
    // lets go of the shaders held for the existing lines.
    Selector = nullptr;
    ExistingShaders.RemoveAll();
    TypeNames.RemoveAll();
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaConnectionDialog);
}

VelString VelRmaConnectionDialog::GetResourceFilename(int index) const {
    if (index <= 0)
        return VelString(CatalogName);
    // The own file takes up index 0, so the base class is asked one lower: index 1 here is its
    // index 0.
    return VelDlgDialog::GetResourceFilename(index - 1);
}

VelIRmaShader* VelRmaConnectionDialog::GetShader() {
    if (Shader)
        Shader->AddRef();
    return Shader;
}

VelIRmaShader_var VelRmaConnectionDialog::OwnerShader() const {
    VelIRmaShader_var owner;
    // Null results when the parameter is no object of the model tree or its father is no shader.
    // The father's reference ends with the block below, while the returned holder keeps its own.
    VelISpecObject_var node(Parameter);
    if (node) {
        VelRmaReference<VelBaseUnknown> father(node->GetFather());
        owner = father.Get();
    }
    return owner;
}

// Only appends, so a caller that lists again must first remove the old lines and entries. Selector
// and Parameter are used unchecked and must not be null.
void VelRmaConnectionDialog::OfferExistingShaders() {
    VelIRmaShaderContainer_var container(ShaderContainer);
    VelListPtrVelBaseUnknown* shaders = nullptr;
    if (container)
        container->GetShaders(shaders);
    if (!shaders)
        return;
    // The parameter's own shader, held while the list is built.
    const VelIRmaShader_var owner = OwnerShader();
    VelString parameterType;
    Parameter->GetType(parameterType);
    // Whether connecting would close a cycle is answered for all candidates at once.
    const std::unordered_set<const VelBaseUnknown*> reaching = ShadersReaching(Parameter);
    VelRmaListScope scope(shaders);
    for (int k = 1; k <= shaders->Size(); ++k) {
        // The slot is emptied as its entry moves into a holder, which gives the reference back at
        // the end of each turn; a shader that is offered lives on through ExistingShaders.
        VelRmaReference<VelBaseUnknown> entry(std::exchange((*shaders)[k], nullptr));
        if (!entry)
            continue;
        VelString line;
        if (!CandidateLine(entry.Get(), owner, parameterType, reaching, line))
            continue;
        ExistingShaders.Append(VelBaseUnknown_var(entry.Get()));
        Selector->SetLine(VelUnicodeString(line), -1, 0x40);
    }
}

// The filters run before the text is built, except the last one, which needs the count of users
// found while building it. On false, `line` may be unchanged or hold an unfinished text such as
// "Wood ()", so callers use it only on true.
bool VelRmaConnectionDialog::CandidateLine(
    VelBaseUnknown* shader, const VelIRmaShader* owner, const VelString& parameterType,
    const std::unordered_set<const VelBaseUnknown*>& reaching, VelString& line) {
    if (owner && shader->IsEqual(owner))
        return false;
    // ShadersReaching stores GetImpl(0) pointers, so the lookup must use the same form; another
    // interface pointer of the same object could differ and miss the cycle.
    if (reaching.count(shader->GetImpl(0)))
        return false;
    VelISpecObject_var node(shader);
    if (!node)
        return false;
    VelIRmaShader_var candidate(shader);
    if (!candidate)
        return false;
    VelString shaderType;
    candidate->GetType(shaderType);
    if (!TypeFits(parameterType, shaderType))
        return false;
    PointingRecords pointing;
    node->ListPointingSpecs(pointing.Records);
    // Without any pointing record there can be no other user, so the text need not be started.
    if (pointing.Records.Size() < 1)
        return false;

    // "<shader> (<owner>:<parameter>, <owner>:<parameter>)", naming every other parameter that
    // uses the shader.
    line = VelString();
    VelIAlias_var shaderAlias(shader);
    if (shaderAlias)
        line += shaderAlias->GetAlias();
    line += " (";
    int entries = 0;
    bool previousHasAlias = false;
    for (VelSpecPointing* record : pointing.Records) {
        if (!record)
            continue;
        VelIRmaParameter_var user(record->GetAccess());
        // Records that are not parameters are passed over, and so is the parameter being
        // connected: a shader used by it alone ends with no entries and is not offered.
        if (!user || Parameter->IsEqual(user))
            continue;
        if (entries > 0 && previousHasAlias)
            line += ", ";
        VelISpecObject_var userNode(user);
        if (userNode) {
            VelRmaReference<VelBaseUnknown> father(userNode->GetFather());
            VelIAlias_var fatherAlias(father.Get());
            if (fatherAlias) {
                line += fatherAlias->GetAlias();
                line += ":";
            }
        }
        VelIAlias_var userAlias(user);
        if (userAlias)
            line += userAlias->GetAlias();
        previousHasAlias = userAlias.Get() != nullptr;
        ++entries;
    }
    line += ")";
    return entries >= 1;
}

// Searches depth first with its own stack instead of recursion, so a long chain of connections
// does not deepen the call stack.
bool VelRmaConnectionDialog::IsParameterInTree(VelIRmaParameter* parameter,
                                               VelBaseUnknown* shader) {
    if (!parameter || !shader)
        return false;
    // Every shader taken up is held until the answer, so that its identity stays its own while
    // the question lasts.
    std::vector<VelBaseUnknown_var> searched;
    // `known` stops a shader from being taken up twice, `pending` holds those still to be
    // searched, and `searched` owns the references that keep the raw pointers in the other two
    // valid.
    std::unordered_set<const VelBaseUnknown*> known;
    std::vector<VelBaseUnknown*> pending;
    auto takeUp = [&](VelBaseUnknown* candidate) {
        VelBaseUnknown_var identity(candidate);
        if (!identity || !known.insert(identity.Get()).second)
            return;
        // The raw pointer is stored before the move, which leaves `identity` without its object.
        pending.push_back(identity.Get());
        searched.push_back(std::move(identity));
    };

    takeUp(shader);
    bool found = false;
    // If A is connected to B and B back to A, A takes up B, B finds A already known, and the stack
    // runs empty: the answer is false unless one of them has the parameter.
    while (!found && !pending.empty()) {
        VelIRmaShader_var current(pending.back());
        pending.pop_back();
        VelListPtrVelBaseUnknown* parameters = nullptr;
        if (current)
            current->GetParameters(parameters);
        if (!parameters)
            continue;
        VelRmaListScope scope(parameters);
        for (int k = 1; k <= parameters->Size() && !found; ++k) {
            VelRmaReference<VelBaseUnknown> entry(std::exchange((*parameters)[k], nullptr));
            if (!entry)
                continue;
            if (parameter->IsEqual(entry.Get())) {
                // The loop condition tests `found`, so this ends both loops while the holders
                // still clean up.
                found = true;
                continue;
            }
            VelIRmaParameter_var inner(entry.Get());
            if (!inner)
                continue;
            VelBaseUnknown* connected = nullptr;
            inner->GetConnectedShader(connected);
            // Gives back the reference got from GetConnectedShader; takeUp holds one of its own
            // for a shader it keeps.
            VelRmaReference<VelBaseUnknown> connectedReference(connected);
            if (connected)
                takeUp(connected);
        }
    }
    return found;
}

// Say the parameter belongs to A, A feeds a parameter of B, and B feeds one of C. The pointing
// records of A lead to B and those of B to C, so the set is {A, B, C}, and connecting the
// parameter to any of them would close a cycle. A shader that uses none of these is not in it.
std::unordered_set<const VelBaseUnknown*>
VelRmaConnectionDialog::ShadersReaching(VelIRmaParameter* parameter) {
    std::unordered_set<const VelBaseUnknown*> reaching;
    if (!parameter)
        return reaching;
    // As in IsParameterInTree, every shader taken up is held until the answer.
    std::vector<VelBaseUnknown_var> searched;
    std::vector<VelBaseUnknown*> pending;
    // The shader that owns `child` (a parameter), when it is a shader not seen yet.
    auto takeUpFatherOf = [&](VelBaseUnknown* child) {
        VelISpecObject_var node(child);
        if (!node)
            return;
        VelRmaReference<VelBaseUnknown> father(node->GetFather());
        VelIRmaShader_var shader(father.Get());
        if (!shader)
            return;
        VelBaseUnknown_var identity(father.Get());
        // The insertion both tests and marks the shader, so one reached by several ways, or again
        // through a cycle, is queued once. The key is GetImpl(0) because CandidateLine looks it up
        // that way.
        if (!identity || !reaching.insert(identity->GetImpl(0)).second)
            return;
        pending.push_back(identity.Get());
        searched.push_back(std::move(identity));
    };

    // Puts the parameter's own shader into the set and starts the climb. If the father is no
    // shader, nothing is pending and the set stays empty.
    takeUpFatherOf(parameter);
    while (!pending.empty()) {
        VelISpecObject_var node(pending.back());
        pending.pop_back();
        if (!node)
            continue;
        // Declared inside the loop so that the records of one shader are deleted before the next
        // is looked at.
        PointingRecords pointing;
        node->ListPointingSpecs(pointing.Records);
        for (VelSpecPointing* record : pointing.Records) {
            if (!record)
                continue;
            VelIRmaParameter_var user(record->GetAccess());
            // A shader that points here by something other than a parameter does not count as a
            // connection and is not climbed.
            if (user)
                takeUpFatherOf(user);
        }
    }
    return reaching;
}

void VelRmaConnectionDialog::SelectCB(VelCommand*, VelNotification*, void*) {
    const bool selected = Selector && Selector->GetSelectCount() >= 1;
    SetOKSensitivity(selected ? VelDlgSensitive : VelDlgInsensitive);
}

void VelRmaConnectionDialog::OKCB(VelCommand*, VelNotification* notification, void*) {
    // Tested first in the condition below, since IsStillOffered uses Parameter without checking
    // it.
    const bool usable = Parameter && ShaderContainer && VelRmaShaderManager::GetManager();
    // Stays -1 when no line is selected; OK then connects nothing but is still passed on.
    int index = -1;
    const int selected = Selector ? Selector->GetSelect(&index, 1) : 0;
    // The list was right when it was built; the model may have moved since (another window, an
    // undo). A shader that may no longer be connected is refused here, with the dialog left open
    // on the list as it now is, and nothing changes.
    if (usable && selected == 1 && index >= TypeNames.Size() && !IsStillOffered(index)) {
        RefuseStaleChoice();
        return;
    }
    // Hiding waits until the choice has passed, because a refused OK must leave the dialog on
    // screen. An unusable dialog is hidden too, but its father is not notified.
    SetVisibility(VelDlgHidden);
    if (!usable)
        return;
    // Each OK answers for itself: a shader connected by an earlier one is given back first.
    ForgetShader();
    if (selected == 1 && index >= 0) {
        if (index < TypeNames.Size())
            ConnectNewShader(index);
        else
            ConnectExistingShader(index);
    }
    // Sent even when no connection was made; the father learns that from GetShader returning null.
    SendNotification(GetFather(), notification);
}

void VelRmaConnectionDialog::ConnectNewShader(int index) {
    VelISpecObject_var node(ShaderContainer);
    if (!node)
        return;
    // The new shader is created in the document that holds the shader container, so a container
    // outside the model tree, or without a document, creates nothing.
    const VelBaseUnknown_var document = node->GetContainer();
    if (!document)
        return;
    VelRmaShaderManager::GetManager()->CreateShader(document, TypeNames[index + 1], Shader);
    if (!Shader)
        return;
    VelIRmaShaderContainer_var container(ShaderContainer);
    // Remembered so that a refused connection takes the shader out again only if it was really put
    // in.
    const bool added = container && SUCCEEDED(container->AddShader(Shader));
    if (SUCCEEDED(Parameter->SetConnectedShader(Shader)))
        return;
    // The connection was refused (a read-only parameter): the new shader is not kept, neither
    // here nor in the container.
    if (added)
        container->RemoveShader(Shader);
    // Comes last, because RemoveShader above still needs the pointer.
    ForgetShader();
}

void VelRmaConnectionDialog::ForgetShader() {
    if (Shader) {
        Shader->Release();
        // Cleared so that neither a second call nor the destructor releases the shader again.
        Shader = nullptr;
    }
}

void VelRmaConnectionDialog::ConnectExistingShader(int index) {
    const int k = index - TypeNames.Size() + 1;
    if (k < 1 || k > ExistingShaders.Size())
        return;
    // The reference obtained here is the one Shader keeps. The shader is already in the container,
    // so unlike a new one it needs no removal when the connection is refused.
    ExistingShaders[k]->QueryInterface(VelIRmaShader::ClassId(), reinterpret_cast<void**>(&Shader));
    if (Shader && FAILED(Parameter->SetConnectedShader(Shader)))
        ForgetShader();
}

void VelRmaConnectionDialog::RefreshCB(VelCommand*, VelNotification*, void*) {
    // A hidden dialog has been answered or not yet shown, so its list is left alone; a choice that
    // goes stale meanwhile is caught by OKCB.
    if (Parameter && ShaderContainer && Selector && GetVisibility() != VelDlgHidden)
        RefreshExistingShaders();
}

bool VelRmaConnectionDialog::IsStillOffered(int index) {
    const int k = index - TypeNames.Size() + 1;
    if (k < 1 || k > ExistingShaders.Size())
        return false;
    // A raw pointer is enough because ExistingShaders keeps the shader alive and is not changed in
    // this method.
    VelBaseUnknown* shader = ExistingShaders[k].Get();
    // Still placed in the container (an undo may have taken it out)...
    VelIRmaShaderContainer_var container(ShaderContainer);
    VelListPtrVelBaseUnknown* shaders = nullptr;
    if (container)
        container->GetShaders(shaders);
    if (!shaders)
        return false;
    bool placed = false;
    {
        VelRmaListScope scope(shaders);
        // Goes on after a match so that each remaining entry also passes through a holder.
        for (int i = 1; i <= shaders->Size(); ++i) {
            VelRmaReference<VelBaseUnknown> entry(std::exchange((*shaders)[i], nullptr));
            if (entry && !placed && shader->IsEqual(entry.Get()))
                placed = true;
        }
    }
    if (!placed)
        return false;
    // ...and passing every filter as the model now is.
    VelString parameterType;
    Parameter->GetType(parameterType);
    VelString line;
    // Owner, type and reaching shaders are worked out afresh, since any of them may have changed
    // since the list was built. The temporary holder from OwnerShader lives until the call ends,
    // and the text in `line` is dropped.
    return CandidateLine(shader, OwnerShader(), parameterType, ShadersReaching(Parameter), line);
}

void VelRmaConnectionDialog::RefreshExistingShaders() {
    // The chosen line: a type line keeps its place; an existing shader is followed to its new
    // line while it is still offered.
    int chosen = -1;
    Selector->GetSelect(&chosen, 1);
    // Needs its own reference: ExistingShaders, which held the chosen shader, is emptied before
    // the new list is searched for it.
    VelBaseUnknown_var chosenShader;
    const int k = chosen - TypeNames.Size() + 1;
    if (chosen >= TypeNames.Size() && k >= 1 && k <= ExistingShaders.Size())
        chosenShader = ExistingShaders[k];

    // Lines and entries go together, and before the list is filled again; otherwise the old
    // shaders would appear twice or the line numbers would no longer match the entries.
    Selector->RemoveLines(TypeNames.Size());
    ExistingShaders.RemoveAll();
    OfferExistingShaders();

    int select = chosen >= 0 && chosen < TypeNames.Size() ? chosen : -1;
    for (int i = 1; chosenShader && select < 0 && i <= ExistingShaders.Size(); ++i)
        if (ExistingShaders[i]->IsEqual(chosenShader))
            select = TypeNames.Size() + i - 1;
    if (select < 0 && TypeNames.Size() > 0)
        select = 0;
    if (select >= 0)
        Selector->SetSelect(&select, 1, 0);
    else
        Selector->SetSelect(nullptr, 0, 0);
    // Set here from the resulting selection, so that OK is right without relying on SelectCB being
    // called for a selection made by code.
    SetOKSensitivity(Selector->GetSelectCount() >= 1 ? VelDlgSensitive : VelDlgInsensitive);
}

// The list is renewed first, which may move the selection to another line, so the user has to
// confirm with a new OK. The label is made once and stays, since its text is the same for each
// refusal.
void VelRmaConnectionDialog::RefuseStaleChoice() {
    RefreshExistingShaders();
    if (!Refusal) {
        Refusal = new VelDlgLabel(this, "refusal", 0);
        Refusal->SetTitle(Message("StaleChoice"));
    }
}

// Serves both Cancel and the window's close. The notification is handed on unchanged, so the
// father can still tell which of them it was.
void VelRmaConnectionDialog::CloseCB(VelCommand*, VelNotification* notification, void*) {
    SetVisibility(VelDlgHidden);
    SendNotification(GetFather(), notification);
}
