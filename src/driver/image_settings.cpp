// ImageSettings: the one instance and its start values.
#include "driver/image_settings.h"

namespace plovane {

constinit ImageSettings gImageSettings{};

void resetImageSettings() { gImageSettings = ImageSettings{}; }

}  // namespace plovane
