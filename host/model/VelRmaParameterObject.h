// VelRmaParameterObject: a parameter of a shader (VelIRmaParameter): a name, a type (its kind,
// read once, and an optional qualifier as in "VelRmaVoid:BSDF"), a value stored in the buffer of
// its kind, and an optional connected shader, held with one reference. Its metaclass is
// "VelRma<Type>Parameter" with late type the type name, so the dictionary's extensions of the
// type apply to it. SetValue and SetConnectedShader refuse while the parameter or a father is
// read-only, and record what they change in the scene's history; the typed set-up calls below
// do neither. See docs/architecture.md.
#pragma once

#include "host/HostExport.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelRmaModelObject.h"
#include "host/model/VelRmaParameterValue.h"

#include <array>
#include <cstdint>

class VelRmaShaderObject;

class VEL_HOST_API VelRmaParameterObject : public VelRmaModelObject, public VelIRmaParameter {
public:
    VelMetaClass* GetMetaObject() const override;
    const char* IsA() const override;
    int IsAKindOf(const char* name) const override;
    /// Class "VelRmaParameterObject", late type "VelNull": the base of the eight typed
    /// metaclasses.
    static VelMetaClass* MetaObject();
    /// The metaclass of parameters of `type`, or null for a text that is no parameter type.
    static VelMetaClass* MetaObjectOf(const VelString& type);

    // VelIRmaParameter.
    HRESULT GetName(VelString& name) override;
    HRESULT GetType(VelString& type) override;
    HRESULT GetValue(void* value) override;
    HRESULT SetValue(const void* value) override;
    /// Also refuses (E_FAIL) any shader that is not a VelRmaShaderObject, and every connection
    /// once the scene is gone. Cycles of connections are not refused. The shader's output type
    /// is not compared with the parameter's type.
    HRESULT SetConnectedShader(VelIRmaShader* shader) override;
    HRESULT GetConnectedShader(VelBaseUnknown*& shader) override;

    /// The parameter type name, without qualifier.
    const VelString& GetTypeName() const { return Type; }
    /// The type with its qualifier, if any: what GetType answers and CanFeed compares.
    const VelString& GetFeedingType() const { return FeedingType; }
    /// The kind of the type, read once from its text.
    VelRmaParameterKind GetKind() const { return Kind; }
    /// The parameter's shader (its father), or null once it is gone.
    VelRmaShaderObject* GetShaderObject() const;
    /// The connected shader (no reference added), or null.
    VelRmaShaderObject* GetConnectedShaderObject() const { return Connected; }

    // Scene set-up: typed access that ignores read-only marks. A setter answers false, and
    // stores nothing, when the parameter is not of the setter's type (SetText: "VelRmaString"
    // or "VelRmaTexture"). A getter of another type answers its type's default.
    bool SetBoolean(bool value);
    bool SetInteger(std::int32_t value);
    bool SetScalar(float value);
    bool SetColor(float red, float green, float blue, float alpha = 1.0f);
    bool SetVector(float x, float y, float z);
    bool SetText(const VelString& text);
    /// Stores the fields of `value` that the parameter's type uses; false for "VelRmaVoid".
    bool SetStoredValue(const VelRmaParameterValue& value);

    bool GetBoolean() const;
    std::int32_t GetInteger() const;
    float GetScalar() const;
    std::array<float, 4> GetColor() const;
    std::array<float, 3> GetVector() const;
    VelString GetText() const;
    const VelRmaParameterValue& GetStoredValue() const { return Value; }

protected:
    // Adds VelIRmaParameter to what every model object implements.
    void* OwnInterface(const GUID& iid) override;

private:
    friend class VelRmaScene;
    friend class VelRmaChangeHistory;
    VelRmaParameterObject(VelRmaScene* scene, const VelString& name, const VelString& type,
                          VelRmaShaderObject* shader);
    ~VelRmaParameterObject() override;

    bool IsOfKind(VelRmaParameterKind kind) const { return Kind == kind; }
    // Moves the connection to `shader` (null disconnects) without any check.
    void Connect(VelRmaShaderObject* shader);
    // Whether this parameter belongs to `shader` or to a shader reached from it by following
    // connections downwards: connecting `shader` here would close a cycle.
    bool Reaches(const VelRmaShaderObject* shader) const;

    VelString Type;
    VelString FeedingType;
    VelRmaParameterKind Kind;
    VelMetaClass* Meta;
    VelRmaParameterValue Value;
    VelRmaShaderObject* Connected = nullptr;
};
