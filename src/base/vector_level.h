// Vector level: the one name of the instruction set that the engine's block kernel and the
// output stage's strip kernel are run at, from the library's request down.
#pragma once

#include <cstdint>

namespace plovane {

/// Scalar runs every pixel through the pixel engine and every channel row by row; the others run
/// the kernels built for that instruction set (WebAssembly's 128-bit lanes count as Sse2).
enum class VectorLevel : uint8_t { Scalar = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };

/// The highest level this processor runs.
VectorLevel processorVectorLevel();

/// \a wanted, or the highest level this processor runs when that is lower.
VectorLevel usableVectorLevel(VectorLevel wanted);

}  // namespace plovane
