// Every class of the module has the metaclass its contract gives: name, kind, base, late type,
// framework. The classes are all made here the way a host makes them (a shader's editor with one
// row per parameter type, and a connection dialog), then their metaclasses are read back.
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelUserInput.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderManager.h"
#include "tests/module/ModuleFixture.h"

#include <gtest/gtest.h>

namespace {
using MetaclassTable = ModuleTest;

struct Row {
    const char* Name;
    ENUMTypeOfClass Kind;
    const char* Base;
    const char* LateType;
    // The abstract dialog base answers no accessor of its own on any object (every object is of a
    // typed class), so its metaclass exists only once something asks the class for it.
    bool OnlyOnDemand = false;
};

const Row Table[] = {
    {"VelRmaParameterDialog", TypeOfClass_Implementation, "VelBaseUnknown", "VelNull", true},
    {"VelRmaParameterFrame", TypeOfClass_Implementation, "VelDlgFrame", "VelNull"},
    {"VelRmaParameterBooleanDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaBoolean"},
    {"VelRmaParameterBooleanFrame", TypeOfClass_Implementation, "VelRmaParameterFrame", "VelNull"},
    {"VelRmaParameterColorDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaColor"},
    {"VelRmaParameterColorFrame", TypeOfClass_Implementation, "VelRmaParameterFrame", "VelNull"},
    {"VelRmaParameterIntegerDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaInteger"},
    {"VelRmaParameterIntegerFrame", TypeOfClass_Implementation, "VelRmaParameterFrame", "VelNull"},
    {"VelRmaParameterScalarDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaScalar"},
    {"VelRmaParameterScalarFrame", TypeOfClass_Implementation, "VelRmaParameterFrame", "VelNull"},
    {"VelRmaParameterStringDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaString"},
    {"VelRmaParameterStringFrame", TypeOfClass_Implementation, "VelRmaParameterFrame", "VelNull"},
    {"VelRmaParameterTextureDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaTexture"},
    {"VelRmaParameterTextureFrame", TypeOfClass_Implementation, "VelRmaParameterFrame", "VelNull"},
    {"VelRmaParameterVectorDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaVector"},
    {"VelRmaParameterVectorFrame", TypeOfClass_Implementation, "VelRmaParameterFrame", "VelNull"},
    {"VelRmaParameterShaderDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaVoid"},
    {"VelRmaShaderDialog", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaShader"},
    {"VelRmaShaderFrame", TypeOfClass_Implementation, "VelDlgFrame", "VelNull"},
    {"VelRmaConnectionDialog", TypeOfClass_Implementation, "VelBaseUnknown", "VelNull"},
    {"VelRmaShaderMappingManipulator", TypeOfClass_CodeExtension, "VelBaseUnknown", "VelRmaShader"},
};
} // namespace

TEST_F(MetaclassTable, EveryClassOfTheModuleHasItsMetaclass) {
    {
        VelRmaScene scene;
        VelRmaMaterial* material = scene.AddMaterial(scene.AddDocument("Doc"), "Mat");
        VelRmaShaderObject* shader =
            scene.AddShader(material->GetContainerObject(), "Every", "Every", "");
        for (const char* type : {"VelRmaBoolean", "VelRmaColor", "VelRmaInteger", "VelRmaScalar",
                                 "VelRmaString", "VelRmaTexture", "VelRmaVector", "VelRmaVoid"})
            scene.AddParameter(shader, type, type);
        VelRmaShaderType any;
        any.Name = "Any";
        ASSERT_TRUE(scene.GetShaderTypeLibrary().Add(any));
        VelRmaShaderManager manager(scene);
        VelRmaShaderManager::Install(&manager);
        VelRmaEditorWindows windows(&manager);
        {
            VelDialogEvents::DispatchScope action;
            VelBaseUnknown& object = *shader;
            ASSERT_EQ(S_OK, manager.EditShader(VelIMaterialEditorDialog_var(&object)));
        }
        VelIRmaMappingManipulatorMaterial_var mapping(
            static_cast<VelBaseUnknown*>(&static_cast<VelBaseUnknown&>(*shader)));
        ASSERT_TRUE(mapping);
        // Metaclasses are made when a class is first asked for one: a dump asks every widget.
        VelDialog* panel = windows.GetLastWindow()->GetPanel();
        ASSERT_TRUE(VelUserInput::PressPushButton(panel, "parameterButton1"));
        EXPECT_NE("", VelDialogDump::Text(panel));
        ASSERT_TRUE(VelUserInput::PressCancel(panel, "connectionDialog"));
    }

    for (const Row& row : Table) {
        SCOPED_TRACE(row.Name);
        const VelMetaClass* meta = VelFindMetaObject(row.Name);
        if (!meta && row.OnlyOnDemand)
            continue;
        ASSERT_NE(nullptr, meta);
        EXPECT_EQ(row.Kind, meta->GetTypeOfClass());
        ASSERT_NE(nullptr, meta->GetBase());
        EXPECT_STREQ(row.Base, meta->GetBase()->GetName());
        EXPECT_STREQ(row.LateType, meta->GetLateType());
        EXPECT_STREQ("RenderingMaterialUI", meta->GetFramework());
    }
}
