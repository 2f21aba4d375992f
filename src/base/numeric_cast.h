// Float-to-integer conversions that are never undefined: NaN gives 0, out of range saturates.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace plovane {

/// Truncation toward zero into 32 bits, saturated.
constexpr int32_t truncToInt32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

/// Truncation toward zero, then wrapped modulo 2^16 (a 16-bit format). Infinities saturate first.
constexpr int16_t truncToInt16Wrapped(double v) {
    if (!(v == v)) return 0;
    int64_t whole;
    if (v > -9.2e18 && v < 9.2e18) {
        whole = static_cast<int64_t>(v);
    } else if (v == std::numeric_limits<double>::infinity()) {
        whole = std::numeric_limits<int64_t>::max();
    } else if (v == -std::numeric_limits<double>::infinity()) {
        whole = std::numeric_limits<int64_t>::min();
    } else {
        // Doubles this large are whole; the remainder is exact and fits the 64 bits.
        whole = static_cast<int64_t>(std::fmod(v, 65536.0));
    }
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFFu));
}

/// The image numbers and counts of the script: the value plus 0.1, truncated toward zero.
constexpr int32_t wholeNumberOf(float v) { return truncToInt32(v + 0.1); }

/// Exact floor without a library call on the usual path: truncate, then step down when the
/// truncation lies above the value. Beyond the 32-bit range (where a float plus 0.5 can still have
/// a fraction) and for infinities and NaN the library floor decides.
inline double floorExact(double v) {
    if (!(v > -2147483648.0 && v < 2147483647.0)) return std::floor(v);
    const double t = static_cast<double>(static_cast<int32_t>(v));
    return t > v ? t - 1.0 : t;
}

}  // namespace plovane
