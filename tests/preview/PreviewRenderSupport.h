// The virtual display and the one renderer the render tests share (a renderer's first picture
// costs most; later ones only draw).
#pragma once

#include "host/preview/VelPreviewRenderer.h"

#include <QString>

#include <string>

namespace PreviewRenderSupport {

/// Whether the display and the renderer are up; when not, Problem says why.
bool Ready();
std::string Problem();
VelPreviewRenderer& Renderer();

} // namespace PreviewRenderSupport
