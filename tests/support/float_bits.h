// Float bits: a float's bit pattern and back, for tests that compare results bit for bit.
#pragma once

#include <cstdint>
#include <cstring>

namespace plovane {

inline uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

inline float floatOf(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

}  // namespace plovane
