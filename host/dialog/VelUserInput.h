// VelUserInput: what a person can do with the widgets, one function per action.
//
// Each function finds its widget by path under `root` (see VelDialogPath), checks that it is of
// the right kind and that a person can reach it, sets the state as the person would, and raises
// the notifications a toolkit raises, in its order. It then returns, and the widget destructions
// requested during the action have been carried out (unless the action itself runs inside a
// callback: then they wait for the outer action).
//
// Refusals. An action on a widget that is hidden (4) or insensitive (16), itself or through an
// ancestor, is refused, as a screen would refuse the click: nothing changes, nothing is raised,
// and the result names the widget's path and the reason. So is an action on a path that finds
// nothing or on a widget of another kind, and an input the widget cannot take (a line that is
// not in the list, a text that is not a number).
//
// Values. Numbers are given in the widget's own value unit (what GetValue answers, lengths in
// metres, angles in radians), except for TypeSpinnerText, which reads what a person types in the
// displayed unit. What a person types, spins or drags is kept within the widget's range and not
// snapped to its step; colour components are kept as given (above 1 for high dynamic range,
// below 0), only NaN and infinity are refused.
//
// Errors. An exception thrown by a callback ends the action: the state set before it stays, the
// queued destructions are carried out, and the result is a failure carrying the error's text.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelRmaColorSlider.h"
#include "host/dialog/VelUserInputResult.h"

#include <string>
#include <vector>

class VelDialog;

class VEL_HOST_API VelUserInput {
public:
    /// Done when a person can reach `widget`: neither it nor an ancestor is hidden or
    /// insensitive. Otherwise refused, naming the widget and the hidden or insensitive one.
    static VelUserInputResult CheckUsable(const VelDialog* widget);

    /// Clicks a check button (VelDlgCheckButton): a checked button becomes cleared, any other
    /// checked; then the modify notification.
    static VelUserInputResult ToggleCheckButton(VelDialog* root, const std::string& path);
    /// Clicks the check button if it is not already in the asked state; a button already there
    /// is left alone and raises nothing (done, with a remark).
    static VelUserInputResult SetCheckButton(VelDialog* root, const std::string& path,
                                             bool checked);
    /// Replaces the text of an editor (VelDlgEditor) and commits it: one modify notification.
    static VelUserInputResult TypeText(VelDialog* root, const std::string& path,
                                       const std::string& text);
    /// Types a value into a spinner (VelDlgSpinner) and commits it: the value is kept within the
    /// range, then one modify notification, also when the value does not change. NaN is refused.
    static VelUserInputResult TypeSpinnerValue(VelDialog* root, const std::string& path,
                                               double value);
    /// The same with the text a person types, in the displayed unit, optionally followed by the
    /// unit's symbol ("2.5", "2.5 cm"); a text that is not such a number is refused.
    static VelUserInputResult TypeSpinnerText(VelDialog* root, const std::string& path,
                                              const std::string& text);
    /// Clicks a spinner's up arrow `steps` times (down for a negative count): each click moves
    /// the value by one step, within the range, and raises the modify notification; clicks at
    /// the end of the range change nothing and raise nothing.
    static VelUserInputResult SpinSpinner(VelDialog* root, const std::string& path, int steps);
    /// Drags a slider or wheel (VelRmaScalarSlider, VelRmaScalarWheel) through `positions` and
    /// releases it: a drag notification at each position, then the modify notification. At least
    /// one position; NaN is refused.
    static VelUserInputResult DragSlider(VelDialog* root, const std::string& path,
                                         const std::vector<double>& positions);
    /// Drags the colour slider (VelRmaColorSlider) through `colors` and releases it: a drag
    /// notification at each colour, then the modify notification. At least one colour; components
    /// are kept as given, NaN and infinity are refused.
    static VelUserInputResult PickColor(VelDialog* root, const std::string& path,
                                        const std::vector<VelRmaColor>& colors);
    /// Chooses line `line` (0-based) of a combo (VelDlgCombo): the select notification.
    static VelUserInputResult ChooseComboLine(VelDialog* root, const std::string& path, int line);
    /// Selects exactly `lines` (0-based) of a selector list (VelDlgSelectorList), replacing the
    /// former selection: one select notification. An empty list clears the selection. Several
    /// lines are refused unless the list's style allows them (VelDlgLstMultisel).
    static VelUserInputResult SelectListLines(VelDialog* root, const std::string& path,
                                              const std::vector<int>& lines);
    /// Chooses the image `name` in an image selector (VelRmaImageSelector): the modify
    /// notification.
    static VelUserInputResult ChooseImage(VelDialog* root, const std::string& path,
                                          const std::string& name);
    /// Presses a push button (VelDlgPushButton): the activate notification.
    static VelUserInputResult PressPushButton(VelDialog* root, const std::string& path);
    /// Opens the item's menu and activates the item (VelDlgPushItem): the activate notification.
    static VelUserInputResult ActivateMenuItem(VelDialog* root, const std::string& path);
    /// Presses OK in a dialog (VelDlgDialog): the OK notification; refused while OK is
    /// insensitive.
    static VelUserInputResult PressOK(VelDialog* root, const std::string& path);
    /// Presses Cancel in a dialog (VelDlgDialog): the Cancel notification.
    static VelUserInputResult PressCancel(VelDialog* root, const std::string& path);
    /// Closes a window (VelDlgWindow, dialogs included): the close notification.
    static VelUserInputResult CloseWindow(VelDialog* root, const std::string& path);

    // ---- The same actions on a widget the caller holds (a view of the toolkit): no path is
    // looked up, and the checks and the refusals are those of the path forms. -------------
    static VelUserInputResult ToggleCheckButton(VelDialog& widget);
    static VelUserInputResult TypeText(VelDialog& widget, const std::string& text);
    static VelUserInputResult TypeSpinnerText(VelDialog& widget, const std::string& text);
    static VelUserInputResult SpinSpinner(VelDialog& widget, int steps);
    static VelUserInputResult DragSlider(VelDialog& widget, const std::vector<double>& positions);
    static VelUserInputResult PickColor(VelDialog& widget, const std::vector<VelRmaColor>& colors);
    static VelUserInputResult ChooseComboLine(VelDialog& widget, int line);
    static VelUserInputResult SelectListLines(VelDialog& widget, const std::vector<int>& lines);
    static VelUserInputResult ChooseImage(VelDialog& widget, const std::string& name);
    static VelUserInputResult PressPushButton(VelDialog& widget);
    static VelUserInputResult ActivateMenuItem(VelDialog& widget);
    static VelUserInputResult PressOK(VelDialog& widget);
    static VelUserInputResult PressCancel(VelDialog& widget);
    static VelUserInputResult CloseWindow(VelDialog& widget);

    // ---- A live drag: each move of a slider, wheel or colour slider held down is an action of
    // its own, so that the model and every window follow the pointer; the widget stays held
    // (VelDialogEvents::GetHeldWidget) until it is released, and the history keeps the moves and
    // the release as one step. --------------------------------------------------------------
    /// Moves the held slider or wheel to `position`: one drag notification. NaN is refused.
    static VelUserInputResult HoldSlider(VelDialog& widget, double position);
    /// Moves the held colour slider to `color`: one drag notification. NaN and infinity are
    /// refused.
    static VelUserInputResult HoldColor(VelDialog& widget, const VelRmaColor& color);
    /// Lets go of a slider, wheel or colour slider: the modify notification; the widget is no
    /// longer held (also when the release is refused).
    static VelUserInputResult Release(VelDialog& widget);
};
