// VelRmaParameterScalarFrame: edits one scalar parameter with one widget chosen by the ".Widget"
// text (any case): "slider" a slider "scalarSlider", "wheel" a thumb wheel "scalarWheel",
// anything else a spinner "scalarSpinner". Lengths are shown in metres (model millimetres times
// 0.001) with the ".Unit"'s unit code, angles in radians; the range comes from the dialog.
#pragma once

#include "parameters/VelRmaParameterFrame.h"

class VelCommand;
class VelDlgSpinner;
class VelIRmaParameter;
class VelNotification;
class VelRmaScalarSlider;
class VelRmaScalarWheel;

class VelRmaParameterScalarFrame : public VelRmaParameterFrame {
public:
    /// An empty frame when `parameter` is null.
    VelRmaParameterScalarFrame(VelIRmaParameter* parameter, VelDialog* parent,
                               const VelString& name, std::uint64_t style);
    ~VelRmaParameterScalarFrame() override;
    VELRMA_DECLARE_CLASS

    void SetSensitivity(unsigned long state) override;
    /// Writes the widget's value, converted back to millimetres when the widget shows a length.
    void ParameterModifiedCB(VelCommand* sender, VelNotification* notification, void* data);

private:
    VelIRmaParameter* Parameter;
    VelRmaScalarSlider* Slider = nullptr;
    VelRmaScalarWheel* Wheel = nullptr;
    VelDlgSpinner* Spinner = nullptr;
};
