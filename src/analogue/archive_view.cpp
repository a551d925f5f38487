/*
 * Holds the archive viewer's axis arithmetic and button actions as plain functions on an
 * ArchiveView (the Y axis) and the AnalogueStore's frequency window (the X axis). archiveX maps a
 * frequency logarithmically from the window's start to its end onto x 50..1050. archiveY maps a
 * value linearly onto y 615..15, and gridFrequency places the grid's frequencies. Panning and
 * zooming out snap the window back when it passes the synthesiser's lowest frequency or 3000 MHz,
 * the Y offset pans within ±12, and boxZoom sets the Y offset and zoom from a dragged box.
 */
#include "analogue/archive_view.h"

#include "platform/formats.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {
double lg(double v) {
    // 0.434294 is log10(e), so lg is a base-10 logarithm.
    return std::log(v) * 0.434294;
}

constexpr float kTopFrequency = 3000;
constexpr float kYLimit = 12; // the farthest the Y axis pans either way

// The Y zoom halves and doubles without bound, but only while it stays a number the axis can be
// drawn with: one that underflows to 0 or overflows to infinity would divide the axis by 0.
bool usableZoom(float zoom) {
    // isnormal rules out 0, subnormals, infinities and NaN; the sign test rules out negative
    // zooms.
    return std::isnormal(zoom) && zoom > 0;
}
} // namespace

float defaultStart(float minFrequency) {
    return float(fmt::roundEven(minFrequency));
}

int archiveX(float frequency, float start, float end) {
    // Guards the division and the logarithm below against a zero ratio or a start that is not
    // positive.
    if (!(end - start > 0) || !(start > 0)) return 0;
    // The plot's 1000 pixels cover the window's ratio. For 30..3000 the lg is 2, so s = 500, and
    // 300 MHz lands 500 pixels in, at x 550.
    const float s = float(1000 / lg(double(end) / double(start)));
    // Frequencies below the start are raised to it and land on the left edge.
    const double from = std::max(double(frequency), double(start));
    const long long e = fmt::roundEven(s * lg(from) - float(lg(start) * s));
    if (e < 0) return kArchiveLeft;
    // Frequencies past the end clamp to the right edge, 1050.
    return int(std::min<long long>(e + kArchiveLeft, kArchiveRight));
}

int archiveY(const ArchiveView& view, float value) {
    // Offset -10, span 20, zoom 1: value 0 gives 615 - 10 * 600 / 20 = 315.
    double y =
        kArchiveBottom - (double(value) - view.yoffset) * 600 / (double(view.yspan) * view.yzoom);
    // A NaN value, or 0/0 when span times zoom is 0 at the offset, goes to the top edge;
    // infinities are clamped like any other value.
    if (std::isnan(y)) y = kArchiveTop;
    y = std::clamp(y, double(kArchiveTop), double(kArchiveBottom));
    return int(fmt::roundEven(y));
}

double gridFrequency(float start, float end, int i) {
    // For 30..3000: i = 5 gives 1515, rounded to 1500. i = 0 gives 30, rounded to 0.
    const double f = (double(end) - start) * i / 10 + start;
    return double(fmt::roundEven(f / 100)) * 100;
}

void activateArchive(ArchiveView& view, AnalogueStore& store, float minFrequency) {
    // The zoom is not reset here, so each showing keeps the last Y zoom; archiveDefaults resets
    // it.
    view.yoffset = -10;
    view.yspan = 20;
    store.auxStartFrequency = defaultStart(minFrequency);
    store.auxEndFrequency = kTopFrequency;
    view.cursorx = 50;
}

void archiveDefaults(ArchiveView& view, AnalogueStore& store, float minFrequency) {
    view.yzoom = 1;
    view.yoffset = -10;
    store.auxStartFrequency = defaultStart(minFrequency);
    store.auxEndFrequency = kTopFrequency;
}

void zoomOutX(ArchiveView& view, AnalogueStore& store, float minFrequency) {
    view.cursorx = 50;
    store.auxStartFrequency -= 50;
    store.auxEndFrequency += 50;
    // For 100..2980 with a lowest frequency of 60: the window becomes 50..3030, the end clamps to
    // 3000, and the start returns to 60.
    if (store.auxEndFrequency > kTopFrequency) store.auxEndFrequency = kTopFrequency;
    if (store.auxStartFrequency < minFrequency)
        store.auxStartFrequency = defaultStart(minFrequency);
}

void zoomInX(ArchiveView& view, AnalogueStore& store) {
    view.cursorx = 50;
    // 500..620 becomes 550..570, which is too narrow, so the window becomes 550..650.
    store.auxStartFrequency += 50;
    store.auxEndFrequency -= 50;
    // Never narrower than 100 MHz: the window then moves up instead.
    if (!(store.auxEndFrequency - store.auxStartFrequency >= 100))
        store.auxEndFrequency = store.auxStartFrequency + 100;
}

void panLeft(AnalogueStore& store, float minFrequency) {
    store.auxStartFrequency -= 500;
    store.auxEndFrequency -= 500;
    // 400..1000 becomes -100..500. The start drops below the lowest frequency, so the window
    // resets to it with an end of 530, whatever the width was.
    if (store.auxStartFrequency < minFrequency) {
        store.auxStartFrequency = defaultStart(minFrequency);
        store.auxEndFrequency = 530;
    }
}

void panRight(AnalogueStore& store) {
    store.auxStartFrequency += 500;
    store.auxEndFrequency += 500;
    // Past 3000 the window snaps to 2500..3000, whatever its width.
    if (store.auxEndFrequency > kTopFrequency) {
        store.auxStartFrequency = 2500;
        store.auxEndFrequency = kTopFrequency;
    }
}

void zoomInY(ArchiveView& view) {
    view.cursorx = 50;
    // Halving is refused once the result would leave the normal floats, so the zoom stays finite
    // and above 0.
    if (usableZoom(view.yzoom / 2)) view.yzoom /= 2;
}

void zoomOutY(ArchiveView& view) {
    view.cursorx = 50;
    if (usableZoom(view.yzoom * 2)) view.yzoom *= 2;
}

void panDown(ArchiveView& view) {
    // Steps of 2 * zoom, one grid row when yspan is 20, never below -12; panUp stops at +12 the
    // same way.
    view.yoffset = float(std::max(double(view.yoffset) - 2.0 * view.yzoom, double(-kYLimit)));
}

void panUp(ArchiveView& view) {
    view.yoffset = float(std::min(double(view.yoffset) + 2.0 * view.yzoom, double(kYLimit)));
}

bool boxZoom(ArchiveView& view, int xa, int ya, int xb, int yb) {
    const int x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    int y0 = std::min(ya, yb), y1 = std::max(ya, yb);
    // A box of 5 pixels or less in either direction changes nothing.
    if (!(x1 > x0 + 5 && y1 > y0 + 5)) return false;
    // The box snaps to the grid's rows of 60 pixels.
    y0 = std::min(y0 / 60 * 60, kArchiveBottom);
    y1 = std::min(y1 / 60 * 60, kArchiveBottom);
    const int t = 600 - y0;
    int b = 600 - y1;
    // A box within one row would give zero height, so it is given the height of one row below.
    if (b == t) b -= 60;
    const float offset =
        float(view.yoffset + std::nearbyint(double(b) * view.yspan * view.yzoom) / 600);
    const float zoom = float(double(t - b) * view.yzoom / 600);
    // A zoom that would underflow, or an offset that is not finite, leaves the view as it was.
    if (!usableZoom(zoom) || !std::isfinite(offset)) return false;
    view.yoffset = offset;
    view.yzoom = zoom;
    return true;
}

} // namespace vx
