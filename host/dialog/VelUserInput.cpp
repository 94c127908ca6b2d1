/*
 * Carries out what a person could do to a widget and answers whether it was done, refused or
 * failed. An action finds its widget with Reach, checks its own arguments, and only then enters
 * Dispatch, so a refusal leaves the widget's state unchanged. Inside Dispatch the state is written
 * first, then reported, then notified, so callbacks read the new value. The overloads taking a
 * widget follow the same path with that widget as root. HoldSlider, HoldColor and Release split
 * one drag into several actions, joined by the held widget that VelDialogEvents keeps.
 */
#include "host/dialog/VelUserInput.h"

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelDlgCombo.h"
#include "host/dialog/VelDlgDialog.h"
#include "host/dialog/VelDlgEditor.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelRmaImageSelector.h"
#include "host/dialog/VelRmaScalarControl.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Names a widget in messages by its quoted path and its class. The pointer is dereferenced, so it
// must not be null.
std::string Describe(const VelDialog* widget) {
    return "\"" + widget->GetPath() + "\" (" + widget->IsA() + ")";
}

// Puts the action's name before the reason, as in "SpinSpinner refused: ...", so the result alone
// tells what was tried.
VelUserInputResult Refuse(const char* action, const std::string& why) {
    return VelUserInputResult::Refused(std::string(action) + " refused: " + why);
}

// Finds the widget an action is for and checks that a person can reach it; null with the
// refusal in `result` otherwise.
template <class Widget>
Widget* Reach(const char* action, VelDialog* root, const std::string& path, const char* kind,
              VelUserInputResult& result) {
    std::string problem;
    VelDialog* found = VelDialogPath::Find(root, path, &problem);
    if (!found) {
        result = Refuse(action, problem);
        return nullptr;
    }
    // The cast also accepts derived classes: asking for VelRmaScalarControl finds both the slider
    // and the thumb wheel.
    auto* widget = dynamic_cast<Widget*>(found);
    if (!widget) {
        result = Refuse(action, Describe(found) + " is not " + kind);
        return nullptr;
    }
    // Checked last, so a widget of the wrong kind is reported as such even when it is also hidden.
    // On success `result` holds a done result, and the caller goes on to return its own.
    result = VelUserInput::CheckUsable(widget);
    if (!result) {
        // The reason from CheckUsable carries no action name, so it is added here, once.
        result = Refuse(action, result.Message);
        return nullptr;
    }
    return widget;
}

// Runs what the person does inside one dispatch; the queued destructions are carried out when it
// ends, also when a callback throws.
template <class Action>
VelUserInputResult Dispatch(const char* action, const VelDialog* widget, Action&& doIt,
                            const std::string& remark = std::string()) {
    try {
        // The scope is local to the try block, so it has ended before the handler runs. The widget
        // may be destroyed by then, which is why the handler uses only the action's name and the
        // error's text.
        VelDialogEvents::DispatchScope dispatch(widget, action);
        doIt();
    } catch (const std::exception& error) {
        // Unlike a refusal, a failure can leave a change behind: the state was written before the
        // callback threw and is not put back. In a drag of several positions, the remaining ones
        // and the modify notification are skipped. An exception not derived from std::exception
        // passes on to the caller.
        return VelUserInputResult::Failed(std::string(action) +
                                          " failed: a callback raised an error: " + error.what());
    }
    return VelUserInputResult::Done(remark);
}

// Colour components are kept as given (above 1 for a bright light, below 0 where a document
// holds one); only numbers that cannot be written back are refused.
bool FiniteColor(const VelRmaColor& color) {
    // Infinity is refused along with NaN, because colours have no range that would bring it back
    // to a finite number.
    return std::isfinite(color.Red) && std::isfinite(color.Green) && std::isfinite(color.Blue);
}

} // namespace

// Decides whether a person can reach a widget: neither it nor any parent above it may be hidden or
// insensitive. A null widget is refused rather than dereferenced.
VelUserInputResult VelUserInput::CheckUsable(const VelDialog* widget) {
    if (!widget)
        return VelUserInputResult::Refused("there is no widget");
    // The walk goes up to the topmost parent, past the `root` an action was given, so a button in
    // a window that is still hidden is refused even when the button itself is the root. The
    // nearest obstacle is the one reported.
    for (const VelDialog* at = widget; at; at = at->GetParent()) {
        const char* state = nullptr;
        // Hidden is tested first, so a widget that is both hidden and insensitive is reported as
        // hidden.
        if (at->GetVisibility() == VelDlgHidden)
            state = "hidden";
        else if (at->GetSensitivity() == VelDlgInsensitive)
            state = "insensitive";
        if (!state)
            continue;
        std::string why = Describe(widget) + " is " + state;
        // Names the parent at fault, so the reader does not look for the cause on the widget
        // itself.
        if (at != widget)
            why += " through " + Describe(at);
        return VelUserInputResult::Refused(why);
    }
    return VelUserInputResult::Done();
}

VelUserInputResult VelUserInput::ToggleCheckButton(VelDialog* root, const std::string& path) {
    const char* action = "ToggleCheckButton";
    VelUserInputResult result;
    auto* button = Reach<VelDlgCheckButton>(action, root, path, "a check button", result);
    if (!button)
        return result;
    return Dispatch(action, button, [button] {
        // Any state other than checked becomes checked.
        button->State = button->State == VelDlgChecked ? VelDlgUnchecked : VelDlgChecked;
        button->ReportChange("state");
        button->SendNotification(button, button->GetChkBModifyNotification());
    });
}

// Makes sure of a given state instead of flipping it. The change itself goes through
// ToggleCheckButton, so listeners see the same single notification as for a click.
VelUserInputResult VelUserInput::SetCheckButton(VelDialog* root, const std::string& path,
                                                bool checked) {
    const char* action = "SetCheckButton";
    VelUserInputResult result;
    auto* button = Reach<VelDlgCheckButton>(action, root, path, "a check button", result);
    if (!button)
        return result;
    // Nothing is dispatched when the state already fits: no callback runs, and the result is done,
    // with a remark saying why nothing happened.
    if ((button->GetState() == VelDlgChecked) == checked)
        return VelUserInputResult::Done(Describe(button) + " is already " +
                                        (checked ? "checked" : "cleared"));
    // The widget is looked up again there, and a failure in a callback is reported under the name
    // ToggleCheckButton.
    return ToggleCheckButton(root, path);
}

VelUserInputResult VelUserInput::TypeText(VelDialog* root, const std::string& path,
                                          const std::string& text) {
    const char* action = "TypeText";
    VelUserInputResult result;
    auto* editor = Reach<VelDlgEditor>(action, root, path, "an editor", result);
    if (!editor)
        return result;
    return Dispatch(action, editor, [editor, &text] {
        // The typed text replaces the whole content, not a selection, and raises one notification
        // however long it is. Typing the text already there notifies too.
        editor->Text = VelUnicodeString(text);
        editor->ReportChange("text");
        editor->SendNotification(editor, editor->GetEditModifyNotification());
    });
}

VelUserInputResult VelUserInput::TypeSpinnerValue(VelDialog* root, const std::string& path,
                                                  double value) {
    const char* action = "TypeSpinnerValue";
    VelUserInputResult result;
    auto* spinner = Reach<VelDlgSpinner>(action, root, path, "a spinner", result);
    if (!spinner)
        return result;
    // NaN compares false with both ends of a range, so it has no place within one and is refused
    // before the clamp.
    if (std::isnan(value))
        return Refuse(action, "a person cannot type NaN into " + Describe(spinner));
    return Dispatch(action, spinner, [spinner, value] {
        // A number outside the range is not refused but clamped, and the notification is sent even
        // when the result equals the old value.
        spinner->Field.Value = spinner->Field.Clamp(value);
        spinner->ReportChange("value");
        spinner->SendNotification(spinner, spinner->GetSpinnerModifyNotification());
    });
}

// Parses the text as the spinner would read it, then hands the number to TypeSpinnerValue, so that
// typed text and typed numbers share the same clamp and notification.
VelUserInputResult VelUserInput::TypeSpinnerText(VelDialog* root, const std::string& path,
                                                 const std::string& text) {
    const char* action = "TypeSpinnerText";
    VelUserInputResult result;
    auto* spinner = Reach<VelDlgSpinner>(action, root, path, "a spinner", result);
    if (!spinner)
        return result;
    double value = 0.0;
    std::string problem;
    // The spinner's unit takes part in the parsing, because the same digits mean different values
    // in different units. Text that cannot be read leaves the spinner unchanged.
    if (!spinner->Field.ParseTypedText(text, spinner->GetUnit(), value, problem))
        return Refuse(action, problem + " for " + Describe(spinner));
    return TypeSpinnerValue(root, path, value);
}

// Clicks the spinner's arrows: positive `steps` go up, negative go down, and 0 is done without a
// notification.
VelUserInputResult VelUserInput::SpinSpinner(VelDialog* root, const std::string& path, int steps) {
    const char* action = "SpinSpinner";
    VelUserInputResult result;
    auto* spinner = Reach<VelDlgSpinner>(action, root, path, "a spinner", result);
    if (!spinner)
        return result;
    return Dispatch(action, spinner, [spinner, steps] {
        const double direction = steps < 0 ? -1.0 : 1.0;
        // Each click is a change of its own with its own notification. The value and the step are
        // read afresh each time, so what a callback sets counts for the next click. A destruction
        // that a callback queues waits for the end of the dispatch, so the loop can go on using
        // the spinner.
        for (int click = 0; click < std::abs(steps); ++click) {
            VelDlgNumberField& field = spinner->Field;
            const double next = field.Clamp(field.Value + direction * field.Step);
            // At the end of the range a click changes nothing, so the rest are dropped silently.
            // With a maximum of 10, a step of 1 and a value of 9, three clicks up give one
            // notification: the first reaches 10, the second computes 11 and is clamped back to
            // 10. The action still counts as done.
            if (next == field.Value)
                return;
            field.Value = next;
            spinner->ReportChange("value");
            spinner->SendNotification(spinner, spinner->GetSpinnerModifyNotification());
        }
    });
}

// Plays a whole drag in one dispatch: a drag notification at each position, then one modify
// notification for the release. Three positions give four notifications.
VelUserInputResult VelUserInput::DragSlider(VelDialog* root, const std::string& path,
                                            const std::vector<double>& positions) {
    const char* action = "DragSlider";
    VelUserInputResult result;
    auto* slider = Reach<VelRmaScalarControl>(action, root, path, "a slider or wheel", result);
    if (!slider)
        return result;
    if (positions.empty())
        return Refuse(action, "a drag of " + Describe(slider) + " needs at least one position");
    // The positions are all checked before the first is applied, so a NaN at the end does not
    // leave a drag half done.
    if (std::any_of(positions.begin(), positions.end(), [](double p) { return std::isnan(p); }))
        return Refuse(action, "a person cannot drag " + Describe(slider) + " to NaN");
    return Dispatch(action, slider, [slider, &positions] {
        for (double position : positions) {
            // On a slider with the range 0 to 1, the positions 0.2 and 1.5 are held as 0.2 and 1.
            // The step plays no part.
            slider->Field.Value = slider->Field.Clamp(position);
            slider->ReportChange("value");
            slider->SendNotification(slider, slider->GetSliderDragNotification());
        }
        // The value is not written again here, so if the last drag callback changed it, listeners
        // to the release read that changed value.
        slider->SendNotification(slider, slider->GetSliderModifyNotification());
    });
}

// Works as DragSlider does, but with colours, which are stored without a clamp: a red of 3 stays
// 3.
VelUserInputResult VelUserInput::PickColor(VelDialog* root, const std::string& path,
                                           const std::vector<VelRmaColor>& colors) {
    const char* action = "PickColor";
    VelUserInputResult result;
    auto* slider = Reach<VelRmaColorSlider>(action, root, path, "a colour slider", result);
    if (!slider)
        return result;
    if (colors.empty())
        return Refuse(action, "a pick on " + Describe(slider) + " needs at least one colour");
    // One unusable colour refuses the whole pick before anything has changed.
    for (const VelRmaColor& color : colors)
        if (!FiniteColor(color))
            return Refuse(action, "a person cannot pick a component that is not a finite number "
                                  "(NaN or infinite) on " +
                                      Describe(slider));
    return Dispatch(action, slider, [slider, &colors] {
        for (const VelRmaColor& color : colors) {
            slider->Color = color;
            slider->ReportChange("color");
            slider->SendNotification(slider, slider->GetSliderDragNotification());
        }
        slider->SendNotification(slider, slider->GetSliderModifyNotification());
    });
}

VelUserInputResult VelUserInput::ChooseComboLine(VelDialog* root, const std::string& path,
                                                 int line) {
    const char* action = "ChooseComboLine";
    VelUserInputResult result;
    auto* combo = Reach<VelDlgCombo>(action, root, path, "a combo", result);
    if (!combo)
        return result;
    // Lines count from 0, so a combo of three lines takes 0 to 2, and an empty combo refuses every
    // line.
    if (line < 0 || line >= combo->GetLineCount())
        return Refuse(action, "line " + std::to_string(line) + " is not a line of " +
                                  Describe(combo) + ", which has " +
                                  std::to_string(combo->GetLineCount()) + " lines");
    return Dispatch(action, combo, [combo, line] {
        // Choosing the line already selected is not filtered out: it reports and notifies like any
        // other choice.
        combo->Selected = line;
        combo->ReportChange("selected");
        combo->SendNotification(combo, combo->GetComboSelectNotification());
    });
}

// Replaces the selection by the given lines instead of adding to it. An empty vector clears the
// selection and still notifies once.
VelUserInputResult VelUserInput::SelectListLines(VelDialog* root, const std::string& path,
                                                 const std::vector<int>& lines) {
    const char* action = "SelectListLines";
    VelUserInputResult result;
    auto* list = Reach<VelDlgSelectorList>(action, root, path, "a selector list", result);
    if (!list)
        return result;
    std::vector<int> selected = lines;
    // std::unique only removes neighbours that are equal, so the sort must come first: 3, 1, 3
    // becomes 1, 3, 3 and then 1, 3. The list therefore stores its selection in ascending order
    // without duplicates.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (int line : selected)
        if (line < 0 || line >= list->GetLineCount())
            return Refuse(action, "line " + std::to_string(line) + " is not a line of " +
                                      Describe(list) + ", which has " +
                                      std::to_string(list->GetLineCount()) + " lines");
    if (selected.size() > 1 && !list->AllowsSeveralLines())
        return Refuse(action, Describe(list) + " lets a person select one line only");
    return Dispatch(action, list, [list, &selected] {
        list->Selected = selected;
        list->ReportChange("selected");
        list->SendNotification(list, list->GetListSelectNotification());
    });
}

VelUserInputResult VelUserInput::ChooseImage(VelDialog* root, const std::string& path,
                                             const std::string& name) {
    const char* action = "ChooseImage";
    VelUserInputResult result;
    auto* selector = Reach<VelRmaImageSelector>(action, root, path, "an image selector", result);
    if (!selector)
        return result;
    return Dispatch(action, selector, [selector, &name] {
        // The name is stored as given, the empty one included, and choosing the same name again
        // notifies again.
        selector->ImageName = VelUnicodeString(name);
        selector->ReportChange("imageName");
        selector->SendNotification(selector, selector->GetEditModifyNotification());
    });
}

VelUserInputResult VelUserInput::PressPushButton(VelDialog* root, const std::string& path) {
    const char* action = "PressPushButton";
    VelUserInputResult result;
    auto* button = Reach<VelDlgPushButton>(action, root, path, "a push button", result);
    if (!button)
        return result;
    // A push button has no state to change here, so there is no ReportChange: the effect is
    // whatever the callbacks do.
    return Dispatch(action, button, [button] {
        button->SendNotification(button, button->GetPushBActivateNotification());
    });
}

VelUserInputResult VelUserInput::ActivateMenuItem(VelDialog* root, const std::string& path) {
    const char* action = "ActivateMenuItem";
    VelUserInputResult result;
    auto* item = Reach<VelDlgPushItem>(action, root, path, "a menu item", result);
    if (!item)
        return result;
    return Dispatch(action, item,
                    [item] { item->SendNotification(item, item->GetMenuIActivateNotification()); });
}

// Raises the OK notification and leaves the dialog as it is; hiding it is up to the callbacks.
VelUserInputResult VelUserInput::PressOK(VelDialog* root, const std::string& path) {
    const char* action = "PressOK";
    VelUserInputResult result;
    auto* dialog = Reach<VelDlgDialog>(action, root, path, "a dialog", result);
    if (!dialog)
        return result;
    // The OK button is not looked up as a widget of its own, so CheckUsable cannot see its
    // sensitivity; the dialog is asked for it instead.
    if (dialog->GetOKSensitivity() == VelDlgInsensitive)
        return Refuse(action, "the OK button of " + Describe(dialog) + " is insensitive");
    return Dispatch(action, dialog,
                    [dialog] { dialog->SendNotification(dialog, dialog->GetDiaOKNotification()); });
}

VelUserInputResult VelUserInput::PressCancel(VelDialog* root, const std::string& path) {
    const char* action = "PressCancel";
    VelUserInputResult result;
    auto* dialog = Reach<VelDlgDialog>(action, root, path, "a dialog", result);
    if (!dialog)
        return result;
    // Unlike PressOK, no separate button sensitivity is consulted: a dialog that can be reached
    // can be cancelled.
    return Dispatch(action, dialog, [dialog] {
        dialog->SendNotification(dialog, dialog->GetDiaCANCELNotification());
    });
}

VelUserInputResult VelUserInput::CloseWindow(VelDialog* root, const std::string& path) {
    const char* action = "CloseWindow";
    VelUserInputResult result;
    auto* window = Reach<VelDlgWindow>(action, root, path, "a window", result);
    if (!window)
        return result;
    // The window's visibility is not touched, so unless a callback hides it, it can be closed
    // again.
    return Dispatch(action, window, [window] {
        window->SendNotification(window, window->GetWindCloseNotification());
    });
}

// ---- On a widget the caller holds --------------------------------------------------------
// The empty path is the root itself: nothing is searched.

VelUserInputResult VelUserInput::ToggleCheckButton(VelDialog& widget) {
    // Although the widget is its own root here, its real parents still count in CheckUsable.
    return ToggleCheckButton(&widget, std::string());
}
VelUserInputResult VelUserInput::TypeText(VelDialog& widget, const std::string& text) {
    return TypeText(&widget, std::string(), text);
}
VelUserInputResult VelUserInput::TypeSpinnerText(VelDialog& widget, const std::string& text) {
    return TypeSpinnerText(&widget, std::string(), text);
}
VelUserInputResult VelUserInput::SpinSpinner(VelDialog& widget, int steps) {
    return SpinSpinner(&widget, std::string(), steps);
}
VelUserInputResult VelUserInput::DragSlider(VelDialog& widget,
                                            const std::vector<double>& positions) {
    return DragSlider(&widget, std::string(), positions);
}
VelUserInputResult VelUserInput::PickColor(VelDialog& widget,
                                           const std::vector<VelRmaColor>& colors) {
    return PickColor(&widget, std::string(), colors);
}
VelUserInputResult VelUserInput::ChooseComboLine(VelDialog& widget, int line) {
    return ChooseComboLine(&widget, std::string(), line);
}
VelUserInputResult VelUserInput::SelectListLines(VelDialog& widget, const std::vector<int>& lines) {
    return SelectListLines(&widget, std::string(), lines);
}
VelUserInputResult VelUserInput::ChooseImage(VelDialog& widget, const std::string& name) {
    return ChooseImage(&widget, std::string(), name);
}
VelUserInputResult VelUserInput::PressPushButton(VelDialog& widget) {
    return PressPushButton(&widget, std::string());
}
VelUserInputResult VelUserInput::ActivateMenuItem(VelDialog& widget) {
    return ActivateMenuItem(&widget, std::string());
}
VelUserInputResult VelUserInput::PressOK(VelDialog& widget) {
    return PressOK(&widget, std::string());
}
VelUserInputResult VelUserInput::PressCancel(VelDialog& widget) {
    return PressCancel(&widget, std::string());
}
VelUserInputResult VelUserInput::CloseWindow(VelDialog& widget) {
    return CloseWindow(&widget, std::string());
}

// ---- A live drag ---------------------------------------------------------------------------

VelUserInputResult VelUserInput::HoldSlider(VelDialog& widget, double position) {
    const char* action = "HoldSlider";
    VelUserInputResult result;
    auto* slider = Reach<VelRmaScalarControl>(action, &widget, "", "a slider or wheel", result);
    if (!slider)
        return result;
    if (std::isnan(position))
        return Refuse(action, "a person cannot drag " + Describe(slider) + " to NaN");
    return Dispatch(action, slider, [slider, position] {
        // Held before anything runs, so that the end of this action sees the drag go on.
        VelDialogEvents::SetHeldWidget(slider);
        // Clamped as in DragSlider, so a live drag and a played one hold the same values for the
        // same positions.
        slider->Field.Value = slider->Field.Clamp(position);
        slider->ReportChange("value");
        slider->SendNotification(slider, slider->GetSliderDragNotification());
    });
}

// The counterpart of HoldSlider for colours: one drag notification per call, and no modify
// notification until Release.
VelUserInputResult VelUserInput::HoldColor(VelDialog& widget, const VelRmaColor& color) {
    const char* action = "HoldColor";
    VelUserInputResult result;
    auto* slider = Reach<VelRmaColorSlider>(action, &widget, "", "a colour slider", result);
    if (!slider)
        return result;
    if (!FiniteColor(color))
        return Refuse(action, "a person cannot pick a component that is not a finite number "
                              "(NaN or infinite) on " +
                                  Describe(slider));
    return Dispatch(action, slider, [slider, color] {
        // Set before the colour changes, as in HoldSlider, so callbacks already find this slider
        // held.
        VelDialogEvents::SetHeldWidget(slider);
        slider->Color = color;
        slider->ReportChange("color");
        slider->SendNotification(slider, slider->GetSliderDragNotification());
    });
}

// Ends a live drag. The value is not changed: the modify notification stands for the last position
// or colour held. It is sent even if the widget was not the held one.
VelUserInputResult VelUserInput::Release(VelDialog& widget) {
    const char* action = "Release";
    VelUserInputResult result;
    // Asks for a plain VelDialog, because the sliders and the colour slider share no closer type
    // with a modify notification; the kind is sorted out below.
    auto* dialog = Reach<VelDialog>(action, &widget, "", "a widget", result);
    // Clears the hold only if it belongs to this widget, so releasing one slider does not end the
    // drag of another.
    auto letGo = [&widget] {
        if (VelDialogEvents::GetHeldWidget() == &widget)
            VelDialogEvents::SetHeldWidget(nullptr);
    };
    // A slider that was hidden or made insensitive during the drag is refused, yet the hold must
    // still end, or it would stay on a widget that a person can no longer reach. No modify
    // notification is raised then.
    if (!dialog) {
        letGo();
        return result;
    }
    VelNotification* modify = nullptr;
    if (auto* scalar = dynamic_cast<VelRmaScalarControl*>(dialog))
        modify = scalar->GetSliderModifyNotification();
    else if (auto* color = dynamic_cast<VelRmaColorSlider*>(dialog))
        modify = color->GetSliderModifyNotification();
    if (!modify) {
        letGo();
        return Refuse(action, Describe(dialog) + " is not a slider, wheel or colour slider");
    }
    return Dispatch(action, dialog, [dialog, modify, &letGo] {
        // Let go before the notification's callbacks run: the step ends with this action.
        letGo();
        // `modify` is a member of the widget itself, so it stays valid as long as the widget does.
        dialog->SendNotification(dialog, modify);
    });
}
