// VelQtFieldFeedback: what a text field shows when what a person typed did not go in as typed
// (not a number, kept within the range, refused, an error while it was taken): a red frame around
// the field, the dynamic property "velFieldProblem" (true while marked, for a style sheet to
// follow), and a message in plain words ("Must be a number from 0 to 90 deg") as the field's
// tooltip, its accessible description, and in a tooltip shown at the field at once. The field
// itself shows what the toolkit kept. The next input the field takes as typed clears the mark.
//
// The words come from the field's range and unit; the toolkit's own message (which names widget
// paths and classes) is left to the status bar and stderr.
#pragma once

#include "host/dialog/VelDlgNumberField.h"
#include "host/dialog/VelUserInputResult.h"

#include <QString>

#include <string>

class QWidget;

class VelQtFieldFeedback {
public:
    /// Marks `field` with `message` (a message already shown is replaced). Nothing for a null
    /// field or an empty message.
    static void Mark(QWidget* field, const QString& message);
    /// Takes the mark off `field`; nothing when it has none.
    static void Clear(QWidget* field);
    /// Marks `field` with `message`, or clears it when `message` is empty.
    static void Show(QWidget* field, const QString& message);
    static bool IsMarked(const QWidget* field);
    /// The message `field` is marked with; empty when it is not marked.
    static QString MessageOf(const QWidget* field);
    /// Sets the tooltip of `field` to `tip`, after its message while it is marked (the tooltip
    /// then goes back to `tip` when the mark goes).
    static void SetToolTip(QWidget* field, const QString& tip);

    /// "a number from 0 to 90 deg": the range of `field` in `unit`.
    static QString NumberRange(const VelDlgNumberField& field, VelDlgUnit unit);
    /// `value` (in the base unit) in `unit`, with as few digits as it needs: "90 deg", "2.5 cm".
    static QString ShortNumber(double value, VelDlgUnit unit);

    /// What became of the number text `typed` delivered to a number field whose state after the
    /// delivery is `kept`: empty when it went in as typed; otherwise why not, in plain words
    /// (not a number, kept within the range, changed, refused, an error).
    static QString AfterNumber(const std::string& typed, const VelUserInputResult& result,
                               const VelDlgNumberField& kept, VelDlgUnit unit);
    /// The same for a text field (a string, an image name) that holds `kept` afterwards.
    static QString AfterText(const std::string& typed, const VelUserInputResult& result,
                             const std::string& kept);
    /// Plain words for an input that did not go in (refused or failed); empty when it is done.
    static QString AfterInput(const VelUserInputResult& result);
};
