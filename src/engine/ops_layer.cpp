// Layer operations: light colours, base and background colours, densities and masks by layer.
#include <cmath>

#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

// LC K: the new layer would move the level's colour from base to K at full weight.
int opLightColor() {
    RenderState& state = gRenderState;
    commitPending(state);
    const LevelState& level = state.current();
    const float* k = gCurrentOp.params;
    state.pending.r = k[0] - level.base.r;
    state.pending.g = k[1] - level.base.g;
    state.pending.b = k[2] - level.base.b;
    state.pending.a = 1.0f;
    return 0;
}

// BU K: K is added as it is, not as an offset from base; the pending layer is committed with it.
int opAddColor() {
    RenderState& state = gRenderState;
    ColorF& accum = state.current().accum;
    ColorF& p = state.pending;
    const float* k = gCurrentOp.params;
    accum.r = accum.r + (p.r + k[0]);
    accum.g = accum.g + (p.g + k[1]);
    accum.b = accum.b + (p.b + k[2]);
    accum.a += p.a;
    p = ColorF{};
    return 0;
}

// BL K: layers built from now on are measured from K.
int opBaseColor() {
    ColorF& base = gRenderState.current().base;
    const float* k = gCurrentOp.params;
    base = ColorF{k[0], k[1], k[2], 0.0f};
    return 0;
}

// BC K: sets the background and the level-0 base; inside a block it ends the run.
int opBackground() {
    RenderState& state = gRenderState;
    if (state.level >= 1) return -1;
    const float* k = gCurrentOp.params;
    state.background = ColorF{k[0], k[1], k[2], 0.0f};
    state.levels[0].base = ColorF{k[0], k[1], k[2], 0.0f};
    return 0;
}

// CD k: a negative density turns a light into shade without making its weight negative.
int opLayerDensity() {
    const float d = gCurrentOp.params[0];
    ColorF& p = gRenderState.pending;
    p.r *= d;
    p.g *= d;
    p.b *= d;
    p.a *= std::fabs(d);
    return 0;
}

// MM: accum is filtered by the pending layer's colour; the layer is consumed, not added.
int opMultiplyByLayer() {
    RenderState& state = gRenderState;
    LevelState& level = state.current();
    ColorF& p = state.pending;
    const float fr = (p.r + level.base.r) / 255;
    const float fg = (p.g + level.base.g) / 255;
    const float fb = (p.b + level.base.b) / 255;
    level.accum.r = level.accum.r * fr;
    level.accum.g = level.accum.g * fg;
    level.accum.b = level.accum.b * fb;
    level.accum.a = level.accum.a * (fr + fg + fb) / 3;
    p = ColorF{};
    return 0;
}

// PM: the pending weight masks what the level holds.
int opMaskByLayer() {
    RenderState& state = gRenderState;
    scaleColor(state.current().accum, state.pending.a);
    state.pending = ColorF{};
    return 0;
}

// NM, RM: the inverse of the pending weight masks what the level holds.
int opMaskByInverse() {
    RenderState& state = gRenderState;
    scaleColor(state.current().accum, 1 - state.pending.a);
    state.pending = ColorF{};
    return 0;
}

// OW: as NM, but the layer stays, so that the next commit paints it over the level.
int opMaskByInverseKeep() {
    RenderState& state = gRenderState;
    scaleColor(state.current().accum, 1 - state.pending.a);
    return 0;
}

}  // namespace plovane
