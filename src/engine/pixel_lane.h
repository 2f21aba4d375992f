// One pixel's view of its current level and pending layer: what the colour and layer routines'
// forms reach for each pixel when the pixel engine runs them.
#pragma once

#include "engine/render_state.h"

namespace plovane {

struct PixelLane {
    LevelState& level;
    ColorF& pendingColour;
    float& accum(int c) { return level.accum[c]; }
    float& base(int c) { return level.base[c]; }
    float& pending(int c) { return pendingColour[c]; }
};

}  // namespace plovane
