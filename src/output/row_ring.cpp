// Row ring: the workers claim published rows in order, evaluate each from the carried state of
// the one-thread order, and store it through the output stage a few pixels behind the row above
// (the error a pixel receives comes from the row above up to the next column), so that every
// entry sees its additions in the one-thread order and the bytes cannot change.
#include "output/row_ring.h"

#include <new>

#include "output/output_stage.h"

namespace plovane {

namespace {

constexpr int32_t kWavefrontChunk = 32;  // pixels stored between two looks at the row above
constexpr int kSpinsBeforeSleep = 200;

}  // namespace

void evaluateRow(ColorF* colours, int32_t width, int32_t y) {
    const float row = static_cast<float>(y);
    for (int32_t x = 0; x < width; ++x) {
        PixelEngine::evaluate(static_cast<float>(x), row, colours[x]);
    }
}

int RowRing::start(int32_t workers, int32_t slots, int32_t width, int32_t rows, uint32_t rowBytes,
                   bool topDown) {
    width_ = width > 0 ? width : 0;
    rows_ = rows;
    topDown_ = topDown;
    slotCount_ = workers > 0 && slots > 1 ? slots : 1;
    slots_.reset(new (std::nothrow) Slot[static_cast<size_t>(slotCount_)]);
    if (!slots_) return -1;
    for (int32_t i = 0; i < slotCount_; ++i) {
        Slot& slot = slots_[static_cast<size_t>(i)];
        slot.colours.reset(new (std::nothrow) ColorF[static_cast<size_t>(width_) + 1]);
        // The fill after the pixels stays 0.
        slot.bytes.reset(new (std::nothrow) uint8_t[size_t{rowBytes} + 1]());
        if (!slot.colours || !slot.bytes) return -1;
    }
    if (workers <= 0) return 0;

    // The state a worker starts its rows from: the first stored row's first pixel sees what the
    // trial run left, every later row what a whole pixel leaves. One pixel evaluated here gives
    // the latter; its faults are the workers' to find.
    firstRowState_ = PixelEngine::carriedState();
    const EvaluationFault ownFault = gEvaluationFault;
    gEvaluationFault.recordOnly = true;
    ColorF probe{};
    PixelEngine::evaluate(0.0f, static_cast<float>(trueRow(0)), probe);
    rowState_ = PixelEngine::carriedState();
    PixelEngine::setCarriedState(firstRowState_);
    gEvaluationFault = ownFault;

    workers_.reserve(static_cast<size_t>(workers));
    for (int32_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
    return 0;
}

void RowRing::stop() {
    if (workers_.empty()) return;
    stopping_.store(true, std::memory_order_release);
    published_.release(static_cast<std::ptrdiff_t>(workers_.size()));
    workers_.clear();  // joins
}

void RowRing::publish() {
    if (!workers_.empty()) published_.release();
}

const uint8_t* RowRing::take(int32_t stored, EvaluationFault& fault) {
    Slot& slot = slotOf(stored);
    if (workers_.empty()) {
        // The calling thread reports a fault at once, as a one-thread run does.
        const int32_t y = trueRow(stored);
        evaluateRow(slot.colours.get(), width_, y);
        storeRow(slot.colours.get(), width_, y, slot.bytes.get());
        fault = EvaluationFault{};
        return slot.bytes.get();
    }
    slot.stored.acquire();
    fault = slot.fault;
    return slot.bytes.get();
}

// Waits until the row above stored row \a stored has got \a done pixels far (width + 2: complete).
void RowRing::waitForRowAbove(int32_t stored, int32_t done) const {
    if (stored == 0) return;
    const Slot& above = slots_[static_cast<size_t>((stored - 1) % slotCount_)];
    const int64_t wanted = progressKey(stored - 1, done);
    // The row above is usually a few pixels ahead: a short spin, then sleep until it moves on.
    for (int spins = 0;; ++spins) {
        const int64_t seen = above.progress.load(std::memory_order_acquire);
        if (seen >= wanted) return;
        if (spins >= kSpinsBeforeSleep) above.progress.wait(seen, std::memory_order_acquire);
    }
}

// Pixel x takes the error the row above spread to column x, which the row above's pixels up to
// x + 1 add to, and adds to column x + 1 of the same entries, which the row above adds to up to
// its pixel x + 2: so pixel x waits until the row above has stored x + 3 pixels (its last two
// pixels wait for the whole row, its tail clear included). What pixel x spreads to the next row
// lands in the entries the row above took up to x + 1, long since.
void RowRing::storeAfterRowAbove(int32_t stored, Slot& slot) {
    const int32_t y = trueRow(stored);
    for (int32_t from = 0; from < width_; from += kWavefrontChunk) {
        const int32_t to = width_ - from > kWavefrontChunk ? from + kWavefrontChunk : width_;
        waitForRowAbove(stored, to + 2 <= width_ ? to + 2 : width_ + 2);
        storePixels(slot.colours.get(), from, to, y, slot.bytes.get());
        slot.progress.store(progressKey(stored, to), std::memory_order_release);
        slot.progress.notify_all();
    }
    clearErrorRowTail(y, width_);
    slot.progress.store(progressKey(stored, width_ + 2), std::memory_order_release);
    slot.progress.notify_all();
}

// A worker never prints, never ends the process and never frees a buffer: a fault is recorded
// in the row's slot for the row loop.
void RowRing::work() {
    for (;;) {
        published_.acquire();
        if (stopping_.load(std::memory_order_acquire)) return;
        const int32_t stored = claimed_.fetch_add(1, std::memory_order_relaxed);
        Slot& slot = slotOf(stored);
        PixelEngine::setCarriedState(stored == 0 ? firstRowState_ : rowState_);
        gEvaluationFault = EvaluationFault{};
        gEvaluationFault.recordOnly = true;
        evaluateRow(slot.colours.get(), width_, trueRow(stored));
        slot.fault = gEvaluationFault;
        storeAfterRowAbove(stored, slot);
        slot.stored.release();
    }
}

}  // namespace plovane
