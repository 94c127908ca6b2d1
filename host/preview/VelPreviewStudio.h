// VelPreviewStudio: the neutral studio the preview is lit by, written as files the renderer
// loads: a light probe (a pre-filtered cube map, so image-based lighting needs no filtering pass
// when a preview starts) and the checker of the backdrop.
#pragma once

#include <QString>

class VelPreviewStudio {
public:
    /// Writes the light probe as a KTX 1.1 file of six half-float RGBA faces, `size` texels
    /// square (a power of two, 8 or more), with one level per roughness step: level 0 the
    /// studio as seen in a mirror, each further level as seen in a rougher surface. The studio
    /// is a soft grey dome (a brighter top, a darker floor) with a large key softbox up left in
    /// front, a fill to the right and a rim light behind. False, with `error` set, when the file
    /// cannot be written.
    static bool WriteLightProbe(const QString& path, int size, QString& error);
    /// Writes the backdrop's checker: a PNG of 2 x 2 texels, light and mid grey, drawn tiled.
    static bool WriteChecker(const QString& path, QString& error);
};
