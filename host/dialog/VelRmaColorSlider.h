// VelRmaColorSlider: the rendering-material colour picker: three components (red, green, blue),
// starting black.
//
// A colour set by a program is kept as given, and so is a colour a person picks: components above
// 1 (a bright light) and below 0 stay as they are. A person picks by dragging through colours,
// raising the drag notification at each colour, and the modify notification on release.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelNotification.h"

#include <optional>

/// One colour as the colour slider holds it.
struct VelRmaColor {
    float Red = 0.0f;
    float Green = 0.0f;
    float Blue = 0.0f;
};

class VEL_HOST_API VelRmaColorSlider : public VelDlgFrame {
public:
    /// `length` and `thickness` (the module passes 120 and 16) are kept as given.
    VelRmaColorSlider(VelDialog* parent, const VelString& name, int length, int thickness,
                      std::uint64_t style);
    ~VelRmaColorSlider() override;

    VEL_DLG_DECLARE_CLASS()

    /// Sets the colour as given; a nonzero `notify` then raises the modify notification.
    void SetCurrentColor(float red, float green, float blue, int notify);
    void GetCurrentColor(float& red, float& green, float& blue) const;
    const VelRmaColor& GetColor() const { return Color; }
    /// The width of the text fields in characters (0 until set).
    void SetVisibleTextWidth(int width);
    int GetVisibleTextWidth() const { return VisibleTextWidth; }
    /// Sets the sensitivity of the slider and of its parts: 8 sensitive, 16 insensitive.
    virtual void SetSensitivity(unsigned long state);

    int GetLength() const { return Length; }
    int GetThickness() const { return Thickness; }

    /// Raised on release, after a person's pick.
    VelNotification* GetSliderModifyNotification() { return &ModifyNotification; }
    /// Raised at each colour while a person drags.
    VelNotification* GetSliderDragNotification() { return &DragNotification; }

    void DescribeProperties(VelDlgProperties& properties) const override;

private:
    friend class VelUserInput;

    int Length;
    int Thickness;
    VelRmaColor Color;
    int VisibleTextWidth = 0;
    std::optional<int> LastNotify;
    VelNotification ModifyNotification{"SliderModify"};
    VelNotification DragNotification{"SliderDrag"};
};
