// VelIRmaParameter: one parameter of a shader: a named, typed value that can instead be fed by a
// connected shader.
//
// Value buffers, by type (GetType):
//   "VelRmaBoolean"  one byte, 0 or 1
//   "VelRmaInteger"  std::int32_t
//   "VelRmaScalar"   float, in model units (lengths in millimetres, angles in radians)
//   "VelRmaColor"    float[4]: red, green, blue, alpha
//   "VelRmaVector"   float[3]: x, y, z
//   "VelRmaString", "VelRmaTexture"  VelString (a texture's value is its image file name)
//   "VelRmaVoid"     no value: the parameter is only ever fed by a connected shader
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/system/VelString.h"

class VelIRmaShader;

extern VEL_HOST_API const IID IID_VelIRmaParameter;

// Model interfaces share their object's one VelBaseUnknown (virtual base), so that one model
// object can offer several of them. QueryInterface hands out the interface's own pointer.
class VEL_HOST_API VelIRmaParameter : public virtual VelBaseUnknown {
public:
    /// The parameter's own name (its catalog key prefix), S_OK.
    virtual HRESULT GetName(VelString& name) = 0;
    /// One of the eight parameter type names, S_OK; possibly with a qualifier after ':'
    /// ("VelRmaVoid:BSDF", see VelRmaParameterValue::IsFeedingType), which only tells feeding
    /// kinds apart: the value buffer is that of the type before the colon.
    virtual HRESULT GetType(VelString& type) = 0;
    /// Copies the value into `value` (a buffer of the type above). A null buffer, or a
    /// "VelRmaVoid" parameter: E_FAIL and nothing written.
    virtual HRESULT GetValue(void* value) = 0;
    /// Stores the value at once. A null buffer, a "VelRmaVoid" parameter, or a model that forbids
    /// changes (CanRenderingPropBeModified): E_FAIL and nothing stored. Booleans store 1 for any
    /// nonzero byte.
    virtual HRESULT SetValue(const void* value) = 0;
    /// Connects `shader` (the parameter holds a reference on it and the shader lists the parameter
    /// among its pointing records); null disconnects. Connecting the shader that is already
    /// connected changes nothing. E_FAIL, and no change, when `shader` is not a shader of this
    /// model (its scene), when changes are forbidden (CanRenderingPropBeModified, also for a
    /// disconnection), or when the connection would close a cycle: `shader` is this parameter's
    /// own shader or leads to it through connections. Whoever offers shaders to connect checks
    /// that first; the model refuses all the same, so that no caller, however stale its view,
    /// can make a scene that cannot be saved. Type mismatches are not refused.
    virtual HRESULT SetConnectedShader(VelIRmaShader* shader) = 0;
    /// The connected shader with one reference for the caller, or null; S_OK either way.
    virtual HRESULT GetConnectedShader(VelBaseUnknown*& shader) = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelIRmaParameter; }
};

typedef VelHandle<VelIRmaParameter> VelIRmaParameter_var;
