/*
 * Turns a shader's parameters into the plain values, image maps and notes of a preview surface.
 * Describe first collects the catalog's keys, then looks for a built-in definition of the shader's
 * type, and falls back on common parameter names when it has neither. Whatever the source, a
 * parameter goes through Builder::Read, which resolves connections, and Apply, which converts
 * units and writes the surface. Order matters: defaults first, then the definition's parameters,
 * then keyed ones, and Finish last, because the opacity rules need the final values.
 */
#include "host/preview/VelPreviewBinding.h"

#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/system/VelCatalogStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>

namespace {

// What a parameter gives the surface. The first ones are the texts of `.Preview` keys; the
// others are meanings only a definition's table uses.
enum class Channel {
    // As a key this switches a parameter off: Read returns at once, yet the parameter still counts
    // as keyed, so the definition's table passes it over too.
    None,
    BaseColor,
    BaseWeight,
    Metalness,
    Roughness,
    Glossiness,
    Specular,
    Ior,
    Coat,
    CoatRoughness,
    Transmission,
    EmissionColor,
    Emission,
    Opacity,
    Normal,
    // Table-only meanings.
    SpecularLevel,     // Disney's specular: 0.5 is the reflectance of IOR 1.5 (4 %)
    CoatGlossiness,    // Disney's clearcoatGloss
    EmissionLuminance, // OpenPBR's emission in nits (1000 nits: strength 1)
    AlphaMode,         // glTF: 0 opaque, 1 mask, 2 blend
    AlphaCutoff,       // glTF's mask threshold
    OpacityThreshold,  // USD's: below it a point is cut out
    NotDrawn,          // a part of the definition the preview does not draw
};

// Pairs a text with its channel; used both for the key texts and for the guessed parameter names.
struct ChannelName {
    const char* Name;
    Channel Value;
};

// ParseChannel compares these exactly, case included. Their order is also the order in which
// CatalogChannels returns them and the unknown-channel note lists them.
const ChannelName CatalogNames[] = {
    {"baseColor", Channel::BaseColor},
    {"baseWeight", Channel::BaseWeight},
    {"metalness", Channel::Metalness},
    {"roughness", Channel::Roughness},
    {"glossiness", Channel::Glossiness},
    {"specular", Channel::Specular},
    {"ior", Channel::Ior},
    {"coat", Channel::Coat},
    {"coatRoughness", Channel::CoatRoughness},
    {"transmission", Channel::Transmission},
    {"emissionColor", Channel::EmissionColor},
    {"emission", Channel::Emission},
    {"opacity", Channel::Opacity},
    {"normal", Channel::Normal},
    {"none", Channel::None},
};

// One input of a definition: its name, meaning and documented default (a scalar repeats it).
struct Row {
    // Empty for a row that only supplies a default: Describe applies the value but looks for no
    // parameter.
    const char* Input;
    Channel Meaning;
    // Applied before any parameter is read. For NotDrawn rows it is never applied and serves only
    // as the value a parameter is compared with.
    float Default[3];
};

struct Definition {
    const char* Node;
    std::vector<Row> Rows;
    /// When set, the one type name this entry is for (a version of the node with other
    /// defaults); otherwise every type that names the node.
    const char* Only = nullptr;
};

// Version 1.0.0 of standard_surface: the current rows with the base weight's and colour's own
// defaults.
Definition StandardSurface100(const Definition& current) {
    Definition older = current;
    // Setting this keeps the copy out of the search by node name and out of the public list of
    // definitions, so it is found by its full type name alone.
    older.Only = "ND_standard_surface_surfaceshader_100";
    for (Row& row : older.Rows) {
        // -1 marks a row to leave alone; only the two named rows get a new default, repeated over
        // all three numbers.
        const float base = std::string_view(row.Input) == "base"         ? 0.8f
                           : std::string_view(row.Input) == "base_color" ? 1.0f
                                                                         : -1.0f;
        if (base >= 0)
            std::fill(std::begin(row.Default), std::end(row.Default), base);
    }
    return older;
}

// The MaterialX surface definitions, input by input, with the defaults of their node
// definitions. Inputs that change what a preview cannot draw are listed as NotDrawn, so that a
// value away from its default marks the picture approximate.
const std::vector<Definition>& Definitions() {
    // Built on the first call and not changed afterwards, so the pointers into it that
    // FindDefinition returns stay valid.
    static const std::vector<Definition> definitions = [] {
        std::vector<Definition> all = {
            {"standard_surface",
             {
                 {"base", Channel::BaseWeight, {1, 1, 1}},
                 {"base_color", Channel::BaseColor, {0.8f, 0.8f, 0.8f}},
                 {"metalness", Channel::Metalness, {0, 0, 0}},
                 {"specular", Channel::Specular, {1, 1, 1}},
                 {"specular_roughness", Channel::Roughness, {0.2f, 0.2f, 0.2f}},
                 {"specular_IOR", Channel::Ior, {1.5f, 1.5f, 1.5f}},
                 {"transmission", Channel::Transmission, {0, 0, 0}},
                 {"coat", Channel::Coat, {0, 0, 0}},
                 {"coat_roughness", Channel::CoatRoughness, {0.1f, 0.1f, 0.1f}},
                 {"emission", Channel::Emission, {0, 0, 0}},
                 {"emission_color", Channel::EmissionColor, {1, 1, 1}},
                 {"opacity", Channel::Opacity, {1, 1, 1}},
                 {"normal", Channel::Normal, {0, 0, 0}},
                 {"subsurface", Channel::NotDrawn, {0, 0, 0}},
                 {"sheen", Channel::NotDrawn, {0, 0, 0}},
                 {"thin_film_thickness", Channel::NotDrawn, {0, 0, 0}},
             }},
            {"open_pbr_surface",
             {
                 {"base_weight", Channel::BaseWeight, {1, 1, 1}},
                 {"base_color", Channel::BaseColor, {0.8f, 0.8f, 0.8f}},
                 {"base_metalness", Channel::Metalness, {0, 0, 0}},
                 {"specular_weight", Channel::Specular, {1, 1, 1}},
                 {"specular_roughness", Channel::Roughness, {0.3f, 0.3f, 0.3f}},
                 {"specular_ior", Channel::Ior, {1.5f, 1.5f, 1.5f}},
                 {"transmission_weight", Channel::Transmission, {0, 0, 0}},
                 {"coat_weight", Channel::Coat, {0, 0, 0}},
                 {"coat_roughness", Channel::CoatRoughness, {0, 0, 0}},
                 {"emission_luminance", Channel::EmissionLuminance, {0, 0, 0}},
                 {"emission_color", Channel::EmissionColor, {1, 1, 1}},
                 {"geometry_opacity", Channel::Opacity, {1, 1, 1}},
                 {"geometry_normal", Channel::Normal, {0, 0, 0}},
                 {"subsurface_weight", Channel::NotDrawn, {0, 0, 0}},
                 {"fuzz_weight", Channel::NotDrawn, {0, 0, 0}},
                 {"thin_film_weight", Channel::NotDrawn, {0, 0, 0}},
             }},
            {"gltf_pbr",
             {
                 {"base_color", Channel::BaseColor, {1, 1, 1}},
                 {"metallic", Channel::Metalness, {1, 1, 1}},
                 {"roughness", Channel::Roughness, {1, 1, 1}},
                 {"normal", Channel::Normal, {0, 0, 0}},
                 {"transmission", Channel::Transmission, {0, 0, 0}},
                 {"specular", Channel::Specular, {1, 1, 1}},
                 {"ior", Channel::Ior, {1.5f, 1.5f, 1.5f}},
                 {"alpha", Channel::Opacity, {1, 1, 1}},
                 {"alpha_mode", Channel::AlphaMode, {0, 0, 0}},
                 {"alpha_cutoff", Channel::AlphaCutoff, {0.5f, 0.5f, 0.5f}},
                 {"clearcoat", Channel::Coat, {0, 0, 0}},
                 {"clearcoat_roughness", Channel::CoatRoughness, {0, 0, 0}},
                 {"emissive", Channel::EmissionColor, {0, 0, 0}},
                 {"emissive_strength", Channel::Emission, {1, 1, 1}},
                 {"iridescence", Channel::NotDrawn, {0, 0, 0}},
             }},
            {"UsdPreviewSurface",
             {
                 {"diffuseColor", Channel::BaseColor, {0.18f, 0.18f, 0.18f}},
                 {"emissiveColor", Channel::EmissionColor, {0, 0, 0}},
                 // The emissive colour is the emission itself.
                 {"", Channel::Emission, {1, 1, 1}},
                 {"metallic", Channel::Metalness, {0, 0, 0}},
                 {"roughness", Channel::Roughness, {0.5f, 0.5f, 0.5f}},
                 {"clearcoat", Channel::Coat, {0, 0, 0}},
                 {"clearcoatRoughness", Channel::CoatRoughness, {0.01f, 0.01f, 0.01f}},
                 {"opacity", Channel::Opacity, {1, 1, 1}},
                 {"opacityThreshold", Channel::OpacityThreshold, {0, 0, 0}},
                 {"ior", Channel::Ior, {1.5f, 1.5f, 1.5f}},
                 {"normal", Channel::Normal, {0, 0, 0}},
                 {"useSpecularWorkflow", Channel::NotDrawn, {0, 0, 0}},
             }},
            {"disney_principled",
             {
                 {"baseColor", Channel::BaseColor, {0.16f, 0.16f, 0.16f}},
                 {"metallic", Channel::Metalness, {0, 0, 0}},
                 {"roughness", Channel::Roughness, {0.5f, 0.5f, 0.5f}},
                 {"specular", Channel::SpecularLevel, {0.5f, 0.5f, 0.5f}},
                 {"ior", Channel::Ior, {1.5f, 1.5f, 1.5f}},
                 {"specTrans", Channel::Transmission, {0, 0, 0}},
                 {"clearcoat", Channel::Coat, {0, 0, 0}},
                 {"clearcoatGloss", Channel::CoatGlossiness, {1, 1, 1}},
                 {"normal", Channel::Normal, {0, 0, 0}},
                 {"subsurface", Channel::NotDrawn, {0, 0, 0}},
                 {"sheen", Channel::NotDrawn, {0, 0, 0}},
                 {"anisotropic", Channel::NotDrawn, {0, 0, 0}},
             }},
        };
        // The versioned entry comes first: it is chosen over the general one for its type.
        all.insert(all.begin(), StandardSurface100(all.front()));
        return all;
    }();
    return definitions;
}

// Common parameter names (lower case, without '_'), for shaders no table or key describes.
const ChannelName GuessedNames[] = {
    {"basecolor", Channel::BaseColor},
    {"basecolour", Channel::BaseColor},
    {"diffusecolor", Channel::BaseColor},
    {"albedo", Channel::BaseColor},
    {"color", Channel::BaseColor},
    {"colour", Channel::BaseColor},
    {"metalness", Channel::Metalness},
    {"metallic", Channel::Metalness},
    {"roughness", Channel::Roughness},
    {"specularroughness", Channel::Roughness},
    {"glossiness", Channel::Glossiness},
    {"ior", Channel::Ior},
    {"coat", Channel::Coat},
    {"clearcoat", Channel::Coat},
    {"coatroughness", Channel::CoatRoughness},
    {"clearcoatroughness", Channel::CoatRoughness},
    {"transmission", Channel::Transmission},
    {"emissioncolor", Channel::EmissionColor},
    {"emissivecolor", Channel::EmissionColor},
    {"opacity", Channel::Opacity},
    {"alpha", Channel::Opacity},
    {"normal", Channel::Normal},
};

// Makes spellings comparable with GuessedNames: "Base_Color" and "baseColor" both become
// "basecolor". The cast to unsigned char is needed because tolower is undefined for negative char
// values other than EOF.
std::string Folded(const std::string& name) {
    std::string folded;
    for (char c : name)
        if (c != '_')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Whether `type` names the node `node`: "ND_node" alone or followed by "_...", or `node` itself.
bool NamesNode(const std::string& type, const std::string& node) {
    if (type == node)
        return true;
    // For "standard_surface", the type "ND_standard_surface_surfaceshader" matches because '_'
    // follows the prefix, while "ND_standard_surfaces" does not. A type shorter than the prefix
    // fails the compare, so the index after it stays in range.
    const std::string prefix = "ND_" + node;
    return type.compare(0, prefix.size(), prefix) == 0 &&
           (type.size() == prefix.size() || type[prefix.size()] == '_');
}

// Finds the table entry for a shader, or null. The library type is tried in full before the
// catalog name, so the catalog counts only when the library type is empty or matches nothing. For
// each of the two, an exact versioned entry wins over the general one.
const Definition* FindDefinition(const VelRmaShaderObject* shader) {
    if (!shader)
        return nullptr;
    for (const std::string& type : {shader->GetLibraryType().Str(), shader->GetCatalog().Str()}) {
        if (type.empty())
            continue;
        for (const Definition& definition : Definitions())
            if (definition.Only && type == definition.Only)
                return &definition;
        // Longest node first: a node name may begin another's.
        const Definition* best = nullptr;
        for (const Definition& definition : Definitions())
            if (!definition.Only && NamesNode(type, definition.Node) &&
                (!best || std::string(definition.Node).size() > std::string(best->Node).size()))
                best = &definition;
        if (best)
            return best;
    }
    return nullptr;
}

// A value as the surface reads it: three numbers (a scalar repeated) or an image file.
struct Reading {
    // False together with an empty File means the parameter holds no usable value, and callers
    // then keep what the surface already has.
    bool HasNumbers = false;
    float Numbers[3] = {0, 0, 0};
    std::string File;
};

// Reads only what the parameter itself holds and ignores any connection. A kind not handled here,
// or a texture with an empty text, yields a reading with neither numbers nor a file.
Reading ReadOwnValue(const VelRmaParameterObject* parameter) {
    Reading reading;
    const VelRmaParameterKind kind = parameter->GetKind();
    auto all = [&](float value) {
        reading.HasNumbers = true;
        reading.Numbers[0] = reading.Numbers[1] = reading.Numbers[2] = value;
    };
    if (kind == VelRmaParameterKind::Scalar) {
        all(parameter->GetScalar());
    } else if (kind == VelRmaParameterKind::Integer) {
        all(static_cast<float>(parameter->GetInteger()));
    } else if (kind == VelRmaParameterKind::Boolean) {
        all(parameter->GetBoolean() ? 1.0f : 0.0f);
    } else if (kind == VelRmaParameterKind::Color) {
        // A colour has four components; only the first three are kept, so its alpha does not reach
        // the opacity.
        const std::array<float, 4> c = parameter->GetColor();
        reading.HasNumbers = true;
        std::copy(c.begin(), c.begin() + 3, reading.Numbers);
    } else if (kind == VelRmaParameterKind::Vector) {
        const std::array<float, 3> v = parameter->GetVector();
        reading.HasNumbers = true;
        std::copy(v.begin(), v.end(), reading.Numbers);
    } else if (kind == VelRmaParameterKind::Texture) {
        reading.File = parameter->GetText().Str();
    }
    return reading;
}

// The image file of `shader` or of the shaders feeding it (breadth first, a few levels deep,
// each shader once): a texture parameter named "file" first, then any texture parameter that
// names a file. Empty when there is none.
std::string FindImage(const VelRmaShaderObject* shader) {
    std::vector<const VelRmaShaderObject*> level = {shader};
    // Shaders may share an input or be connected in a ring; a shader enters the next level only if
    // it was not seen before.
    std::set<const VelRmaShaderObject*> seen = {shader};
    // Four levels: the starting shader and up to three steps upstream of it. An image further away
    // is not found.
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<const VelRmaShaderObject*> next;
        for (const VelRmaShaderObject* current : level) {
            // Starts afresh for each shader, so any texture on a nearer shader wins over a "file"
            // parameter on one further upstream.
            std::string any;
            for (const VelRmaParameterObject* parameter : current->GetParameterObjects()) {
                if (parameter->GetKind() == VelRmaParameterKind::Texture &&
                    !parameter->GetText().IsEmpty()) {
                    if (parameter->GetObjectName() == "file")
                        return parameter->GetText().Str();
                    if (any.empty())
                        any = parameter->GetText().Str();
                }
                const VelRmaShaderObject* feeding = parameter->GetConnectedShaderObject();
                if (feeding && seen.insert(feeding).second)
                    next.push_back(feeding);
            }
            // Tested only after all parameters of this shader, so that a "file" parameter late in
            // the list still beats an earlier texture of another name.
            if (!any.empty())
                return any;
        }
        level = std::move(next);
    }
    return std::string();
}

float Average(const float (&n)[3]) {
    return (n[0] + n[1] + n[2]) / 3.0f;
}

// Builds a surface, parameter by parameter.
class Builder {
public:
    // Writes straight into the caller's surface, which must outlive the builder. The opacity is
    // not final until Finish has run.
    explicit Builder(VelPreviewSurface& surface) : Surface(surface) {}

    // Sets the channel's value as the definition's default (no parameter involved).
    void Default(Channel channel, const float* value) {
        // Goes through Apply like a parameter's value, so defaults get the same conversions: a
        // clearcoatGloss default of 1 becomes a coat roughness of about 0.03.
        Reading reading;
        reading.HasNumbers = true;
        std::copy(value, value + 3, reading.Numbers);
        Apply(channel, reading, nullptr);
    }

    // Reads `parameter` for `channel`, following its connection.
    void Read(Channel channel, const VelRmaParameterObject* parameter, const float* fallback) {
        if (channel == Channel::None)
            return;
        const std::string& name = parameter->GetObjectName().Str();
        // A connection takes precedence over the parameter's own value. If an image is found
        // upstream and the channel has a map, the image is used without a note; in the other cases
        // the parameter's own value, or failing that the default, stands in and the note says so.
        if (const VelRmaShaderObject* feeding = parameter->GetConnectedShaderObject()) {
            const std::string file = FindImage(feeding);
            // For a channel without a map, such as Coat, an image found upstream is of no use, so
            // the code goes on to the parameter's own value.
            if (!file.empty() && HasMap(channel)) {
                Reading image;
                image.File = file;
                // Passing the parameter lets Apply see the connection and reset the channel's
                // plain value to 1.
                Apply(channel, image, parameter);
                return;
            }
            Reading own = ReadOwnValue(parameter);
            const bool holdsValue = own.HasNumbers || !own.File.empty();
            Note(name + ": fed by '" + feeding->GetDisplayName().Str() +
                 "', which the preview cannot evaluate; " +
                 (holdsValue ? "its own value is shown" : "the default is shown"));
            // A parameter that holds no value keeps the definition's default, set before.
            if (holdsValue)
                Apply(channel, own, parameter);
            return;
        }
        const Reading own = ReadOwnValue(parameter);
        // Leaves a note only when the value differs from the default: subsurface at 0 passes
        // silently, at 0.3 it is noted. The fallback is null for keyed and guessed parameters, but
        // neither list of names leads to NotDrawn.
        if (channel == Channel::NotDrawn) {
            if (own.HasNumbers && fallback &&
                (own.Numbers[0] != fallback[0] || own.Numbers[1] != fallback[1] ||
                 own.Numbers[2] != fallback[2]))
                Note(name + ": not drawn by the preview");
            return;
        }
        // An empty reading is dropped here, so the default set earlier survives.
        if (own.HasNumbers || !own.File.empty())
            Apply(channel, own, parameter);
    }

    // Every note also marks the picture approximate, so this is not the place for purely
    // informative messages.
    void Note(const std::string& note) {
        Surface.Approximate = true;
        Surface.Notes.push_back(note);
    }

    // Applies what only the whole definition decides (alpha modes).
    void Finish() {
        // Runs after all reads because alpha, mode and cutoff arrive separately. Mode 0 forces
        // full opacity whatever alpha says; mode 1 with alpha 0.4 and cutoff 0.5 gives 0; other
        // modes keep alpha as it is. The gltf_pbr defaults set a mode too, so a shader without an
        // alpha_mode parameter is treated as opaque.
        if (HasAlphaMode) {
            if (AlphaModeValue == 0)
                Surface.Opacity = 1.0f;
            else if (AlphaModeValue == 1)
                Surface.Opacity = Surface.Opacity >= AlphaCutoffValue ? 1.0f : 0.0f;
        }
        // A threshold of 0, the default, leaves the opacity continuous. With 0.5, an opacity of
        // 0.3 becomes 0 and one of 0.5 becomes 1.
        if (Threshold > 0.0f)
            Surface.Opacity = Surface.Opacity >= Threshold ? 1.0f : 0.0f;
    }

private:
    // Must name the same channels as MapOf. If a channel were listed only here, Read would pass on
    // an image that Apply has to refuse, and the parameter's own value would be lost.
    static bool HasMap(Channel channel) {
        switch (channel) {
        case Channel::BaseColor:
        case Channel::Roughness:
        case Channel::Glossiness:
        case Channel::Metalness:
        case Channel::Normal:
        case Channel::EmissionColor:
        case Channel::Opacity:
            return true;
        default:
            return false;
        }
    }

    // Null means the channel has no map, which Apply turns into a note. Roughness and glossiness
    // share one map, so whichever image is applied last is kept.
    VelPreviewMap* MapOf(Channel channel) {
        switch (channel) {
        case Channel::BaseColor:
            return &Surface.BaseColorMap;
        case Channel::Roughness:
        case Channel::Glossiness:
            return &Surface.RoughnessMap;
        case Channel::Metalness:
            return &Surface.MetalnessMap;
        case Channel::Normal:
            return &Surface.NormalMap;
        case Channel::EmissionColor:
            return &Surface.EmissionMap;
        case Channel::Opacity:
            return &Surface.OpacityMap;
        default:
            return nullptr;
        }
    }

    // Writes one reading to the surface. A file takes precedence over numbers, and a later call
    // for the same channel overwrites an earlier one, which is why Describe's order decides who
    // wins. The parameter is null for defaults.
    void Apply(Channel channel, const Reading& reading, const VelRmaParameterObject* parameter) {
        if (!reading.File.empty()) {
            VelPreviewMap* map = MapOf(channel);
            // Reached when an image is named directly on a parameter whose channel takes only
            // numbers; the channel keeps the value it had.
            if (!map) {
                Note((parameter ? parameter->GetObjectName().Str() : std::string("?")) +
                     ": an image cannot give this channel");
                return;
            }
            map->File = reading.File;
            map->Parameter = parameter ? parameter->GetObjectName().Str() : std::string();
            // A map fed through a connection is the whole value; one named on the shader
            // itself scales the shader's other values of the channel.
            if (parameter && parameter->GetConnectedShaderObject()) {
                if (channel == Channel::BaseColor)
                    Surface.BaseColor = {1, 1, 1};
                else if (channel == Channel::EmissionColor) {
                    // The tint becomes white, and a strength of 0 at this moment becomes 1, while
                    // one already set, such as 2, is kept. A strength read later still overwrites
                    // this: gltf_pbr lists emissive_strength after emissive.
                    Surface.EmissionColor = {1, 1, 1};
                    if (Surface.EmissionStrength == 0.0f)
                        Surface.EmissionStrength = 1.0f;
                } else if (channel == Channel::Roughness || channel == Channel::Glossiness)
                    Surface.Roughness = 1.0f;
                else if (channel == Channel::Metalness)
                    Surface.Metalness = 1.0f;
                else if (channel == Channel::Opacity)
                    Surface.Opacity = 1.0f;
            }
            return;
        }
        if (!reading.HasNumbers)
            return;
        const float(&n)[3] = reading.Numbers;
        // Channels that need a single number take the first one, so a colour keyed as roughness
        // counts by its red component.
        const float x = n[0];
        switch (channel) {
        case Channel::BaseColor:
            Surface.BaseColor = {n[0], n[1], n[2]};
            break;
        case Channel::BaseWeight:
            Surface.BaseWeight = x;
            break;
        case Channel::Metalness:
            Surface.Metalness = x;
            break;
        case Channel::Roughness:
            Surface.Roughness = x;
            break;
        // Glossiness is stored as its complement: 0.3 gives a roughness of 0.7.
        case Channel::Glossiness:
            Surface.Roughness = 1.0f - x;
            break;
        case Channel::Specular:
            Surface.Specular = x;
            break;
        case Channel::Ior:
            Surface.Ior = x;
            break;
        case Channel::Coat:
            Surface.Coat = x;
            break;
        case Channel::CoatRoughness:
            Surface.CoatRoughness = x;
            break;
        case Channel::Transmission:
            Surface.Transmission = x;
            break;
        case Channel::EmissionColor:
            Surface.EmissionColor = {n[0], n[1], n[2]};
            break;
        case Channel::Emission:
            Surface.EmissionStrength = x;
            break;
        case Channel::Opacity:
            // A colour opacity (standard_surface) is shown by its mean.
            Surface.Opacity = Average(n);
            break;
        case Channel::Normal:
            // A normal given as a value is the unperturbed one; only maps change the picture.
            break;
        // The result may exceed 1: an input of 0.25 gives a weight of 0.5, an input of 1 gives 2.
        case Channel::SpecularLevel:
            // 0.08 * specular is the reflectance at normal incidence: 0.5 gives the 4 % of the
            // default IOR 1.5, which is the specular weight 1.
            Surface.Specular = 2.0f * x;
            break;
        // Gloss 1 gives sqrt(0.001), about 0.03, and gloss 0 gives sqrt(0.1), about 0.32. The
        // clamp keeps the root's argument positive for inputs outside 0 to 1.
        case Channel::CoatGlossiness:
            // Disney's coat lobe has alpha lerp(0.1, 0.001, gloss); roughness is its root.
            Surface.CoatRoughness = std::sqrt(0.1f + (0.001f - 0.1f) * std::clamp(x, 0.0f, 1.0f));
            break;
        // 500 nits give a strength of 0.5; nothing limits values above 1000.
        case Channel::EmissionLuminance:
            // Nits. The preview takes the input's soft maximum, 1000 nits, as the brightness of
            // a white lit surface (strength 1).
            Surface.EmissionStrength = x / 1000.0f;
            break;
        // Mode, cutoff and threshold are only remembered here; Finish applies them once the
        // opacity is known. The cast drops any fraction, so 1.9 counts as mode 1.
        case Channel::AlphaMode:
            HasAlphaMode = true;
            AlphaModeValue = static_cast<int>(x);
            break;
        case Channel::AlphaCutoff:
            AlphaCutoffValue = x;
            break;
        case Channel::OpacityThreshold:
            Threshold = x;
            break;
        // Nothing to write. Read already stops None, but a NotDrawn parameter that is connected
        // and holds a number does get this far.
        case Channel::None:
        case Channel::NotDrawn:
            break;
        }
    }

    VelPreviewSurface& Surface;
    // Becomes true only through the gltf_pbr rows, as no other table and no name leads to
    // AlphaMode. While it is false, Finish skips the mode rules.
    bool HasAlphaMode = false;
    int AlphaModeValue = 0;
    float AlphaCutoffValue = 0.5f;
    // 0 means no cut-out; only a positive value has an effect in Finish.
    float Threshold = 0.0f;
};

// Returns false for an unknown text and leaves the output untouched.
bool ParseChannel(const std::string& text, Channel& channel) {
    for (const ChannelName& entry : CatalogNames)
        if (text == entry.Name) {
            channel = entry.Value;
            return true;
        }
    return false;
}

} // namespace

// Gives the node's name even for a versioned entry, which keeps the name of the one it was copied
// from. Empty when the shader is null or no definition matches.
std::string VelPreviewBinding::DefinitionOf(const VelRmaShaderObject* shader) {
    const Definition* definition = FindDefinition(shader);
    return definition ? definition->Node : std::string();
}

std::vector<std::string> VelPreviewBinding::Definitions() {
    std::vector<std::string> nodes;
    // The leading :: is needed because the member function of the same name hides the table
    // function. Versioned entries are skipped, or standard_surface would be listed twice.
    for (const Definition& definition : ::Definitions())
        if (!definition.Only)
            nodes.push_back(definition.Node);
    return nodes;
}

// The list includes "none", which is a valid key text as well.
std::vector<std::string> VelPreviewBinding::CatalogChannels() {
    std::vector<std::string> names;
    for (const ChannelName& entry : CatalogNames)
        names.push_back(entry.Name);
    return names;
}

VelPreviewSurface VelPreviewBinding::Describe(const VelRmaShaderObject* shader) {
    VelPreviewSurface surface;
    if (!shader) {
        // Added directly rather than through Builder::Note, so the approximate flag is not touched
        // here.
        surface.Notes.push_back("no shader");
        return surface;
    }
    Builder builder(surface);
    const std::vector<VelRmaParameterObject*>& parameters = shader->GetParameterObjects();

    // The catalog's keys, per parameter.
    std::vector<std::pair<bool, Channel>> keyed(parameters.size(), {false, Channel::None});
    // A single key is enough to turn off guessing by name for the whole shader, even if its text
    // is unknown or "none".
    bool anyKey = false;
    const std::string& catalog = shader->GetCatalog().Str();
    if (!catalog.empty()) {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const std::string& name = parameters[i]->GetObjectName().Str();
            // Null means the catalog has no such key, and the parameter is left to the
            // definition's table or to the guess by name. For a parameter "tint" the key looked up
            // is "tint.Preview".
            const std::string* text =
                VelCatalogStore::Get().FindResource(catalog, name + ".Preview");
            if (!text)
                continue;
            anyKey = true;
            Channel channel = Channel::None;
            if (!ParseChannel(*text, channel)) {
                std::string known;
                for (const ChannelName& entry : CatalogNames)
                    known += (known.empty() ? "" : ", ") + std::string(entry.Name);
                builder.Note(name + ".Preview: unknown channel '" + *text + "' (the channels are " +
                             known + ")");
                // The parameter stays keyed with None, so a misspelt key leaves it out of the
                // picture instead of letting the table read it.
                channel = Channel::None;
            }
            keyed[i] = {true, channel};
        }
    }

    const Definition* definition = FindDefinition(shader);
    if (definition) {
        // The definition is named as the source even when some parameters are keyed; "catalog"
        // appears only when there are keys and no definition.
        surface.Source = definition->Node;
        // All defaults go in before any parameter is read. In a single pass, a later row's default
        // could undo what a parameter had set, such as the emission strength raised by an image.
        for (const Row& row : definition->Rows) {
            if (row.Meaning != Channel::NotDrawn)
                builder.Default(row.Meaning, row.Default);
        }
        for (const Row& row : definition->Rows) {
            if (!*row.Input)
                continue;
            const VelRmaParameterObject* parameter = shader->FindParameter(row.Input);
            // The shader lacks this input, so the definition's default stands.
            if (!parameter)
                continue;
            // Keys are stored by position, so the parameter found by name is mapped back to its
            // index. If it is not in the list, the index equals the size and the bounds test below
            // treats it as not keyed.
            const std::size_t index = static_cast<std::size_t>(
                std::find(parameters.begin(), parameters.end(), parameter) - parameters.begin());
            // A key overrides the table's meaning for this parameter. The row's default stays on
            // the surface unless the keyed read replaces it.
            if (index < keyed.size() && keyed[index].first)
                continue;
            builder.Read(row.Meaning, parameter, row.Default);
        }
    } else if (anyKey) {
        surface.Source = "catalog";
    }

    // Comes after the definition's rows, so a keyed parameter wins over a table row for the same
    // channel. If two parameters are keyed to one channel, the later one in the list wins.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (keyed[i].first)
            builder.Read(keyed[i].second, parameters[i], nullptr);

    // The last resort. A channel that no parameter name matches keeps the surface's initial value,
    // as there are no defaults to apply here.
    if (!definition && !anyKey) {
        bool guessed = false;
        for (const VelRmaParameterObject* parameter : parameters) {
            const std::string folded = Folded(parameter->GetObjectName().Str());
            for (const ChannelName& entry : GuessedNames)
                if (folded == entry.Name) {
                    builder.Read(entry.Value, parameter, nullptr);
                    guessed = true;
                    // One meaning per parameter. Two parameters may still share a channel, such as
                    // "albedo" and "color", and then the later one that holds a value decides.
                    break;
                }
        }
        if (guessed) {
            surface.Source = "names";
            // The note also marks the picture approximate, even if every parameter was recognised,
            // because the meanings are only assumed.
            builder.Note("shader type '" +
                         (shader->GetLibraryType().IsEmpty() ? shader->GetCatalog().Str()
                                                             : shader->GetLibraryType().Str()) +
                         "' has no preview keys; its parameters are read by their names");
        } else {
            builder.Note("shader type '" +
                         (shader->GetLibraryType().IsEmpty() ? shader->GetCatalog().Str()
                                                             : shader->GetLibraryType().Str()) +
                         "' has no preview keys and no parameter the preview knows");
        }
    }
    // Has to follow every read, keyed ones included, since a key may have replaced the opacity
    // that the cut-out rules work on.
    builder.Finish();
    return surface;
}
