// ImageSettings: the one instance and its start values.
#include "program/image_settings.h"

namespace plovane {

thread_local constinit ImageSettings gImageSettings{};

void resetImageSettings() { gImageSettings = ImageSettings{}; }

}  // namespace plovane
