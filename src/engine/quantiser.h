// Channel quantiser: one colour channel reduced to the output levels of the picture settings.
#pragma once

#include <cstdint>

#include "program/image_settings.h"

namespace plovane {

enum class Channel : uint8_t { R = 0, G = 1, B = 2 };

/// v reduced to the levels of \a channel in \a settings (quantLevels, quantStep, quantDither).
int16_t QuantizeChannel(const ImageSettings& settings, Channel channel, float v);

}  // namespace plovane
