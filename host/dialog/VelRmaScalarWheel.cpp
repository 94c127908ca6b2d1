/*
 * Adds only its class and its starting range and step to VelRmaScalarControl, which holds the
 * value and does the rest.
 */
#include "host/dialog/VelRmaScalarWheel.h"

VEL_DLG_DEFINE_CLASS(VelRmaScalarWheel, VelRmaScalarControl, VEL_RMA_WIDGETS_FRAMEWORK)

VelRmaScalarWheel::VelRmaScalarWheel(VelDialog* parent, const VelString& name, int length,
                                     int thickness, std::uint64_t style)
    : VelRmaScalarControl(parent, name, length, thickness, style, -1e6, 1e6, 1.0) {
    SetToolkitClass(MetaObject());
}

VelRmaScalarWheel::~VelRmaScalarWheel() = default;
