// Colour adjustments: filters, tints, white level, limits, threshold, extraction and colour keys.
#include <cmath>
#include <functional>

#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

// LimitAround(a, 0, 1) for the coverage: pulled back into -1..1.
inline float limitUnit(float a) {
    if (a > 1.0f) return 1.0f;
    if (a < -1.0f) return -1.0f;
    return a;
}

// The level's colour held to K from one side: after the commit, each channel for which
// beyond(accum, K - base) holds is set to K - base, and the coverage is pulled back into -1..1.
template <typename Beyond>
inline int limitLevel(Beyond beyond) {
    RenderState& state = gRenderState;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = gCurrentOp.params;
    const float limitR = k[0] - level.base.r;
    const float limitG = k[1] - level.base.g;
    const float limitB = k[2] - level.base.b;
    if (beyond(level.accum.r, limitR)) level.accum.r = limitR;
    if (beyond(level.accum.g, limitG)) level.accum.g = limitG;
    if (beyond(level.accum.b, limitB)) level.accum.b = limitB;
    level.accum.a = limitUnit(level.accum.a);
    return 0;
}

}  // namespace

// CC K: the level's colour is multiplied by K / 255 channel by channel.
int opColorFilter() {
    RenderState& state = gRenderState;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = gCurrentOp.params;
    level.accum.r = (level.accum.r + level.base.r) * k[0] / 255 - level.base.r;
    level.accum.g = (level.accum.g + level.base.g) * k[1] / 255 - level.base.g;
    level.accum.b = (level.accum.b + level.base.b) * k[2] / 255 - level.base.b;
    return 0;
}

// UC K: the level's colour, with the pending colour folded in, becomes K times its grey value.
int opUniColor() {
    RenderState& state = gRenderState;
    LevelState& level = state.current();
    ColorF& p = state.pending;
    float sum = level.accum.r + p.r + level.base.r;
    sum = sum + (level.accum.g + p.g + level.base.g);
    sum = sum + (level.accum.b + p.b + level.base.b);
    p.r = 0.0f;
    p.g = 0.0f;
    p.b = 0.0f;
    const float grey = sum / 3 / 255;
    const float* k = gCurrentOp.params;
    level.accum.r = k[0] * grey - level.base.r;
    level.accum.g = k[1] * grey - level.base.g;
    level.accum.b = k[2] * grey - level.base.b;
    level.accum.a = std::fabs(level.accum.a);
    if (level.accum.a > 1.0f) level.accum.a = 1.0f;
    return 0;
}

// WL K: stretches the level so that K becomes white. A channel of K that is 0 has no factor and
// is left as it is.
int opWhiteLevel() {
    RenderState& state = gRenderState;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = gCurrentOp.params;
    float* accum[3] = {&level.accum.r, &level.accum.g, &level.accum.b};
    float* base[3] = {&level.base.r, &level.base.g, &level.base.b};
    float* background[3] = {&state.background.r, &state.background.g, &state.background.b};
    for (int c = 0; c < 3; ++c) {
        if (k[c] == 0.0f) continue;
        const float f = 255 / k[c];
        *accum[c] = *accum[c] * f;
        *base[c] = *base[c] * f;
        if (state.level == 0) *background[c] = *background[c] * f;
    }
    return 0;
}

// LL K: the level's colour is at most K.
int opLimitUpper() { return limitLevel(std::greater<float>{}); }

// LB K: the level's colour is at least K.
int opLimitLower() { return limitLevel(std::less<float>{}); }

// TH K: the level keeps what it gathered only where every channel moved at least as far from
// base as K lies from it.
int opThreshold() {
    RenderState& state = gRenderState;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = gCurrentOp.params;
    if (std::fabs(k[0] - level.base.r) > std::fabs(level.accum.r) ||
        std::fabs(k[1] - level.base.g) > std::fabs(level.accum.g) ||
        std::fabs(k[2] - level.base.b) > std::fabs(level.accum.b)) {
        level.accum = ColorF{};
    }
    return 0;
}

// EX K: keeps the largest move toward K that can be taken out of accum while what is left behind
// points the same way as K in every channel that matters.
int opExtractColor() {
    RenderState& state = gRenderState;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = gCurrentOp.params;
    const float d[3] = {k[0] - level.base.r, k[1] - level.base.g, k[2] - level.base.b};
    const float n = float(std::sqrt(double(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])));
    if (n < 0.1) return 0;
    const float u[3] = {d[0] / n, d[1] / n, d[2] / n};
    float* accum[3] = {&level.accum.r, &level.accum.g, &level.accum.b};
    const float p = *accum[0] * u[0] + *accum[1] * u[1] + *accum[2] * u[2];
    float m = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float r = *accum[c] - p * u[c];
        if (std::fabs(u[c]) > 0.01) {
            const float q = -r / u[c];
            if (q > m) m = q;
        }
    }
    const float t = p - m;
    for (int c = 0; c < 3; ++c) *accum[c] = u[c] * t;
    level.accum.a = t / n;
    return 0;
}

// ED K, p3: the pending layer survives only where its colour matches K within p3.
int opKeyLayer() {
    RenderState& state = gRenderState;
    const LevelState& level = state.current();
    const ColorF& p = state.pending;
    const float* k = gCurrentOp.params;
    const float tolerance = k[3];
    if (std::fabs(k[0] - (p.r + level.base.r)) > tolerance ||
        std::fabs(k[1] - (p.g + level.base.g)) > tolerance ||
        std::fabs(k[2] - (p.b + level.base.b)) > tolerance) {
        state.pending = ColorF{};
    }
    return 0;
}

// RD K, p3: the level is emptied where its colour matches K within p3; elsewhere the pending
// layer is dropped.
int opKeyLevel() {
    RenderState& state = gRenderState;
    LevelState& level = state.current();
    const float* k = gCurrentOp.params;
    const float tolerance = k[3];
    if (std::fabs(k[0] - (level.accum.r + level.base.r)) <= tolerance &&
        std::fabs(k[1] - (level.accum.g + level.base.g)) <= tolerance &&
        std::fabs(k[2] - (level.accum.b + level.base.b)) <= tolerance) {
        level.accum = ColorF{};
    } else {
        state.pending = ColorF{};
    }
    return 0;
}

}  // namespace plovane
