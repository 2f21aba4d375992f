// The cancel flag a caller hands to renders: one atomic word, set from any thread or a signal
// handler, read by the row loops between rows.
#pragma once

#include <atomic>

#include "plovane.h"

struct plovane_cancel {
    std::atomic<int> flag{0};
};

namespace plovane {

/// The word the row loops read for \a cancel; nullptr for none.
inline const std::atomic<int>* cancelWord(const plovane_cancel* cancel) {
    return cancel != nullptr ? &cancel->flag : nullptr;
}

}  // namespace plovane
