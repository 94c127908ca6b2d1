// VelQtView: a live Qt 6 Widgets view of the headless widget toolkit: an observer of every widget
// tree and a caller of the user-input API (by widget), nothing else. Every toolkit window is a
// top-level Qt window unless the host places it elsewhere (SetWindowPlacement); inside it each
// toolkit widget is shown by the presenter its toolkit class picks (VelQtPresenter), made when its
// row comes into view, updated from each reported change, destroyed with it. How the view, its
// presenters and the input path fit together, and how each toolkit class is shown:
// docs/architecture.md.
//
// Icons are looked up through the toolkit's resources on the catalog search path; the view does
// not change that process-wide path: the host adds GetResourceFolder() to it
// (VelRmaSession::AddCatalogFolder).
//
// Everything here belongs to the user-interface thread, which is also the toolkit's.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "host/dialog/VelDialogObserver.h"
#include "host/dialog/VelUserInputResult.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QListWidgetItem;
class QMenu;
class VelDialog;
class VelQtRowHost;
struct VelQtPanelLayout;

class VelQtView : public QObject, public VelDialogObserver {
    Q_OBJECT
public:
    /// A view of every widget tree built from now on. `resourceFolder` holds the icon drawings
    /// and their catalog; empty means DefaultResourceFolder().
    explicit VelQtView(const QString& resourceFolder = QString());
    /// Stops observing and destroys the Qt windows still shown (not the toolkit widgets).
    ~VelQtView() override;
    VelQtView(const VelQtView&) = delete;
    VelQtView& operator=(const VelQtView&) = delete;

    /// "share/velrma/qt" beside the program's folder when it holds the drawings (an installed
    /// program), else the folder of the sources (host/qt/resources).
    static QString DefaultResourceFolder();

    void OnWidget(const VelDialogEvent& event) override;

    /// The Qt counterpart of `widget` (the outermost Qt widget of its presentation), made now
    /// when its row has not come into view yet; null when it has none (not shown, a menu item,
    /// or destroyed).
    QWidget* WidgetFor(const VelDialog* widget) const;
    /// The QAction of a menu item (VelDlgPushItem), or null.
    QAction* ActionFor(const VelDialog* item) const;
    /// The toolkit widget whose counterpart is `qt`, or null.
    const VelDialog* ToolkitWidgetOf(const QWidget* qt) const;
    /// The top-level Qt windows, in the order their toolkit windows were created.
    std::vector<QWidget*> Windows() const;
    /// How many toolkit widgets the view shows, made or waiting to come into view.
    int PresentedCount() const;
    /// How many of them have their Qt widgets (or action) now.
    int MadeCount() const;
    /// Makes the rows of every window that have not come into view (pictures, accessibility).
    void MakeEveryRow();

    /// Puts `pane` beside the body of the Qt window `window` (one of Windows()), which takes it
    /// over: the place for what a host shows next to a panel (a material preview). False when
    /// `window` is not a window of this view.
    bool AddPane(QWidget* window, QWidget* pane);

    /// Where the Qt window of a toolkit window goes: asked for each one as it is made, before it
    /// is first shown. `placement` may take `qtWindow` into a widget of its own (a tab of the
    /// host's main window; it is then a child widget, shown and hidden with its toolkit window
    /// as before, and still one of Windows()) and answers true; false leaves it a top-level
    /// window. Dialogs opened from a placed window stay in front of the window it sits in.
    /// Null (the default): every toolkit window is a top-level Qt window.
    using WindowPlacement = std::function<bool(const VelDialog* window, QWidget* qtWindow)>;
    void SetWindowPlacement(WindowPlacement placement);

    /// Asked for every line of a selector list each time its lines change, after the line's
    /// text is set: `decoration` may give `item` a tooltip, an icon or data of its own, never
    /// another text (the line's text is the toolkit's). Null (the default): lines as the toolkit
    /// gives them.
    using LineDecoration =
        std::function<void(const VelDialog* list, int line, QListWidgetItem& item)>;
    void SetLineDecoration(LineDecoration decoration);

    /// The folder in which relative image names are read for thumbnails (default: the current
    /// directory).
    void SetImageFolder(const QString& folder);
    QString GetImageFolder() const;
    /// The resource folder in use (icons and their catalog).
    QString GetResourceFolder() const;

    /// Asked when a person right-clicks a shown, enabled label: `actions` adds to the menu what
    /// the host offers for that label (a panel row's "Reset to default", say); an empty menu is
    /// not shown. The menu, named "labelActions", belongs to the label's window (not the label,
    /// which an action may rebuild) and goes when it closes. Null: no menu.
    using LabelActions = std::function<void(const VelDialog* label, QMenu& menu)>;
    void SetLabelActions(LabelActions actions);

    /// Asked once for each container of a window before its first row is made: true, with
    /// `layout` filled, when the host describes its rows (a shader panel), which are then shown
    /// in sections by group with a filter field over the window (VelQtPanelSections); false
    /// leaves the rows as the toolkit places them. Null: no panel is described.
    using PanelRows = std::function<bool(const VelDialog* container, VelQtPanelLayout& layout)>;
    void SetPanelRows(PanelRows rows);
    /// The INI file in which the sections' open or closed states are kept between sessions
    /// (read now); empty: kept for as long as the view lives only.
    void SetSectionFile(const QString& file);
    /// What the host does with the rows of described panels (VelQtRowActions): their context
    /// menus from every widget of a row (in place of the label actions), Ctrl+C and Ctrl+V of a
    /// row's value. Null: the label actions only.
    void SetRowHost(std::unique_ptr<VelQtRowHost> host);
    /// Types `text` in the filter field of the Qt window `window` (one of Windows()); false when
    /// it has none (no panel of it is described).
    bool SetFilter(QWidget* window, const QString& text);

    // ---- Typed text. A field (a number field, a string or an image name, a vector component)
    // in which a person typed without pressing Return yet holds pending text. It is delivered
    // when the field loses the focus, and by CommitPending: when its window is closed (the close
    // box), and by a host before it saves or quits. Each delivery is one input, as Return is.

    /// A typed text that was not taken.
    struct PendingText {
        /// The toolkit widget (it may be gone since: look it up before use).
        const VelDialog* Widget = nullptr;
        QPointer<QWidget> Field;
        /// What was typed, and the label of its row (empty when it has none).
        QString Typed;
        QString Label;
        /// Why it was not taken, in plain words.
        QString Message;
        /// "“abc” in Angle: “abc” is not a number: must be a number from 0 to 90 deg".
        QString Describe() const;
    };
    /// Whether a field of the Qt window `window` (null: of any window) holds pending text.
    bool HasPendingText(QWidget* window = nullptr) const;
    /// The pending texts of `window` (null: of every window), delivering nothing (no Message).
    std::vector<PendingText> GetPendingTexts(QWidget* window = nullptr) const;
    /// Delivers the pending text of every field of `window` (null: of every window, in their
    /// order), as Return would. Answers the texts not taken (not a number, refused, an error
    /// while taken): each stays in its field, marked. A value kept within the range is taken
    /// (and marked).
    std::vector<PendingText> CommitPending(QWidget* window = nullptr);

    /// What to do about typed texts that were not taken: put the focus back in the first one
    /// (Fix) or leave them (Cancel), and stop what was under way; or drop them (Discard: the
    /// fields show what is kept) and go on.
    enum class PendingAnswer { Fix, Discard, Cancel };
    using PendingQuestion =
        std::function<PendingAnswer(QWidget* window, const std::vector<PendingText>& texts)>;
    /// Who is asked by FinishTyping; null (the default) answers Cancel and writes each text to
    /// stderr as "velrma: typed text not taken: ...": the window stays open, and the caller
    /// learns that it must not go on.
    void SetPendingQuestion(PendingQuestion question);
    /// CommitPending, then, when a text was not taken, asks and does what the answer says. True
    /// when the caller may go on (close the window, save, quit).
    bool FinishTyping(QWidget* window = nullptr);

    /// While blocked, nothing a person does in the Qt window `window` reaches the toolkit, and
    /// the text typed in it stays there, pending: a window about to close that must not change
    /// the model any more. False when `window` is not a window of this view.
    bool BlockInput(QWidget* window, bool blocked);

signals:
    /// A person's action reached the toolkit: done, refused or failed, with the reason (or a
    /// remark) in `message`.
    void InputDelivered(VelUserInputResult::Status status, const QString& message);
    /// A top-level window appeared or went away.
    void WindowsChanged();
    /// The Qt window of toolkit window `window` was made (a host may AddPane to it now).
    void WindowMade(const VelDialog* window, QWidget* qtWindow);

public:
    struct Impl;

private:
    std::unique_ptr<Impl> D;
};
