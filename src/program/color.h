// ColorF: one colour with its weight, the unit every engine stage works in.
#pragma once

#include <type_traits>

namespace plovane {

/// Colour channels on the 0..255 scale (linear inside the engine), a a weight or coverage.
struct ColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
static_assert(std::is_trivially_copyable_v<ColorF>);

/// Multiplies all four channels, the weight included, by \a factor.
inline void scaleColor(ColorF& c, float factor) {
    c.r *= factor;
    c.g *= factor;
    c.b *= factor;
    c.a *= factor;
}

}  // namespace plovane
