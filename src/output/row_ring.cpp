// Row ring: the workers take the published rows in turn and evaluate each from the carried state
// of the one-thread order; three threads store one channel each (or one thread all three), row
// after row in stored order, since a channel's error diffusion runs from pixel to pixel and row to
// row but shares nothing with the other channels; the row loop interleaves the channels.
#include "output/row_ring.h"

#include <new>
#include <system_error>

#include "output/output_stage.h"

namespace plovane {

namespace {

constexpr int kSpinsBeforeSleep = 300;  // some microseconds
// From this many workers on, a thread a channel and a short spin before sleeping pay: one thread
// stores the three channels about as fast as three workers evaluate rows.
constexpr int32_t kWorkersForChannelThreads = 3;

inline void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The engine over row \a y: each colour goes in as the pixel's input colour and comes out as its
// output colour.
void evaluateRow(ColorF* colours, int32_t width, int32_t y) {
    const float row = static_cast<float>(y);
    for (int32_t x = 0; x < width; ++x) {
        PixelEngine::evaluate(static_cast<float>(x), row, colours[x]);
    }
}

}  // namespace

void RowRing::ThreadSetUp::capture() {
    settings = gImageSettings;
    list = gOpList;
    for (int c = 0; c < kChannels; ++c) {
        errorRows[c] = gErrorRows[c];
        levelTables[c] = gLevelTables[c];
    }
    outputTable = gOutputTable;
}

void RowRing::ThreadSetUp::apply() const {
    gImageSettings = settings;
    gOpList = list;
    for (int c = 0; c < kChannels; ++c) {
        gErrorRows[c] = errorRows[c];
        gLevelTables[c] = levelTables[c];
    }
    gOutputTable = outputTable;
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

    // Rows go to the workers in turn: worker i evaluates stored rows i, i + workers, ...
    workerCount_ = workers;
    setUp_.capture();
    // With few workers (few cores, by default) one thread stores the three channels: three would
    // mostly take turns with the workers, and a thread that spins would hold a core a worker
    // could use.
    const bool manyWorkers = workers >= kWorkersForChannelThreads;
    spinsBeforeSleep_ = manyWorkers ? kSpinsBeforeSleep : 0;
    channelThreads_ = manyWorkers ? kChannels : 1;
    try {
        threads_.reserve(static_cast<size_t>(workers + kChannels));
        for (int channel = 0; channel < channelThreads_; ++channel) {
            threads_.emplace_back([this, channel] {
                setUp_.apply();
                storeChannel(channel);
            });
        }
        for (int32_t i = 0; i < workers; ++i) {
            threads_.emplace_back([this, i] {
                setUp_.apply();
                evaluate(i);
            });
        }
    } catch (const std::system_error&) {
        // The system gives no more threads: the calling thread does the work, as with one.
        stop();
        stopping_.store(false);
    }
    return 0;
}

void RowRing::stop() {
    if (threads_.empty()) return;
    stopping_.store(true);
    for (int32_t i = 0; i < slotCount_; ++i) {
        Slot& slot = slots_[static_cast<size_t>(i)];
        slot.inputRow.store(kStopped);
        slot.inputRow.notify_all();
        slot.evaluatedRow.store(kStopped);
        slot.evaluatedRow.notify_all();
    }
    threads_.clear();  // joins
}

bool RowRing::waitFor(const std::atomic<int32_t>& handOff, int32_t stored) const {
    // The next row is usually a few microseconds away, less than a sleep and a wake-up take:
    // look for a while before sleeping.
    for (int spins = 0;; ++spins) {
        const int32_t seen = handOff.load();
        if (seen == stored) return true;
        // A worker may write its row after a stop: the flag decides, the stored value wakes.
        if (seen == kStopped || stopping_.load()) return false;
        if (spins < spinsBeforeSleep_) {
            pauseBriefly();
        } else {
            handOff.wait(seen);
        }
    }
}

void RowRing::publish(int32_t stored) {
    if (threads_.empty()) return;
    Slot& slot = slotOf(stored);
    slot.inputRow.store(stored);
    slot.inputRow.notify_all();
}

uint8_t* RowRing::take(int32_t stored, EvaluationFault& fault) {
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
    for (int channel = 0; channel < channelThreads_; ++channel) {
        waitFor(slot.storedRow[channel], stored);
    }
    fault = slot.fault;
    if (channelThreads_ > 1) {
        interleaveChannels(plane(slot, 0), plane(slot, 1), plane(slot, 2), width_, bytes);
    }
    return bytes;
}

// A worker never prints, never ends the process and never frees a buffer: a fault is recorded
// in the row's slot for the row loop.
void RowRing::evaluate(int32_t first) {
    for (int32_t stored = first; stored < rows_; stored += workerCount_) {
        Slot& slot = slotOf(stored);
        if (!waitFor(slot.inputRow, stored)) return;
        PixelEngine::setCarriedState(stored == 0 ? firstRowState_ : rowState_);
        gEvaluationFault = EvaluationFault{};
        gEvaluationFault.recordOnly = true;
        evaluateRow(slot.colours.get(), width_, trueRow(stored));
        slot.fault = gEvaluationFault;
        slot.evaluatedRow.store(stored);
        slot.evaluatedRow.notify_all();
    }
}

// One channel of every row (or all three, by one thread), in stored order: the error a channel
// spreads reaches the next stored row.
void RowRing::storeChannel(int channel) {
    for (int32_t stored = 0; stored < rows_; ++stored) {
        Slot& slot = slotOf(stored);
        if (!waitFor(slot.evaluatedRow, stored)) return;
        const int32_t y = trueRow(stored);
        if (channelThreads_ == 1) {
            for (int c = 0; c < kChannels; ++c) {
                plovane::storeChannel(slot.colours.get(), width_, y, c, rowBytes(slot) + 2 - c, 3);
            }
        } else {
            plovane::storeChannel(slot.colours.get(), width_, y, channel, plane(slot, channel));
        }
        slot.storedRow[channel].store(stored);
        slot.storedRow[channel].notify_all();
    }
}

}  // namespace plovane
