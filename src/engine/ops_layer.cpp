// Layer operations: blocks opened and closed, densities, and the level masked by a layer. Their
// arithmetic is engine/layer_forms.inc, built here for one pixel.
#include "engine/op_table.h"
#include "engine/pixel_lane.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

#include "engine/layer_forms.inc"

// The one pixel's side of the layer routines.
struct PixelLayers {
    RenderState& state;
    void commit() { commitPending(state); }
    int level() const { return state.level; }
    int topLevel() const { return kLevelCount - 1; }
    // The whole level is copied, the values nothing reads with it.
    void openLevel() {
        const LevelState& outer = state.current();
        ++state.level;
        state.current() = outer;
    }
    void closeLevel() { --state.level; }
    float& gamma() { return state.current().gamma; }
    float& closeGamma() { return state.current().closeGamma; }
    // Summed in double and rounded once.
    void closeChannel(int c, float e) {
        float& p = state.pending[c];
        p = float(p + signedPowerScaled(state.current().accum[c], e));
    }
    template <class Fn>
    [[gnu::always_inline]] void forLanes(Fn fn) {
        fn(PixelLane{state.current(), state.pending});
    }
};

}  // namespace

// Each routine is its form run for the pixel: true from the form ends the run.
int opBlockOpen(EngineState& s) {
    PixelLayers side{s.render};
    return layer_forms::blockOpen(side) ? -1 : 0;
}
int opBlockClose(EngineState& s) {
    PixelLayers side{s.render};
    return layer_forms::blockClose(side) ? -1 : 0;
}
int opLayerDensity(EngineState& s) {
    PixelLayers side{s.render};
    return layer_forms::layerDensity(side, s.current.params) ? -1 : 0;
}
int opMultiplyByLayer(EngineState& s) {
    PixelLayers side{s.render};
    return layer_forms::multiplyByLayer(side) ? -1 : 0;
}
int opMaskByLayer(EngineState& s) {
    PixelLayers side{s.render};
    return layer_forms::maskByLayer<false, false>(side) ? -1 : 0;
}
int opMaskByInverse(EngineState& s) {
    PixelLayers side{s.render};
    return layer_forms::maskByLayer<true, false>(side) ? -1 : 0;
}
int opMaskByInverseKeep(EngineState& s) {
    PixelLayers side{s.render};
    return layer_forms::maskByLayer<true, true>(side) ? -1 : 0;
}

}  // namespace plovane
