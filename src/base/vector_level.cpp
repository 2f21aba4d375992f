// Vector level: what the processor runs.
#include "base/vector_level.h"

namespace plovane {

VectorLevel processorVectorLevel() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // The wider kernels use the byte and word forms of AVX-512 too.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
        return VectorLevel::Avx512;
    }
    if (__builtin_cpu_supports("avx2")) return VectorLevel::Avx2;
    return VectorLevel::Sse2;
#elif defined(__wasm_simd128__)
    // WebAssembly's 128-bit lanes run the kernels built as the baseline set's.
    return VectorLevel::Sse2;
#else
    return VectorLevel::Scalar;
#endif
}

VectorLevel usableVectorLevel(VectorLevel wanted) {
    const VectorLevel highest = processorVectorLevel();
    return wanted > highest ? highest : wanted;
}

}  // namespace plovane
