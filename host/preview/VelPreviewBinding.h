// VelPreviewBinding: from a shader of the model, and the shaders feeding it, to the physically
// based surface a preview draws (VelPreviewSurface).
//
// How a shader's parameters are read, first match wins for each parameter:
//  1. a `NAME.Preview` key in the resources of the shader's catalog names the surface channel
//     the parameter gives ("baseColor", "roughness", ...; see CatalogChannels), or "none";
//  2. the built-in table of the MaterialX surface definition the shader was made from
//     (standard_surface, open_pbr_surface, gltf_pbr, UsdPreviewSurface, disney_principled),
//     with each input's documented meaning and default;
//  3. when neither applies to any parameter of the shader, the parameter names are matched
//     against common ones ("base_color", "roughness", "metallic", ...) and the surface is marked
//     approximate.
// A parameter connected to a shader: when that shader, or one feeding it, has an image file (a
// non-empty texture parameter, such as a MaterialX image node's "file"), the file becomes the
// channel's texture map. Otherwise the connection cannot be evaluated: the parameter's own value
// (or, for a parameter that holds none, the definition's default) is used and the surface is
// marked approximate, with a note naming the parameter and the shader feeding it.
#pragma once

#include "host/preview/VelPreviewSurface.h"

#include <string>
#include <vector>

class VelRmaShaderObject;

class VelPreviewBinding {
public:
    /// The surface of `shader`. A null shader gives the defaults of VelPreviewSurface, with no
    /// source and a note. Reads the model only; catalogs are resolved on first use.
    static VelPreviewSurface Describe(const VelRmaShaderObject* shader);

    /// The built-in definition `shader` follows ("standard_surface", ...), or "" for none: the
    /// node of its shader-type library entry ("ND_standard_surface_surfaceshader" follows
    /// "standard_surface"), else of its catalog name.
    static std::string DefinitionOf(const VelRmaShaderObject* shader);
    /// The node names of the built-in definitions, in table order.
    static std::vector<std::string> Definitions();
    /// The texts a `.Preview` key may hold: "baseColor", "baseWeight", "metalness", "roughness",
    /// "glossiness" (1 - roughness), "specular", "ior", "coat", "coatRoughness", "transmission",
    /// "emissionColor", "emission" (its strength), "opacity", "normal", and "none".
    static std::vector<std::string> CatalogChannels();
};
