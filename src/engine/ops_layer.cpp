// Layer operations: blocks opened and closed, densities, and the level masked by a layer.
#include <cmath>

#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

// {: the enclosing level's layer is committed, then the new level starts as a copy of it with an
// empty accum and a closeGamma equal to the enclosing gamma.
int opBlockOpen(EngineState& s) {
    RenderState& state = s.render;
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
int opBlockClose(EngineState& s) {
    RenderState& state = s.render;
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
        for (int c = 0; c < kColourChannels; ++c) {
            p[c] = float(p[c] + signedPowerScaled(a[c], e));
        }
        p.a += a.a;
    }
    p.a = std::fabs(p.a);
    if (p.a > 1.0f) p.a = 1.0f;
    --state.level;
    return 0;
}

// CD k: a negative density turns a light into shade without making its weight negative.
int opLayerDensity(EngineState& s) {
    const float d = s.current.params[0];
    ColorF& p = s.render.pending;
    p.r *= d;
    p.g *= d;
    p.b *= d;
    p.a *= std::fabs(d);
    return 0;
}

// MM: accum is filtered by the pending layer's colour; the layer is consumed, not added.
int opMultiplyByLayer(EngineState& s) {
    RenderState& state = s.render;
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
int opMaskByLayer(EngineState& s) {
    RenderState& state = s.render;
    scaleColor(state.current().accum, state.pending.a);
    state.pending = ColorF{};
    return 0;
}

// NM, RM: the inverse of the pending weight masks what the level holds.
int opMaskByInverse(EngineState& s) {
    RenderState& state = s.render;
    scaleColor(state.current().accum, 1 - state.pending.a);
    state.pending = ColorF{};
    return 0;
}

// OW: as NM, but the layer stays, so that the next commit paints it over the level.
int opMaskByInverseKeep(EngineState& s) {
    RenderState& state = s.render;
    scaleColor(state.current().accum, 1 - state.pending.a);
    return 0;
}

}  // namespace plovane
