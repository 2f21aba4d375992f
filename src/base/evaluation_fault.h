// Evaluation faults: a fatal fault found while a pixel is evaluated. A thread that renders rows
// for the row loop records it, so that the row loop reports it when it reaches that row; every
// other evaluation reports it at once on its console.
#pragma once

#include <type_traits>

#include "base/console.h"

namespace plovane {

constexpr int kFaultTextLength = 15;  // a designator is at most 8 characters

/// One per engine state: written by the thread that evaluates with it only.
struct EvaluationFault {
    bool recordOnly = false;  // faults are recorded instead of ending the run
    bool raised = false;
    char designator[kFaultTextLength + 1] = {};
    Console* console = nullptr;  // where a fault that is not only recorded is reported
};
static_assert(std::is_trivially_destructible_v<EvaluationFault>);

/// An unknown function letter in \a designator: recorded in \a fault (the first one only) when it
/// records faults, else "No corresponding function <designator>\n" on its console and exit 1
/// without a prompt.
void raiseUnknownFunction(EvaluationFault& fault, const char* designator);

/// As above for an evaluation outside any render (a distribution evaluated alone): the message
/// goes to standard output and the run ends.
void raiseUnknownFunction(const char* designator);

/// Prints the message of \a fault and exits as raiseUnknownFunction does.
[[noreturn]] void reportFault(Console& console, const EvaluationFault& fault);

}  // namespace plovane
