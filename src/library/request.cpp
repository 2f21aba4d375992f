// The sizes of the C interface's structures.
#include "library/request.h"

#include <algorithm>
#include <cstring>

namespace plovane {

bool readRequest(const plovane_request& given, plovane_request& request) {
    plovane_request_init(&request);
    if (given.struct_size == 0) return false;
    // Fields beyond the caller's size are those of a newer header: they keep their defaults.
    // Fields beyond ours are those of a newer library: they are not read.
    std::memcpy(&request, &given, std::min(given.struct_size, sizeof request));
    request.struct_size = sizeof request;
    return true;
}

size_t resultSizeFor(size_t /*requestSize*/) {
    // Every header that has struct_size has this result at least. When fields are added, a
    // request that ends before the first of them gets the result as its header had it.
    return sizeof(plovane_result);
}

}  // namespace plovane

extern "C" void plovane_request_init(plovane_request* request) {
    if (request == nullptr) return;
    *request = plovane_request{};
    request->struct_size = sizeof *request;
}
