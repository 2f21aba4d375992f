// Channel quantiser: one colour channel reduced to the output levels of the picture settings.
#pragma once

#include <cstdint>

namespace plovane {

enum class Channel : uint8_t { R = 0, G = 1, B = 2 };

/// A channel quantiser as the output stage calls it: float in, 16-bit level out.
using ChannelQuantiser = int16_t (*)(float v);

/// v reduced to the levels of \a channel (quantLevels, quantStep, quantDither).
int16_t QuantizeChannel(Channel channel, float v);

int16_t QuantizeR(float v);
int16_t QuantizeG(float v);
int16_t QuantizeB(float v);

}  // namespace plovane
