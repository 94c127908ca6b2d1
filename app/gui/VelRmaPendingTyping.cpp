/*
 * Settles what happens to typing that did not reach the model, in two separate flows. The view
 * calls Ask when text is refused and acts on the answer it returns. The session's windows call
 * CloseUnplaced when an editor's shader is gone; it either lets the window close at once or keeps
 * it open and queues a message whose end leads to ConfirmClose. Both flows write the texts to
 * stderr first, and Generation ties a queued message to the session it was raised for.
 */
#include "app/gui/VelRmaPendingTyping.h"

#include "app/session/VelRmaSession.h"
#include "host/editor/VelRmaEditorWindows.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <iostream>
#include <utility>

namespace {

QStringList Described(const std::vector<VelQtView::PendingText>& texts) {
    QStringList lines;
    for (const VelQtView::PendingText& text : texts)
        lines << text.Describe();
    return lines;
}

} // namespace

VelRmaPendingTyping::VelRmaPendingTyping(QMainWindow& main, VelQtView& view,
                                         std::function<bool()> interactive)
    : QObject(&main), Main(main), View(view), Interactive(std::move(interactive)) {
    // The callback keeps a bare `this`, so the view must not ask once this object has gone with
    // its parent window.
    View.SetPendingQuestion(
        [this](QWidget* window, const std::vector<VelQtView::PendingText>& texts) {
            return Ask(window, texts);
        });
}

void VelRmaPendingTyping::SetSession(VelRmaSession* session) {
    Session = session;
    // Counted for null too, so a message queued under the former session is dropped even if the
    // next session lies at the same address.
    ++Generation;
    if (Session)
        Session->GetWindows().SetUnplacedCheck(
            [this](VelRmaEditorWindow* window) { return CloseUnplaced(window); });
}

VelQtView::PendingAnswer
VelRmaPendingTyping::Ask(QWidget* window, const std::vector<VelQtView::PendingText>& texts) {
    const QStringList lines = Described(texts);
    for (const QString& line : lines)
        std::cerr << "velrma: typed text not taken: " << line.toStdString() << "\n";
    if (!Interactive())
        return VelQtView::PendingAnswer::Cancel;
    QMessageBox box(
        QMessageBox::Warning, tr("Typed text not taken"),
        tr("What you typed could not be taken:\n\n%1").arg(lines.join(QLatin1Char('\n'))),
        QMessageBox::NoButton, window ? window : &Main);
    box.setObjectName(QStringLiteral("typingQuestion"));
    QPushButton* fix = box.addButton(tr("&Fix it"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(tr("&Discard the typing"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(fix);
    box.exec();
    if (box.clickedButton() == fix)
        return VelQtView::PendingAnswer::Fix;
    if (box.clickedButton() == discard)
        return VelQtView::PendingAnswer::Discard;
    // Cancel, Escape and closing the box all end here, leaving the typing as it is.
    return VelQtView::PendingAnswer::Cancel;
}

bool VelRmaPendingTyping::CloseUnplaced(VelRmaEditorWindow* window) {
    QWidget* shown = View.WidgetFor(window);
    const std::vector<VelQtView::PendingText> texts =
        shown ? View.GetPendingTexts(shown) : std::vector<VelQtView::PendingText>();
    // A window the view does not show counts as having no typing, so `shown` is not null below
    // this test.
    if (texts.empty())
        return true;
    const QString title = shown->windowTitle();
    const QStringList lines = Described(texts);
    for (const QString& line : lines)
        std::cerr << "velrma: the editor '" << title.toStdString()
                  << "' closes: its shader is no longer in the scene; typing not kept: "
                  << line.toStdString() << "\n";
    if (!Interactive())
        return true;
    // Nothing typed there reaches the model any more; the person is told once the change that
    // took the shader away is over.
    View.BlockInput(shown, true);
    // The number is copied into the queued call and compared there with the current one.
    const unsigned generation = Generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, window, title, lines] {
            if (generation != Generation || !Session)
                return;
            const auto& open = Session->GetWindows().GetWindows();
            // The pointer may be stale by now, so it is only compared with the open windows before
            // any other use.
            if (std::find(open.begin(), open.end(), window) == open.end())
                return;
            // The box goes before the window, whose child it is.
            {
                QWidget* shownNow = View.WidgetFor(window);
                QMessageBox box(
                    QMessageBox::Information, tr("Editor closes"),
                    tr("The shader of the editor \u201c%1\u201d is no longer in the scene "
                       "(it was disconnected, or its creation undone), so the editor "
                       "closes. What you typed there cannot be kept:\n\n%2")
                        .arg(title, lines.join(QLatin1Char('\n'))),
                    QMessageBox::NoButton, shownNow ? shownNow : &Main);
                box.setObjectName(QStringLiteral("orphanEditor"));
                box.addButton(tr("&Close the editor"), QMessageBox::AcceptRole);
                box.exec();
            }
            ConfirmClose(window);
        },
        Qt::QueuedConnection);
    return false;
}

// Looks the window up again because the message box ran its own event loop, during which the
// window or the whole session may have gone.
void VelRmaPendingTyping::ConfirmClose(VelRmaEditorWindow* window) {
    if (!Session)
        return;
    const auto& open = Session->GetWindows().GetWindows();
    if (std::find(open.begin(), open.end(), window) != open.end())
        Session->GetWindows().CloseWindow(window);
}
