// VelDialogPath: finding widgets by their names.
//
// Syntax. A path names a widget under a root by the names on the way down, separated by '/':
// "shaderFrame/frame/scalarSlider" is the widget scalarSlider under a child frame of a child
// shaderFrame of the root. The root's own name is not part of the path, and the empty path is
// the root itself. A segment "name[k]" (k from 1) stands for only the k-th child called name, in
// creation order. A plain segment "name" stands for every child called name, tried in creation
// order: the first under which the rest of the path is found is taken. So with duplicate names
// the path picks the first match in creation order, depth first. Names that contain '/' cannot be
// reached by a path.
#pragma once

#include "host/HostExport.h"

#include <string>

class VelDialog;

class VEL_HOST_API VelDialogPath {
public:
    /// The widget at `path` under `root`, or null; then `problem` (when given) says which
    /// segment was not found where, or what is wrong with the path.
    static VelDialog* Find(VelDialog* root, const std::string& path,
                           std::string* problem = nullptr);
    /// The path of `widget` under `root`, with "[k]" on every name shared with a sibling, so that
    /// Find(root, Of(widget, root)) is `widget`. Empty when `widget` is `root`; when `root` is
    /// not above `widget`, the path from the top of the widget's tree (GetPath()).
    static std::string Of(const VelDialog* widget, const VelDialog* root);
};
