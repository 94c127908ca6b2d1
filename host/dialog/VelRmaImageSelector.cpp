/*
 * Holds an image name with its flags and text width, and describes them as properties. A program's
 * change is stored, then reported, and SetImageName notifies last, so a callback already gets the
 * new name from GetImageName.
 */
#include "host/dialog/VelRmaImageSelector.h"

#include "host/dialog/VelDlgProperties.h"

VEL_DLG_DEFINE_CLASS(VelRmaImageSelector, VelDlgFrame, VEL_RMA_WIDGETS_FRAMEWORK)

VelRmaImageSelector::VelRmaImageSelector(VelDialog* parent, const VelString& name,
                                         const unsigned char& flags, std::uint64_t style)
    : VelDlgFrame(parent, name, style), Flags(flags) {
    SetToolkitClass(MetaObject());
}

VelRmaImageSelector::~VelRmaImageSelector() = default;

// The `notify` argument is recorded even when it is 0. A person's choice through VelUserInput
// leaves that record alone.
void VelRmaImageSelector::SetImageName(const VelUnicodeString& name, int notify) {
    ImageName = name;
    LastNotify = notify;
    ReportChange("imageName");
    if (notify)
        SendNotification(this, &ModifyNotification);
}

void VelRmaImageSelector::SetVisibleTextWidth(int width) {
    VisibleTextWidth = width;
    ReportChange("visibleTextWidth");
}

void VelRmaImageSelector::SetSensitivity(unsigned long state) {
    VelDialog::SetSensitivity(state);
}

void VelRmaImageSelector::DescribeProperties(VelDlgProperties& properties) const {
    VelDlgFrame::DescribeProperties(properties);
    properties.Add("flags", VelDlgValue::MakeFlags(Flags), Flags == 0);
    properties.Add("imageName", VelDlgValue::MakeText(ImageName));
    properties.Add("visibleTextWidth", VelDlgValue::MakeInteger(VisibleTextWidth),
                   VisibleTextWidth == 0);
    // Null until SetImageName is first called; after a call with 0 the property is 0, not null.
    properties.Add("setNotify", VelDlgValue::MakeOptionalInteger(LastNotify), !LastNotify);
}
