// Output operations: the level's colour quantised mid-run as the output stage would store it.
// The routine's arithmetic is engine/output_forms.inc, built here for one pixel.
#include "engine/op_table.h"
#include "engine/quantiser.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

#include "engine/output_forms.inc"

// One pixel's view of its current level.
struct PixelLevel {
    LevelState& level;
    float& accum(int c) { return level.accum[c]; }
    float& base(int c) { return level.base[c]; }
};

// The one pixel's side of the output routines: the picture's output levels.
struct PixelOutput {
    RenderState& state;
    const ImageSettings& settings;
    void commit() { commitPending(state); }
    int16_t quantize(int c, float v) {
        return QuantizeChannel(settings, static_cast<Channel>(c), v);
    }
    template <class Fn>
    [[gnu::always_inline]] void forLanes(Fn fn) {
        fn(PixelLevel{state.current()});
    }
};

}  // namespace

int opQuantize(EngineState& s) {
    PixelOutput side{s.render, *s.settings};
    return output_forms::quantize(side) ? -1 : 0;
}

}  // namespace plovane
