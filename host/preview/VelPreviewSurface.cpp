/*
 * Decides when two surfaces count as the same and turns one into text. Drawn gathers the fields
 * that affect the picture; DrawsLike compares just those, and equality adds the source, the
 * approximation flag and the notes on top. ToText reads the fields directly, so a new field has to
 * be added both there and in Drawn.
 */
#include "host/preview/VelPreviewSurface.h"

#include <sstream>
#include <tuple>

namespace {

// Holds references into `s`, so the result must not outlive it. Floats compare exactly, and a
// map's Parameter counts as well as its File: the same image under another parameter name is a
// difference.
auto Drawn(const VelPreviewSurface& s) {
    return std::tie(s.BaseColor, s.BaseWeight, s.Metalness, s.Roughness, s.Specular, s.Ior, s.Coat,
                    s.CoatRoughness, s.Transmission, s.EmissionColor, s.EmissionStrength, s.Opacity,
                    s.NormalStrength, s.BaseColorMap, s.RoughnessMap, s.MetalnessMap, s.NormalMap,
                    s.EmissionMap, s.OpacityMap);
}

} // namespace

bool VelPreviewSurface::DrawsLike(const VelPreviewSurface& other) const {
    return Drawn(*this) == Drawn(other);
}

bool VelPreviewSurface::operator==(const VelPreviewSurface& other) const {
    return DrawsLike(other) && Source == other.Source && Approximate == other.Approximate &&
           Notes == other.Notes;
}

std::string VelPreviewSurface::ToText() const {
    std::ostringstream out;
    auto colour = [&](const char* name, const std::array<float, 3>& c) {
        out << name << " " << c[0] << " " << c[1] << " " << c[2] << "\n";
    };
    auto number = [&](const char* name, float value) { out << name << " " << value << "\n"; };
    auto map = [&](const char* name, const VelPreviewMap& m) {
        // A map without a file gets no line, so the number of lines varies.
        if (m.IsSet())
            out << name << " " << m.File << " (" << m.Parameter << ")\n";
    };
    out << "source " << (Source.empty() ? "none" : Source) << (Approximate ? " (approximate)" : "")
        << "\n";
    colour("baseColor", BaseColor);
    number("baseWeight", BaseWeight);
    number("metalness", Metalness);
    number("roughness", Roughness);
    number("specular", Specular);
    number("ior", Ior);
    number("coat", Coat);
    number("coatRoughness", CoatRoughness);
    number("transmission", Transmission);
    colour("emissionColor", EmissionColor);
    number("emission", EmissionStrength);
    number("opacity", Opacity);
    number("normalStrength", NormalStrength);
    map("baseColorMap", BaseColorMap);
    map("roughnessMap", RoughnessMap);
    map("metalnessMap", MetalnessMap);
    map("normalMap", NormalMap);
    map("emissionMap", EmissionMap);
    map("opacityMap", OpacityMap);
    for (const std::string& note : Notes)
        out << "note " << note << "\n";
    return out.str();
}
