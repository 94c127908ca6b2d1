// VelRmaScalarSlider: the rendering-material slider: a number dragged along a bar whose
// background shows a colour gradient. It starts at 0 with the range 0 to 1 and the step 0.01.
// See VelRmaScalarControl for values, units and what a person's drag raises.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelRmaScalarControl.h"

#include <array>

class VEL_HOST_API VelRmaScalarSlider : public VelRmaScalarControl {
public:
    /// `length` and `thickness` (the module passes 120 and 16) are kept as given.
    VelRmaScalarSlider(VelDialog* parent, const VelString& name, int length, int thickness,
                       std::uint64_t style);
    ~VelRmaScalarSlider() override;

    VEL_DLG_DECLARE_CLASS()

    /// The background gradient of the bar: the start colour, the end colour, two positions and
    /// a count of steps, all kept as given.
    void SetSliderBackgroundGradient(double startRed, double startGreen, double startBlue,
                                     double endRed, double endGreen, double endBlue,
                                     double startPosition, double endPosition, int steps);
    bool HasBackgroundGradient() const { return GradientSet; }
    /// The eight numbers of the gradient, in argument order.
    const std::array<double, 8>& GetGradientValues() const { return Gradient; }
    int GetGradientSteps() const { return GradientSteps; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    bool GradientSet = false;
    std::array<double, 8> Gradient{};
    int GradientSteps = 0;
};
