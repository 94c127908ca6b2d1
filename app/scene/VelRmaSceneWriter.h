// VelRmaSceneWriter: the scene-file text (docs/scene-format.md) of a scene.
#pragma once

#include "app/scene/VelPositionedJson.h"
#include "host/model/VelRmaScene.h"

#include <map>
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
    /// `ids`, when given, are the ids shaders had in the file the scene was read from: each
    /// shader keeps its id while no other shader has it.
    static bool Write(const VelRmaScene& scene, const std::vector<std::string>& catalogPath,
                      std::string& text, std::string& error,
                      const std::vector<std::string>& libraries = {},
                      const std::map<const VelRmaShaderObject*, std::string>* ids = nullptr);

    /// The text of `json` (the value of a text Write made) laid out as `original` (parsed as
    /// `parsed`), the file the scene was read from: every value equal to the original's is its
    /// original text, members keep the original's order and the white space between them, the
    /// entries of arrays of named objects ("parameters") are matched by name, and only what
    /// differs is written anew. What the original lacks (a member, a named entry) is added only
    /// where `needed` holds a JSON pointer of `json` at or below it (everywhere when `needed`
    /// is null): what the reader derives anyway (defaults) need not be written. With `keepOld`,
    /// what the original has and `json` lacks (a member, trailing array elements) is kept as
    /// written. The caller checks that the answer reads as the same scene.
    static std::string KeepLayout(const std::string& original, const VelPositionedJson& parsed,
                                  const VelPositionedJson::Json& json,
                                  const std::vector<std::string>* needed, bool keepOld = false);
    /// The JSON pointers of `b` (and of members only `a` has) where `a` and `b` differ.
    static std::vector<std::string> Differences(const VelPositionedJson::Json& a,
                                                const VelPositionedJson::Json& b);
};
