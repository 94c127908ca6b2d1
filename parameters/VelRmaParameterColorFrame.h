// VelRmaParameterColorFrame: edits one colour parameter with the colour slider "colorSlider".
// Red, green and blue pass unchanged between the parameter and the slider; the parameter's alpha
// is kept on every change.
#pragma once

#include "parameters/VelRmaParameterFrame.h"

class VelCommand;
class VelIRmaParameter;
class VelNotification;
class VelRmaColorSlider;

class VelRmaParameterColorFrame : public VelRmaParameterFrame {
public:
    /// An empty frame when `parameter` is null.
    VelRmaParameterColorFrame(VelIRmaParameter* parameter, VelDialog* parent, const VelString& name,
                              std::uint64_t style);
    ~VelRmaParameterColorFrame() override;
    VELRMA_DECLARE_CLASS

    void SetSensitivity(unsigned long state) override;
    /// Runs on every modify and every drag notification of the slider: writes the slider's
    /// colour with the alpha the parameter holds now (1.0 when it cannot be read).
    void ParameterModifiedCB(VelCommand* sender, VelNotification* notification, void* data);

private:
    VelIRmaParameter* Parameter;
    VelRmaColorSlider* ColorSlider = nullptr;
};
