// Pixel engine: runs the compiled list for one pixel and encodes the result.
#pragma once

#include <cstdint>

#include "program/color.h"

namespace plovane {

namespace PixelEngine {

/// Makes the level slots addressable; keeps no per-pixel data. Call before the first reset.
int prepare();
/// The per-pixel reset of level 0 and pending, from pixelX and pixelY as they stand.
int reset();
/// Runs gCurrentOp's routine: -1 for the terminating record, else what the routine returns.
int16_t runCurrent();
/// One pixel: \a color holds the input colour on entry and the output colour (r, g, b) on return;
/// its a is left unchanged.
int evaluate(float x, float y, ColorF& color);

}  // namespace PixelEngine

}  // namespace plovane
