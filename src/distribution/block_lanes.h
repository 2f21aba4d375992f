// Block lanes: the plain data that the block kernels read. The kernels are built once for each
// instruction set in files that share no function with the rest of the program (a function built
// for a wider set must never be picked for the baseline build), so this header holds data only:
// no function, no inline code, no constructor.
#pragma once

#include <cstdint>

namespace plovane {

/// Pixels a block holds: the list runs once for all of them, each value in its own lane.
constexpr int kBlockLanes = 16;

/// A distribution record's compiled designator as the lanes read it: the fields of DistForm, the
/// enumerations as their values.
struct BlockDist {
    uint8_t function;   // DistFunction
    uint8_t direction;  // DistDirection
    bool periodic;
    bool twoWidth;
    int16_t n;
    float p[4];
    float period;
    float logScale;
    float logRange;
    float boxWidth;
};

/// The fixed-point tables of the distributions (math_tables.h), read in place.
struct BlockTables {
    const int16_t* sine;         // kSineTableSize entries
    const int16_t* expFraction;  // kExpFractionTableSize entries
    const int16_t* expWhole;     // kExpWholeTableSize entries
};

}  // namespace plovane
