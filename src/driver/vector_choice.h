// Vector choice: the program's PLOVANE_SIMD, the vector level the library diffuses with.
#pragma once

namespace plovane {

/// The request's simd field from PLOVANE_SIMD ("off", "sse2", "avx2" or "avx512", blanks at
/// either end aside); unset,
/// PLOVANE_SIMD_AUTO. A value it does not know, or a level the processor lacks, gets one warning
/// line and PLOVANE_SIMD_AUTO: the highest level the processor runs.
int vectorChoice();

}  // namespace plovane
