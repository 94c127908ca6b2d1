/*
 * Fills a dialog frame with the rows of one shader's parameters and answers the clicks made in
 * them. The constructor takes a reference to the shader, fetches its parameter list, sizes four
 * vectors of widget pointers and calls BuildRow position by position, with a RowShared object that
 * caches what the rows have in common. BuildRow ties the button and menu items to callbacks whose
 * data is the parameter's position, and Entry turns that data back into a list entry. Callbacks
 * ask the parameter for its connected shader afresh instead of remembering it. List and vectors
 * must keep their order and size until the destructor.
 */
#include "shader/VelRmaShaderFrame.h"

#include "host/dialog/VelDlgContextualMenu.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "host/model/VelISpecObject.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/system/VelMsgCatalog.h"
#include "module/VelRmaReference.h"
#include "module/VelRmaSubscribe.h"
#include "module/VelRmaTrace.h"
#include "parameters/VelRmaParameterFrame.h"
#include "shader/VelRmaConnectionDialog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

VELRMA_IMPLEMENT_CLASS(VelRmaShaderFrame, TypeOfClass_Implementation, VelDlgFrame::MetaObject(),
                       VelNullLateType)

namespace {

constexpr const char* CatalogName = "VelRmaShaderFrame";

// The position itself travels as the pointer's value, so no callback data has to be allocated or
// freed. Position 3 becomes a pointer of value 3, which must not be dereferenced; Entry casts it
// back.
void* PositionData(int position) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(position));
}

VelUnicodeString Message(const VelString& catalog, const char* key) {
    return VelMsgCatalog::BuildMessage(catalog, key, nullptr, 0,
                                       VelUnicodeString(static_cast<const char*>(nullptr)));
}

// The icons of a child button: normal, then pressed (also shown selected).
struct ButtonIcons {
    VelString Normal, Pressed;
};

ButtonIcons ConnectedIcons() {
    return {"I_RmaChild", "I_RmaChildPressed"};
}

ButtonIcons UnconnectedIcons() {
    return {"I_RmaNewChild", "I_RmaNewChildPressed"};
}

// A null button is accepted because a parameter that no shader type can feed has a null slot.
void ShowIcons(VelDlgPushButton* button, const ButtonIcons& icons) {
    if (button)
        button->SetIconName(icons.Normal, icons.Pressed, icons.Pressed, "", 0);
}

// A parameter frame passes the state to its widgets (its own SetSensitivity); any other frame
// takes the toolkit's.
void SetFrameSensitivity(VelDlgFrame* frame, unsigned long state) {
    if (!frame)
        return;
    // The call goes through the derived type so that the parameter frame's own SetSensitivity
    // runs. If the class name matches but the cast fails, control falls through to the toolkit's
    // call below.
    if (frame->IsAKindOf("VelRmaParameterFrame")) {
        if (auto* parameterFrame = dynamic_cast<VelRmaParameterFrame*>(frame)) {
            parameterFrame->SetSensitivity(state);
            return;
        }
    }
    frame->SetSensitivity(state);
}

// Asks the manager to open the editor of `shader`.
void EditShader(VelBaseUnknown* shader) {
    VelRmaShaderManager* manager = VelRmaShaderManager::GetManager();
    if (!manager || !shader)
        return;
    VelIMaterialEditorDialog_var editor(shader);
    manager->EditShader(editor);
}

} // namespace

// What every row of one panel shares, worked out for the first row that needs it: the texts of
// the connection menu, and whether shader types can feed a parameter type (the answer depends
// on the type alone while the panel is built).
struct VelRmaShaderFrame::RowShared {
    explicit RowShared(VelRmaShaderManager* manager) : Manager(manager) {}

    // The name of the widget of `role` in the row at `position`, in a buffer of the panel (valid
    // until the next call): built without allocating once the buffer is large enough.
    const VelString& WidgetName(const char* role, int position) {
        // Roles are short literals of this file; the digits of an int take 11 characters at most.
        char text[48];
        // The 12 characters set aside are 11 for the longest int, "-2147483648", and one for the
        // terminator, so a role is cut at 36 characters. The role "parameterLabel" with position 3
        // gives "parameterLabel3".
        const std::size_t length = std::min(std::strlen(role), sizeof text - 12);
        std::memcpy(text, role, length);
        // std::to_chars writes no terminator, hence the zero stored at the end it returns; its
        // limit leaves the last byte of the buffer free for that zero.
        char* end = std::to_chars(text + length, text + sizeof text - 1, position).ptr;
        *end = '\0';
        Name = text;
        return Name;
    }

    const ButtonIcons& Icons(bool connected) {
        if (!IconsMade) {
            Connected = ConnectedIcons();
            Unconnected = UnconnectedIcons();
            IconsMade = true;
        }
        return connected ? Connected : Unconnected;
    }

    const VelUnicodeString* MenuTexts() {
        // The catalog is read when the first row with a menu asks for its texts, so a panel
        // without such rows does not read it. The order of the keys fixes the indexes 0, 1 and 2
        // that BuildRow uses for the titles.
        if (!MenuRead) {
            const VelString catalog(CatalogName);
            const char* const keys[MenuItemCount] = {"connect", "disconnect", "edit"};
            for (int item = 0; item < MenuItemCount; ++item)
                Menu[item] = Message(catalog, keys[item]);
            MenuRead = true;
        }
        return Menu;
    }

    // Answers from the list when the type was seen before, and otherwise asks the manager and
    // records the answer, a negative one included. Three parameters of one type thus cost a single
    // ListShaderTypes call. One type name in the result is enough to count as fed.
    bool CanBeFed(const VelString& type) {
        for (const FedType& known : FedTypes)
            if (known.Type == type)
                return known.Fed;
        VelListValVelString typeNames;
        VelListValVelUnicodeString typeLabels;
        Manager->ListShaderTypes(VelRmaShaderManager::ListTypesFeeding, type, typeNames,
                                 typeLabels);
        FedTypes.push_back({type, typeNames.Size() >= 1});
        return FedTypes.back().Fed;
    }

    // Must not be null: CanBeFed uses it unchecked, and the frame's constructor tests it before
    // making this object.
    VelRmaShaderManager* Manager;
    VelString Name;
    bool IconsMade = false;
    ButtonIcons Connected, Unconnected;
    bool MenuRead = false;
    // In menu order: connect, disconnect, edit.
    static constexpr int MenuItemCount = 3;
    VelUnicodeString Menu[MenuItemCount];
    struct FedType {
        VelString Type;
        bool Fed;
    };
    // A handful of parameter types at most: a list is the fastest search.
    std::vector<FedType> FedTypes;
};

VelRmaShaderFrame::VelRmaShaderFrame(VelIRmaShader* shader, VelDialog* parent,
                                     const VelString& name, std::uint64_t style)
    : VelDlgFrame(parent, name, style | 1) {
    VelRmaResetTrace();
    VelRmaShaderManager* manager = VelRmaShaderManager::GetManager();
    // Tested before anything is stored, so a frame that stays empty for this reason holds no
    // reference and its destructor has nothing to release.
    if (!manager || !shader)
        return;
    Shader = shader;
    Shader->AddRef();
    Shader->GetParameters(Parameters);
    if (!Parameters)
        return;
    const int count = Parameters->Size();
    if (count < 1)
        return;
    // All slots exist as null before the first row is built. BuildRow can then write at position -
    // 1, and a parameter without a row or without a child button keeps null slots, which later
    // code tests.
    ParameterFrames.assign(count, nullptr);
    ParameterButtons.assign(count, nullptr);
    DisconnectItems.assign(count, nullptr);
    EditItems.assign(count, nullptr);
    RowShared shared(manager);
    // The row index moves on only after a row was really built. With three parameters of which the
    // second is refused, positions 1 and 3 land in grid rows 0 and 1, while their slots stay 0 and
    // 2.
    int row = 0;
    for (int position = 1; position <= count; ++position)
        if (BuildRow(shared, position, row))
            ++row;
}

VelRmaShaderFrame::~VelRmaShaderFrame() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaShaderFrame);
    if (Shader) {
        Shader->Release();
        Shader = nullptr;
    }
    VelRmaDeleteList(Parameters);
    // The vectors hold plain pointers, so clearing them forgets the child widgets without deleting
    // them.
    ParameterFrames.clear();
    ParameterButtons.clear();
    DisconnectItems.clear();
    EditItems.clear();
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaShaderFrame);
}

// Every exit with false comes before the first label is created, so a refused parameter adds no
// label and its grid row is free for the next one. Once the labels exist the result is true, even
// if the child button is left out.
bool VelRmaShaderFrame::BuildRow(RowShared& shared, int position, int row) {
    VelBaseUnknown* entry = (*Parameters)[position];
    if (!entry)
        return false;
    VelIRmaParameterDialog_var dialog(entry);
    if (!dialog)
        return false;
    VelString widget;
    // The comparison is made in lower case, so "None" hides the parameter too. A failing GetWidget
    // does not: the row is then built as usual.
    if (SUCCEEDED(dialog->GetWidget(widget)) && widget.ToLower() == "none")
        return false;
    VelUnicodeString labelText;
    if (FAILED(dialog->GetLabel(labelText)))
        return false;
    VelDlgFrame* parameterFrame = nullptr;
    if (FAILED(dialog->CreateFrame(this, &parameterFrame)))
        return false;
    // The frame may still be null after a successful CreateFrame; the row then keeps its labels,
    // and the later uses of this slot check for null.
    ParameterFrames[position - 1] = parameterFrame;

    auto* label = new VelDlgLabel(this, shared.WidgetName("parameterLabel", position), 0);
    if (label) {
        label->SetTitle(labelText);
        label->SetGridConstraints(row, 0, 1, 1, 0x5a);
    }
    auto* blank = new VelDlgLabel(this, shared.WidgetName("blankLabel", position), 0);
    if (blank) {
        blank->SetTitle("-");
        blank->SetVisibility(VelDlgHidden);
        blank->SetGridConstraints(row, 1, 1, 1, 0x5a);
    }
    if (parameterFrame)
        parameterFrame->SetGridConstraints(row, 2, 1, 1, 0x5e);
    VelUnicodeString description;
    // The description is optional: without it the row merely lacks short help.
    if (SUCCEEDED(dialog->GetDescription(description))) {
        if (label)
            label->SetShortHelp(description);
        if (parameterFrame)
            parameterFrame->SetShortHelp(description);
    }

    // Only a parameter can be connected: anything else keeps a row without child button.
    VelIRmaParameter_var parameter(entry);
    if (!parameter)
        return true;
    VelString type;
    parameter->GetType(type);
    // The button, disconnect and edit slots stay null from here on, yet the row counts as built.
    if (!shared.CanBeFed(type))
        return true;

    void* data = PositionData(position);
    auto* button =
        new VelDlgPushButton(this, shared.WidgetName("parameterButton", position), 0x80000);
    ParameterButtons[position - 1] = button;
    if (button) {
        button->SetGridConstraints(row, 3, 1, 1, 0x5a);
        // The button and the connect item share ConnectCB with the same data; the callback tells
        // them apart by the class of the sender.
        VelRmaSubscribe<&VelRmaShaderFrame::ConnectCB>(
            this, button, button->GetPushBActivateNotification(), data);
        auto* menu =
            new VelDlgContextualMenu(button, shared.WidgetName("connectionMenu", position), 0);
        if (menu) {
            auto* connectItem = new VelDlgPushItem(menu, "connectItem", 0);
            if (connectItem)
                VelRmaSubscribe<&VelRmaShaderFrame::ConnectCB>(
                    this, connectItem, connectItem->GetMenuIActivateNotification(), data);
            auto* disconnectItem = new VelDlgPushItem(menu, "disconnectItem", 0);
            // The disconnect and edit items are kept in slots because their sensitivity follows
            // the connection. The connect item needs no slot, as it stays usable in both states.
            DisconnectItems[position - 1] = disconnectItem;
            if (disconnectItem)
                VelRmaSubscribe<&VelRmaShaderFrame::DisconnectCB>(
                    this, disconnectItem, disconnectItem->GetMenuIActivateNotification(), data);
            auto* editItem = new VelDlgPushItem(menu, "editItem", 0);
            EditItems[position - 1] = editItem;
            if (editItem)
                VelRmaSubscribe<&VelRmaShaderFrame::EditCB>(
                    this, editItem, editItem->GetMenuIActivateNotification(), data);
            const VelUnicodeString* texts = shared.MenuTexts();
            if (connectItem)
                connectItem->SetTitle(texts[0]);
            if (disconnectItem)
                disconnectItem->SetTitle(texts[1]);
            if (editItem)
                editItem->SetTitle(texts[2]);
        }
    }

    // Starts as null so that a parameter which hands nothing back counts as unconnected.
    VelBaseUnknown* connected = nullptr;
    parameter->GetConnectedShader(connected);
    VelRmaReference<VelBaseUnknown> connectedReference(connected);
    ShowIcons(button, shared.Icons(connected != nullptr));
    // A connected shader supplies the value, so the editing frame is switched off and the menu
    // items keep the state they were created in. Without a connection it is the other way round.
    // ShowUnconnected must be kept in step with the second branch.
    if (connected) {
        SetFrameSensitivity(parameterFrame, VelDlgInsensitive);
    } else {
        if (DisconnectItems[position - 1])
            DisconnectItems[position - 1]->SetSensitivity(VelDlgInsensitive);
        if (EditItems[position - 1])
            EditItems[position - 1]->SetSensitivity(VelDlgInsensitive);
    }
    return true;
}

// The list is 1-based, so data of 0 or above its size yields null, as does a frame without list.
// The range is checked at full pointer width, before the cast to int could cut the value.
VelBaseUnknown* VelRmaShaderFrame::Entry(void* data) const {
    const auto position = reinterpret_cast<std::intptr_t>(data);
    if (!Parameters || position < 1 || position > Parameters->Size())
        return nullptr;
    return (*Parameters)[static_cast<int>(position)];
}

void VelRmaShaderFrame::ConnectCB(VelCommand* sender, VelNotification*, void* data) {
    if (!sender)
        return;
    VelIRmaParameter_var parameter(Entry(data));
    if (!parameter)
        return;
    VelBaseUnknown* connected = nullptr;
    parameter->GetConnectedShader(connected);
    VelRmaReference<VelBaseUnknown> connectedReference(connected);
    // With a shader connected, the child button leads to its editor, while the connect item goes
    // on to the connection dialog. Without one, both reach the dialog.
    if (connected && !sender->IsAKindOf("VelDlgPushItem")) {
        EditShader(connected);
        return;
    }
    connectedReference.Reset();
    OpenConnectionDialog(parameter, static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
}

void VelRmaShaderFrame::OpenConnectionDialog(VelIRmaParameter* parameter, int position) {
    // The support is the first father of the shader in the model tree (not the shader itself) that
    // carries shaders.
    VelIRmaShaderSupport_var support;
    VelISpecObject_var current(Shader);
    // Climbs one father per turn and stops at the first that offers VelIRmaShaderSupport, at the
    // top of the tree, or at a father that is no VelISpecObject. If the direct father carries no
    // shaders but the next one does, the loop runs twice.
    while (current && !support) {
        VelRmaReference<VelBaseUnknown> father(current->GetFather());
        if (!father)
            break;
        support = father.Get();
        current = father.Get();
    }
    if (!support)
        return;
    VelBaseUnknown* container = nullptr;
    support->GetShaderContainer(container);
    VelRmaReference<VelBaseUnknown> containerReference(container);
    if (!container)
        return;

    auto* dialog =
        new VelRmaConnectionDialog(container, parameter, this, VelString("connectionDialog"), 0);
    if (!dialog)
        return;
    void* data = PositionData(position);
    AddAnalyseNotificationCB(dialog, dialog->GetDiaOKNotification(),
                             &VelRmaShaderFrame::ConnectionOKCB, data);
    AddAnalyseNotificationCB(dialog, dialog->GetDiaCANCELNotification(),
                             &VelRmaShaderFrame::ConnectionCloseCB, data);
    AddAnalyseNotificationCB(dialog, dialog->GetWindCloseNotification(),
                             &VelRmaShaderFrame::ConnectionCloseCB, data);
    // Shown last, when OK, Cancel and window close are already tied to their callbacks.
    dialog->SetVisibility(VelDlgShown);
}

void VelRmaShaderFrame::DisconnectCB(VelCommand* sender, VelNotification*, void* data) {
    if (!sender)
        return;
    VelIRmaParameter_var parameter(Entry(data));
    if (!parameter)
        return;
    // A refused disconnection (a read-only parameter) leaves the row showing the connection
    // that is still there.
    if (FAILED(parameter->SetConnectedShader(nullptr)))
        return;
    // Entry has accepted this position, which ShowUnconnected relies on, since it indexes the
    // slots without a check of its own.
    ShowUnconnected(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
}

void VelRmaShaderFrame::ShowUnconnected(int position) {
    SetFrameSensitivity(ParameterFrames[position - 1], VelDlgSensitive);
    // The icons are made anew here because RowShared lived only while the constructor ran.
    ShowIcons(ParameterButtons[position - 1], UnconnectedIcons());
    if (DisconnectItems[position - 1])
        DisconnectItems[position - 1]->SetSensitivity(VelDlgInsensitive);
    if (EditItems[position - 1])
        EditItems[position - 1]->SetSensitivity(VelDlgInsensitive);
}

void VelRmaShaderFrame::EditCB(VelCommand* sender, VelNotification*, void* data) {
    if (!sender)
        return;
    VelIRmaParameter_var parameter(Entry(data));
    if (!parameter || !VelRmaShaderManager::GetManager())
        return;
    VelBaseUnknown* connected = nullptr;
    parameter->GetConnectedShader(connected);
    VelRmaReference<VelBaseUnknown> connectedReference(connected);
    // Without a connected shader this is a null pointer, which EditShader ignores.
    EditShader(connected);
}

void VelRmaShaderFrame::ConnectionOKCB(VelCommand* sender, VelNotification*, void*) {
    auto* dialog = dynamic_cast<VelRmaConnectionDialog*>(sender);
    if (!dialog)
        return;
    // The shader is fetched while the dialog still exists. Destruction is requested with a delay
    // because the dialog is the sender of the notification being handled; deleting it here would
    // pull it away under its own caller. Without a shader the dialog just goes.
    VelRmaReference<VelIRmaShader> shader(dialog->GetShader());
    if (shader)
        EditShader(shader.Get());
    dialog->RequestDelayedDestruction();
}

void VelRmaShaderFrame::ConnectionCloseCB(VelCommand* sender, VelNotification*, void*) {
    // Casting to the base VelDialog is enough, as nothing particular to the connection dialog is
    // used.
    if (auto* dialog = dynamic_cast<VelDialog*>(sender))
        dialog->RequestDelayedDestruction();
}
