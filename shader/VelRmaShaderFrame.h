// VelRmaShaderFrame: the panel of one shader: one grid row per parameter, with the parameter's
// label (column 0), a hidden blank label (column 1), the editing frame that the parameter's own
// dialog builds (column 2) and, where shader types can feed the parameter, a child button
// (column 3) whose contextual menu connects, disconnects or edits the shader connected to it.
//
// Rows are numbered densely from 0 in parameter order; parameters without a row (no dialog, a
// ".Widget" of "none", no label, a failing CreateFrame) leave no gap. Widget names and the
// per-position slots keep the parameter's 1-based position i: "parameterLabel<i>",
// "blankLabel<i>", "parameterButton<i>", "connectionMenu<i>" with the items "connectItem",
// "disconnectItem" and "editItem".
//
// A row with a connected shader shows the icons "I_RmaChild"/"I_RmaChildPressed" and an
// insensitive editing frame; an unconnected one shows "I_RmaNewChild"/"I_RmaNewChildPressed"
// and insensitive disconnect and edit items. The look is read from the model once, and changed
// afterwards only by a disconnection. The child button of a connected row opens the connected
// shader's editor (VelRmaShaderManager::EditShader); otherwise it, like the connect item, opens
// a VelRmaConnectionDialog, child of this frame, whose OK opens the editor of the shader it
// connected.
#pragma once

#include "host/dialog/VelDlgFrame.h"
#include "host/objects/VelObjectLists.h"
#include "module/VelRmaClass.h"

#include <cstdint>
#include <vector>

class VelCommand;
class VelDlgPushButton;
class VelDlgPushItem;
class VelIRmaParameter;
class VelIRmaShader;
class VelNotification;
class VelRmaShaderManager;

class VelRmaShaderFrame : public VelDlgFrame {
public:
    /// The panel of `shader` (a reference is held until the frame goes) under `parent`, with the
    /// style `style` | 1. Without shader or shader manager the frame stays empty.
    VelRmaShaderFrame(VelIRmaShader* shader, VelDialog* parent, const VelString& name,
                      std::uint64_t style);
    ~VelRmaShaderFrame() override;
    VELRMA_DECLARE_CLASS

    // The callbacks' data is the parameter's 1-based position; each does nothing for a null
    // sender.

    /// The child button of a connected row opens the connected shader's editor; the child button
    /// of an unconnected row and the connect item open the connection dialog.
    void ConnectCB(VelCommand* sender, VelNotification* notification, void* data);
    /// Disconnects the parameter and shows its row as unconnected; when the parameter refuses
    /// (read-only), the row keeps its connected look.
    void DisconnectCB(VelCommand* sender, VelNotification* notification, void* data);
    /// Opens the editor of the connected shader.
    void EditCB(VelCommand* sender, VelNotification* notification, void* data);
    /// The connection dialog's OK: opens the editor of the shader it connected, then destroys
    /// the dialog.
    void ConnectionOKCB(VelCommand* sender, VelNotification* notification, void* data);
    /// The connection dialog's Cancel or close: destroys the dialog.
    void ConnectionCloseCB(VelCommand* sender, VelNotification* notification, void* data);

private:
    struct RowShared;
    // Builds the row of the parameter at `position` with row index `row`; false when the
    // parameter gets no row.
    bool BuildRow(RowShared& shared, int position, int row);
    // The entry at the position carried by a callback's data, or null.
    VelBaseUnknown* Entry(void* data) const;
    // Opens the connection dialog for `parameter` at `position`.
    void OpenConnectionDialog(VelIRmaParameter* parameter, int position);
    // Shows the row at `position` as unconnected.
    void ShowUnconnected(int position);

    VelIRmaShader* Shader = nullptr;
    VelListPtrVelBaseUnknown* Parameters = nullptr;
    std::vector<VelDlgFrame*> ParameterFrames;
    std::vector<VelDlgPushButton*> ParameterButtons;
    std::vector<VelDlgPushItem*> DisconnectItems;
    std::vector<VelDlgPushItem*> EditItems;
};
