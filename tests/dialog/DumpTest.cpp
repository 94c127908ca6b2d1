// The text and JSON dumps of a widget tree.
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgSelectorList.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "tests/dialog/DialogFixtures.h"

#include <gtest/gtest.h>

using Dumps = LedgerTest;

TEST_F(Dumps, TextShowsEachWidgetOnOneLineWithTheStateThatIsNotDefault) {
    auto* dialog = new VelDlgDialog(nullptr, "connect", 0x2240200);
    dialog->SetTitle("Connect");
    auto* list = new VelDlgSelectorList(dialog, "list", 0);
    list->SetVisibleTextWidth(20);
    list->SetLine("Glossy new", -1, 0x40);
    list->SetLine("Wood (a:b)", -1, 0x40);
    const int first[] = {0};
    list->SetSelect(first, 1, 0);
    dialog->Attach4Sides(list);
    dialog->SetOKSensitivity(16);
    auto* label = new VelDlgLabel(dialog, "label", 0);
    label->SetTitle("X \"quoted\"");
    label->SetGridConstraints(0, 1, 1, 1, 0x5a);
    auto* slider = new VelRmaScalarSlider(dialog, "scalarSlider", 120, 16, 0xa0000);
    slider->SetUnit(VelDlgUnit_Centimeter);
    slider->SetMinMaxStep(0.01, 0.05, 0.0004);
    slider->SetSliderBackgroundGradient(1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 100);
    slider->SetFormat("%.2f");
    slider->SetVisibleTextWidth(6);
    slider->SetValue(0.025, 0);
    slider->SetSensitivity(16);
    auto* button = new VelDlgPushButton(dialog, "parameterButton1", 0x80000);
    button->SetIconName("I_RmaChild", "I_RmaChildPressed", "I_RmaChildPressed", "", 0);

    EXPECT_EQ("VelDlgDialog \"connect\" style=0x2240200 title=\"Connect\" visibility=4 "
              "okSensitivity=16 attached4Sides=[\"list\"]\n"
              "  VelDlgSelectorList \"list\" lines=[\"Glossy new\", \"Wood (a:b)\"] "
              "linePositions=[-1, -1] lineFlags=[0x40, 0x40] selected=[0] visibleTextWidth=20 "
              "setNotify=0\n"
              "  VelDlgLabel \"label\" title=\"X \\\"quoted\\\"\" grid={row=0, column=1, "
              "rowSpan=1, columnSpan=1, justification=0x5a}\n"
              "  VelRmaScalarSlider \"scalarSlider\" style=0xa0000 sensitivity=16 length=120 "
              "thickness=16 unit=46 value=0.025 min=0.01 max=0.05 step=0.0004 format=\"%.2f\" "
              "visibleTextWidth=6 text=\"2.50 cm\" setNotify=0 "
              "gradient=[1, 1, 1, 0, 0, 0, 0, 0, 100]\n"
              "  VelDlgPushButton \"parameterButton1\" style=0x80000 icons={normal=\"I_RmaChild\", "
              "pressed=\"I_RmaChildPressed\", selected=\"I_RmaChildPressed\", insensitive=\"\", "
              "mode=0}\n",
              VelDialogDump::Text(dialog));
    delete dialog;
}

TEST_F(Dumps, JsonShowsEveryStateEntryAndTheChildren) {
    auto* panel = new TestPanel(nullptr, "frame");
    auto* check = new VelDlgCheckButton(panel, "booleanCheck", 0);
    check->SetTitle("");
    check->SetState(VelDlgChecked, 0);

    EXPECT_EQ(R"({
  "class": "TestPanel",
  "name": "frame",
  "style": 0,
  "title": null,
  "shortHelp": null,
  "icons": null,
  "sensitivity": 8,
  "visibility": 2,
  "grid": null,
  "children": [
    {
      "class": "VelDlgCheckButton",
      "name": "booleanCheck",
      "style": 0,
      "title": "",
      "shortHelp": null,
      "icons": null,
      "sensitivity": 8,
      "visibility": 2,
      "grid": null,
      "unit": 0,
      "state": 262144,
      "setNotify": 0,
      "children": []
    }
  ]
})",
              VelDialogDump::Json(panel));
    EXPECT_EQ(R"({"class":"VelDlgCheckButton","name":"booleanCheck","style":0,"title":"",)"
              R"("shortHelp":null,"icons":null,"sensitivity":8,"visibility":2,"grid":null,)"
              R"("unit":0,"state":262144,"setNotify":0,"children":[]})",
              VelDialogDump::Json(check, -1));
    delete panel;
    EXPECT_EQ("", VelDialogDump::Text(nullptr));
    EXPECT_EQ("null", VelDialogDump::Json(nullptr));
}
