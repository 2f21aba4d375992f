// Row ring: rows evaluated ahead by worker threads into a bounded ring of row buffers, their three
// channels stored by threads of their own (one a channel with many workers, else one for all
// three), and the rows handed to the row loop strictly in stored order. Without workers the
// calling thread evaluates and stores each row when the row loop takes it, in the order of a
// one-thread run.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "base/evaluation_fault.h"
#include "engine/pixel_engine.h"
#include "output/output_stage.h"
#include "program/color.h"
#include "program/image_settings.h"
#include "program/op_list.h"

namespace plovane {

#ifdef __EMSCRIPTEN__
// The WebAssembly toolchain's C++ library has no std::jthread: a thread that joins when it goes.
class RowThread {
   public:
    template <typename Work>
    explicit RowThread(Work&& work) : thread_(std::forward<Work>(work)) {}
    RowThread(RowThread&&) = default;
    RowThread& operator=(RowThread&&) = delete;
    ~RowThread() {
        if (thread_.joinable()) thread_.join();
    }

   private:
    std::thread thread_;
};
#else
using RowThread = std::jthread;
#endif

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
    uint8_t* take(int32_t stored, EvaluationFault& fault);

   private:
    static constexpr int kChannels = 3;

    // A slot's hand-offs are stored row numbers, each written by one stage and waited for by the
    // next: 32-bit atomics, which the system's wait sleeps on one by one, so a hand-off wakes only
    // the thread it is for. A slot has a cache line of its own.
    struct alignas(64) Slot {
        std::unique_ptr<ColorF[]> colours;
        std::unique_ptr<uint8_t[]> planes;  // one byte a pixel for each channel, then the row
        EvaluationFault fault{};
        std::atomic<int32_t> inputRow{-1};      // the row loop: its input colours are in
        std::atomic<int32_t> evaluatedRow{-1};  // its worker: evaluated
        std::atomic<int32_t> storedRow[kChannels] = {-1, -1, -1};  // each channel's thread
    };

    static constexpr int32_t kStopped = INT32_MIN;  // written into every hand-off by stop()

    /// What a thread of the ring reads of its render, copied from the render's thread when the
    /// ring starts and taken by each thread of the ring before its first row: the settings, the
    /// list (its records are shared), the output stage (its error rows are shared).
    struct ThreadSetUp {
        ImageSettings settings{};
        OpList list{};
        ErrorRows errorRows[3]{};
        OutputTable outputTable{};
        LevelTable levelTables[3]{};

        void capture();
        void apply() const;
    };

    Slot& slotOf(int32_t stored) { return slots_[static_cast<size_t>(stored % slotCount_)]; }
    int32_t trueRow(int32_t stored) const { return topDown_ ? stored : rows_ - 1 - stored; }
    uint8_t* plane(Slot& slot, int channel) const {
        return slot.planes.get() + static_cast<size_t>(channel) * static_cast<size_t>(width_);
    }
    uint8_t* rowBytes(Slot& slot) const { return plane(slot, kChannels); }
    /// Waits until \a handOff holds \a stored: false when the ring stops first.
    bool waitFor(const std::atomic<int32_t>& handOff, int32_t stored) const;
    void evaluate(int32_t first);
    void storeChannel(int channel);

    int32_t width_ = 0;
    int32_t rows_ = 0;
    bool topDown_ = false;
    int32_t slotCount_ = 0;
    std::unique_ptr<Slot[]> slots_;
    CarriedState firstRowState_{};  // what the trial run left
    CarriedState rowState_{};       // what any whole pixel leaves
    ThreadSetUp setUp_{};
    int32_t workerCount_ = 0;
    int spinsBeforeSleep_ = 0;
    int channelThreads_ = kChannels;  // 3, one a channel, or 1 for all three
    std::atomic<bool> stopping_{false};
    std::vector<RowThread> threads_;
};

}  // namespace plovane
