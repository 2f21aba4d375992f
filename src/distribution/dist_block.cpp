// Distribution blocks: the record and the tables handed to the lanes.
#include "distribution/dist_block.h"

#include "distribution/math_tables.h"

namespace plovane {

// The kernel reads the enumerations as these values.
static_assert(static_cast<uint8_t>(DistFunction::kUnknown) == 0);
static_assert(static_cast<uint8_t>(DistFunction::kGauss) == 1);
static_assert(static_cast<uint8_t>(DistFunction::kBand) == 12);
static_assert(static_cast<uint8_t>(DistFunction::kRoundedBox) == 13);
static_assert(static_cast<uint8_t>(DistDirection::kUp) == 0);
static_assert(static_cast<uint8_t>(DistDirection::kCircle) == 7);
static_assert(static_cast<uint8_t>(DistDirection::kOther) == 8);

// The evaluate pointer stays behind; the scalar evaluator it names was chosen from function,
// direction, periodic and n, which are all copied.
BlockDist blockDistOf(const DistForm& form) {
    BlockDist b{};
    b.function = static_cast<uint8_t>(form.function);
    b.direction = static_cast<uint8_t>(form.direction);
    b.periodic = form.periodic;
    b.twoWidth = form.twoWidth;
    b.n = form.n;
    // For a periodic form the period is already out of p: parameters 10, 40, 0, 0 arrive as p =
    // 10, 0, 0, 0 with period 40 and twoWidth false.
    for (int i = 0; i < 4; ++i) b.p[i] = form.p[i];
    b.period = form.period;
    // Copied rather than worked out again, so the lanes start from the scalar evaluator's own
    // rounded floats.
    b.logScale = form.logScale;
    b.logRange = form.logRange;
    b.boxWidth = form.boxWidth;
    return b;
}

BlockTables blockTables() {
    // The order must follow the members of BlockTables: all three are pointers to int16_t, so a
    // swap would still compile.
    return BlockTables{SineTable.data(), ExpFractionTable.data(), ExpWholeTable.data()};
}

}  // namespace plovane
