// Vector choice: the program's PLOVANE_SIMD, the vector level of the strips it diffuses.
#pragma once

namespace plovane {

/// Sets the vector level from PLOVANE_SIMD ("off", "sse2", "avx2" or "avx512"); unset, the
/// highest the processor runs. A value it does not know, or a level the processor lacks, gets one
/// warning line and the highest level it runs.
void applyVectorChoice();

}  // namespace plovane
