// VelRmaParameterBooleanFrame: edits one boolean parameter with a check button "booleanCheck",
// set (0x40000) for true and cleared (0x80000) for false.
#pragma once

#include "parameters/VelRmaParameterFrame.h"

class VelCommand;
class VelDlgCheckButton;
class VelIRmaParameter;
class VelNotification;

class VelRmaParameterBooleanFrame : public VelRmaParameterFrame {
public:
    /// An empty frame when `parameter` is null.
    VelRmaParameterBooleanFrame(VelIRmaParameter* parameter, VelDialog* parent,
                                const VelString& name, std::uint64_t style);
    ~VelRmaParameterBooleanFrame() override;
    VELRMA_DECLARE_CLASS

    void SetSensitivity(unsigned long state) override;
    /// Writes 1 when the button is set (exactly 0x40000), else 0.
    void ParameterModifiedCB(VelCommand* sender, VelNotification* notification, void* data);

private:
    VelIRmaParameter* Parameter;
    VelDlgCheckButton* CheckButton = nullptr;
};
