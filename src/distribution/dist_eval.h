// Distribution function evaluator: the weight of a light's shape at one offset from its centre.
#pragma once

#include <cstdint>

#include "program/dist_form.h"

namespace plovane {

/// Works out the designator \a designator (function letter, steepness digits, direction,
/// optional "P" flag, e.g. "G6C") with the first \a paramCount of \a params (0 to 4; the others
/// count as 0): everything the weight needs that is the same at every pixel. Any text compiles;
/// a function letter that names nothing gives the function kUnknown, found when evaluated.
/// Nothing beyond the terminating NUL is read.
DistForm CompileDistribution(const char* designator, int16_t paramCount, const float* params);

/// The weight of \a form at the offset (\a x, \a y) from its centre, \a unitScale pixels per
/// length unit (used by the stepped disc "Q" only). Normally 0 to 1; up to 2 with the periodic
/// flag, down to -1 for "S" and "C"; a NaN weight becomes 0. NaN is returned only for the
/// function kUnknown, and nothing is printed: the caller raises the fault (raiseUnknownFunction)
/// with the designator's text. Reentrant once the math tables are built.
inline float EvaluateForm(const DistForm& form, float x, float y, float unitScale) {
    return form.evaluate(form, x, y, unitScale);
}

/// The designator text read and evaluated in one call, \a params p0 to p3 (read only): the
/// weight of EvaluateForm; an unknown function letter is raised as an evaluation fault
/// (raiseUnknownFunction): it ends the run, or is recorded and the weight is 0. For tests and
/// one-off use; the engine compiles once per record.
float EvaluateDistribution(const char* designator, float x, float y, const float params[4],
                           float unitScale);

}  // namespace plovane
