// Render state: the power helpers shared by the gamma steps.
#include "engine/render_state.h"

#include <cmath>

namespace plovane {

double signedPowerScaled(float value, float exponent) {
    if (value < 0) {
        const float magnitude = -value / 255;
        return -(255 * std::pow(double(magnitude), double(exponent)));
    }
    return 255 * std::pow(double(value / 255), double(exponent));
}

float signedPowerDouble(float value, float exponent) {
    if (value < 0) return float(-(255.0 * std::pow(-double(value) / 255.0, double(exponent))));
    return float(255.0 * std::pow(double(value) / 255.0, double(exponent)));
}

}  // namespace plovane
