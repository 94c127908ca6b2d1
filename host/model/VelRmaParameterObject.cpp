/*
 * Implements a shader parameter: its typed value, its metaclass and its connection to a feeding
 * shader. SetValue and SetConnectedShader check the read-only marks, apply the change and then
 * hand the before and after states to the scene's history. Connections go through Connect, which
 * keeps the reference on the shader and the shader's Pointing record in step. The typed setters
 * write the same stored value directly, guarded by the kind alone.
 */
#include "host/model/VelRmaParameterObject.h"

#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/objects/VelMetaClass.h"

#include <cstring>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace {
// One metaclass per kind: "VelRma<Type>Parameter", whose late type is the type name.
constexpr std::size_t KindCount = static_cast<std::size_t>(VelRmaParameterKind::Void) + 1;
} // namespace

// The shader must not be null, since its document is read before the body runs. The type must name
// a known kind: Meta is null otherwise, and IsA and IsAKindOf dereference it. Kind and Meta are
// computed from Type, so Type has to stay declared before them.
VelRmaParameterObject::VelRmaParameterObject(VelRmaScene* scene, const VelString& name,
                                             const VelString& type, VelRmaShaderObject* shader)
    : VelRmaModelObject(scene, name, shader->GetDocumentObject()),
      Type(VelRmaParameterValue::BaseType(type)), FeedingType(type),
      Kind(VelRmaParameterType::KindOf(Type)), Meta(MetaObjectOf(Type)) {
    SetFather(shader);
}

VelRmaParameterObject::~VelRmaParameterObject() {
    // Removes this parameter from the shader's Pointing list and gives back the reference while
    // the object is still whole.
    Connect(nullptr);
}

VelMetaClass* VelRmaParameterObject::MetaObject() {
    static VelMetaClass* meta = fct_RetrieveMetaObject(
        "VelRmaParameterObject", TypeOfClass_Implementation, VelRmaModelObject::MetaObject(),
        VelNullLateType, "VelRmaModel", sizeof(VelRmaParameterObject));
    return meta;
}

VelMetaClass* VelRmaParameterObject::MetaObjectOf(const VelString& type) {
    // Indexed by the kind's enum value, None being 0 and Void 8, hence nine places. Void has to
    // remain the last enumerator for the array to cover them all.
    static VelMetaClass* metas[KindCount] = {};
    const VelRmaParameterKind kind = VelRmaParameterType::KindOf(type);
    if (kind == VelRmaParameterKind::None)
        return nullptr;
    VelMetaClass*& meta = metas[static_cast<std::size_t>(kind)];
    // Each typed metaclass is made on first request and reused afterwards; Scalar, for instance,
    // gets "VelRmaScalarParameter" with late type "VelRmaScalar".
    if (!meta) {
        const char* lateType = VelRmaParameterType::NameOf(kind);
        const std::string className = std::string(lateType) + "Parameter";
        meta = fct_RetrieveMetaObject(className.c_str(), TypeOfClass_Implementation, MetaObject(),
                                      lateType, "VelRmaModel", sizeof(VelRmaParameterObject));
    }
    return meta;
}

VelMetaClass* VelRmaParameterObject::GetMetaObject() const {
    return Meta;
}

const char* VelRmaParameterObject::IsA() const {
    return Meta->GetName();
}

int VelRmaParameterObject::IsAKindOf(const char* name) const {
    return Meta->IsAKindOf(name);
}

void* VelRmaParameterObject::OwnInterface(const GUID& iid) {
    if (iid == IID_VelIRmaParameter)
        return static_cast<VelIRmaParameter*>(this);
    return VelRmaModelObject::OwnInterface(iid);
}

HRESULT VelRmaParameterObject::GetName(VelString& name) {
    name = GetObjectName();
    return S_OK;
}

HRESULT VelRmaParameterObject::GetType(VelString& type) {
    type = FeedingType;
    return S_OK;
}

HRESULT VelRmaParameterObject::GetValue(void* value) {
    // The buffer is untyped, so the caller must pass one that fits the parameter's kind. A Void
    // parameter has no value and fails here.
    if (!value || !VelRmaHasValue(Kind))
        return E_FAIL;
    Value.WriteTo(Kind, value);
    return S_OK;
}

HRESULT VelRmaParameterObject::SetValue(const void* value) {
    if (!value || !VelRmaHasValue(Kind) || IsReadOnlyThroughFathers())
        return E_FAIL;
    VelRmaChange change;
    change.Kind = VelRmaChange::Value;
    change.Parameter = this;
    // The old value is copied before ReadFrom overwrites it, as the history needs both states.
    change.Before = Value;
    Value.ReadFrom(Kind, value);
    change.After = Value;
    // A detached parameter still takes the value, but there is no history to record it in.
    if (VelRmaScene* scene = GetScene())
        scene->GetHistory().Record(change);
    return S_OK;
}

HRESULT VelRmaParameterObject::SetConnectedShader(VelIRmaShader* shader) {
    if (IsReadOnlyThroughFathers())
        return E_FAIL;
    auto* target = dynamic_cast<VelRmaShaderObject*>(shader);
    // The cast gives null both for a null argument and for a foreign shader, so the argument
    // itself is tested too. A null argument means disconnect, which stays possible without a
    // scene.
    if (shader && (!target || !GetScene() || target->GetScene() != GetScene()))
        return E_FAIL;
    // Refuses a connection that would close a cycle. If shader A has a parameter fed by B,
    // connecting A to a parameter of B walks from A to B, meets this parameter and fails. Setting
    // the present shader again skips the walk, as it adds no link.
    if (target && target != Connected && Reaches(target))
        return E_FAIL;
    VelRmaChange change;
    change.Kind = VelRmaChange::Connection;
    change.Parameter = this;
    // Both ends are noted before Connect replaces Connected.
    change.ShaderBefore = Connected;
    change.ShaderAfter = target;
    Connect(target);
    if (VelRmaScene* scene = GetScene())
        scene->GetHistory().Record(change);
    return S_OK;
}

HRESULT VelRmaParameterObject::GetConnectedShader(VelBaseUnknown*& shader) {
    shader = nullptr;
    // Having no connection is a success with a null result, so callers must test the pointer as
    // well as the return code. A shader that is returned carries a reference for the caller to
    // release.
    if (!Connected)
        return S_OK;
    Connected->AddRef();
    shader = Connected;
    return S_OK;
}

bool VelRmaParameterObject::Reaches(const VelRmaShaderObject* shader) const {
    // An iterative walk downwards from `shader`, each shader taken up once: a scene built with
    // cycles (the builder allows them) still ends, and a deep chain needs no deep stack.
    std::vector<const VelRmaShaderObject*> pending{shader};
    std::unordered_set<const VelRmaShaderObject*> seen{shader};
    while (!pending.empty()) {
        const VelRmaShaderObject* current = pending.back();
        pending.pop_back();
        for (const VelRmaParameterObject* parameter : current->GetParameterObjects()) {
            // The starting shader's own parameters are tested too, which catches a shader being
            // connected to itself.
            if (parameter == this)
                return true;
            const VelRmaShaderObject* fed = parameter->GetConnectedShaderObject();
            // The insertion succeeds once per shader, so one that feeds several parameters is
            // queued a single time.
            if (fed && seen.insert(fed).second)
                pending.push_back(fed);
        }
    }
    return false;
}

VelRmaShaderObject* VelRmaParameterObject::GetShaderObject() const {
    return dynamic_cast<VelRmaShaderObject*>(GetFatherObject());
}

void VelRmaParameterObject::Connect(VelRmaShaderObject* shader) {
    // Returning early also keeps this parameter's place in the shader's Pointing order, which a
    // removal and a new addition would move to the end.
    if (shader == Connected)
        return;
    // The former shader's record goes first: a parameter knows its place in one list only.
    VelRmaShaderObject* former = Connected;
    if (former)
        former->RemovePointing(this);
    if (shader) {
        shader->AddRef();
        shader->AddPointing(this);
    }
    // The former shader is released last, because that may destroy it and run further code, which
    // then finds this parameter already on its new connection.
    Connected = shader;
    if (former)
        former->Release();
}

bool VelRmaParameterObject::SetBoolean(bool value) {
    if (!IsOfKind(VelRmaParameterKind::Boolean))
        return false;
    Value.Boolean = value ? 1 : 0;
    return true;
}

bool VelRmaParameterObject::SetInteger(std::int32_t value) {
    if (!IsOfKind(VelRmaParameterKind::Integer))
        return false;
    Value.Integer = value;
    return true;
}

bool VelRmaParameterObject::SetScalar(float value) {
    // Scalar, vector and colour values share the Numbers array, using its first one, three or four
    // elements, so the kind is checked before any of them is written.
    if (!IsOfKind(VelRmaParameterKind::Scalar))
        return false;
    Value.Numbers[0] = value;
    return true;
}

bool VelRmaParameterObject::SetColor(float red, float green, float blue, float alpha) {
    if (!IsOfKind(VelRmaParameterKind::Color))
        return false;
    Value.Numbers[0] = red;
    Value.Numbers[1] = green;
    Value.Numbers[2] = blue;
    Value.Numbers[3] = alpha;
    return true;
}

bool VelRmaParameterObject::SetVector(float x, float y, float z) {
    if (!IsOfKind(VelRmaParameterKind::Vector))
        return false;
    Value.Numbers[0] = x;
    Value.Numbers[1] = y;
    Value.Numbers[2] = z;
    return true;
}

bool VelRmaParameterObject::SetText(const VelString& text) {
    // Strings and textures share the Text field, so both kinds are accepted.
    if (!VelRmaIsTextKind(Kind))
        return false;
    Value.Text = text;
    return true;
}

bool VelRmaParameterObject::SetStoredValue(const VelRmaParameterValue& value) {
    if (!VelRmaHasValue(Kind))
        return false;
    Value.Assign(Kind, value);
    return true;
}

bool VelRmaParameterObject::GetBoolean() const {
    return IsOfKind(VelRmaParameterKind::Boolean) && Value.Boolean != 0;
}

std::int32_t VelRmaParameterObject::GetInteger() const {
    return IsOfKind(VelRmaParameterKind::Integer) ? Value.Integer : 0;
}

float VelRmaParameterObject::GetScalar() const {
    return IsOfKind(VelRmaParameterKind::Scalar) ? Value.Numbers[0] : 0.0f;
}

std::array<float, 4> VelRmaParameterObject::GetColor() const {
    // The default colour is opaque black: alpha is 1 while the other components are 0.
    if (!IsOfKind(VelRmaParameterKind::Color))
        return {0.0f, 0.0f, 0.0f, 1.0f};
    return {Value.Numbers[0], Value.Numbers[1], Value.Numbers[2], Value.Numbers[3]};
}

std::array<float, 3> VelRmaParameterObject::GetVector() const {
    if (!IsOfKind(VelRmaParameterKind::Vector))
        return {0.0f, 0.0f, 0.0f};
    return {Value.Numbers[0], Value.Numbers[1], Value.Numbers[2]};
}

VelString VelRmaParameterObject::GetText() const {
    if (!VelRmaIsTextKind(Kind))
        return VelString();
    return Value.Text;
}
