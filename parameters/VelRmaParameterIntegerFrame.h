// VelRmaParameterIntegerFrame: edits one integer parameter with one widget chosen by the
// ".Widget" text (any case): "combo" a combo "integerCombo" of enumeration labels, "slider" a
// slider "integerSlider", anything else a spinner "integerSpinner".
#pragma once

#include "parameters/VelRmaParameterFrame.h"

#include <cstdint>

class VelCommand;
class VelDlgCombo;
class VelDlgSpinner;
class VelIRmaParameter;
class VelNotification;
class VelRmaScalarSlider;

/// The most lines an integer combo gets: an enumeration is never longer, and a catalog's range
/// cannot make the panel build more.
constexpr int VelRmaIntegerComboMaxLines = 4096;

class VelRmaParameterIntegerFrame : public VelRmaParameterFrame {
public:
    /// An empty frame when `parameter` is null.
    VelRmaParameterIntegerFrame(VelIRmaParameter* parameter, VelDialog* parent,
                                const VelString& name, std::uint64_t style);
    ~VelRmaParameterIntegerFrame() override;
    VELRMA_DECLARE_CLASS

    void SetSensitivity(unsigned long state) override;
    /// Writes the widget's value: a slider's or spinner's number truncated toward zero (and
    /// saturated to the 32-bit range), or the value the chosen combo line stands for.
    void ParameterModifiedCB(VelCommand* sender, VelNotification* notification, void* data);

private:
    VelIRmaParameter* Parameter;
    VelRmaScalarSlider* Slider = nullptr;
    VelDlgSpinner* Spinner = nullptr;
    VelDlgCombo* Combo = nullptr;
    std::int32_t FirstEnumValue = 0;
};
