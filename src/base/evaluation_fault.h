// Evaluation faults: a fatal fault found while a pixel is evaluated. A thread that renders rows
// for the row loop records it, so that the row loop reports it when it reaches that row; every
// other thread reports it at once.
#pragma once

#include <type_traits>

namespace plovane {

constexpr int kFaultTextLength = 15;  // a designator is at most 8 characters

struct EvaluationFault {
    bool recordOnly = false;  // this thread records faults instead of ending the run
    bool raised = false;
    char designator[kFaultTextLength + 1] = {};
};
static_assert(std::is_trivially_destructible_v<EvaluationFault>);

/// This thread's fault; written by the thread itself only.
extern thread_local constinit EvaluationFault gEvaluationFault;

/// An unknown function letter in \a designator: recorded (the first one only) when this thread
/// records faults, else "No corresponding function <designator>\n" and exit 1 without a prompt.
void raiseUnknownFunction(const char* designator);

/// Prints the message of \a fault and exits as raiseUnknownFunction does.
[[noreturn]] void reportFault(const EvaluationFault& fault);

}  // namespace plovane
