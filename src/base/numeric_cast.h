// Float-to-integer conversions and exact floors and ceilings, never undefined: NaN gives 0, and
// out of range saturates or wraps as each one says.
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
/// Finite values beyond the 64-bit range wrap as the whole numbers they are: compare wrapAngle.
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

/// A 16-bit angle of the distributions from a value already scaled to 16384 per quarter turn:
/// truncated toward zero into 64 bits with saturation (NaN gives 0), then wrapped modulo 65536.
/// It differs from truncToInt16Wrapped only for finite values of 2^63 and beyond: the angle
/// saturates at the 64-bit limits first (2^63 gives -1, as INT64_MAX keeps its low bits), while the
/// 16-bit format wraps the value itself (2^63 gives 0). Each keeps the results its callers have
/// always had: the distributions' angles and the output levels.
constexpr int16_t wrapAngle(double v) {
    int64_t whole;
    if (!(v == v)) {
        whole = 0;
    } else if (v >= 0x1p63) {
        whole = std::numeric_limits<int64_t>::max();
    } else if (v < -0x1p63) {
        whole = std::numeric_limits<int64_t>::min();
    } else {
        whole = static_cast<int64_t>(v);
    }
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(whole)));
}

/// The floor of a float as a 32-bit integer, saturated, NaN giving 0 (the frames' wrap count).
constexpr int32_t floorToInt32(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    int32_t t = static_cast<int32_t>(v);
    if (static_cast<float>(t) > v) --t;
    return t;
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

/// Ceiling without a library call: truncate, then step up when the truncation lies below the value.
/// The sign is the value's, as the library's ceiling gives -0 for (-1, 0).
inline double ceilExact(double v) {
    if (!(std::fabs(v) < 0x1p52)) return v;  // whole already, infinite or NaN
    const double t = static_cast<double>(static_cast<int64_t>(v));
    return std::copysign(t < v ? t + 1 : t, v);
}

}  // namespace plovane
