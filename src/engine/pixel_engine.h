// Pixel engine: runs the compiled list for one pixel and encodes the result.
#pragma once

#include <cstdint>

#include "engine/render_state.h"
#include "program/color.h"
#include "program/op_list.h"

namespace plovane {

/// What a rendering thread carries from one pixel to the next: the background and the entries of
/// the current record that later records do not overwrite. Every pixel runs the same records with
/// the same parameters, so after any whole pixel this is the same; before a thread's first pixel
/// it is what the trial run left. A thread that renders rows out of order starts each row from the
/// state the one-thread order would have there.
struct CarriedState {
    RenderState render;
    CurrentOp current;
};
static_assert(std::is_trivially_copyable_v<CarriedState>);

namespace PixelEngine {

/// The carried state of \a engine, and its replacement.
CarriedState carriedState(const EngineState& engine);
void setCarriedState(EngineState& engine, const CarriedState& state);

/// The per-pixel reset of level 0 and pending, from pixelX and pixelY as they stand.
int reset(EngineState& engine);
/// One pixel: \a color holds the input colour on entry and the output colour (r, g, b) on return;
/// its a is left unchanged.
int evaluate(EngineState& engine, float x, float y, ColorF& color);
/// The trial run after compiling, before any row: the reset, then the list run limited to its
/// first record. Its one lasting effect is the background that a BC opening the script sets.
void runFirstRecord(EngineState& engine);

}  // namespace PixelEngine

}  // namespace plovane
