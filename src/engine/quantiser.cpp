// Channel quantiser: one colour channel reduced to the levels of the picture settings.
#include "engine/quantiser.h"

#include "base/numeric_cast.h"
#include "program/image_settings.h"

namespace plovane {

int16_t QuantizeChannel(const ImageSettings& settings, Channel channel, float v) {
    const size_t c = static_cast<size_t>(channel);
    const float levels = settings.quantLevels[c];
    const float step = settings.quantStep[c];
    const float dither = settings.quantDither[c];
    if (levels <= 0.1) return truncToInt16Wrapped(v + 0.5);
    const float t = float(v / step + 0.5 + dither);
    const float i = float(floorExact(t));
    const float q = float((i - dither) * step + 0.5);
    double j = floorExact(q);
    if (!(j == j)) j = 0;  // a NaN colour (from PQ) counts as black
    // The first level above black, the step itself, also becomes 0: one step is the bound.
    if (j <= step) j = 0;
    if (j > 255) j = 255;
    return static_cast<int16_t>(j);
}

}  // namespace plovane
