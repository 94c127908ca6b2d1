// VelRmaParameterTextureFrame: edits one texture parameter (an image file name) with the image
// selector "textureSelector". The name is written as the selector gives it.
#pragma once

#include "parameters/VelRmaParameterFrame.h"

class VelCommand;
class VelIRmaParameter;
class VelNotification;
class VelRmaImageSelector;

class VelRmaParameterTextureFrame : public VelRmaParameterFrame {
public:
    /// An empty frame when `parameter` is null.
    VelRmaParameterTextureFrame(VelIRmaParameter* parameter, VelDialog* parent,
                                const VelString& name, std::uint64_t style);
    ~VelRmaParameterTextureFrame() override;
    VELRMA_DECLARE_CLASS

    void SetSensitivity(unsigned long state) override;
    void ParameterModifiedCB(VelCommand* sender, VelNotification* notification, void* data);

private:
    VelIRmaParameter* Parameter;
    VelRmaImageSelector* ImageSelector = nullptr;
};
