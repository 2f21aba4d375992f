// Render state: the per-pixel state of the engine and its stack of 16 per-block levels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/evaluation_fault.h"
#include "program/color.h"
#include "program/image_settings.h"
#include "program/op_list.h"

namespace plovane {

constexpr int kLevelCount = 16;  // levels 0..15: at most 15 blocks open at once

struct Point2 {
    float x = 0.0f;
    float y = 0.0f;
};

/// One block's state. A level's colour is base + accum; accum.a is its coverage.
struct LevelState {
    ColorF accum{};
    ColorF base{};
    Point2 point{};        // the sample point, level units
    Point2 centre{};       // the centre of the block's frame
    Point2 lightOffset{};  // origin of distributions relative to centre
    float scale = 0.0f;    // pixels per level unit
    float aspect = 1.0f;   // divisor of vertical distribution offsets
    float shear = 0.0f;
    float gamma = 1.8f;
    float closeGamma = 1.8f;
    float fileGamma = 1.8f;
    float fileMix = 1.0f;
    float storedAS = 0.0f;  // kept for AS, FS, IM and FW; nothing reads them
    float storedFS = 0.0f;
    float storedFW[2] = {0.0f, 0.0f};
    uint8_t storedIM = 0;
};

/// The per-pixel state of one evaluating thread: part of its EngineState.
struct RenderState {
    int16_t level = 0;
    ColorF pending{};     // the pending layer of the current level
    ColorF background{};  // survives from pixel to pixel; a is unused
    float pixelX = 0.0f;
    float pixelY = 0.0f;
    ColorF inputColor{};
    std::array<LevelState, kLevelCount> levels{};

    LevelState& current() { return levels[static_cast<size_t>(level)]; }
};
static_assert(std::is_trivially_destructible_v<RenderState>);

/// Everything one evaluating thread of a render works with: its own render state, the record
/// being run with its parameters and its fault, and a read-only view of what the compile made
/// (the list and the settings). The routines are handed it; the render and each of its row ring's
/// workers own one.
struct EngineState {
    RenderState render{};
    CurrentOp current{};
    const OpRecord* record = nullptr;  // the record whose routine runs
    const OpList* ops = nullptr;
    const ImageSettings* settings = nullptr;
    EvaluationFault fault{};

    EngineState() = default;
    EngineState(const OpList& list, const ImageSettings& imageSettings)
        : ops(&list), settings(&imageSettings) {}
};

/// accum of the current level += pending, all four channels; then pending = 0.
inline void commitPending(RenderState& state) {
    LevelState& current = state.current();
    current.accum.r += state.pending.r;
    current.accum.g += state.pending.g;
    current.accum.b += state.pending.b;
    current.accum.a += state.pending.a;
    state.pending = ColorF{};
}

/// Powers whose base can be negative keep its sign: -255 * (-v / 255)^e.
/// The division by 255 in float, the power and the product in double, not yet rounded: the block
/// close adds it to pending in double, the input colour rounds it where it is stored.
double signedPowerScaled(float value, float exponent);
/// The whole conversion in double precision, from the first operand to the last, rounded once:
/// the colour parameters of the script and the output curve.
float signedPowerDouble(float value, float exponent);

}  // namespace plovane
