// VelRmaScalarControl: what the rendering-material slider and thumb wheel share: a number with
// its text field, moved by dragging.
//
// The value is held in the base unit of GetUnit() and shown in that unit (see
// VelDlgNumberField). A value set by a program is kept as given, also outside the range. A
// person's drag moves the value through positions kept within the range (not snapped to the
// step), raising the drag notification at each position, and raises the modify notification on
// release.
//
// The two integers of the constructor (a size of the control) are kept as given.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgNumberField.h"
#include "host/dialog/VelDlgUnit.h"
#include "host/dialog/VelNotification.h"

#include <optional>

class VEL_HOST_API VelRmaScalarControl : public VelDlgFrame {
public:
    ~VelRmaScalarControl() override;

    VEL_DLG_DECLARE_CLASS()

    /// The range and step, in the base unit. The value held is not changed.
    void SetMinMaxStep(double min, double max, double step);
    void GetMinMaxStep(double& min, double& max, double& step) const;
    /// The printf format of the text (see VelDlgNumberField::FormatNumber).
    void SetFormat(const VelString& format);
    const VelString& GetFormat() const { return Field.Format; }
    /// The width of the text in characters (0 until set).
    void SetVisibleTextWidth(int width);
    int GetVisibleTextWidth() const { return Field.VisibleTextWidth; }
    /// Sets the value as given; a nonzero `notify` then raises the modify notification.
    void SetValue(double value, int notify);
    double GetValue() const { return Field.Value; }
    /// The display unit (VelDlgUnit_None until set), kept as given.
    void SetUnit(VelDlgUnit unit);
    VelDlgUnit GetUnit() const { return Unit; }
    /// Sets the sensitivity of the control and of its parts: 8 sensitive, 16 insensitive.
    virtual void SetSensitivity(unsigned long state);

    int GetLength() const { return Length; }
    int GetThickness() const { return Thickness; }
    /// The text shown in the field, such as "2.50 cm".
    std::string GetDisplayedText() const { return Field.GetDisplayedText(Unit); }
    const VelDlgNumberField& GetNumberField() const { return Field; }

    /// Raised on release, after a person's drag.
    VelNotification* GetSliderModifyNotification() { return &ModifyNotification; }
    /// Raised at each position while a person drags.
    VelNotification* GetSliderDragNotification() { return &DragNotification; }

    void DescribeProperties(VelDlgProperties& properties) const override;

protected:
    /// A control holding 0 with the range and step given by the derived class.
    VelRmaScalarControl(VelDialog* parent, const VelString& name, int length, int thickness,
                        std::uint64_t style, double min, double max, double step);

private:
    friend class VelUserInput;

    int Length;
    int Thickness;
    VelDlgNumberField Field;
    VelDlgUnit Unit = VelDlgUnit_None;
    std::optional<int> LastNotify;
    VelNotification ModifyNotification{"SliderModify"};
    VelNotification DragNotification{"SliderDrag"};
};
