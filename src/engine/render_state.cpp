// Render state: the per-thread instance and the power helpers shared by the gamma steps.
#include "engine/render_state.h"

#include <cmath>

#include "engine/op_table.h"

namespace plovane {

thread_local constinit RenderState gRenderState{};

double signedPowerScaled(float value, float exponent) {
    if (value < 0) {
        const float magnitude = -value / 255;
        return -(255 * std::pow(double(magnitude), double(exponent)));
    }
    return 255 * std::pow(double(value / 255), double(exponent));
}

float signedPowerDouble(float value, float exponent) {
    if (value < 0) return float(-(255.0 * std::pow(-double(value) / 255.0, double(exponent))));
    return float(255.0 * std::pow(double(value) / 255.0, double(exponent)));
}

// {: the enclosing level's layer is committed, then the new level starts as a copy of it with an
// empty accum and a closeGamma equal to the enclosing gamma.
int opBlockOpen() {
    RenderState& state = gRenderState;
    if (state.level >= kLevelCount - 1) return -1;
    commitPending(state);
    const LevelState& outer = state.current();
    ++state.level;
    LevelState& inner = state.current();
    inner = outer;
    inner.accum = ColorF{};
    inner.closeGamma = outer.gamma;
    return 0;
}

// }: the block's accum joins the pending layer, converted by closeGamma / gamma when they differ,
// and the weight is folded into 0..1. Nothing of the block is committed first.
int opBlockClose() {
    RenderState& state = gRenderState;
    if (state.level <= 0) return -1;
    const LevelState& closing = state.current();
    const ColorF& a = closing.accum;
    ColorF& p = state.pending;
    if (closing.closeGamma == closing.gamma) {
        p.r += a.r;
        p.g += a.g;
        p.b += a.b;
        p.a += a.a;
    } else {
        const float e = closing.closeGamma / closing.gamma;
        p.r = float(p.r + signedPowerScaled(a.r, e));
        p.g = float(p.g + signedPowerScaled(a.g, e));
        p.b = float(p.b + signedPowerScaled(a.b, e));
        p.a += a.a;
    }
    p.a = std::fabs(p.a);
    if (p.a > 1.0f) p.a = 1.0f;
    --state.level;
    return 0;
}

}  // namespace plovane
