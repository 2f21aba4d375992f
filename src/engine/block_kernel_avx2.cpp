// Block kernel built for AVX2; this file alone is compiled for that instruction set.
#include <cstdint>

#include "distribution/block_lanes.h"
#include "engine/block_kernel.h"
#include "engine/op_id.h"

namespace plovane {
namespace {
#include "engine/block_kernel.inc"
}  // namespace

bool blockRowAvx2(const BlockRow& row) { return runBlockRow(row); }

}  // namespace plovane
