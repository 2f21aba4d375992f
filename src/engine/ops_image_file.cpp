// Image file operations: the input pixel as base, as a layer or as a limit, and the stored values
// of the file commands. The input routines' arithmetic is engine/image_file_forms.inc, built here
// for one pixel.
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

#include "engine/image_file_forms.inc"

// One pixel's view of its current level, pending layer and input colour.
struct PixelInputLane {
    LevelState& level;
    ColorF& pendingColour;
    const ColorF& inputColour;
    ColorF& linearColour;
    float& accum(int c) { return level.accum[c]; }
    float& base(int c) { return level.base[c]; }
    float& pending(int c) { return pendingColour[c]; }
    float input(int c) const { return inputColour[c]; }
    float& linear(int c) { return linearColour[c]; }
};

// The one pixel's side of the image file routines.
struct PixelInput {
    RenderState& state;
    ColorF linear{};
    void commit() { commitPending(state); }
    float fileMix() { return state.current().fileMix; }
    void takeInput() {
        const float fileGamma = state.current().fileGamma;
        for (int c = 0; c < kColourChannels; ++c) {
            linear[c] = gLinearInputMemo.get(state.inputColor[c], fileGamma, linearCurve);
        }
    }
    template <class Fn>
    [[gnu::always_inline]] void forLanes(Fn fn) {
        fn(PixelInputLane{state.current(), state.pending, state.inputColor, linear});
    }
};

}  // namespace

// Each routine is its form run for the pixel.
int opBaseFromInput(EngineState& s) {
    PixelInput side{s.render};
    return image_file_forms::baseFromInput(side) ? -1 : 0;
}
int opInputLayer(EngineState& s) {
    PixelInput side{s.render};
    return image_file_forms::inputLayer(side) ? -1 : 0;
}
int opLimitToInput(EngineState& s) {
    PixelInput side{s.render};
    return image_file_forms::limitToInput(side) ? -1 : 0;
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
