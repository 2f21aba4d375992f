// DistForm: a distribution designator and its parameters as the evaluator reads them, worked out
// once when the script is compiled, so that nothing of the text is read per pixel.
#pragma once

#include <cstdint>
#include <type_traits>

namespace plovane {

/// The function named by the designator's letter. "E" is "G"; "B" is a rounded box with the
/// direction "C" and a band with any other.
enum class DistFunction : uint8_t {
    kUnknown,  // a letter that names no function: the fault is raised when it is evaluated
    kGauss,
    kMask,
    kHole,
    kRing,
    kRational,
    kLogarithmic,
    kRampDown,
    kRampUp,
    kStepped,
    kSine,
    kCosine,
    kBand,
    kRoundedBox,
};

/// How the offset becomes a distance.
enum class DistDirection : uint8_t {
    kUp,          // "U", "T": -y
    kDown,        // "B": y
    kLeft,        // "L": -x
    kRight,       // "R": x
    kHorizontal,  // "H": |x|
    kVertical,    // "V": |y|
    kSquare,      // "S": the larger of |x| and |y|
    kCircle,      // "C" or none: the euclidean distance
    kOther,       // any other character: the euclidean distance, but no ellipse and no box
};

struct DistForm;

/// The weight of \a form at the offset (x, y) with \a unitScale pixels per length unit.
using DistFn = float (*)(const DistForm& form, float x, float y, float unitScale);

struct DistForm {
    DistFn evaluate = nullptr;  // chosen for the function and the periodic flag
    DistFunction function = DistFunction::kUnknown;
    DistDirection direction = DistDirection::kCircle;
    bool periodic = false;
    bool twoWidth = false;  // "G", "E", "F", "I", "P", "S", "C" with p1 above 0
    int16_t n = 0;          // steepness
    float p[4] = {};        // the given parameters, 0 beyond them, the period taken out
    float period = 1.0f;
    float logScale = 0.0f;  // "L": ln(p0)
    float logRange = 0.0f;  // "L": ln(R + p0) - ln(p0)
    float boxWidth = 0.0f;  // "B" with "C": the softness relative to the larger half side
};
static_assert(std::is_trivially_copyable_v<DistForm>);

}  // namespace plovane
