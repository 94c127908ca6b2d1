/*
 * Enriches the lines of a connection dialog with tooltips, swatches and a description pane,
 * working from each line's text alone. The constructor hooks a callback into the view, which
 * passes lines of connection dialogs to Decorate. Decorate takes the text from Describe, stores it
 * on the item, and draws an icon when ExistingShader finds a shader. The pane reads the stored
 * text back whenever the selection or current line changes. Both lookups use the session pointer,
 * which is not owned, so it has to be set before lines are decorated and must stay valid while
 * set.
 */
#include "app/gui/VelRmaCandidates.h"

#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDialog.h"
#include "host/editor/VelRmaStepNames.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/preview/VelPreviewBinding.h"
#include "host/preview/VelPreviewPane.h"
#include "host/preview/VelPreviewRenderer.h"
#include "host/qt/VelQtView.h"
#include "host/system/VelMsgCatalog.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>

namespace {

// The object name under which Decorate finds a pane already added to a window, so that each window
// gets one.
const char* const DescriptionPane = "candidateDescription";
// How many of a shader's values its description shows.
constexpr std::size_t ShownValues = 4;

QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}

// What a shader of `outputType` yields, in words.
QString Yield(const std::string& outputType) {
    // Cuts a suffix after a colon: "VelRmaColor:x" is treated as "VelRmaColor". Without a colon,
    // find returns npos and the whole name is kept.
    const std::string base = outputType.substr(0, outputType.find(':'));
    if (base.empty())
        return QObject::tr("any value");
    if (base == "VelRmaScalar")
        return QObject::tr("a number");
    if (base == "VelRmaColor")
        return QObject::tr("a colour");
    if (base == "VelRmaVector")
        return QObject::tr("a vector");
    if (base == "VelRmaVoid")
        return QObject::tr("a shader");
    if (base == "VelRmaInteger")
        return QObject::tr("an integer");
    if (base == "VelRmaBoolean")
        return QObject::tr("a switch");
    // Every type name not matched above ends here.
    return QObject::tr("a text");
}

// The label a panel of `type` shows for parameter `definition`.
QString DefinitionLabel(const VelRmaShaderType& type, const VelRmaParameterDefinition& definition) {
    // The message catalog comes first, under the parameter's name plus ".Label". A null or empty
    // answer falls back to the display name, then to the plain name.
    const VelUnicodeString label = VelMsgCatalog::BuildMessage(
        VelString(type.CatalogName), VelString(definition.Name + ".Label"), nullptr, 0,
        VelUnicodeString());
    if (!label.IsNull() && !label.IsEmpty())
        return ToQt(label.ConvertToUTF8());
    return ToQt(definition.DisplayName.empty() ? definition.Name : definition.DisplayName);
}

// The text of the module's new-shader lines after a type's label ("(new)").
QString NewMark() {
    // Describe compares lines with this text for equality, so it has to come from the catalog
    // rather than be written out here.
    const VelUnicodeString mark = VelMsgCatalog::BuildMessage(
        VelString("VelRmaConnectionDialog"), VelString("NewLabel"), nullptr, 0, VelUnicodeString());
    return ToQt(mark.ConvertToUTF8());
}

// Whether `list` is the selector of a connection dialog.
bool InConnectionDialog(const VelDialog* list) {
    // Looks only at the direct parent; a list nested deeper does not count.
    const VelDialog* dialog = list ? list->GetParent() : nullptr;
    return dialog && dialog->GetName().Str() == "connectionDialog";
}

} // namespace

VelRmaCandidates::VelRmaCandidates(QObject* parent, VelQtView& view)
    : QObject(parent), View(view), ViewAlive(&view) {
    // The callback captures this object, which is why the destructor has to take it out of the
    // view again.
    View.SetLineDecoration([this](const VelDialog* list, int, QListWidgetItem& item) {
        if (InConnectionDialog(list))
            Decorate(list, item);
    });
}

VelRmaCandidates::~VelRmaCandidates() {
    // The guarded pointer is null if the view was destroyed first; the View reference could not
    // tell.
    if (ViewAlive)
        ViewAlive->SetLineDecoration(nullptr);
}

VelRmaShaderObject* VelRmaCandidates::ExistingShader(const QString& line) const {
    // "Grain (Surface:Tint, Legs:Tint)": the shader's name, then who uses it.
    const int users = line.lastIndexOf(QStringLiteral(" ("));
    // The position is -1 when the line has no bracketed part and 0 when the name before it is
    // empty; neither can name a shader.
    if (!Session || users <= 0)
        return nullptr;
    return Session->FindShader(line.left(users).toStdString());
}

QString VelRmaCandidates::Describe(const QString& line) const {
    if (!Session)
        return QString();
    const QString mark = QLatin1Char(' ') + NewMark();
    // New-shader lines are tried before existing shaders, since "Plastic (new)" also has the form
    // of a name followed by its users.
    for (const VelRmaShaderType& type : Session->GetScene().GetShaderTypeLibrary().GetTypes()) {
        const QString label = ToQt(type.Label.empty() ? type.Name : type.Label);
        // The whole line must match, for example "Plastic" plus " (new)". The label falls back to
        // the type's name when it is empty.
        if (line != label + mark)
            continue;
        QStringList parameters;
        for (const VelRmaParameterDefinition& definition : type.Parameters)
            parameters << DefinitionLabel(type, definition);
        // The label stands alone on the first line because the pane splits the text at line breaks
        // and sets the first part in bold.
        QString text = label + QLatin1Char('\n') +
                       tr("A new %1 shader, added to the material; it yields %2.")
                           .arg(label, Yield(type.OutputType));
        if (!parameters.isEmpty())
            text += QLatin1Char('\n') +
                    tr("Parameters: %1.").arg(parameters.join(QStringLiteral(", ")));
        return text;
    }
    VelRmaShaderObject* shader = ExistingShader(line);
    if (!shader)
        return QString();
    // The library may not know the shader's type; its raw type name then serves as the label, and
    // if that is empty too, the sentence leaves the type out.
    const VelRmaShaderType* type =
        Session->GetScene().GetShaderTypeLibrary().Find(shader->GetLibraryType().Str());
    const QString typeLabel = type ? ToQt(type->Label.empty() ? type->Name : type->Label)
                                   : ToQt(shader->GetLibraryType().Str());
    QString text = ToQt(VelRmaShaderLabel(*shader)) + QLatin1Char('\n') +
                   (typeLabel.isEmpty() ? tr("The shader already in the material, shared: "
                                             "its changes show wherever it is used.")
                                        : tr("The %1 shader already in the material, shared: its "
                                             "changes show wherever it is used.")
                                              .arg(typeLabel));
    QStringList values;
    for (VelRmaParameterObject* parameter : shader->GetParameterObjects()) {
        // The limit counts values collected, not parameters visited. If the first two of six
        // parameters have no text to show, the other four are all listed.
        if (values.size() >= static_cast<int>(ShownValues))
            break;
        const std::string value = VelRmaShownValue(*parameter, parameter->GetStoredValue());
        if (!value.empty())
            values << ToQt(VelRmaParameterLabel(*parameter) + " " + value);
    }
    if (!values.isEmpty())
        text += QLatin1Char('\n') + values.join(QStringLiteral(", "));
    return text;
}

void VelRmaCandidates::Decorate(const VelDialog*, QListWidgetItem& item) {
    const QString description = Describe(item.text());
    item.setToolTip(description);
    // The pane takes its text from this role, so it does not have to look the line up again on
    // each change of selection.
    item.setData(Qt::UserRole, description);
    if (VelRmaShaderObject* shader = ExistingShader(item.text())) {
        VelPreviewRenderer& renderer = VelPreviewPane::SharedRenderer();
        QString why;
        if (renderer.IsAvailable(why)) {
            // The renderer is shared, so the image folder is set again before each render instead
            // of relying on what another user left there.
            renderer.SetImageFolder(ImageFolder);
            QString error;
            const QImage swatch = renderer.Render(VelPreviewBinding::Describe(shader),
                                                  VelPreviewShape::Sphere, 32, error);
            // A failed render is not reported; the line simply keeps no icon.
            if (!swatch.isNull())
                item.setIcon(QIcon(QPixmap::fromImage(swatch)));
        }
    }
    // The description line beside the list, made with the first line decorated.
    QListWidget* list = item.listWidget();
    // An item not yet in a list has no list widget, and then there is no window to add a pane to.
    QWidget* window = list ? list->window() : nullptr;
    if (!window || window->findChild<QLabel*>(QLatin1String(DescriptionPane)))
        return;
    auto* pane = new QLabel;
    pane->setObjectName(QLatin1String(DescriptionPane));
    pane->setWordWrap(true);
    pane->setTextFormat(Qt::RichText);
    pane->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pane->setMinimumWidth(200);
    pane->setMaximumWidth(260);
    pane->setContentsMargins(0, 12, 12, 12);
    // The pane was created without a parent, so nothing else would free it when the view does not
    // take it.
    if (!View.AddPane(window, pane)) {
        delete pane;
        return;
    }
    // The line selected (by a person or by the toolkit), else the current one.
    auto show = [list, pane] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        // With neither a selected nor a current line the text is empty, but splitting it still
        // yields one empty entry, so taking the front below is valid.
        QListWidgetItem* shown = selected.isEmpty() ? list->currentItem() : selected.front();
        // The label in bold, the description below it.
        QStringList lines =
            (shown ? shown->data(Qt::UserRole).toString() : QString()).split(QLatin1Char('\n'));
        // The pane shows rich text, so a name such as "A<B" has to be escaped. This comes before
        // the bold tags are added, or they would be escaped as well.
        for (QString& line : lines)
            line = line.toHtmlEscaped();
        if (!lines.front().isEmpty())
            lines.front() = QStringLiteral("<b>%1</b>").arg(lines.front());
        pane->setText(lines.join(QStringLiteral("<br>")));
    };
    // The selection model's signals: the list's own are blocked while the toolkit's state is
    // shown.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, pane, show);
    // With the pane as context, both connections end when it is destroyed, before the captured
    // pointer could be used again.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, pane, show);
    // Fills the pane for a line selected before the signals were connected.
    show();
}
