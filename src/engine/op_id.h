// Operation ids: one per routine of engine/op_table.def, in its order. Plain data, so that the
// block kernels (built for several instruction sets) can switch on them.
#pragma once

#include <cstdint>

namespace plovane {

enum class OpId : uint8_t {
#define PLOVANE_OP(family, routine, command, params, effect) routine,
#include "engine/op_table.def"
#undef PLOVANE_OP
    kCount
};

}  // namespace plovane
