// Vector choice: PLOVANE_SIMD read once per run and handed to the output stage.
#include "driver/vector_choice.h"

#include <cstdlib>
#include <cstring>

#include "base/console.h"
#include "output/strip_diffusion.h"

namespace plovane {

namespace {

struct LevelName {
    const char* name;
    VectorLevel level;
};
constexpr LevelName kLevelNames[] = {
    {"off", VectorLevel::Scalar},
    {"sse2", VectorLevel::Sse2},
    {"avx2", VectorLevel::Avx2},
    {"avx512", VectorLevel::Avx512},
};

const char* nameOf(VectorLevel level) {
    for (const LevelName& entry : kLevelNames) {
        if (entry.level == level) return entry.name;
    }
    return "off";
}

}  // namespace

void applyVectorChoice() {
    const VectorLevel highest = processorVectorLevel();
    const char* text = std::getenv("PLOVANE_SIMD");
    if (text == nullptr) {
        setVectorLevel(highest);
        return;
    }
    for (const LevelName& entry : kLevelNames) {
        if (std::strcmp(text, entry.name) != 0) continue;
        if (entry.level > highest) {
            warningPrintf("plovane: PLOVANE_SIMD=\"%s\": this processor lacks it; using %s\n", text,
                          nameOf(highest));
        }
        setVectorLevel(entry.level);
        return;
    }
    warningPrintf("plovane: PLOVANE_SIMD=\"%s\" is not off, sse2, avx2 or avx512; using %s\n", text,
                  nameOf(highest));
    setVectorLevel(highest);
}

}  // namespace plovane
