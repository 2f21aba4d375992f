// Distribution function evaluator: the weight of a light's shape at one offset from its centre.
#pragma once

namespace plovane {

/// The weight of the distribution named by \a designator (function letter, steepness digits,
/// direction, optional "P" flag, e.g. "G6C") at the offset (\a x, \a y) from its centre, with the
/// parameters \a params (p0 to p3, read only) and \a unitScale pixels per length unit (used by the
/// stepped disc "Q" only). Called once per pixel for every distribution operation; it interprets
/// the designator every time and keeps nothing between calls, so it is reentrant once the math
/// tables are built. Normally 0 to 1; up to 2 with the periodic flag, down to -1 for "S" and "C".
/// Never NaN: a NaN weight becomes 0. An unknown function letter is raised as an evaluation
/// fault (raiseUnknownFunction): it ends the run, or is recorded and the weight is 0.
float EvaluateDistribution(const char* designator, float x, float y, const float params[4],
                           float unitScale);

}  // namespace plovane
