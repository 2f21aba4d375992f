// Output operations: the level's colour quantised mid-run as the output stage would store it.
#include "engine/op_table.h"
#include "engine/quantiser.h"
#include "engine/render_state.h"

namespace plovane {

// PQ: the level's colour (base + accum) becomes its quantised value; the coverage stays.
int opQuantize(EngineState& s) {
    RenderState& state = s.render;
    commitPending(state);
    LevelState& level = state.current();
    level.accum.r =
        QuantizeChannel(*s.settings, Channel::R, level.accum.r + level.base.r) - level.base.r;
    level.accum.g =
        QuantizeChannel(*s.settings, Channel::G, level.accum.g + level.base.g) - level.base.g;
    level.accum.b =
        QuantizeChannel(*s.settings, Channel::B, level.accum.b + level.base.b) - level.base.b;
    return 0;
}

}  // namespace plovane
