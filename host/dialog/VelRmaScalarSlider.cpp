/*
 * Adds a background gradient to VelRmaScalarControl and gives it its starting range and step. The
 * gradient is stored and described as one block, after the properties of the base class.
 */
#include "host/dialog/VelRmaScalarSlider.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelRmaScalarSlider, VelRmaScalarControl, VEL_RMA_WIDGETS_FRAMEWORK)

VelRmaScalarSlider::VelRmaScalarSlider(VelDialog* parent, const VelString& name, int length,
                                       int thickness, std::uint64_t style)
    : VelRmaScalarControl(parent, name, length, thickness, style, 0.0, 1.0, 0.01) {
    SetToolkitClass(MetaObject());
}

VelRmaScalarSlider::~VelRmaScalarSlider() = default;

void VelRmaScalarSlider::SetSliderBackgroundGradient(double startRed, double startGreen,
                                                     double startBlue, double endRed,
                                                     double endGreen, double endBlue,
                                                     double startPosition, double endPosition,
                                                     int steps) {
    // The flag tells a gradient of zeros apart from none at all, since the array and the step
    // count also start as zeros.
    GradientSet = true;
    Gradient = {startRed, startGreen, startBlue,     endRed,
                endGreen, endBlue,    startPosition, endPosition};
    GradientSteps = steps;
    ReportChange("gradient");
}

void VelRmaScalarSlider::DescribeProperties(VelDlgProperties& properties) const {
    VelRmaScalarControl::DescribeProperties(properties);
    if (!GradientSet) {
        // The property is listed even without a gradient, as null.
        properties.Add("gradient", VelDlgValue(), true);
        return;
    }
    std::vector<VelDlgValue> values;
    for (double value : Gradient)
        values.push_back(VelDlgValue::MakeReal(value));
    // The list has nine entries: the eight reals in argument order, then the step count as an
    // integer.
    values.push_back(VelDlgValue::MakeInteger(GradientSteps));
    properties.Add("gradient", VelDlgValue::MakeList(values));
}
