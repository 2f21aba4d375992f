// Power memo: remembers recent results of a costly power, so that pixels sharing a colour
// share the work. A result is reused only for the same value and exponent, bit for bit, so the
// memo never changes a result.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace plovane {

/// 2^kBits entries, each a value's bits and its result.
template <int kBits>
struct PowerMemoOf {
    static constexpr int kEntries = 1 << kBits;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // a NaN pattern: no value is stored under it

    uint32_t exponentBits = kEmpty;
    uint32_t keys[kEntries] = {};
    float values[kEntries] = {};

    /// compute(value, exponent), from the memo when the same pair was asked for recently.
    template <typename Compute>
    float get(float value, float exponent, Compute compute) {
        uint32_t exponentKey;
        std::memcpy(&exponentKey, &exponent, sizeof(exponentKey));
        if (exponentKey != exponentBits) {
            for (uint32_t& key : keys) key = kEmpty;
            exponentBits = exponentKey;
        }
        uint32_t valueKey;
        std::memcpy(&valueKey, &value, sizeof(valueKey));
        const uint32_t slot = (valueKey * 2654435761u) >> (32 - kBits);  // kEntries slots
        if (keys[slot] == valueKey && valueKey != kEmpty) return values[slot];
        const float result = compute(value, exponent);
        keys[slot] = valueKey;
        values[slot] = result;
        return result;
    }
};
using PowerMemo = PowerMemoOf<10>;
static_assert(std::is_trivially_destructible_v<PowerMemo>);

}  // namespace plovane
