// VelQtSliderExtent: what part of its range a slider presentation shows. A slider's range limits
// what a person enters; the row parameter's catalog may size the slider to a smaller, "soft"
// part of it with the resource keys NAME.SoftMin and NAME.SoftMax (in the catalog's own unit,
// as NAME.Min and NAME.Max are). A value outside the soft part is shown and kept as it is.
#pragma once

class VelRmaScalarControl;

/// Whether a range end means "no limit": not finite, or of a magnitude of 2147483647 or more (a
/// catalog writes the largest float, or for an integer the largest 32-bit one, for a range open
/// at that end).
bool VelQtIsOpenEnd(double end);

/// The extent the slider `slider` shows, in its value unit (lengths in metres, angles in
/// radians): each end is the catalog's soft end where the slider sits in a shader panel's row
/// whose parameter has one, else the slider's own range end; an end that is still open becomes
/// 0 or 1 (or one below or above the other end), so that the extent is never empty. A range
/// given the wrong way round is taken as if it were swapped.
void VelQtSliderExtent(const VelRmaScalarControl& slider, double& low, double& high);
