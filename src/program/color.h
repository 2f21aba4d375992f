// ColorF: one colour with its weight, the unit every engine stage works in.
#pragma once

#include <type_traits>

namespace plovane {

constexpr int kColourChannels = 3;  // r, g, b; the weight a is indexed as channel 3

/// Colour channels on the 0..255 scale (linear inside the engine), a a weight or coverage.
struct ColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    /// Channel \a channel: 0 r, 1 g, 2 b, 3 a. A loop over constant bounds folds to the fields,
    /// so channel code can be written once without costing the per-pixel path anything.
    constexpr float& operator[](int channel) {
        return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a;
    }
    constexpr float operator[](int channel) const {
        return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a;
    }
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
