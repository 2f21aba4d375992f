// Every operation routine of the engine, declared from the table of engine/op_table.def (one line
// each, with its family, command, parameters and effect). An OpFn reads the parameters and the
// render state of the engine state it is handed and returns 0 to go on, non-zero to end this
// pixel's run.
#pragma once

#include <span>
#include <string_view>

#include "program/op_list.h"

namespace plovane {

#define PLOVANE_OP(family, routine, command, params, effect) int routine(EngineState& state);
#include "engine/op_table.def"
#undef PLOVANE_OP

/// One line of the table.
struct OpInfo {
    OpFn routine;
    std::string_view name;     // the routine's name: "opLightColor"
    std::string_view family;   // its file, engine/ops_<family>.cpp: "colour"
    std::string_view command;  // the commands compiled to it: "LC"
    std::string_view params;   // what it reads of its record: "K"
    std::string_view effect;
};

/// Every routine with its name, in the order of the table: for dumps and tests, never for the hot
/// path.
std::span<const OpInfo> allOps();
/// Linear search; "" for an unknown routine and "end" for null.
std::string_view opName(OpFn routine);

}  // namespace plovane
