// Image file operations: the input pixel as base, as a layer or as a limit, and the stored values
// of the file commands.
#include <cmath>

#include "base/numeric_cast.h"
#include "engine/op_table.h"
#include "engine/power_memo.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

// The input colour is gamma-encoded; this is its linear value with the level's fileGamma.
inline float linearCurve(float channel, float fileGamma) {
    return float(signedPowerScaled(channel, fileGamma));
}

// An input picture has 256 values a channel, so the linear values repeat all the time. A cache of
// a pure function (a result is reused only for the same value and exponent, bit for bit), so the
// renders that share a thread may share it.
thread_local constinit PowerMemo gLinearInputMemo{};

// The input pixel as the level sees it: r, g, b linear with its fileGamma, a its weight 0..1.
inline ColorF linearInputColour(const ColorF& in, const LevelState& level) {
    ColorF linear{};
    for (int c = 0; c < kColourChannels; ++c) {
        linear[c] = gLinearInputMemo.get(in[c], level.fileGamma, linearCurve);
    }
    linear.a = in.a / 255;
    return linear;
}

// LimitAround(a, b, c): a pulled back to within |c - b| of b.
inline float limitAround(float a, float b, float c) {
    const float reach = std::fabs(c - b);
    float offset = a - b;
    if (offset > reach) offset = reach;
    if (offset < -reach) offset = -reach;
    return b + offset;
}

}  // namespace

// FB: later layers are measured from the input colour. The image number is not read.
int opBaseFromInput(EngineState& s) {
    RenderState& state = s.render;
    LevelState& level = state.current();
    const ColorF linear = linearInputColour(state.inputColor, level);
    level.base = ColorF{linear.r, linear.g, linear.b, 0.0f};
    return 0;
}

// FI: the input pixel becomes a layer, like a light of its colour weighted by fileMix and its A.
int opInputLayer(EngineState& s) {
    RenderState& state = s.render;
    commitPending(state);
    const LevelState& level = state.current();
    const ColorF linear = linearInputColour(state.inputColor, level);
    for (int c = 0; c < kColourChannels; ++c) {
        state.pending[c] = (linear[c] - level.base[c]) * level.fileMix * linear.a;
    }
    state.pending.a = linear.a * level.fileMix;
    return 0;
}

// FL: the level's colour may not move further from base than the input colour does.
int opLimitToInput(EngineState& s) {
    RenderState& state = s.render;
    commitPending(state);
    LevelState& level = state.current();
    const ColorF linear = linearInputColour(state.inputColor, level);
    for (int c = 0; c < kColourChannels; ++c) {
        level.accum[c] = limitAround(level.accum[c], level.base[c], linear[c] - level.base[c]);
    }
    level.accum.a = limitAround(level.accum.a, 0.0f, linear.a);
    return 0;
}

int opStoreFS(EngineState& s) {
    s.render.current().storedFS = s.current.params[0];
    return 0;
}

// IM keeps the whole number of p0 + 0.1 as an 8-bit value.
int opStoreIM(EngineState& s) {
    const int32_t whole = wholeNumberOf(s.current.params[0]);
    s.render.current().storedIM = static_cast<uint8_t>(static_cast<uint32_t>(whole) & 0xFFu);
    return 0;
}

int opStoreFW(EngineState& s) {
    LevelState& level = s.render.current();
    level.storedFW[0] = s.current.params[0];
    level.storedFW[1] = s.current.params[1];
    return 0;
}

}  // namespace plovane
