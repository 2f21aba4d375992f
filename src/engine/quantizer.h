// The former name of the quantiser header, kept for the output stage until it includes
// engine/quantiser.h.
#pragma once

#include "engine/quantiser.h"

namespace plovane {

// FIXME: remove with this header once the output stage names ChannelQuantiser.
using ChannelQuantizer = ChannelQuantiser;

}  // namespace plovane
