// VelPreviewSurface: what a preview draws of a shader: a physically based surface (a metal and
// roughness model with a coat, transmission and emission) and the texture maps that feed it.
// Made by VelPreviewBinding from a shader of the model; drawn by VelPreviewRenderer. It holds no
// pointers into the model, so it can be kept, compared and drawn after the model changes.
#pragma once

#include <array>
#include <string>
#include <vector>

/// One texture map: the image file as the shader names it (relative names are relative to the
/// scene's folder, which the renderer is told) and the parameter that named it.
struct VelPreviewMap {
    std::string File;
    std::string Parameter;
    bool IsSet() const { return !File.empty(); }
    bool operator==(const VelPreviewMap& other) const {
        return File == other.File && Parameter == other.Parameter;
    }
    bool operator!=(const VelPreviewMap& other) const { return !(*this == other); }
};

struct VelPreviewSurface {
    /// Linear RGB, each 0 to 1 (values outside are kept; the renderer clamps).
    std::array<float, 3> BaseColor = {0.8f, 0.8f, 0.8f};
    /// Scales the base colour (0: black).
    float BaseWeight = 1.0f;
    float Metalness = 0.0f;
    /// Perceptual roughness: 0 a mirror, 1 chalk.
    float Roughness = 0.5f;
    /// The weight of the dielectric reflection (0: none, 1: as the IOR gives).
    float Specular = 1.0f;
    float Ior = 1.5f;
    float Coat = 0.0f;
    float CoatRoughness = 0.1f;
    float Transmission = 0.0f;
    std::array<float, 3> EmissionColor = {1.0f, 1.0f, 1.0f};
    /// 0: no emission; 1: the emission colour at the brightness of a white lit surface.
    float EmissionStrength = 0.0f;
    /// 1 opaque, 0 invisible.
    float Opacity = 1.0f;
    /// The strength of the normal map (1: as drawn).
    float NormalStrength = 1.0f;

    VelPreviewMap BaseColorMap;
    VelPreviewMap RoughnessMap;
    VelPreviewMap MetalnessMap;
    VelPreviewMap NormalMap;
    VelPreviewMap EmissionMap;
    VelPreviewMap OpacityMap;

    /// Where the meaning of the parameters came from: the name of a built-in definition
    /// ("standard_surface", ...), "catalog" (the `.Preview` keys of the shader's catalog),
    /// "names" (guessed from the parameter names) or "" (nothing: the defaults above).
    std::string Source;
    /// True when the picture shows less than the shader does: a value fed through a connection
    /// that cannot be evaluated (its own value or default is shown instead), a meaning guessed
    /// from names, a part of the definition a preview does not draw.
    bool Approximate = false;
    /// One line per approximation, in parameter order ("base_color: fed by 'NG_tiles', which
    /// cannot be evaluated; its own value is shown").
    std::vector<std::string> Notes;

    /// Every field, Notes and Source included.
    bool operator==(const VelPreviewSurface& other) const;
    bool operator!=(const VelPreviewSurface& other) const { return !(*this == other); }
    /// Whether drawing `other` would give the same picture (Source and Notes aside).
    bool DrawsLike(const VelPreviewSurface& other) const;

    /// A readable multi-line description ("baseColor 0.8 0.2 0.1", one field a line, maps with
    /// their file, then the notes), for messages and `velrma preview --describe`.
    std::string ToText() const;
};
