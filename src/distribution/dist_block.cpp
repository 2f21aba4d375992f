// Distribution blocks: the record and the tables handed to the lanes.
#include "distribution/dist_block.h"

#include "distribution/math_tables.h"

namespace plovane {

BlockDist blockDistOf(const DistForm& form) {
    BlockDist b{};
    b.function = form.function;
    b.direction = form.direction;
    b.periodic = form.periodic;
    b.twoWidth = form.twoWidth;
    b.n = form.n;
    for (int i = 0; i < 4; ++i) b.p[i] = form.p[i];
    b.period = form.period;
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
