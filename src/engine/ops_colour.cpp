// Colour operations: light, base and background colours, filters, tints, white level, limits,
// threshold, extraction and colour keys.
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
inline int limitLevel(EngineState& s, Beyond beyond) {
    RenderState& state = s.render;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = s.current.params;
    for (int c = 0; c < kColourChannels; ++c) {
        const float limit = k[c] - level.base[c];
        if (beyond(level.accum[c], limit)) level.accum[c] = limit;
    }
    level.accum.a = limitUnit(level.accum.a);
    return 0;
}

}  // namespace

// LC K: the new layer would move the level's colour from base to K at full weight.
int opLightColor(EngineState& s) {
    RenderState& state = s.render;
    commitPending(state);
    const LevelState& level = state.current();
    const float* k = s.current.params;
    for (int c = 0; c < kColourChannels; ++c) state.pending[c] = k[c] - level.base[c];
    state.pending.a = 1.0f;
    return 0;
}

// BU K: K is added as it is, not as an offset from base; the pending layer is committed with it.
int opAddColor(EngineState& s) {
    RenderState& state = s.render;
    ColorF& accum = state.current().accum;
    ColorF& p = state.pending;
    const float* k = s.current.params;
    for (int c = 0; c < kColourChannels; ++c) accum[c] = accum[c] + (p[c] + k[c]);
    accum.a += p.a;
    p = ColorF{};
    return 0;
}

// BL K: layers built from now on are measured from K.
int opBaseColor(EngineState& s) {
    ColorF& base = s.render.current().base;
    const float* k = s.current.params;
    base = ColorF{k[0], k[1], k[2], 0.0f};
    return 0;
}

// BC K: sets the background and the level-0 base; inside a block it ends the run.
int opBackground(EngineState& s) {
    RenderState& state = s.render;
    if (state.level >= 1) return -1;
    const float* k = s.current.params;
    state.background = ColorF{k[0], k[1], k[2], 0.0f};
    state.levels[0].base = ColorF{k[0], k[1], k[2], 0.0f};
    return 0;
}

// CC K: the level's colour is multiplied by K / 255 channel by channel.
int opColorFilter(EngineState& s) {
    RenderState& state = s.render;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = s.current.params;
    for (int c = 0; c < kColourChannels; ++c) {
        level.accum[c] = (level.accum[c] + level.base[c]) * k[c] / 255 - level.base[c];
    }
    return 0;
}

// UC K: the level's colour, with the pending colour folded in, becomes K times its grey value.
int opUniColor(EngineState& s) {
    RenderState& state = s.render;
    LevelState& level = state.current();
    ColorF& p = state.pending;
    // The sum starts from the red term itself, not from 0, so that a red of -0 stays -0.
    float sum = level.accum.r + p.r + level.base.r;
    sum = sum + (level.accum.g + p.g + level.base.g);
    sum = sum + (level.accum.b + p.b + level.base.b);
    p.r = 0.0f;
    p.g = 0.0f;
    p.b = 0.0f;
    const float grey = sum / 3 / 255;
    const float* k = s.current.params;
    for (int c = 0; c < kColourChannels; ++c) level.accum[c] = k[c] * grey - level.base[c];
    level.accum.a = std::fabs(level.accum.a);
    if (level.accum.a > 1.0f) level.accum.a = 1.0f;
    return 0;
}

// WL K: stretches the level so that K becomes white. A channel of K that is 0 has no factor and
// is left as it is.
int opWhiteLevel(EngineState& s) {
    RenderState& state = s.render;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = s.current.params;
    for (int c = 0; c < kColourChannels; ++c) {
        if (k[c] == 0.0f) continue;
        const float f = 255 / k[c];
        level.accum[c] = level.accum[c] * f;
        level.base[c] = level.base[c] * f;
        if (state.level == 0) state.background[c] = state.background[c] * f;
    }
    return 0;
}

// LL K: the level's colour is at most K.
int opLimitUpper(EngineState& s) { return limitLevel(s, std::greater<float>{}); }

// LB K: the level's colour is at least K.
int opLimitLower(EngineState& s) { return limitLevel(s, std::less<float>{}); }

// TH K: the level keeps what it gathered only where every channel moved at least as far from
// base as K lies from it.
int opThreshold(EngineState& s) {
    RenderState& state = s.render;
    commitPending(state);
    LevelState& level = state.current();
    const float* k = s.current.params;
    for (int c = 0; c < kColourChannels; ++c) {
        if (std::fabs(k[c] - level.base[c]) > std::fabs(level.accum[c])) {
            level.accum = ColorF{};
            break;
        }
    }
    return 0;
}

// EX K: keeps the largest move toward K that can be taken out of accum while what is left behind
// points the same way as K in every channel that matters.
int opExtractColor(EngineState& s) {
    RenderState& state = s.render;
    commitPending(state);
    LevelState& level = state.current();
    ColorF& accum = level.accum;
    const float* k = s.current.params;
    const float d[3] = {k[0] - level.base.r, k[1] - level.base.g, k[2] - level.base.b};
    const float n = float(std::sqrt(double(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])));
    if (n < 0.1) return 0;
    const float u[3] = {d[0] / n, d[1] / n, d[2] / n};
    const float p = accum.r * u[0] + accum.g * u[1] + accum.b * u[2];
    float m = 0.0f;
    for (int c = 0; c < kColourChannels; ++c) {
        const float r = accum[c] - p * u[c];
        if (std::fabs(u[c]) > 0.01) {
            const float q = -r / u[c];
            if (q > m) m = q;
        }
    }
    const float t = p - m;
    for (int c = 0; c < kColourChannels; ++c) accum[c] = u[c] * t;
    accum.a = t / n;
    return 0;
}

// ED K, p3: the pending layer survives only where its colour matches K within p3.
int opKeyLayer(EngineState& s) {
    RenderState& state = s.render;
    const LevelState& level = state.current();
    const ColorF& p = state.pending;
    const float* k = s.current.params;
    const float tolerance = k[3];
    for (int c = 0; c < kColourChannels; ++c) {
        if (std::fabs(k[c] - (p[c] + level.base[c])) > tolerance) {
            state.pending = ColorF{};
            break;
        }
    }
    return 0;
}

// RD K, p3: the level is emptied where its colour matches K within p3; elsewhere the pending
// layer is dropped.
int opKeyLevel(EngineState& s) {
    RenderState& state = s.render;
    LevelState& level = state.current();
    const float* k = s.current.params;
    const float tolerance = k[3];
    bool matches = true;
    for (int c = 0; c < kColourChannels && matches; ++c) {
        matches = std::fabs(k[c] - (level.accum[c] + level.base[c])) <= tolerance;
    }
    if (matches) {
        level.accum = ColorF{};
    } else {
        state.pending = ColorF{};
    }
    return 0;
}

}  // namespace plovane
