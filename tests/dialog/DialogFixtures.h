// Widgets and helpers shared by the toolkit tests: a panel class derived the way the module
// derives its frames, a dialog class derived the way the module derives its connection dialog,
// and an observer that records what it sees.
#pragma once

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogObserver.h"
#include "host/dialog/VelDlgDialog.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelNotification.h"
#include "tests/support/TestObjects.h"

#include <string>
#include <vector>

/// A frame of a client library: its own metaclass whose base is VelDlgFrame's, and a callback
/// that writes "<panel>: <sender> <notification> <data>" to a shared log.
class TestPanel : public VelDlgFrame {
public:
    TestPanel(VelDialog* parent, const char* name, std::vector<std::string>* log = nullptr)
        : VelDlgFrame(parent, name, 0), Log(log) {}
    ~TestPanel() override = default;

    static VelMetaClass* MetaObject() {
        static VelMetaClass* meta = fct_RetrieveMetaObject(
            "TestPanel", TypeOfClass_Implementation, VelDlgFrame::MetaObject(), VelNullLateType,
            "Tests", sizeof(TestPanel));
        return meta;
    }
    VelMetaClass* GetMetaObject() const override { return MetaObject(); }
    const char* IsA() const override { return MetaObject()->GetName(); }
    int IsAKindOf(const char* name) const override { return MetaObject()->IsAKindOf(name); }

    void Record(VelCommand* sender, VelNotification* notification, void* data) {
        if (!Log)
            return;
        std::string line = std::string(GetName().CastToCharPtr()) + ": " +
                           static_cast<VelDialog*>(sender)->GetName().CastToCharPtr() + " " +
                           notification->GetName();
        if (data)
            line += " " + std::string(static_cast<const char*>(data));
        Log->push_back(line);
    }

    std::vector<std::string>* Log;
};

/// A dialog of a client library whose metaclass names VelBaseUnknown as its base (so it does not
/// answer IsAKindOf("VelDlgDialog")). Like the connection dialog, it hides itself on OK, Cancel
/// or close and passes the notification on to its father.
class TestForwardingDialog : public VelDlgDialog {
public:
    TestForwardingDialog(VelDialog* parent, const char* name)
        : VelDlgDialog(parent, name, 0x2240200) {
        AddAnalyseNotificationCB(this, GetDiaOKNotification(), &TestForwardingDialog::Forward,
                                 nullptr);
        AddAnalyseNotificationCB(this, GetDiaCANCELNotification(), &TestForwardingDialog::Forward,
                                 nullptr);
        AddAnalyseNotificationCB(this, GetWindCloseNotification(), &TestForwardingDialog::Forward,
                                 nullptr);
    }
    ~TestForwardingDialog() override = default;

    static VelMetaClass* MetaObject() {
        static VelMetaClass* meta = fct_RetrieveMetaObject(
            "TestForwardingDialog", TypeOfClass_Implementation, VelBaseUnknown::MetaObject(),
            VelNullLateType, "Tests", sizeof(TestForwardingDialog));
        return meta;
    }
    VelMetaClass* GetMetaObject() const override { return MetaObject(); }
    const char* IsA() const override { return MetaObject()->GetName(); }
    int IsAKindOf(const char* name) const override { return MetaObject()->IsAKindOf(name); }

    /// Its own resource file comes first, then the toolkit's chain.
    VelString GetResourceFilename(int index) const override {
        if (index <= 0)
            return "TestForwardingDialog";
        return VelDlgDialog::GetResourceFilename(index - 1);
    }

    void Forward(VelCommand*, VelNotification* notification, void*) {
        SetVisibility(VelDlgHidden);
        SendNotification(GetFather(), notification);
    }
};

/// Records every widget event as "<kind> <class> <path>[ <property>]" and every delivery as
/// "notify <notification> -> <handler path or nobody>".
class RecordingObserver : public VelDialogObserver {
public:
    void OnWidget(const VelDialogEvent& event) override {
        static const char* const kinds[] = {"created", "changed", "destroyed"};
        std::string line = std::string(kinds[event.Kind]) + " " + std::string(event.ClassName) +
                           " " + event.GetPath();
        if (!event.Property.empty())
            line += " " + std::string(event.Property);
        Lines.push_back(line);
    }
    void OnNotification(const VelNotificationEvent& event) override {
        const auto* handler = dynamic_cast<const VelDialog*>(event.Handler);
        Lines.push_back(std::string("notify ") + event.Notification->GetName() + " -> " +
                        (handler ? handler->GetPath() : std::string("nobody")));
    }

    std::vector<std::string> Lines;
};

/// A shown window to build panels in; destroyed at the end of the test.
class DialogTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        Root = new VelDlgWindow(nullptr, "window", 0);
        Root->SetVisibility(VelDlgShown);
    }
    void TearDown() override {
        delete Root;
        VelDialogEvents::FlushDelayedDestructions();
        LedgerTest::TearDown();
    }

public:
    VelDlgWindow* Root = nullptr;
    std::vector<std::string> Log;
};
