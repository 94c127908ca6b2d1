// VelRmaParameterVectorFrame: edits one vector parameter with labelled spinners "xSpinner",
// "ySpinner" and, unless the ".Widget" text is "vector2d" (any case), "zSpinner". The spinners
// work in model units and share the dialog's range; every change writes the whole vector (z 0.0
// in the 2-D form).
#pragma once

#include "parameters/VelRmaParameterFrame.h"

class VelCommand;
class VelDlgSpinner;
class VelIRmaParameter;
class VelNotification;

class VelRmaParameterVectorFrame : public VelRmaParameterFrame {
public:
    /// An empty frame when `parameter` is null. The frame's style gets bit 0x1 added.
    VelRmaParameterVectorFrame(VelIRmaParameter* parameter, VelDialog* parent,
                               const VelString& name, std::uint64_t style);
    ~VelRmaParameterVectorFrame() override;
    VELRMA_DECLARE_CLASS

    void SetSensitivity(unsigned long state) override;
    void ParameterModifiedCB(VelCommand* sender, VelNotification* notification, void* data);

private:
    // One label and spinner pair in grid columns `column` and `column` + 1.
    VelDlgSpinner* AddComponent(const char* label, const char* title, const char* spinner,
                                int column, float min, float max, float step);

    VelIRmaParameter* Parameter;
    VelDlgSpinner* XSpinner = nullptr;
    VelDlgSpinner* YSpinner = nullptr;
    VelDlgSpinner* ZSpinner = nullptr;
};
