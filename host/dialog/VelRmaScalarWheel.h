// VelRmaScalarWheel: the rendering-material thumb wheel: a number changed by turning a wheel,
// for values without a natural range. It starts at 0 with the range -1e6 to 1e6 and the step 1.
// See VelRmaScalarControl for values, units and what a person's turn (a drag) raises.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelRmaScalarControl.h"

class VEL_HOST_API VelRmaScalarWheel : public VelRmaScalarControl {
public:
    /// `length` and `thickness` (the module passes 120 and 16) are kept as given.
    VelRmaScalarWheel(VelDialog* parent, const VelString& name, int length, int thickness,
                      std::uint64_t style);
    ~VelRmaScalarWheel() override;

    VEL_DLG_DECLARE_CLASS()
};
