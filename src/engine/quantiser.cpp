// Channel quantiser: one colour channel reduced to the levels of the picture settings.
#include "engine/quantiser.h"

#include <cstddef>
#include <cstdint>

#include "program/image_settings.h"

namespace plovane {

namespace {

#include "engine/quantiser.inc"

}  // namespace

int16_t QuantizeChannel(const ImageSettings& settings, Channel channel, float v) {
    const size_t c = static_cast<size_t>(channel);
    return quantizeLevel(settings.quantLevels[c], settings.quantStep[c], settings.quantDither[c],
                         v);
}

}  // namespace plovane
