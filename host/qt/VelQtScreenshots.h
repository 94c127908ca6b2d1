// VelQtScreenshots: pictures of the windows of a VelQtView, as a person would see them.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;
class VelQtView;

class VelQtScreenshots {
public:
    /// The file name of the picture of the `number`-th window with caption `caption`:
    /// "<number>-<caption>.png", where every run of characters other than letters, digits, '.',
    /// '_' and '-' becomes one '-' (so a caption cannot name a folder), and an empty caption
    /// becomes "window".
    static QString FileName(int number, const QString& caption);

    /// Lays out `window` at its natural size and renders it; a null image for a null window.
    static QImage Grab(QWidget* window);

    /// Writes one PNG per visible window of `view` into `folder` (made when missing), numbered
    /// from 1 in the order the windows were created. Answers the files written; on failure
    /// stops, sets `error` and answers what was written before.
    static QStringList WriteAll(VelQtView& view, const QString& folder, QString& error);

    /// Installs a Qt message handler that drops the offscreen platform's remarks about what it
    /// cannot do (size hints, the runtime folder) and prints every other message on stderr.
    static void QuietOffscreenRemarks();
};
