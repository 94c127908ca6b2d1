// The delivery rule of the command framework, and the lifetime of subscriptions.
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelUserInput.h"
#include "tests/dialog/DialogFixtures.h"

#include <gtest/gtest.h>

using Delivery = DialogTest;

namespace {
char First[] = "first";
char Second[] = "second";
} // namespace

TEST_F(Delivery, FirstSubscriberOnTheFatherChainRunsAllItsCallbacksInOrder) {
    auto* outer = new TestPanel(Root, "outer", &Log);
    auto* inner = new TestPanel(outer, "inner", &Log);
    auto* button = new VelDlgPushButton(inner, "button", 0);
    VelNotification* activate = button->GetPushBActivateNotification();
    outer->AddAnalyseNotificationCB(button, activate, &TestPanel::Record, nullptr);
    inner->AddAnalyseNotificationCB(button, activate, &TestPanel::Record, First);
    inner->AddAnalyseNotificationCB(button, activate, &TestPanel::Record, Second);

    ASSERT_TRUE(VelUserInput::PressPushButton(Root, "outer/inner/button"));
    EXPECT_EQ((std::vector<std::string>{"inner: button PushBActivate first",
                                        "inner: button PushBActivate second"}),
              Log);

    // A subscription on the sender itself comes first on the way.
    Log.clear();
    auto* self = new TestPanel(inner, "self", &Log);
    auto* item = new VelDlgPushButton(self, "item", 0);
    self->AddAnalyseNotificationCB(item, item->GetPushBActivateNotification(), &TestPanel::Record,
                                   nullptr);
    inner->AddAnalyseNotificationCB(item, item->GetPushBActivateNotification(), &TestPanel::Record,
                                    nullptr);
    ASSERT_TRUE(VelUserInput::PressPushButton(Root, "outer/inner/self/item"));
    EXPECT_EQ(std::vector<std::string>{"self: item PushBActivate"}, Log);
}

TEST_F(Delivery, SubscriptionsMatchOnSenderAndNotificationObject) {
    auto* outer = new TestPanel(Root, "outer", &Log);
    auto* inner = new TestPanel(outer, "inner", &Log);
    auto* left = new VelDlgPushButton(inner, "left", 0);
    auto* right = new VelDlgPushButton(inner, "right", 0);
    auto* spinner = new VelDlgSpinner(inner, "spinner", 0);
    // Each widget owns its notification objects and hands out the same one every time.
    EXPECT_EQ(left->GetPushBActivateNotification(), left->GetPushBActivateNotification());
    EXPECT_NE(left->GetPushBActivateNotification(), right->GetPushBActivateNotification());

    // The inner panel listens to the right button's notification, and to the left button with
    // the spinner's notification object: neither matches a press on the left button.
    inner->AddAnalyseNotificationCB(right, right->GetPushBActivateNotification(),
                                    &TestPanel::Record, nullptr);
    inner->AddAnalyseNotificationCB(left, spinner->GetSpinnerModifyNotification(),
                                    &TestPanel::Record, nullptr);
    outer->AddAnalyseNotificationCB(left, left->GetPushBActivateNotification(), &TestPanel::Record,
                                    nullptr);

    ASSERT_TRUE(VelUserInput::PressPushButton(Root, "outer/inner/left"));
    ASSERT_TRUE(VelUserInput::PressPushButton(Root, "outer/inner/right"));
    EXPECT_EQ((std::vector<std::string>{"outer: left PushBActivate", "inner: right PushBActivate"}),
              Log);
}

TEST_F(Delivery, SendNotificationDeliversTheSendersNotificationFromTheTarget) {
    auto* frame = new TestPanel(Root, "frame", &Log);
    auto* beside = new TestPanel(Root, "beside", &Log);
    auto* dialog = new TestForwardingDialog(frame, "dialog");
    dialog->SetVisibility(VelDlgShown);
    VelNotification* ok = dialog->GetDiaOKNotification();
    frame->AddAnalyseNotificationCB(dialog, ok, &TestPanel::Record, nullptr);
    beside->AddAnalyseNotificationCB(dialog, ok, &TestPanel::Record, nullptr);

    // The dialog's own callback runs first and stops delivery; it hides the dialog and sends the
    // notification on to its father, where delivery starts again.
    ASSERT_TRUE(VelUserInput::PressOK(Root, "frame/dialog"));
    EXPECT_EQ(std::vector<std::string>{"frame: dialog DiaOK"}, Log);
    EXPECT_EQ(VelDlgHidden, dialog->GetVisibility());

    // The target need not be on the sender's chain.
    Log.clear();
    dialog->SendNotification(beside, ok);
    EXPECT_EQ(std::vector<std::string>{"beside: dialog DiaOK"}, Log);

    // A null target, a null notification or nobody listening on the way: nothing runs.
    Log.clear();
    dialog->SendNotification(nullptr, ok);
    dialog->SendNotification(frame, nullptr);
    frame->SendNotification(Root, ok);
    EXPECT_TRUE(Log.empty());
}

TEST_F(Delivery, CallbacksGetTheSenderTheNotificationAndTheirData) {
    auto* spinner = new VelDlgSpinner(Root, "spinner", 0);
    VelCommand* seenSender = nullptr;
    VelNotification* seenNotification = nullptr;
    void* seenData = nullptr;
    Root->AddAnalyseNotificationCB(
        spinner, spinner->GetSpinnerModifyNotification(),
        [&](VelCommand* sender, VelNotification* notification, void* data) {
            seenSender = sender;
            seenNotification = notification;
            seenData = data;
        },
        First);
    ASSERT_TRUE(VelUserInput::SpinSpinner(Root, "spinner", 1));
    EXPECT_EQ(spinner, seenSender);
    EXPECT_EQ(spinner->GetSpinnerModifyNotification(), seenNotification);
    EXPECT_EQ(static_cast<void*>(First), seenData);
}

TEST_F(Delivery, IncompleteSubscriptionsAreNotMade) {
    auto* panel = new TestPanel(Root, "panel", &Log);
    auto* button = new VelDlgPushButton(panel, "button", 0);
    VelNotification* activate = button->GetPushBActivateNotification();
    panel->AddAnalyseNotificationCB(nullptr, activate, &TestPanel::Record, nullptr);
    panel->AddAnalyseNotificationCB(button, nullptr, &TestPanel::Record, nullptr);
    panel->AddAnalyseNotificationCB<TestPanel>(button, activate, nullptr, nullptr);
    panel->AddAnalyseNotificationCB(button, activate, VelCommand::Callback(), nullptr);
    // The window is not a TestPanel: it cannot run a TestPanel method.
    Root->AddAnalyseNotificationCB(button, activate, &TestPanel::Record, nullptr);
    EXPECT_EQ(0, panel->GetSubscriptionCount());
    EXPECT_EQ(0, Root->GetSubscriptionCount());
}

TEST_F(Delivery, SubscriptionsGoWithTheListenerTheSenderOrTheNotification) {
    // The listener lives in another tree and hears the button through SendNotification.
    auto* listener = new TestPanel(nullptr, "listener", &Log);
    auto* button = new VelDlgPushButton(Root, "button", 0);
    listener->AddAnalyseNotificationCB(button, button->GetPushBActivateNotification(),
                                       &TestPanel::Record, nullptr);
    button->SendNotification(listener, button->GetPushBActivateNotification());
    EXPECT_EQ(std::vector<std::string>{"listener: button PushBActivate"}, Log);

    delete button;
    EXPECT_EQ(0, listener->GetSubscriptionCount());

    // The other way round: the sender outlives its listener, and later deliveries and its own
    // destruction touch nothing of the listener.
    auto* other = new VelDlgPushButton(Root, "other", 0);
    listener->AddAnalyseNotificationCB(other, other->GetPushBActivateNotification(),
                                       &TestPanel::Record, nullptr);
    auto* plain = new VelCommand(nullptr);
    plain->AddAnalyseNotificationCB(
        other, other->GetPushBActivateNotification(), [](VelCommand*, VelNotification*, void*) {},
        nullptr);
    delete listener;
    delete plain;
    Log.clear();
    ASSERT_TRUE(VelUserInput::PressPushButton(Root, "other"));
    EXPECT_TRUE(Log.empty());

    // A notification object that dies takes its subscriptions along.
    auto* notification = new VelNotification("Standalone");
    Root->AddAnalyseNotificationCB(
        other, notification, [](VelCommand*, VelNotification*, void*) {}, nullptr);
    EXPECT_EQ(1, Root->GetSubscriptionCount());
    delete notification;
    EXPECT_EQ(0, Root->GetSubscriptionCount());
}

TEST_F(Delivery, PlainCommandsLoseTheirFatherWhenItGoes) {
    auto* father = new VelCommand(nullptr);
    auto* child = new VelCommand(father);
    EXPECT_EQ(father, child->GetFather());
    delete father;
    EXPECT_EQ(nullptr, child->GetFather());
    delete child;
}
