// The formats of this build. MaterialX is an option of the build (VEL_MATERIALX): without it,
// its kind is known and refused, and no MaterialX code is built in.
#include "app/formats/VelRmaSceneFormats.h"
#include "app/scene/VelRmaSceneFileFormat.h"

#if VEL_MATERIALX
#include "app/materialx/VelMtlxFormat.h"
#endif

std::unique_ptr<VelRmaSceneFormats> VelRmaSceneFormats::Built() {
#if VEL_MATERIALX
    auto formats = std::make_unique<VelRmaSceneFormats>();
    formats->Add(std::make_unique<VelRmaSceneFileFormat>());
    auto libraries = std::make_unique<VelMtlxTypeLibraries>();
    formats->Add(std::make_unique<VelMtlxSceneFormat>(libraries->Library()));
    formats->SetLibraries(std::move(libraries));
    return formats;
#else
    return SceneFileOnly();
#endif
}

std::unique_ptr<VelRmaSceneFormats> VelRmaSceneFormats::SceneFileOnly() {
    auto formats = std::make_unique<VelRmaSceneFormats>();
    formats->Add(std::make_unique<VelRmaSceneFileFormat>());
    formats->AddMissing({"MaterialX document", ".mtlx"}, "MaterialX libraries",
                        "this velrma was built without MaterialX support (VEL_MATERIALX=OFF)");
    return formats;
}
