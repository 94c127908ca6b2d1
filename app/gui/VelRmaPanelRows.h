// VelRmaPanelRows: how the desktop host describes the rows of its shader panels to the Qt view
// (VelQtView::SetPanelRows): each row's group and whether it is advanced, asked of the module's
// parameter dialog and the shader's catalog the way the module reads them, and what a filter
// matches (the row's label, the parameter's name, its description). Only the panels of the
// session's editor windows are described; any other container keeps its rows as they are.
#pragma once

#include "host/qt/VelQtView.h"

#include <functional>

class VelDialog;
class VelRmaEditorWindow;
class VelRmaParameterObject;
class VelRmaSession;
struct VelQtPanelLayout;

/// The rows of `container` when it is the panel of an editor window of `session`; false
/// otherwise.
bool VelRmaDescribePanel(VelRmaSession& session, const VelDialog* container,
                         VelQtPanelLayout& layout);

/// The view's describer for the session `session()` answers at each call (null: none).
VelQtView::PanelRows VelRmaPanelRows(std::function<VelRmaSession*()> session);

/// The parameter of the panel row that `widget` is part of (the row's label, or any widget in
/// it), with the editor window of that panel and the parameter's 1-based position; null when
/// `widget` is not in a row of a panel of `session`'s windows.
VelRmaParameterObject* VelRmaRowParameter(VelRmaSession& session, const VelDialog* widget,
                                          VelRmaEditorWindow** window = nullptr,
                                          int* position = nullptr);
