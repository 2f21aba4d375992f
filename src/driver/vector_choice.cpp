// Vector choice: PLOVANE_SIMD read once per run, for the library's request.
#include "driver/vector_choice.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "base/console.h"
#include "output/strip_diffusion.h"
#include "plovane.h"

namespace plovane {

namespace {

// Turns the PLOVANE_SIMD text into the simd value of the render request. One table links each name
// to a processor level and a request value, and it is read both ways: by name to find the choice,
// by level to word the warnings. A level is handed on only when the processor reaches it;
// otherwise the library chooses.
struct LevelName {
    const char* name;
    VectorLevel level;
    int simd;  // the request's value
};
constexpr LevelName kLevelNames[] = {
    {"off", VectorLevel::Scalar, PLOVANE_SIMD_OFF},
    {"sse2", VectorLevel::Sse2, PLOVANE_SIMD_SSE2},
    {"avx2", VectorLevel::Avx2, PLOVANE_SIMD_AVX2},
    {"avx512", VectorLevel::Avx512, PLOVANE_SIMD_AVX512},
};

const char* nameOf(VectorLevel level) {
    for (const LevelName& entry : kLevelNames) {
        if (entry.level == level) return entry.name;
    }
    return "off";
}

}  // namespace

int vectorChoice() {
    const char* text = std::getenv("PLOVANE_SIMD");
    if (text == nullptr) return PLOVANE_SIMD_AUTO;
    const VectorLevel highest = processorVectorLevel();
    // Blanks at either end are no part of the name, as with PLOVANE_THREADS.
    std::string_view name(text);
    // isspace is undefined for negative values, hence the cast to unsigned char.
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) {
        name.remove_prefix(1);
    }
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) {
        name.remove_suffix(1);
    }
    for (const LevelName& entry : kLevelNames) {
        // The match is exact and case counts, so "AVX2" ends at the last warning.
        if (name != entry.name) continue;
        // Relies on VectorLevel's values rising with capability. With "avx512" on a processor
        // whose highest level is Avx2, the warning names avx2 and the automatic choice is
        // returned.
        if (entry.level <= highest) return entry.simd;
        warningPrintf("plovane: PLOVANE_SIMD=\"%s\": this processor lacks it; using %s\n", text,
                      nameOf(highest));
        return PLOVANE_SIMD_AUTO;
    }
    warningPrintf("plovane: PLOVANE_SIMD=\"%s\" is not off, sse2, avx2 or avx512; using %s\n", text,
                  nameOf(highest));
    return PLOVANE_SIMD_AUTO;
}

}  // namespace plovane
