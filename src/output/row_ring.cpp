// Row ring: workers claim published rows in order and evaluate each from the carried state of the
// one-thread order; three threads store one channel each, row after row in stored order, since a
// channel's error diffusion runs from pixel to pixel and row to row but shares nothing with the
// other channels; the row loop interleaves the channels into the stored row.
#include "output/row_ring.h"

#include <new>

#include "output/output_stage.h"

namespace plovane {

void evaluateRow(ColorF* colours, int32_t width, int32_t y) {
    const float row = static_cast<float>(y);
    for (int32_t x = 0; x < width; ++x) {
        PixelEngine::evaluate(static_cast<float>(x), row, colours[x]);
    }
}

int RowRing::start(int32_t workers, int32_t slots, int32_t width, int32_t rows, bool topDown) {
    width_ = width > 0 ? width : 0;
    rows_ = rows;
    topDown_ = topDown;
    slotCount_ = workers > 0 && slots > 1 ? slots : 1;
    slots_.reset(new (std::nothrow) Slot[static_cast<size_t>(slotCount_)]);
    if (!slots_) return -1;
    const size_t columns = static_cast<size_t>(width_) + 1;
    for (int32_t i = 0; i < slotCount_; ++i) {
        Slot& slot = slots_[static_cast<size_t>(i)];
        slot.colours.reset(new (std::nothrow) ColorF[columns]);
        slot.planes.reset(new (std::nothrow) uint8_t[(kChannels + kChannels) * columns]);
        if (!slot.colours || !slot.planes) return -1;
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

    threads_.reserve(static_cast<size_t>(workers + kChannels));
    for (int channel = 0; channel < kChannels; ++channel) {
        threads_.emplace_back([this, channel] { storeChannel(channel); });
    }
    for (int32_t i = 0; i < workers; ++i) threads_.emplace_back([this] { evaluate(); });
    return 0;
}

void RowRing::stop() {
    if (threads_.empty()) return;
    stopping_.store(true);
    published_.release(static_cast<std::ptrdiff_t>(threads_.size()));
    for (int32_t i = 0; i < slotCount_; ++i) {
        for (std::counting_semaphore<>& evaluated : slots_[static_cast<size_t>(i)].evaluated) {
            evaluated.release();
        }
    }
    threads_.clear();  // joins
}

void RowRing::publish(int32_t stored) {
    if (threads_.empty()) return;
    Slot& slot = slotOf(stored);
    slot.inputRow.store(stored, std::memory_order_release);
    slot.inputRow.notify_all();
    published_.release();
}

const uint8_t* RowRing::take(int32_t stored, EvaluationFault& fault) {
    Slot& slot = slotOf(stored);
    uint8_t* bytes = rowBytes(slot);
    if (threads_.empty()) {
        // The calling thread reports a fault at once, as a one-thread run does.
        const int32_t y = trueRow(stored);
        evaluateRow(slot.colours.get(), width_, y);
        // One thread writes the stored row's bytes in place: B, G, R of a pixel are 3 apart.
        for (int channel = 0; channel < kChannels; ++channel) {
            plovane::storeChannel(slot.colours.get(), width_, y, channel, bytes + 2 - channel, 3);
        }
        fault = EvaluationFault{};
        return bytes;
    }
    for (int channel = 0; channel < kChannels; ++channel) slot.channelsStored.acquire();
    fault = slot.fault;
    interleaveChannels(plane(slot, 0), plane(slot, 1), plane(slot, 2), width_, bytes);
    return bytes;
}

// A worker never prints, never ends the process and never frees a buffer: a fault is recorded
// in the row's slot for the row loop.
void RowRing::evaluate() {
    for (;;) {
        published_.acquire();
        if (stopping_.load()) return;
        const int32_t stored = claimed_.fetch_add(1, std::memory_order_relaxed);
        Slot& slot = slotOf(stored);
        // The row is published (the count says so); this makes its input colours visible here.
        for (int32_t seen = slot.inputRow.load(std::memory_order_acquire); seen != stored;
             seen = slot.inputRow.load(std::memory_order_acquire)) {
            slot.inputRow.wait(seen, std::memory_order_acquire);
        }
        PixelEngine::setCarriedState(stored == 0 ? firstRowState_ : rowState_);
        gEvaluationFault = EvaluationFault{};
        gEvaluationFault.recordOnly = true;
        evaluateRow(slot.colours.get(), width_, trueRow(stored));
        slot.fault = gEvaluationFault;
        for (std::counting_semaphore<>& evaluated : slot.evaluated) evaluated.release();
    }
}

// One channel of every row, in stored order: the error it spreads reaches the next stored row.
void RowRing::storeChannel(int channel) {
    for (int32_t stored = 0; stored < rows_; ++stored) {
        Slot& slot = slotOf(stored);
        slot.evaluated[channel].acquire();
        if (stopping_.load()) return;
        plovane::storeChannel(slot.colours.get(), width_, trueRow(stored), channel,
                              plane(slot, channel));
        slot.channelsStored.release();
    }
}

}  // namespace plovane
