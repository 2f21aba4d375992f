// The cancel flag of the C interface.
#include "library/cancel.h"

#include <new>

// A store to a lock-free atomic is all a signal handler may do with it.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" plovane_cancel* plovane_cancel_new(void) { return new (std::nothrow) plovane_cancel; }

extern "C" void plovane_cancel_set(plovane_cancel* cancel) {
    if (cancel != nullptr) cancel->flag.store(1, std::memory_order_relaxed);
}

extern "C" void plovane_cancel_free(plovane_cancel* cancel) { delete cancel; }
