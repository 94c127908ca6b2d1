// VelRmaCandidates: what the desktop host shows of the candidates of a connection dialog (the
// module's "connectionDialog", whose lines offer new shaders of each type that can feed the
// parameter, then the existing shaders that can). Each line gets a tooltip with its label and a
// description: for a new shader, what its type yields and its parameters; for an existing one,
// its type and its values as its rows show them; an existing shader gets a rendered swatch as
// its icon where the preview can draw. Beside the list, a description line follows the current
// candidate. The lines' texts stay the module's.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QListWidgetItem;
class VelDialog;
class VelQtView;
class VelRmaSession;
class VelRmaShaderObject;

class VelRmaCandidates : public QObject {
    Q_OBJECT
public:
    /// Decorates the lines of the connection dialogs `view` shows from now on.
    VelRmaCandidates(QObject* parent, VelQtView& view);
    ~VelRmaCandidates() override;

    /// The session whose scene the candidates are looked up in (null: none; lines stay plain).
    void SetSession(VelRmaSession* session) { Session = session; }
    /// The folder relative image names of the swatches are read in.
    void SetImageFolder(const QString& folder) { ImageFolder = folder; }

    /// The description shown for the candidate a line's text names (its label first, on a line
    /// of its own); empty when the line names none.
    QString Describe(const QString& line) const;

private:
    void Decorate(const VelDialog* list, QListWidgetItem& item);
    // The existing shader a line names, or null.
    VelRmaShaderObject* ExistingShader(const QString& line) const;

    VelQtView& View;
    // The same view, to let go of its decoration only while it lives.
    QPointer<VelQtView> ViewAlive;
    VelRmaSession* Session = nullptr;
    QString ImageFolder;
};
