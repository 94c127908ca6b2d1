// Panels in sections, with their filter, driven by real Qt events: rows under a header per group
// in the order the groups first appear, advanced rows in a last section closed (and not made)
// until a person opens it, the open or closed state kept per shader type, and a filter field
// (Ctrl+F) over label, name and description that Escape clears.
#include "tests/qt/QtPanelFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <fstream>

namespace {

// A node library with a surface shader of the usual inputs in their folders (a subset), and a
// document of one material on it.
void WriteSurfaceDocument(const QString& folder) {
    std::ofstream library((folder + "/library/surface.mtlx").toStdString());
    library << R"(<?xml version="1.0"?>
<materialx version="1.39">
  <nodedef name="ND_standard_surface_surfaceshader" node="standard_surface" nodegroup="pbr">
    <input name="base" type="float" value="1" uimin="0" uimax="1" uiname="Base" uifolder="Base" />
    <input name="base_color" type="color3" value="0.8, 0.8, 0.8" uiname="Base Color" uifolder="Base" />
    <input name="metalness" type="float" value="0" uimin="0" uimax="1" uiname="Metalness" uifolder="Base" />
    <input name="specular" type="float" value="1" uimin="0" uimax="1" uiname="Specular" uifolder="Specular" />
    <input name="specular_roughness" type="float" value="0.2" uimin="0" uimax="1" uiname="Specular Roughness" uifolder="Specular" doc="How rough the highlight is" />
    <input name="transmission" type="float" value="0" uimin="0" uimax="1" uiname="Transmission" uifolder="Transmission" />
    <input name="coat" type="float" value="0" uimin="0" uimax="1" uiname="Coat" uifolder="Coat" />
    <input name="coat_color" type="color3" value="1, 1, 1" uiname="Coat Color" uifolder="Coat" />
    <input name="coat_roughness" type="float" value="0.1" uimin="0" uimax="1" uiname="Coat Roughness" uifolder="Coat" />
    <input name="thin_film_thickness" type="float" value="0" uimin="0" uiname="Thin Film Thickness" uifolder="Thin Film" />
    <input name="opacity" type="color3" value="1, 1, 1" uiname="Opacity" uifolder="Geometry" />
    <output name="out" type="surfaceshader" />
  </nodedef>
</materialx>
)";
    std::ofstream document((folder + "/gold.mtlx").toStdString());
    document << R"(<?xml version="1.0"?>
<materialx version="1.39">
  <standard_surface name="SR_gold" type="surfaceshader">
    <input name="metalness" type="float" value="1" />
    <input name="coat" type="float" value="0.5" />
  </standard_surface>
  <surfacematerial name="Gold" type="material">
    <input name="surfaceshader" type="surfaceshader" nodename="SR_gold" />
  </surfacematerial>
</materialx>
)";
}

// A scene whose shader's catalog puts its rows in groups that come back (Alpha, Beta, Alpha),
// leaves one without, and marks one advanced.
void WriteGroupedScene(const QString& folder) {
    std::ofstream catalog((folder + "/catalogs/Grouped.messages.toml").toStdString());
    catalog << R"([a]
Label = "Amount"
Group = "Alpha"
[b]
Label = "Bias"
[c]
Label = "Contrast"
Group = "Beta"
[d]
Label = "Density"
Group = "Alpha"
[e]
Label = "Epsilon"
Group = "Beta"
[f]
Label = "Falloff"
Group = "Beta"
)";
    std::ofstream resources((folder + "/catalogs/Grouped.resources.toml").toStdString());
    resources << "[e]\nAdvanced = true\n";
    std::ofstream scene((folder + "/grouped.json").toStdString());
    scene << R"({"version": 1, "catalogPath": ["catalogs"], "documents": [{"name": "Doc",
  "materials": [{"name": "Mat", "shaders": [{"name": "Grouped", "catalog": "Grouped",
  "parameters": [)";
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int at = 0; at < 6; ++at)
        scene << (at ? ", " : "") << R"({"name": ")" << names[at]
              << R"(", "type": "VelRmaScalar", "value": 0.5})";
    scene << "]}]}]}]}\n";
}

class QtPanelSectionsTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
        QDir(Folder.path()).mkpath(QStringLiteral("library"));
        QDir(Folder.path()).mkpath(QStringLiteral("catalogs"));
        WriteSurfaceDocument(Folder.path());
        WriteGroupedScene(Folder.path());
    }
    QString Path(const QString& name) const { return Folder.filePath(name); }
    std::vector<std::string> Library() const { return {Path("library").toStdString()}; }

    QTemporaryDir Folder;
};

// Groups come in the order they first appear, rows without one first; a group that comes back
// gathers its rows under its first header; advanced rows come last, closed.
TEST_F(QtPanelSectionsTest, RowsGoUnderTheirGroupsInTheOrderTheyFirstAppear) {
    SectionedSession viewed(Path("grouped.json"));
    QWidget* window = viewed.Open("Grouped");
    ASSERT_NE(nullptr, window);
    EXPECT_EQ((QStringList{"Alpha", "Beta", "Advanced"}), ShownHeaders(window));
    const int bias = viewed.Top(window, "Bias"), amount = viewed.Top(window, "Amount"),
              density = viewed.Top(window, "Density"), contrast = viewed.Top(window, "Contrast"),
              falloff = viewed.Top(window, "Falloff");
    const int alpha = Header(window, "Alpha")->mapTo(window, QPoint(0, 0)).y();
    const int beta = Header(window, "Beta")->mapTo(window, QPoint(0, 0)).y();
    EXPECT_LT(0, bias);
    EXPECT_LT(bias, alpha);
    EXPECT_LT(alpha, amount);
    EXPECT_LT(amount, density);
    EXPECT_LT(density, beta);
    EXPECT_LT(beta, contrast);
    EXPECT_LT(contrast, falloff);
    // The advanced row is not made while its section is closed.
    EXPECT_EQ(nullptr, viewed.View->WidgetFor(viewed.Label("Epsilon")));
    QToolButton* advanced = Header(window, "Advanced");
    ASSERT_NE(nullptr, advanced);
    EXPECT_EQ(Qt::RightArrow, advanced->arrowType());
    QTest::mouseClick(advanced, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(viewed.Shown(window, "Epsilon"));
    EXPECT_LT(falloff, viewed.Top(window, "Epsilon"));
    // Closing a section hides its rows and leaves the others.
    QTest::mouseClick(Header(window, "Alpha"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(viewed.Shown(window, "Amount"));
    EXPECT_FALSE(viewed.Shown(window, "Density"));
    EXPECT_TRUE(viewed.Shown(window, "Contrast"));
    EXPECT_TRUE(viewed.Shown(window, "Bias"));
}

// A section's state is kept for the shader type: by the view for an editor opened again (also
// after a rebuild of its panel), and in the settings file for the next session.
TEST_F(QtPanelSectionsTest, SectionStatesAreRememberedPerShaderType) {
    const QString settings = Path("sections.ini");
    {
        SectionedSession viewed(Path("grouped.json"), {}, settings);
        QWidget* window = viewed.Open("Grouped");
        ASSERT_NE(nullptr, window);
        QTest::mouseClick(Header(window, "Advanced"), Qt::LeftButton);
        QTest::mouseClick(Header(window, "Beta"), Qt::LeftButton);
        QApplication::processEvents();
        // A change of value rebuilds nothing here; a rebuild of the panel keeps the states.
        ASSERT_TRUE(viewed.Session->GetWindows().RebuildPanel(
            viewed.Session->GetWindows().GetLastWindow()));
        QApplication::processEvents();
        EXPECT_TRUE(viewed.Shown(window, "Epsilon"));
        EXPECT_FALSE(viewed.Shown(window, "Contrast"));
        // Opened again.
        viewed.Session->GetWindows().CloseAll();
        QApplication::processEvents();
        window = viewed.Open("Grouped");
        EXPECT_TRUE(viewed.Shown(window, "Epsilon"));
        EXPECT_FALSE(viewed.Shown(window, "Contrast"));
        EXPECT_EQ(Qt::RightArrow, Header(window, "Beta")->arrowType());
    }
    SectionedSession next(Path("grouped.json"), {}, settings);
    QWidget* window = next.Open("Grouped");
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(next.Shown(window, "Epsilon"));
    EXPECT_FALSE(next.Shown(window, "Contrast"));
    EXPECT_TRUE(next.Shown(window, "Amount"));
}

// A MaterialX surface shader shows its inputs under their folders.
TEST_F(QtPanelSectionsTest, SurfaceShaderShowsItsFolders) {
    SectionedSession viewed(Path("gold.mtlx"), Library());
    QWidget* window = viewed.Open("SR_gold");
    ASSERT_NE(nullptr, window);
    EXPECT_EQ((QStringList{"Base", "Specular", "Transmission", "Coat", "Thin Film", "Geometry"}),
              ShownHeaders(window));
    EXPECT_TRUE(viewed.Shown(window, "Coat Roughness"));
}

// The filter shows the rows whose label, name or description holds its text, with their
// section headers; Escape clears it; nothing found says so in one line; Ctrl+F goes to it.
TEST_F(QtPanelSectionsTest, FilterFindsRowsAndEscapeClearsIt) {
    SectionedSession viewed(Path("gold.mtlx"), Library());
    QWidget* window = viewed.Open("SR_gold");
    ASSERT_NE(nullptr, window);
    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("panelFilter"));
    auto* none = window->findChild<QLabel*>(QStringLiteral("panelFilterNoMatch"));
    ASSERT_NE(nullptr, filter);
    ASSERT_NE(nullptr, none);

    // From a row's widget.
    auto* slider = window->findChild<QSlider*>();
    ASSERT_NE(nullptr, slider);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(filter->hasFocus());
    QTest::keyClicks(filter, QStringLiteral("coat"));
    QApplication::processEvents();
    for (const char* title : {"Coat", "Coat Color", "Coat Roughness"})
        EXPECT_TRUE(viewed.Shown(window, title)) << title;
    for (const char* title : {"Base", "Metalness", "Specular", "Opacity"})
        EXPECT_FALSE(viewed.Shown(window, title)) << title;
    EXPECT_EQ((QStringList{"Coat"}), ShownHeaders(window));
    EXPECT_FALSE(none->isVisibleTo(window));

    // By name and by description.
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("thin_film"));
    EXPECT_TRUE(viewed.Shown(window, "Thin Film Thickness"));
    EXPECT_FALSE(viewed.Shown(window, "Coat"));
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("highlight"));
    EXPECT_TRUE(viewed.Shown(window, "Specular Roughness"));
    EXPECT_EQ((QStringList{"Specular"}), ShownHeaders(window));

    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("zzz"));
    EXPECT_TRUE(none->isVisibleTo(window));
    EXPECT_TRUE(none->text().contains(QStringLiteral("zzz")));
    EXPECT_TRUE(ShownHeaders(window).isEmpty());

    QTest::keyClick(filter, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_FALSE(none->isVisibleTo(window));
    for (const char* title : {"Base", "Coat", "Opacity"})
        EXPECT_TRUE(viewed.Shown(window, title)) << title;
    // Escape in an empty field is left to the window.
    EXPECT_EQ(1u, viewed.View->Windows().size());
}

// A filter over a panel with a closed section shows its matching rows, and leaves it closed
// once cleared; the filter stays over a rebuilt panel.
TEST_F(QtPanelSectionsTest, FilterOpensClosedSectionsWhileItLasts) {
    SectionedSession viewed(Path("grouped.json"));
    QWidget* window = viewed.Open("Grouped");
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(viewed.View->SetFilter(window, QStringLiteral("eps")));
    EXPECT_TRUE(viewed.Shown(window, "Epsilon"));
    EXPECT_EQ((QStringList{"Advanced"}), ShownHeaders(window));
    ASSERT_TRUE(
        viewed.Session->GetWindows().RebuildPanel(viewed.Session->GetWindows().GetLastWindow()));
    QApplication::processEvents();
    EXPECT_TRUE(viewed.Shown(window, "Epsilon"));
    EXPECT_FALSE(viewed.Shown(window, "Amount"));
    viewed.View->SetFilter(window, QString());
    EXPECT_FALSE(viewed.Shown(window, "Epsilon"));
    EXPECT_TRUE(viewed.Shown(window, "Amount"));
}

// Tab goes through the rows in the order they are shown, group by group.
TEST_F(QtPanelSectionsTest, TabFollowsTheRowsAsShown) {
    SectionedSession viewed(Path("grouped.json"));
    QWidget* window = viewed.Open("Grouped");
    ASSERT_NE(nullptr, window);
    // The toolkit grid row of the row that has the focus.
    auto focusedRow = [&viewed]() {
        for (QWidget* at = QApplication::focusWidget(); at; at = at->parentWidget())
            if (const VelDialog* widget = viewed.View->ToolkitWidgetOf(at)) {
                for (; widget && widget->GetParent() &&
                       widget->GetParent()->GetName() != "shaderFrame";
                     widget = widget->GetParent()) {
                }
                return widget ? widget->GetGridConstraints().Row : -1;
            }
        return -1;
    };
    auto rowOf = [&viewed](const char* title) {
        return viewed.Label(QString::fromLatin1(title))->GetGridConstraints().Row;
    };
    QWidget* bias = viewed.Qt<QWidget>("frame[2]");
    ASSERT_NE(nullptr, bias);
    QWidget* first = bias->focusProxy() ? bias->focusProxy() : bias;
    for (QWidget* child : bias->findChildren<QWidget*>())
        if (child->focusPolicy() & Qt::TabFocus) {
            first = child;
            break;
        }
    first->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(rowOf("Bias"), focusedRow());
    for (const char* title : {"Amount", "Density", "Contrast", "Falloff"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(rowOf(title), focusedRow()) << title;
    }
}

// A long panel, whose rows are made as they come into view, in sections: a closed section's rows
// are not made, the filter reaches a row at the end and makes it, and Escape brings the rows in
// view back.
TEST_F(QtPanelSectionsTest, LongPanelInSectionsMakesOnlyWhatIsShown) {
    const int count = 600;
    WriteLongSectionedScene(Folder.path(), count, 100, 50);
    SectionedSession viewed(Path("long.json"));
    QWidget* window = viewed.Open("Long");
    ASSERT_NE(nullptr, window);
    // Of the panel's few thousand widgets, those of the rows in view.
    const int made = viewed.View->MadeCount();
    EXPECT_LT(made, 400);
    EXPECT_EQ(
        (QStringList{"Group 1", "Group 2", "Group 3", "Group 4", "Group 5", "Group 6", "Advanced"}),
        ShownHeaders(window));
    // The advanced rows are not made, nor made by asking for them while closed.
    EXPECT_EQ(nullptr, viewed.View->WidgetFor(viewed.Label("Row 50")));

    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("panelFilter"));
    ASSERT_NE(nullptr, filter);
    QTest::keyClicks(filter, QStringLiteral("Row 599"));
    QApplication::processEvents();
    EXPECT_TRUE(viewed.Shown(window, "Row 599"));
    EXPECT_FALSE(viewed.Shown(window, "Row 1"));
    EXPECT_EQ((QStringList{"Group 6"}), ShownHeaders(window));
    QTest::keyClick(filter, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_LT(viewed.View->MadeCount(), made + 150);
    EXPECT_TRUE(viewed.Shown(window, "Row 1"));
    EXPECT_FALSE(viewed.Shown(window, "Row 50"));
    // Closing the first section brings the next rows into view, made as they come.
    QTest::mouseClick(Header(window, "Group 1"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(viewed.Shown(window, "Row 1"));
    EXPECT_TRUE(viewed.Shown(window, "Row 101"));
    EXPECT_LT(viewed.View->MadeCount(), 3 * made);
}

} // namespace
