// What the view asks of the presenter of a window beyond what every presenter answers.
#pragma once

class QBoxLayout;
class QWidget;
class VelQtScrollArea;

class VelQtWindowPresenter {
public:
    /// The top-level Qt window.
    virtual QWidget* GetWindow() const = 0;
    /// The scrolled body of an editor window; null for a dialog.
    virtual VelQtScrollArea* GetScroll() const = 0;
    /// The row that holds the window's body; panes a host adds go beside it.
    virtual QBoxLayout* GetSides() const = 0;
    /// The column above and below the body (what a host shows over the panel goes in it).
    virtual QBoxLayout* GetBody() const = 0;

protected:
    ~VelQtWindowPresenter() = default;
};
