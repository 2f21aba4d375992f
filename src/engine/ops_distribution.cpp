// Distribution operations: the pending layer (and for OD the level) weighted by a light's shape.
#include "base/evaluation_fault.h"
#include "distribution/dist_eval.h"
#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

// The weight of the running record's designator at this pixel's offset from the light; NaN when
// its function letter names nothing.
inline float distributionWeight(EngineState& s, const OpRecord& record) {
    // Later records see 0 in every parameter this one was not given, whatever earlier records
    // left in those entries; the compiled form holds the same zeros.
    clearParamsFrom(record.paramCount, s.current.params);
    const LevelState& level = s.render.current();
    const float dx = (level.point.x - level.centre.x) - level.lightOffset.x;
    const float dy = (level.point.y - level.centre.y) - level.lightOffset.y;
    const float x = dx + level.shear * dy;
    // An aspect of 0 would divide by zero: the vertical offset is then taken as 0.
    const float y = level.aspect == 0.0f ? 0.0f : dy / level.aspect;
    return EvaluateForm(record.dist, x, y, level.scale);
}

// A function letter that names nothing: raised with the designator's text, which ends the run,
// or, on a thread that records faults, is kept for the row loop while the weight is 0.
float unknownFunction(EngineState& s, const OpRecord& record) {
    char designator[kOpNameLength + 1];
    for (int i = 0; i < record.nameLength; ++i) designator[i] = record.name[i];
    designator[record.nameLength] = '\0';
    raiseUnknownFunction(s.fault, designator);
    return 0.0f;
}

}  // namespace

int opDistribution(EngineState& s) {
    const OpRecord& record = *s.record;
    float v = distributionWeight(s, record);
    if (v != v) v = unknownFunction(s, record);
    scaleColor(s.render.pending, v);
    return 0;
}

int opDistributionInverse(EngineState& s) {
    const OpRecord& record = *s.record;
    float v = distributionWeight(s, record);
    if (v != v) v = unknownFunction(s, record);
    scaleColor(s.render.pending, 1 - v);
    return 0;
}

// OD: the layer is laid over the level instead of being added to it.
int opDistributionOver(EngineState& s) {
    const OpRecord& record = *s.record;
    float v = distributionWeight(s, record);
    if (v != v) v = unknownFunction(s, record);
    scaleColor(s.render.pending, v);
    scaleColor(s.render.current().accum, 1 - v);
    return 0;
}

}  // namespace plovane
