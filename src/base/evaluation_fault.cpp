// Evaluation faults: recorded by a rendering thread, or reported at once.
#include "base/evaluation_fault.h"

#include "base/console.h"
#include "base/terminate.h"

namespace plovane {

// The first raise on a thread fills its fault, which then either waits for a later reportFault or
// goes there at once and unwinds the thread by a thrown RunEnd.
thread_local constinit EvaluationFault gEvaluationFault{};

void raiseUnknownFunction(const char* designator) {
    EvaluationFault& fault = gEvaluationFault;
    if (fault.raised) return;
    int i = 0;
    // Stops after 15 characters at most, so the terminator written at i still fits the 16-byte
    // array.
    for (; i < kFaultTextLength && designator[i] != '\0'; ++i) fault.designator[i] = designator[i];
    fault.designator[i] = '\0';
    fault.raised = true;
    if (!fault.recordOnly) reportFault(fault);
}

void reportFault(const EvaluationFault& fault) {
    consolePrintf("No corresponding function <%s>\n", fault.designator);
    exitWithoutPrompt(1);
}

}  // namespace plovane
