// Distribution blocks: a record's weights at sixteen offsets at once, the forms of
// dist_forms.inc that the scalar evaluator is built from, so each lane is its weight bit for bit.
// The kernel is built once for each instruction set.
#pragma once

#include "distribution/block_lanes.h"
#include "program/dist_form.h"

namespace plovane {

/// The fields of \a form as the lanes read them.
BlockDist blockDistOf(const DistForm& form);

/// The math tables in place; InitMathTables must have built them before a kernel reads them.
BlockTables blockTables();

/// w[i] is EvaluateForm(form, x[i], y[i], unitScale) for the form \a f was copied from, for the
/// kBlockLanes offsets of \a x and \a y (64-byte aligned arrays are faster, not needed). The same
/// kernel built for three instruction sets; each gives the same weights.
using BlockWeights = void (*)(const BlockDist& f, const float* x, const float* y, float unitScale,
                              const BlockTables& tables, float* w);
void distWeightsSse2(const BlockDist& f, const float* x, const float* y, float unitScale,
                     const BlockTables& tables, float* w);
void distWeightsAvx2(const BlockDist& f, const float* x, const float* y, float unitScale,
                     const BlockTables& tables, float* w);
void distWeightsAvx512(const BlockDist& f, const float* x, const float* y, float unitScale,
                       const BlockTables& tables, float* w);

}  // namespace plovane
