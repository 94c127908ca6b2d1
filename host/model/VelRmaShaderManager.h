// VelRmaShaderManager: the host's shader manager: which shader types can feed a parameter, how to
// create a shader of a type, and how to open the material editor on a shader.
//
// The host installs at most one manager (Install); GetManager gives it, or null when none is
// installed, in which case callers do nothing. The manager lists and creates shaders from the
// shader-type library of its scene, and hands editors to the editor service that the host
// application installs.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelHandle.h"
#include "host/objects/VelResult.h"
#include "host/system/VelList.h"
#include "host/system/VelString.h"

class VelIMaterialEditorDialog;
class VelIRmaShader;
class VelRmaScene;

/// Opens a material editor window on a shader. Installed by the host application.
class VEL_HOST_API VelRmaEditorService {
public:
    virtual ~VelRmaEditorService() = default;
    /// Opens an editor whose panel is built by `editor` (CreateEditorFrame); E_FAIL when it
    /// cannot.
    virtual HRESULT OpenEditor(const VelHandle<VelIMaterialEditorDialog>& editor) = 0;
};

class VEL_HOST_API VelRmaShaderManager {
public:
    /// ListShaderTypes kinds: every type of the library, or only the types whose output can
    /// feed the given parameter type.
    enum ListKind { ListAllTypes = 1, ListTypesFeeding = 2 };

    explicit VelRmaShaderManager(VelRmaScene& scene);
    ~VelRmaShaderManager();

    /// The installed manager, or null.
    static VelRmaShaderManager* GetManager();
    /// Installs `manager` (not owned; null uninstalls). A manager uninstalls itself when it is
    /// destroyed.
    static void Install(VelRmaShaderManager* manager);

    /// Appends the names and the display labels of the library's shader types, in library order
    /// and in step: with ListTypesFeeding, those whose output type can feed a parameter of type
    /// `parameterType` (see VelRmaShaderTypeLibrary::CanFeed). Another kind: E_INVALIDARG.
    HRESULT ListShaderTypes(int kind, const VelString& parameterType, VelListValVelString& names,
                            VelListValVelUnicodeString& labels);
    /// A new shader of type `typeName`, with its parameters at their defaults, in the document
    /// that `container` is a handle on (VelISpecObject::GetContainer gives such handles), with
    /// one reference for the caller besides the scene's. It has no father until a shader
    /// container adds it. Its display name is the type's label, made unique among the shaders
    /// of the document ("Wood", "Wood 2"...). An unknown type, or a handle on anything but a
    /// document of the scene (a material, a container, another scene's document): E_FAIL,
    /// `shader` null.
    HRESULT CreateShader(const VelBaseUnknown_var& container, const VelString& typeName,
                         VelIRmaShader*& shader);
    /// Hands `editor` to the editor service and answers what the service answers. No service
    /// installed, or an empty handle: E_FAIL.
    HRESULT EditShader(const VelHandle<VelIMaterialEditorDialog>& editor);

    /// The editor service (not owned; null removes it).
    void SetEditorService(VelRmaEditorService* service) { EditorService = service; }
    VelRmaScene& GetScene() const { return Scene; }

private:
    VelRmaScene& Scene;
    VelRmaEditorService* EditorService = nullptr;
};
