// VelRmaParameterStringFrame: edits one string parameter in the text editor "stringEditor",
// inside an inner frame "frame". The whole text is written on every change.
#pragma once

#include "parameters/VelRmaParameterFrame.h"

class VelCommand;
class VelDlgEditor;
class VelIRmaParameter;
class VelNotification;

class VelRmaParameterStringFrame : public VelRmaParameterFrame {
public:
    /// An empty frame when `parameter` is null.
    VelRmaParameterStringFrame(VelIRmaParameter* parameter, VelDialog* parent,
                               const VelString& name, std::uint64_t style);
    ~VelRmaParameterStringFrame() override;
    VELRMA_DECLARE_CLASS

    void SetSensitivity(unsigned long state) override;
    void ParameterModifiedCB(VelCommand* sender, VelNotification* notification, void* data);

private:
    VelIRmaParameter* Parameter;
    VelDlgEditor* Editor = nullptr;
};
