// Evaluation faults: recorded by a rendering thread, or reported at once.
#include "base/evaluation_fault.h"

#include "base/terminate.h"

namespace plovane {

void raiseUnknownFunction(EvaluationFault& fault, const char* designator) {
    if (fault.raised) return;
    int i = 0;
    for (; i < kFaultTextLength && designator[i] != '\0'; ++i) fault.designator[i] = designator[i];
    fault.designator[i] = '\0';
    fault.raised = true;
    // Without a console to report on, the fault stays recorded for whoever evaluated.
    if (fault.recordOnly || fault.console == nullptr) return;
    reportFault(*fault.console, fault);
}

void raiseUnknownFunction(const char* designator) {
    Console standardOutput;
    EvaluationFault fault;
    fault.console = &standardOutput;
    raiseUnknownFunction(fault, designator);
}

void reportFault(Console& console, const EvaluationFault& fault) {
    consolePrintf(console, "No corresponding function <%s>\n", fault.designator);
    exitWithoutPrompt(console, 1);
}

}  // namespace plovane
