// Row ring: rows evaluated and stored ahead by worker threads into a bounded ring of row buffers,
// handed to the row loop strictly in stored order. Without workers the calling thread evaluates
// and stores each row when the row loop takes it, in the order of a one-thread run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include "base/evaluation_fault.h"
#include "engine/pixel_engine.h"
#include "program/color.h"

namespace plovane {

class RowRing {
   public:
    /// The picture: \a rows stored rows of \a width pixels and \a rowBytes bytes, the first stored
    /// row the top row when \a topDown is set. \a workers threads (0: none) work over \a slots row
    /// buffers. Returns -1 when the buffers cannot be had.
    int start(int32_t workers, int32_t slots, int32_t width, int32_t rows, uint32_t rowBytes,
              bool topDown);
    /// Ends the workers and waits for them; safe to call twice.
    void stop();
    ~RowRing() { stop(); }

    int32_t slotCount() const { return slotCount_; }
    /// The input colours of stored row \a stored, to be filled in before publish.
    ColorF* inputRow(int32_t stored) { return slotOf(stored).colours.get(); }
    /// Hands stored row \a stored, whose input colours are filled in, to the workers.
    void publish();
    /// Waits until stored row \a stored is evaluated and stored (without workers: does both here)
    /// and returns its bytes, fill included. A fault found in the row is copied to \a fault.
    const uint8_t* take(int32_t stored, EvaluationFault& fault);

   private:
    struct Slot {
        std::unique_ptr<ColorF[]> colours;
        std::unique_ptr<uint8_t[]> bytes;
        EvaluationFault fault{};
        std::binary_semaphore stored{0};
        // How far the output stage has got with the slot's row: progressKey of the row and its
        // pixels done, width + 2 once its error entries are complete. Rows use a slot in stored
        // order, so the key only grows.
        std::atomic<int64_t> progress{-1};
    };

    Slot& slotOf(int32_t stored) { return slots_[static_cast<size_t>(stored % slotCount_)]; }
    int32_t trueRow(int32_t stored) const { return topDown_ ? stored : rows_ - 1 - stored; }
    int64_t progressKey(int32_t stored, int32_t done) const {
        return int64_t{stored} * (int64_t{width_} + 3) + done;
    }
    void waitForRowAbove(int32_t stored, int32_t done) const;
    void storeAfterRowAbove(int32_t stored, Slot& slot);
    void work();

    int32_t width_ = 0;
    int32_t rows_ = 0;
    bool topDown_ = false;
    int32_t slotCount_ = 0;
    std::unique_ptr<Slot[]> slots_;
    CarriedState firstRowState_{};  // what the trial run left
    CarriedState rowState_{};       // what any whole pixel leaves
    std::counting_semaphore<> published_{0};
    std::atomic<int32_t> claimed_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::jthread> workers_;
};

/// The engine over row \a y: each colour goes in as the pixel's input colour and comes out as
/// its output colour.
void evaluateRow(ColorF* colours, int32_t width, int32_t y);

}  // namespace plovane
