// Real clicks on a panel's widgets, as a person makes them (the window shown first).
#pragma once

#include "host/dialog/VelDialogPath.h"
#include "host/qt/VelQtView.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

/// Clicks the child button of row `row` of `panel`, then lets the events it posted run; a
/// failure of the test when there is none.
inline void ClickChildButton(const VelQtView& view, VelDialog* panel, int row) {
    QWidget* outer =
        view.WidgetFor(VelDialogPath::Find(panel, "parameterButton" + std::to_string(row)));
    ASSERT_NE(nullptr, outer) << "row " << row;
    auto* button = qobject_cast<QToolButton*>(outer);
    if (!button)
        button = outer->findChild<QToolButton*>();
    ASSERT_NE(nullptr, button) << "row " << row;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->window()));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    QApplication::processEvents();
}
