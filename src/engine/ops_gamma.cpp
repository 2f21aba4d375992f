// Gamma and input-colour operations: per-level gammas, and the input pixel as base, layer or limit.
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

// An input picture has 256 values a channel, so the linear values repeat all the time.
thread_local constinit PowerMemo gLinearInputMemo{};

inline float linearInput(float channel, float fileGamma) {
    return gLinearInputMemo.get(channel, fileGamma, linearCurve);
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

int opGamma() {
    LevelState& level = gRenderState.current();
    const float g = gCurrentOp.params[0];
    level.gamma = g;
    level.closeGamma = g;
    level.fileGamma = g;
    return 0;
}

int opCloseGamma() {
    gRenderState.current().closeGamma = gCurrentOp.params[0];
    return 0;
}

int opFileGamma() {
    gRenderState.current().fileGamma = gCurrentOp.params[0];
    return 0;
}

int opFileMix() {
    gRenderState.current().fileMix = gCurrentOp.params[0];
    return 0;
}

// FB: later layers are measured from the input colour. The image number is not read.
int opBaseFromInput() {
    RenderState& state = gRenderState;
    LevelState& level = state.current();
    const ColorF& in = state.inputColor;
    level.base.r = linearInput(in.r, level.fileGamma);
    level.base.g = linearInput(in.g, level.fileGamma);
    level.base.b = linearInput(in.b, level.fileGamma);
    level.base.a = 0.0f;
    return 0;
}

// FI: the input pixel becomes a layer, like a light of its colour weighted by fileMix and its A.
int opInputLayer() {
    RenderState& state = gRenderState;
    commitPending(state);
    const LevelState& level = state.current();
    const ColorF& in = state.inputColor;
    const float a = in.a / 255;
    const float lr = linearInput(in.r, level.fileGamma);
    const float lg = linearInput(in.g, level.fileGamma);
    const float lb = linearInput(in.b, level.fileGamma);
    state.pending.r = (lr - level.base.r) * level.fileMix * a;
    state.pending.g = (lg - level.base.g) * level.fileMix * a;
    state.pending.b = (lb - level.base.b) * level.fileMix * a;
    state.pending.a = a * level.fileMix;
    return 0;
}

// FL: the level's colour may not move further from base than the input colour does.
int opLimitToInput() {
    RenderState& state = gRenderState;
    commitPending(state);
    LevelState& level = state.current();
    const ColorF& in = state.inputColor;
    const float a = in.a / 255;
    const float lr = linearInput(in.r, level.fileGamma);
    const float lg = linearInput(in.g, level.fileGamma);
    const float lb = linearInput(in.b, level.fileGamma);
    level.accum.r = limitAround(level.accum.r, level.base.r, lr - level.base.r);
    level.accum.g = limitAround(level.accum.g, level.base.g, lg - level.base.g);
    level.accum.b = limitAround(level.accum.b, level.base.b, lb - level.base.b);
    level.accum.a = limitAround(level.accum.a, 0.0f, a);
    return 0;
}

int opStoreFS() {
    gRenderState.current().storedFS = gCurrentOp.params[0];
    return 0;
}

// IM keeps the whole number of p0 + 0.1 as an 8-bit value.
int opStoreIM() {
    const int32_t whole = wholeNumberOf(gCurrentOp.params[0]);
    gRenderState.current().storedIM = static_cast<uint8_t>(static_cast<uint32_t>(whole) & 0xFFu);
    return 0;
}

int opStoreFW() {
    LevelState& level = gRenderState.current();
    level.storedFW[0] = gCurrentOp.params[0];
    level.storedFW[1] = gCurrentOp.params[1];
    return 0;
}

}  // namespace plovane
