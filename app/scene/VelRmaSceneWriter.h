// VelRmaSceneWriter: the scene-file text (docs/scene-format.md) of a scene.
#pragma once

#include "host/model/VelRmaScene.h"

#include <string>
#include <vector>

class VelRmaSceneWriter {
public:
    /// Makes the text of `scene`, with `catalogPath` written as its catalog search path. False,
    /// with `error` saying why, when the scene holds what the format cannot: a number that is
    /// not finite, a text that is not UTF-8, or a shader owned by a parameter whose shader lives
    /// in no document while the owned shader lives in one.
    /// `libraries`, when not empty, is written as the scene's "libraries" entry. Shader types that
    /// come from a library (VelRmaShaderTypeLibrary::Add) are never written: the library defines
    /// them.
    static bool Write(const VelRmaScene& scene, const std::vector<std::string>& catalogPath,
                      std::string& text, std::string& error,
                      const std::vector<std::string>& libraries = {});
};
