// Distribution operations: the pending layer (and for OD the level) weighted by a light's shape.
#include "distribution/dist_eval.h"
#include "engine/op_table.h"
#include "engine/render_state.h"

namespace plovane {

namespace {

// The weight of the current record's designator at this pixel's offset from the light.
inline float distributionWeight() {
    CurrentOp& op = gCurrentOp;
    // The evaluator must see 0 for every parameter the script did not give, whatever earlier
    // records left in those entries.
    for (int i = op.paramCount < 0 ? 0 : op.paramCount; i < 4; ++i) op.params[i] = 0.0f;
    const LevelState& level = gRenderState.current();
    const float dx = (level.point.x - level.centre.x) - level.lightOffset.x;
    const float dy = (level.point.y - level.centre.y) - level.lightOffset.y;
    const float x = dx + level.shear * dy;
    // An aspect of 0 would divide by zero: the vertical offset is then taken as 0.
    const float y = level.aspect == 0.0f ? 0.0f : dy / level.aspect;
    return EvaluateDistribution(op.name, x, y, op.params, level.scale);
}

}  // namespace

int opDistribution() {
    const float v = distributionWeight();
    scaleColor(gRenderState.pending, v);
    return 0;
}

int opDistributionInverse() {
    const float v = distributionWeight();
    scaleColor(gRenderState.pending, 1 - v);
    return 0;
}

// OD: the layer is laid over the level instead of being added to it.
int opDistributionOver() {
    const float v = distributionWeight();
    scaleColor(gRenderState.pending, v);
    scaleColor(gRenderState.current().accum, 1 - v);
    return 0;
}

}  // namespace plovane
