// Distribution blocks built for AVX-512: the forms of dist_forms.inc over sixteen lanes. This
// file alone is compiled for that instruction set.
#include <cstdint>

#include "distribution/block_lanes.h"

namespace plovane {
namespace {
#include "distribution/dist_block.inc"
}  // namespace

void distWeightsAvx512(const BlockDist& f, const float* x, const float* y, float unitScale,
                       const BlockTables& tables, float* w) {
    distWeights(f, x, y, unitScale, tables, w);
}

}  // namespace plovane
