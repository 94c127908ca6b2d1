// VelDlgSpinner: a number field with up and down arrows.
//
// It starts at 0 with the range -1e6 to 1e6, the step 1 and the format "%g", without unit. The
// value is held in the base unit of VelDlgControl::GetUnit() and shown in that unit (see
// VelDlgNumberField). A value set by a program is kept as given, also outside the range. What a
// person types is kept within the range (not snapped to the step); each click on an arrow moves
// the value by one step, within the range. Each typed value, and each click that changes the
// value, raises the modify notification.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgControl.h"
#include "host/dialog/VelDlgNumberField.h"
#include "host/dialog/VelNotification.h"

#include <optional>

class VEL_HOST_API VelDlgSpinner : public VelDlgControl {
public:
    VelDlgSpinner(VelDialog* parent, const VelString& name, std::uint64_t style);
    ~VelDlgSpinner() override;

    VEL_DLG_DECLARE_CLASS()

    /// The range and step, in the base unit, and a flag value kept as given. The value held is
    /// not changed.
    void SetMinMaxStep(double min, double max, double step, int flag);
    void GetMinMaxStep(double& min, double& max, double& step) const;
    int GetRangeFlag() const { return RangeFlag; }
    /// The printf format of the text (see VelDlgNumberField::FormatNumber).
    void SetFormat(const VelString& format);
    const VelString& GetFormat() const { return Field.Format; }
    /// The width of the text in characters (0 until set).
    void SetVisibleTextWidth(int width);
    int GetVisibleTextWidth() const { return Field.VisibleTextWidth; }
    /// Sets the value as given; a nonzero `notify` then raises the modify notification.
    void SetValue(double value, int notify);
    double GetValue() const { return Field.Value; }

    /// The text shown in the field, such as "2.50 cm".
    std::string GetDisplayedText() const { return Field.GetDisplayedText(GetUnit()); }
    const VelDlgNumberField& GetNumberField() const { return Field; }

    /// Raised when a person types a value or clicks an arrow.
    VelNotification* GetSpinnerModifyNotification() { return &ModifyNotification; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    friend class VelUserInput;

    VelDlgNumberField Field{-1e6, 1e6, 1.0};
    int RangeFlag = 0;
    std::optional<int> LastNotify;
    VelNotification ModifyNotification{"SpinnerModify"};
};
