// Row ring: rows evaluated ahead by worker threads into a bounded ring of row buffers, their three
// channels stored by three threads of their own, and the rows handed to the row loop strictly in
// stored order. Without workers the calling thread evaluates and stores each row when the row
// loop takes it, in the order of a one-thread run.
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
    /// The picture: \a rows stored rows of \a width pixels, the first stored row the top row when
    /// \a topDown is set. \a workers threads (0: none) evaluate over \a slots row buffers. Returns
    /// -1 when the buffers cannot be had.
    int start(int32_t workers, int32_t slots, int32_t width, int32_t rows, bool topDown);
    /// Ends the threads and waits for them; safe to call twice.
    void stop();
    ~RowRing() { stop(); }

    int32_t slotCount() const { return slotCount_; }
    /// The input colours of stored row \a stored, to be filled in before publish.
    ColorF* inputRow(int32_t stored) { return slotOf(stored).colours.get(); }
    /// Hands stored row \a stored, whose input colours are filled in, to the workers.
    void publish(int32_t stored);
    /// Waits until stored row \a stored is evaluated and stored (without workers: does both here)
    /// and returns its bytes: B, G, R of each pixel, 3 * width of them. A fault found in the row
    /// is copied to \a fault.
    const uint8_t* take(int32_t stored, EvaluationFault& fault);

   private:
    static constexpr int kChannels = 3;

    struct Slot {
        std::unique_ptr<ColorF[]> colours;
        std::unique_ptr<uint8_t[]> planes;  // one byte a pixel for each channel, then the row
        EvaluationFault fault{};
        // The stored row whose input colours are in: a worker that claims a row waits for it
        // here, since the published count does not tell which release made its row visible.
        std::atomic<int32_t> inputRow{-1};
        // One for each channel's thread; a stop adds one more to wake them.
        std::counting_semaphore<> evaluated[kChannels] = {std::counting_semaphore<>{0},
                                                          std::counting_semaphore<>{0},
                                                          std::counting_semaphore<>{0}};
        std::counting_semaphore<kChannels> channelsStored{0};
    };

    Slot& slotOf(int32_t stored) { return slots_[static_cast<size_t>(stored % slotCount_)]; }
    int32_t trueRow(int32_t stored) const { return topDown_ ? stored : rows_ - 1 - stored; }
    uint8_t* plane(Slot& slot, int channel) const {
        return slot.planes.get() + static_cast<size_t>(channel) * static_cast<size_t>(width_);
    }
    uint8_t* rowBytes(Slot& slot) const { return plane(slot, kChannels); }
    void evaluate();
    void storeChannel(int channel);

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
    std::vector<std::jthread> threads_;
};

/// The engine over row \a y: each colour goes in as the pixel's input colour and comes out as
/// its output colour.
void evaluateRow(ColorF* colours, int32_t width, int32_t y);

}  // namespace plovane
