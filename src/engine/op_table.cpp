// The name table of the operation routines, built from engine/op_table.def: dumps and tests only.
#include "engine/op_table.h"

#include <array>

namespace plovane {

namespace {
constexpr std::array kOps = {
#define PLOVANE_OP(family, routine, command, params, effect) \
    OpInfo{routine, #routine, #family, command, params, effect},
#include "engine/op_table.def"
#undef PLOVANE_OP
};
}  // namespace

std::span<const OpInfo> allOps() { return kOps; }

std::string_view opName(OpFn routine) {
    if (routine == nullptr) return "end";
    for (const OpInfo& info : kOps) {
        if (info.routine == routine) return info.name;
    }
    return "";
}

}  // namespace plovane
