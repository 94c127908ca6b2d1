#include "host/qt/VelQtScreenshots.h"

#include "host/qt/VelQtParts.h"
#include "host/qt/VelQtView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QWidget>

#include <cstdio>

namespace {

void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg && (message.startsWith(QStringLiteral("This plugin does not support")) ||
                               message.contains(QStringLiteral("XDG_RUNTIME_DIR"))))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void VelQtScreenshots::QuietOffscreenRemarks() {
    qInstallMessageHandler(QuietMessages);
}

QString VelQtScreenshots::FileName(int number, const QString& caption) {
    QString name = caption;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]+")), QStringLiteral("-"));
    name.replace(QRegularExpression(QStringLiteral("-{2,}")), QStringLiteral("-"));
    // No hidden files and no ".." from a caption.
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("window");
    return QString::number(number) + QLatin1Char('-') + name + QStringLiteral(".png");
}

QImage VelQtScreenshots::Grab(QWidget* window) {
    if (!window)
        return QImage();
    // The picture shows every row, also those not scrolled into view yet.
    if (auto* shown = qobject_cast<VelQtWindow*>(window))
        if (shown->OnWholeNeeded)
            shown->OnWholeNeeded();
    QCoreApplication::processEvents();
    // Inner layouts first (a rebuilt panel's rows were laid out while hidden), so that the
    // window's size hint is that of the panel as it now is.
    const QList<QWidget*> inner = window->findChildren<QWidget*>();
    for (auto widget = inner.crbegin(); widget != inner.crend(); ++widget)
        if ((*widget)->layout())
            (*widget)->layout()->activate();
    for (QScrollArea* area : window->findChildren<QScrollArea*>())
        area->updateGeometry();
    if (window->layout())
        window->layout()->activate();
    // At its natural size: adjustSize would hold a window to two thirds of the screen, and cut
    // off a panel with a pane beside it. Twice: the window's own first sizing may still be due.
    for (int round = 0; round < 2; ++round) {
        window->resize(window->sizeHint().expandedTo(window->minimumSizeHint()));
        QCoreApplication::processEvents();
    }
    return window->grab().toImage();
}

QStringList VelQtScreenshots::WriteAll(VelQtView& view, const QString& folder, QString& error) {
    QStringList written;
    if (!QDir().mkpath(folder)) {
        error = folder + QStringLiteral(": the folder cannot be made");
        return written;
    }
    view.MakeEveryRow();
    int number = 0;
    for (QWidget* window : view.Windows()) {
        if (!window->isVisible())
            continue;
        ++number;
        const QString path = QDir(folder).filePath(FileName(number, window->windowTitle()));
        const QImage image = Grab(window);
        if (image.isNull() || !image.save(path, "PNG")) {
            error = path + QStringLiteral(": the picture cannot be written");
            return written;
        }
        written << path;
    }
    return written;
}
