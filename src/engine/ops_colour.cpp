// Colour operations: light, base and background colours, filters, tints, white level, limits,
// threshold, extraction and colour keys. Their arithmetic is engine/colour_forms.inc, built here
// for one pixel.
#include "engine/op_table.h"
#include "engine/pixel_lane.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

#include "engine/colour_forms.inc"

// The one pixel's side of the colour routines.
struct PixelSide {
    RenderState& state;
    void commit() { commitPending(state); }
    int level() const { return state.level; }
    float& background(int c) { return state.background[c]; }
    template <class Fn>
    [[gnu::always_inline]] void forLanes(Fn fn) {
        fn(PixelLane{state.current(), state.pending});
    }
};

}  // namespace

// Each routine is its form run for the pixel: true from the form ends the run.
int opLightColor(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::lightColour(side, s.current.params) ? -1 : 0;
}
int opAddColor(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::addColour(side, s.current.params) ? -1 : 0;
}
int opBaseColor(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::baseColour(side, s.current.params) ? -1 : 0;
}
int opBackground(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::background(side, s.current.params) ? -1 : 0;
}
int opColorFilter(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::colourFilter(side, s.current.params) ? -1 : 0;
}
int opUniColor(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::uniColour(side, s.current.params) ? -1 : 0;
}
int opWhiteLevel(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::whiteLevel(side, s.current.params) ? -1 : 0;
}
int opLimitUpper(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::limitLevel<true>(side, s.current.params) ? -1 : 0;
}
int opLimitLower(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::limitLevel<false>(side, s.current.params) ? -1 : 0;
}
int opThreshold(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::threshold(side, s.current.params) ? -1 : 0;
}
int opExtractColor(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::extractColour(side, s.current.params) ? -1 : 0;
}
int opKeyLayer(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::keyLayer(side, s.current.params) ? -1 : 0;
}
int opKeyLevel(EngineState& s) {
    PixelSide side{s.render};
    return colour_forms::keyLevel(side, s.current.params) ? -1 : 0;
}

}  // namespace plovane
