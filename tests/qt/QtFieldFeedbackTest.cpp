// What a field shows when what a person typed did not go in as typed: the field is marked (a red
// frame, the property "velFieldProblem") with a message in plain words (its tooltip, and a
// tooltip shown at the field), the field shows the value kept, and the next input taken as typed
// clears the mark.
#include "host/dialog/VelDlgEditor.h"
#include "host/qt/VelQtFieldFeedback.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <stdexcept>

namespace {

struct FeedbackCase {
    const char* Name;
    const char* Field;
    const char* Typed;
    /// The whole message at the field.
    const char* Message;
    /// What the field shows afterwards.
    const char* Shown;
    /// The model afterwards.
    const char* Expect;
};

void PrintTo(const FeedbackCase& input, std::ostream* out) {
    *out << input.Name;
}

const FeedbackCase FeedbackCases[] = {
    {"NotANumber", "frame[5]/scalarSpinner", "plenty",
     "\u201cplenty\u201d is not a number: must be a number from 0 to 90 deg", "30.00 deg",
     "expect-value Surface angle 0.5235988"},
    {"AboveTheRange", "frame[5]/scalarSpinner", "120",
     "Must be a number from 0 to 90 deg: kept 90 deg", "90.00 deg",
     "expect frame[5]/scalarSpinner text \"90.00 deg\""},
    {"BelowTheRangeWithItsUnit", "frame[5]/scalarSpinner", "-1 deg",
     "Must be a number from 0 to 90 deg: kept 0 deg", "0.00 deg", "expect-value Surface angle 0"},
    {"WrongUnit", "frame[5]/scalarSpinner", "2 cm",
     "\u201c2 cm\u201d is not a number: must be a number from 0 to 90 deg", "30.00 deg",
     "expect-value Surface angle 0.5235988"},
    {"IntegerWithoutUnit", "frame[8]/integerSpinner", "200000",
     "Must be a number from 0 to 100000: kept 100000", "100000",
     "expect-value Surface seed 100000"},
    {"VectorComponent", "frame[13]/xSpinner", "25", "Must be a number from 0 to 20: kept 20",
     "20.0000", "expect frame[13]/xSpinner value 20"},
};

class FieldFeedback : public QtViewTest, public ::testing::WithParamInterface<FeedbackCase> {};

TEST_P(FieldFeedback, MarksTheFieldAndShowsTheKeptValue) {
    const FeedbackCase& input = GetParam();
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    auto* field = session.Qt<QAbstractSpinBox>(input.Field);
    ASSERT_NE(nullptr, field);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field->window()));
    const QString plainTip = field->toolTip();
    EXPECT_FALSE(VelQtFieldFeedback::IsMarked(field));

    TypeInto(field, input.Typed);
    EXPECT_TRUE(field->property("velFieldProblem").toBool());
    EXPECT_EQ(input.Message, VelQtFieldFeedback::MessageOf(field).toStdString());
    EXPECT_EQ(input.Shown, field->text().toStdString());
    // At the field: its tooltip starts with the message, which is also shown there at once.
    EXPECT_TRUE(field->toolTip().startsWith(VelQtFieldFeedback::MessageOf(field)))
        << field->toolTip().toStdString();
    EXPECT_TRUE(field->toolTip().endsWith(plainTip));
    EXPECT_EQ(input.Message, QToolTip::text().toStdString());
    EXPECT_NE(nullptr, field->findChild<QWidget*>("velFieldMark"));
    EXPECT_TRUE(session.Play(input.Expect));

    // The next value taken as typed clears the mark.
    TypeInto(field, "5");
    EXPECT_FALSE(VelQtFieldFeedback::IsMarked(field));
    EXPECT_EQ(plainTip, field->toolTip());
    EXPECT_EQ(nullptr, field->findChild<QWidget*>("velFieldMark"));
}

INSTANTIATE_TEST_SUITE_P(Typed, FieldFeedback, ::testing::ValuesIn(FeedbackCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class FieldFeedbackTest : public QtViewTest {};

// A click on an arrow is an input taken as typed too: it clears the mark.
TEST_F(FieldFeedbackTest, AStepClearsTheMark) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    auto* field = session.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner");
    TypeInto(field, "x");
    ASSERT_TRUE(VelQtFieldFeedback::IsMarked(field));
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_FALSE(VelQtFieldFeedback::IsMarked(field));
    EXPECT_EQ("35.00 deg", field->text().toStdString());
}

// An error raised while a text is taken is said at the field in plain words, not as the toolkit
// names it.
TEST_F(FieldFeedbackTest, AnErrorIsSaidAtTheField) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    VelDialog* editor = session.Widget("frame[10]/frame/stringEditor");
    ASSERT_NE(nullptr, editor);
    auto* command = dynamic_cast<VelCommand*>(editor);
    ASSERT_NE(nullptr, command);
    command->AddAnalyseNotificationCB(
        command, static_cast<VelDlgEditor*>(editor)->GetEditModifyNotification(),
        [](VelCommand*, VelNotification*, void*) { throw std::runtime_error("no room"); }, nullptr);
    auto* line = session.Qt<QLineEdit>("frame[10]/frame/stringEditor");
    TypeInto(line, "Walnut");
    EXPECT_EQ("The change could not be completed: no room",
              VelQtFieldFeedback::MessageOf(line).toStdString());
}

// The words of the messages, from a field's range and unit.
TEST_F(FieldFeedbackTest, MessagesSayTheRangeInTheFieldsUnit) {
    VelDlgNumberField field(0, 3.14159265358979 / 2, 0.1);
    EXPECT_EQ("a number from 0 to 90 deg",
              VelQtFieldFeedback::NumberRange(field, VelDlgUnit_Degree).toStdString());
    VelDlgNumberField wide(-1e6, 1e6, 1);
    EXPECT_EQ("a number from -1000000 to 1000000",
              VelQtFieldFeedback::NumberRange(wide, VelDlgUnit_None).toStdString());
    VelDlgNumberField reversed(0.05, 0.001, 0.001);
    EXPECT_EQ("a number from 1 to 50 mm",
              VelQtFieldFeedback::NumberRange(reversed, VelDlgUnit_Millimeter).toStdString());
    EXPECT_EQ("2.5 cm",
              VelQtFieldFeedback::ShortNumber(0.025, VelDlgUnit_Centimeter).toStdString());
    // Done as typed: nothing to say.
    field.Value = 0.5;
    EXPECT_EQ("", VelQtFieldFeedback::AfterNumber("0.5 rad", VelUserInputResult::Done(), field,
                                                  VelDlgUnit_None)
                      .toStdString());
    EXPECT_EQ("This field cannot be changed now: nothing was changed",
              VelQtFieldFeedback::AfterInput(
                  VelUserInputResult::Refused("TypeText refused: \"a/b\" (X) is insensitive"))
                  .toStdString());
}

} // namespace
