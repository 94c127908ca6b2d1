// VelMtlxUpgrade: documents of older MaterialX versions (1.36 to 1.38) brought to the version this
// editor reads and writes, in the tree read from the file, before anything is loaded from it.
//
//   std::string from, message;
//   if (!VelMtlxUpgrade(xml.document_element(), text, library, from, message))
//       ... // "gold.mtlx:2:1: the version 'one' is no MaterialX version (major.minor)"
//   if (!from.empty())
//       ... // upgraded from `from`; written back as VelMtlxVersion
//
// What changes, step by step as each version changed the format (the elements this editor reads):
//   1.36 to 1.37  a nodedef's type becomes its output "out"; legacy shader nodedefs (shadertype)
//                 are removed; geomattr and geomattrvalue become geomprop and geompropvalue
//                 (attrname as geomprop); invert of matrices becomes invertmatrix, rotate
//                 rotate2d or rotate3d, compare ifgreatereq (intest, cutoff as value1, value2,
//                 in1 and in2 swapped), transformpoint/vector/normal without spaces
//                 transformmatrix, combine and separate the form of their count.
//   1.37 to 1.38  color2 becomes vector2 (channels r, a as x, y); a material with shaderrefs
//                 becomes one shader node per shaderref (bindinputs and bindparams as inputs,
//                 bindtokens as tokens) and a surfacematerial node feeding from them; renamed BSDF
//                 nodes (dielectric_brdf as dielectric_bsdf with a layer node for its base,
//                 dielectric_btdf as dielectric_bsdf in mode "T", conductor_brdf as conductor_bsdf
//                 fed by an artistic_ior node, diffuse_brdf as oren_nayar_diffuse_bsdf, ...);
//                 atan2's inputs swapped; a nodegraph loses its version, and its nodes named like
//                 an interface input are renamed; parameters of nodes, nodedefs, nodegraphs and
//                 implementations become inputs (uniform in nodedefs).
//   1.38 to 1.39  a connected input loses its value; atan2's in1, in2 become iny, inx; a switch's
//                 constant which of 5 or more becomes 0; normalmap loses its tangent-space input
//                 (ND_normalmap becomes ND_normalmap_float), an object-space one becomes the
//                 normalize of 2 * in - 1 (multiply and subtract nodes); a port's channels
//                 become a swizzle node before its node, and every swizzle node the node 1.39
//                 has for it (constant, extract, convert, combine2-4, or a separate2-4 feeding
//                 a combine); a layer of a thin_film_bsdf becomes thinfilm inputs of the
//                 reflecting BSDFs below it; a subsurface radius of vector3 is read through a
//                 convert node; a normalmap given a normal or tangent gets the bitangent
//                 normalize(crossproduct(normal, tangent)).
// Also from 1.37, what reads artistic_ior's outputs as vector3 reads them through a convert node.
// Versions older than 1.36 are refused.
#pragma once

#include <pugixml.hpp>

#include <string>

class VelMtlxLibrary;
class VelMtlxText;

/// The MaterialX version documents are written in.
extern const char* const VelMtlxVersion;

/// Upgrades the document whose <materialx> element is `root` (read from `text`), when its
/// version is older than VelMtlxVersion, to that version, in place; `library` gives the output
/// type of shaders named by shaderrefs (with the document's own nodedefs). `from` gets the version
/// it had ("1.37") when it was upgraded, else is emptied. A document without a version, or of a
/// newer one, is left as it is. False, with `message` ("FILE:LINE:COLUMN: the version 'x' is no
/// MaterialX version (major.minor)"), for a version that is not two numbers, one older than 1.36,
/// and a shaderref without a node category; the tree is then as it was.
bool VelMtlxUpgrade(pugi::xml_node root, const VelMtlxText& text, const VelMtlxLibrary& library,
                    std::string& from, std::string& message);
