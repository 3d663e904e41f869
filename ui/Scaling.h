#pragma once

class QRect;
class QSize;

// How the window follows the desktop's scale (text scaled to 125 %, 175 %, ...).
//
// Policy: sizes in the layout and the fonts' pixel sizes are logical pixels, so Qt multiplies
// them by the screen's device pixel ratio and text and pictures are drawn at the device's own
// resolution (crisp, not a stretched bitmap). Fractional ratios pass through unrounded: 125 %
// gives 1.25, not 1. Where the scaled window would not fit the screen's available area, the
// whole layout (positions, sizes and font sizes) is zoomed down by one factor, so it keeps its
// proportions; it is never drawn smaller than the layout's own size in device pixels.
namespace scaling {

// Call before the QApplication is constructed.
void PrepareHighDpiScaling();

// The zoom for a window whose frame is `frame` logical pixels on a screen with `available`
// logical pixels and the given device pixel ratio: 1 when it fits, else the largest factor that
// fits, but not below 1 / devicePixelRatio.
double FitZoom(const QSize &frame, const QSize &available, double devicePixelRatio);

// `r` with every coordinate multiplied by `zoom`, edges rounded so that neighbours stay neighbours.
QRect Zoomed(const QRect &r, double zoom);
int Zoomed(int length, double zoom);

} // namespace scaling
