// VelMtlxTypes: how MaterialX value types map onto the model's parameter types, and how values
// are read from and written to the texts of MaterialX attributes.
//
//   MaterialX type       model type (feeding type)      value text
//   float                VelRmaScalar                   "0.5"
//   integer              VelRmaInteger                  "3"
//   boolean              VelRmaBoolean                  "true" / "false"
//   color3               VelRmaColor                    "0.8, 0.8, 0.8"       (alpha 1)
//                                                       (also "0.8 0.8 0.8", "0.8,0.8 , 0.8")
//   color4               VelRmaColor:color4             "0.8, 0.8, 0.8, 0.5"  (alpha kept)
//   vector2              VelRmaVector:vector2           "0.5, 0.5"            (z is 0)
//   vector3              VelRmaVector                   "0, 0, 1"
//   string               VelRmaString                   any text
//   filename             VelRmaTexture                  any text
//   BSDF, EDF, VDF, surfaceshader, displacementshader, volumeshader, lightshader, material
//                        VelRmaVoid:<type>              none: fed by a connected shader
//
// Any other type (vector4, matrix33, matrix44, arrays, geometry properties...) has no editor:
// inputs of such a type get no parameter (so panels leave them out) and are written back as they
// were read; an output of such a type is VelRmaVoid:<type>, which feeds nothing the model holds.
// Numbers are read and written independently of the process locale; a number is written as the
// shortest text that reads back as the same 32-bit float.
#pragma once

#include "host/model/VelRmaParameterValue.h"

#include <string>
#include <utility>
#include <vector>

struct VelMtlxType {
    /// The MaterialX type name.
    std::string Name;
    /// The model's feeding type (VelRmaParameterValue::IsFeedingType); empty when the type has no
    /// parameter (see above).
    std::string Feeding;
    /// Numbers in a value: 1 for float and integer, 2 to 4 for vectors and colours, 0 otherwise.
    int Components = 0;
    /// Whether the type is a closure or shader kind: inputs of it are fed by connections only.
    bool Closure = false;
};

/// The mapping of the MaterialX type `name` (see the table above); for a type with no
/// editor, Feeding is empty unless `asOutput`, where it is "VelRmaVoid:<name>".
VelMtlxType VelMtlxTypeOf(const std::string& name, bool asOutput = false);

/// Reads the value text of a MaterialX type into `value`. The numbers of vectors and colours are
/// separated by a comma, white space, or both ("1, 2, 3", "1 2 3", "1,2 ,3"). False, with `why`
/// ("must be three numbers separated by commas or spaces (color3)"), when the text does not fit the
/// type: a number that is not finite or out of the range of a 32-bit float, a wrong count of
/// numbers, an integer out of 32 bits, a boolean other than "true" or "false". Texts of string and
/// filename are taken as they are. Types with no editor and closures read nothing and answer true.
bool VelMtlxReadValue(const VelMtlxType& type, const std::string& text, VelRmaParameterValue& value,
                      std::string& why);
/// The value text of `value` for a MaterialX type ("0.8, 0.8, 0.8").
std::string VelMtlxWriteValue(const VelMtlxType& type, const VelRmaParameterValue& value);
/// Whether `a` and `b` hold the same value of the type (the fields its model type uses).
bool VelMtlxSameValue(const VelMtlxType& type, const VelRmaParameterValue& a,
                      const VelRmaParameterValue& b);

/// The comma-separated entries of `text`, each without surrounding spaces; "" gives none.
std::vector<std::string> VelMtlxSplitList(const std::string& text);
/// The numbers of a value text, separated by a comma, white space or both; `separators` (when
/// given) gets what stands between them, `around` what stands before the first and after the
/// last. False when two commas, or a comma and the start or end, have no number between them.
bool VelMtlxSplitNumbers(const std::string& text, std::vector<std::string>& numbers,
                         std::vector<std::string>* separators = nullptr,
                         std::pair<std::string, std::string>* around = nullptr);
/// `written` (a value text as VelMtlxWriteValue makes it) in the style of `style`, another value
/// text of the document: the same separators between numbers where both hold as many numbers,
/// else `style`'s first separator between each; as it is when `style` holds fewer than two
/// numbers or `written` is no list of numbers.
std::string VelMtlxStyled(const std::string& written, const std::string& style);
/// The shortest text that reads back as `value` ("0.5", "1", "1e-07").
std::string VelMtlxNumber(float value);
/// Reads a finite number that fits a 32-bit float (surrounding spaces allowed).
bool VelMtlxParseNumber(const std::string& text, float& value);

/// A MaterialX unit the panels can show: the display unit the catalog names (".Unit") and the
/// factor from the MaterialX value to the model's units (lengths in millimetres, angles in
/// radians). Known: millimeter, centimeter, meter, kilometer (display "mm", "cm", "m", "km"),
/// degree ("deg"). Any other unit is kept in the document but shows no unit and converts nothing
/// (null Display, factor 1).
struct VelMtlxUnit {
    const char* Display = nullptr;
    float Factor = 1.0f;
};
VelMtlxUnit VelMtlxUnitOf(const std::string& unit);
