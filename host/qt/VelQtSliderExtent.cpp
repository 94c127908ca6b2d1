/*
 * Works out the finite range a Qt slider spans for a scalar control. The control's own minimum and
 * maximum come first; if the control sits in a shader panel row, the soft limits in the shader's
 * catalog replace them, converted to the slider's unit. Ends that are still open are then closed,
 * so the caller gets a low end below the high end.
 */
#include "host/qt/VelQtSliderExtent.h"

#include "host/dialog/VelRmaScalarControl.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/model/VelRmaModelFunctions.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/system/VelRscCatalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The parameter of the shader panel row that `frame` (a parameter's editing frame) is in: the
// row's label "parameterLabel<position>" is made right after its frame, in the same grid row.
VelRmaParameterObject* RowParameter(const VelDialog* frame, VelRmaShaderObject*& shader) {
    const VelDialog* panel = frame ? frame->GetParent() : nullptr;
    if (!panel)
        return nullptr;
    const std::string prefix = "parameterLabel";
    int position = 0;
    const VelDialog* at = frame->GetNextSibling();
    // Looks at no more than three following siblings. A label with no number after the prefix
    // makes atoi return 0, so the search goes on.
    for (int i = 0; at && i < 3 && !position; ++i, at = at->GetNextSibling()) {
        const std::string& name = at->GetName().Str();
        if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > prefix.size() &&
            at->GetGridConstraints().Row == frame->GetGridConstraints().Row)
            position = std::atoi(name.c_str() + prefix.size());
    }
    // Positions count from 1, so "parameterLabel3" picks index 2 of the parameter objects.
    if (position < 1)
        return nullptr;
    const VelRmaEditorWindow* window = nullptr;
    for (const VelDialog* up = panel; up && !window; up = up->GetParent())
        window = dynamic_cast<const VelRmaEditorWindow*>(up);
    // The frame must be a direct child of the window's own panel; in a nested panel the same label
    // name could number something else.
    if (!window || window->GetPanel() != panel)
        return nullptr;
    shader =
        dynamic_cast<VelRmaShaderObject*>(VelRmaModelObject::FromObject(window->GetEditedObject()));
    if (!shader || position > static_cast<int>(shader->GetParameterObjects().size()))
        return nullptr;
    return shader->GetParameterObjects()[static_cast<std::size_t>(position - 1)];
}

// The factor from a catalog's unit to the slider's value unit: the parameter dialog reads
// lengths into millimetres and angles into radians, and the scalar editor shows lengths in
// metres.
double UnitFactor(const VelString& catalog, const std::string& name) {
    // A missing or unrecognised unit leaves values unscaled. With "mm", a soft limit of 250
    // becomes 0.25.
    VelString unit;
    if (!VelRscCatalog::BuildResource(catalog, VelString(name + ".Unit"), unit, nullptr, 0,
                                      VelString(static_cast<const char*>(nullptr))) ||
        unit.IsNull())
        return 1.0;
    std::string lower = unit.Str();
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "mm")
        return 0.001;
    if (lower == "cm")
        return 0.01;
    if (lower == "m")
        return 1.0;
    if (lower == "km")
        return 1000.0;
    if (lower == "deg")
        return static_cast<double>(0.017453292f);
    return 1.0;
}

// Leaves the caller's range alone on failure: a missing, unreadable or non-finite entry returns
// false, and the caller copies `end` only on true.
bool SoftEnd(const VelString& catalog, const std::string& key, double factor, double& end) {
    VelString text;
    float read = 0.0f;
    if (!VelRscCatalog::BuildResource(catalog, VelString(key), text, nullptr, 0,
                                      VelString(static_cast<const char*>(nullptr))) ||
        text.IsNull() || !SScanScalar(text.Str().c_str(), &read))
        return false;
    end = read * factor;
    return std::isfinite(end);
}

} // namespace

// NaN, infinities and magnitudes from 2147483647 up count as no limit.
bool VelQtIsOpenEnd(double end) {
    return !std::isfinite(end) || std::fabs(end) >= 2147483647.0;
}

void VelQtSliderExtent(const VelRmaScalarControl& slider, double& low, double& high) {
    double min = 0, max = 1, step = 0;
    slider.GetMinMaxStep(min, max, step);
    low = std::min(min, max);
    high = std::max(min, max);
    VelRmaShaderObject* shader = nullptr;
    if (VelRmaParameterObject* parameter = RowParameter(slider.GetParent(), shader)) {
        VelString name;
        parameter->GetName(name);
        if (shader && !shader->GetCatalog().IsNull() && !shader->GetCatalog().IsEmpty()) {
            const VelString& catalog = shader->GetCatalog();
            const double factor = UnitFactor(catalog, name.Str());
            double soft = 0;
            // Each soft end applies on its own, so a catalog may replace just one, even one that
            // was open.
            if (SoftEnd(catalog, name.Str() + ".SoftMin", factor, soft))
                low = soft;
            if (SoftEnd(catalog, name.Str() + ".SoftMax", factor, soft))
                high = soft;
            // A single soft end can cross the other: 0 to 1 with a SoftMin of 5 becomes 1 to 5.
            if (low > high)
                std::swap(low, high);
        }
    }
    // Tested after the soft limits, so that a soft limit can close an open end.
    const bool openLow = VelQtIsOpenEnd(low), openHigh = VelQtIsOpenEnd(high);
    if (openLow && openHigh) {
        low = 0;
        high = 1;
    } else if (openLow) {
        // Zero is used where it leaves at least one unit: a high of 5 gives 0 to 5, a high of 0.5
        // gives -0.5 to 0.5.
        low = std::min(0.0, high - 1.0);
    } else if (openHigh) {
        high = std::max(1.0, low + 1.0);
    }
    // Equal ends, such as 3 and 3, widen to 3 and 4, so the span is never zero.
    if (!(high > low))
        high = low + 1.0;
}
