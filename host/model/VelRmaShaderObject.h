// VelRmaShaderObject: a shader of the rendering-material model (VelIRmaShader): its catalog name,
// its output type (may be empty), its parameters in display order, each held with one reference,
// and the parameters connected to it as pointing records (VelISpecObject::ListPointingSpecs).
//
// Class "VelRmaShaderObject", late type "VelRmaShader". Its father is explicit: a shader
// container, a parameter of another shader, a material, a document, or none (VelRmaScene).
#pragma once

#include "host/HostExport.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelRmaModelObject.h"

#include <vector>

class VelRmaParameterObject;

class VEL_HOST_API VelRmaShaderObject : public VelRmaModelObject, public VelIRmaShader {
public:
    VelMetaClass* GetMetaObject() const override;
    const char* IsA() const override;
    int IsAKindOf(const char* name) const override;
    static VelMetaClass* MetaObject();

    // VelIRmaShader.
    HRESULT GetCatalogName(VelString& name) override;
    HRESULT GetType(VelString& type) override;
    /// E_OUTOFMEMORY and a null list when the list cannot be made.
    HRESULT GetParameters(VelListPtrVelBaseUnknown*& parameters) override;

    const VelString& GetCatalog() const { return CatalogName; }
    const VelString& GetOutputType() const { return OutputType; }
    /// The shader-type library entry the shader was made from ("" when it was built by hand).
    const VelString& GetLibraryType() const { return LibraryType; }
    /// The parameters in display order (no references added).
    const std::vector<VelRmaParameterObject*>& GetParameterObjects() const { return Parameters; }
    /// The first parameter named `name` (its own name, not its display name), or null.
    VelRmaParameterObject* FindParameter(const VelString& name) const;

protected:
    // Adds VelIRmaShader to what every model object implements.
    void* OwnInterface(const GUID& iid) override;

private:
    friend class VelRmaScene;
    VelRmaShaderObject(VelRmaScene* scene, const VelString& name, const VelString& catalogName,
                       const VelString& outputType, VelRmaDocument* document);
    ~VelRmaShaderObject() override;

    // Appends a parameter; the shader takes a reference on it.
    void AppendParameter(VelRmaParameterObject* parameter);

    VelString CatalogName;
    VelString OutputType;
    VelString LibraryType;
    std::vector<VelRmaParameterObject*> Parameters;
};
