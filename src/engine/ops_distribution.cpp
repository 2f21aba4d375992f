// Distribution operations: the pending layer (and for OD the level) weighted by a light's shape.
// Their arithmetic is engine/distribution_forms.inc, built here for one pixel.
#include "base/evaluation_fault.h"
#include "distribution/dist_eval.h"
#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

#include "engine/distribution_forms.inc"

// One pixel's view of its current level, its pending layer and its offsets from the light.
struct PixelDistLane {
    LevelState& level;
    ColorF& pendingColour;
    float& offsetX;
    float& offsetY;
    float& weightOf;
    float& accum(int c) { return level.accum[c]; }
    float& pending(int c) { return pendingColour[c]; }
    float pointX() const { return level.point.x; }
    float pointY() const { return level.point.y; }
    float& x() { return offsetX; }
    float& y() { return offsetY; }
    float& weight() { return weightOf; }
};

// The one pixel's side of the distribution routines: the weight from the record's compiled
// designator.
struct PixelDist {
    EngineState& engine;
    float x = 0.0f;
    float y = 0.0f;
    float weight = 0.0f;
    LevelState& level() { return engine.render.current(); }
    // The compiled form holds the same zeros.
    void clearUntaken() { clearParamsFrom(engine.record->paramCount, engine.current.params); }
    float centreX() { return level().centre.x; }
    float centreY() { return level().centre.y; }
    float lightX() { return level().lightOffset.x; }
    float lightY() { return level().lightOffset.y; }
    float aspect() { return level().aspect; }
    float shear() { return level().shear; }
    void weigh() { weight = EvaluateForm(engine.record->dist, x, y, level().scale); }
    // Raised with the designator's text, which ends the run, or, on a thread that records
    // faults, is kept for the row loop while the weight is 0.
    void raiseUnknown() {
        const OpRecord& record = *engine.record;
        char designator[kOpNameLength + 1];
        for (int i = 0; i < record.nameLength; ++i) designator[i] = record.name[i];
        designator[record.nameLength] = '\0';
        raiseUnknownFunction(engine.fault, designator);
    }
    template <class Fn>
    [[gnu::always_inline]] void forLanes(Fn fn) {
        fn(PixelDistLane{level(), engine.render.pending, x, y, weight});
    }
};

}  // namespace

// Each routine is its form run for the pixel.
int opDistribution(EngineState& s) {
    PixelDist side{s};
    return distribution_forms::distribution<distribution_forms::Over::kPlain>(side) ? -1 : 0;
}
int opDistributionInverse(EngineState& s) {
    PixelDist side{s};
    return distribution_forms::distribution<distribution_forms::Over::kInverse>(side) ? -1 : 0;
}
// OD: the layer is laid over the level instead of being added to it.
int opDistributionOver(EngineState& s) {
    PixelDist side{s};
    return distribution_forms::distribution<distribution_forms::Over::kOver>(side) ? -1 : 0;
}

}  // namespace plovane
