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

/// This thread's engine state as a fresh thread has it: the render state, the current record and
/// its parameters, the fault.
void resetThreadState();

/// This thread's carried state, and its replacement.
CarriedState carriedState();
void setCarriedState(const CarriedState& state);

/// The per-pixel reset of level 0 and pending, from pixelX and pixelY as they stand.
int reset();
/// One pixel: \a color holds the input colour on entry and the output colour (r, g, b) on return;
/// its a is left unchanged.
int evaluate(float x, float y, ColorF& color);
/// The trial run after compiling, before any row: the reset, then the list run limited to its
/// first record. Its one lasting effect is the background that a BC opening the script sets.
void runFirstRecord();

}  // namespace PixelEngine

}  // namespace plovane
