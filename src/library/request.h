// The sizes of the C interface's structures: a request read as far as its caller's size goes,
// and the result written as far as the header of that request has it.
#pragma once

#include <cstddef>

#include "plovane.h"

namespace plovane {

/// \a given read into \a request: the fields its struct_size covers, the defaults for the rest.
/// False when its struct_size is 0 (\a request then holds the defaults alone).
bool readRequest(const plovane_request& given, plovane_request& request);

/// The bytes of plovane_result that the header of a request of \a requestSize bytes has.
size_t resultSizeFor(size_t requestSize);

/// The quality of a JPEG or lossy WebP whose request gives none.
inline constexpr int kFileQualityByDefault = 92;

/// The message of a request refused for a file_quality out of its range.
inline constexpr const char kBadFileQuality[] =
    "The request's file_quality is not from 1 to 100 (or 0 for 92).";

/// The message of a request refused for its struct_size of 0.
inline constexpr const char kNoStructSize[] =
    "The request's struct_size is 0: set it up with plovane_request_init.";

}  // namespace plovane
