// Row ring: the workers take strips in turn and claim their rows one at a time, evaluating each
// row from the carried state of the one-thread order into the strip's buffers; the thread that
// evaluates a strip's last row skews it, diffuses it after the strip above and stores its bytes.
// The calling thread claims what is left of the strip it takes (a late worker is never waited for
// longer than the row it holds and the diffusion it does), then writes the strip's rows.
#include "output/row_ring.h"

#include <climits>
#include <new>
#include <system_error>

#include "output/output_stage.h"

namespace plovane {

constinit RowRingHooks gRowRingHooks{};

namespace {

// The engine over the row's pixels: each colour goes in as the pixel's input colour and comes
// out as its output colour.
void evaluateColours(EngineState& engine, ColorF* colours, int32_t width, int32_t y) {
    const float row = static_cast<float>(y);
    for (int32_t x = 0; x < width; ++x) {
        PixelEngine::evaluate(engine, static_cast<float>(x), row, colours[x]);
    }
}

// A strip in flight: its values, the same skewed for the diffusion, their levels, the stored
// bytes and the input colours of an input picture's rows. (The skewed planes and the levels hold
// kStripSkew columns more than the picture, the stored rows their fill: they are counted apart.)
uint64_t stripBytesPerColumn(bool withInput) {
    return 2 * 3 * kStripRows * sizeof(float) + 3 * kStripRows + 3 * kStripRows +
           (withInput ? kStripRows * sizeof(ColorF) : 0);
}
constexpr uint64_t kStripBytesBesideColumns =
    kStripPlaneBytesPerColumn * kStripSkew + 3 * kStripRows;

// One look at a counter that another thread is about to move.
inline void pauseLooking() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

int RowRing::start(int32_t threads, int32_t width, int32_t rows, bool topDown,
                   const ColorF* constant) {
    width_ = width > 0 ? width : 0;
    rows_ = rows > 0 ? rows : 0;
    stripCount_ = (rows_ + kStripRows - 1) / kStripRows;
    topDown_ = topDown;
    constantInput_ = constant != nullptr;
    if (constant != nullptr) constant_ = *constant;
    firstRowState_ = PixelEngine::carriedState(engine_);
    // Sixteen pixels at a time with the render's block kernel, each pixel alone without one.
    if (blockKernel_ != nullptr && blockProgram_.prepare(*engine_.ops) != 0) blockKernel_ = nullptr;

    // The buffers share the width's budget with the error rows: as many strips as the threads
    // keep busy, fewer when they do not fit or cannot be had, else one row at a time.
    const uint64_t errorRows = kErrorRowBytesPerColumn * (static_cast<uint64_t>(width_) + 2);
    // Every strip's planes' extra columns and its rows' fill.
    const int32_t wantedSlots = threads > 1 ? threads + 1 : 1;
    const uint64_t taken =
        errorRows + kStripBytesBesideColumns * static_cast<uint64_t>(wantedSlots);
    const uint64_t left = kWidthMemoryBudget > taken ? kWidthMemoryBudget - taken : 0;
    const uint64_t fitting = left / (stripBytesPerColumn(!constantInput_) *
                                     static_cast<uint64_t>(width_ > 0 ? width_ : 1));
    const int32_t slots = static_cast<int32_t>(fitting < static_cast<uint64_t>(wantedSlots)
                                                   ? fitting
                                                   : static_cast<uint64_t>(wantedSlots));
    if (slots < 1 ||
        allocateStrips(slots < stripCount_ ? slots : stripCount_, !constantInput_) != 0) {
        slots_.reset();
        stripSlots_ = 0;
        rowColours_.reset(new (std::nothrow) ColorF[static_cast<size_t>(width_)]);
        rowBytes_.reset(new (std::nothrow) uint8_t[rowStride()]);
        return rowColours_ && rowBytes_ ? 0 : -1;
    }

    // The state each row starts from: the first stored row's first pixel sees what the trial run
    // left, every later row what a whole pixel leaves. One pixel evaluated here gives the latter;
    // its faults are the rows' to find.
    EngineState& probe = stripEngine_;
    PixelEngine::setCarriedState(probe, firstRowState_);
    probe.fault = EvaluationFault{};
    probe.fault.recordOnly = true;
    ColorF colour = constant_;
    PixelEngine::evaluate(probe, 0.0f, static_cast<float>(trueRow(0)), colour);
    rowState_ = PixelEngine::carriedState(probe);

    // The calling thread is one of the threads: it diffuses, and evaluates what is left.
    const int32_t rowsBesides = rows_ > 1 ? rows_ - 1 : 0;
    startWorkers(threads - 1 < rowsBesides ? threads - 1 : rowsBesides);
    return 0;
}

// Fewer strips when the memory for them cannot be had; at least one.
int RowRing::allocateStrips(int32_t wanted, bool withInput) {
    const size_t planeValues = 3 * kStripRows * stripColumns(width_);
    const size_t values = 3 * kStripRows * static_cast<size_t>(width_) + 1;
    for (int32_t count = wanted; count >= 1; count = count / 2) {
        slots_.reset(new (std::nothrow) Strip[static_cast<size_t>(count)]);
        bool complete = static_cast<bool>(slots_);
        for (int32_t i = 0; complete && i < count; ++i) {
            Strip& slot = slots_[static_cast<size_t>(i)];
            slot.values.reset(new (std::nothrow) float[values]);
            // The values outside each row start as zeros (the lanes mask them anyway).
            slot.skewed.reset(new (std::nothrow) float[planeValues]());
            if (withInput) {
                slot.input.reset(new (std::nothrow)
                                     ColorF[kStripRows * static_cast<size_t>(width_) + 1]);
            }
            slot.levels.reset(new (std::nothrow) uint8_t[planeValues]);
            slot.bytes.reset(new (std::nothrow) uint8_t[kStripRows * rowStride()]);
            complete = slot.values && slot.skewed && slot.levels && slot.bytes &&
                       (!withInput || slot.input);
        }
        if (complete) {
            stripSlots_ = count;
            return 0;
        }
        slots_.reset();
    }
    return -1;
}

void RowRing::startWorkers(int32_t workers) {
    nextStrip_.store(0);
    stopping_.store(false);
    try {
        threads_.reserve(static_cast<size_t>(workers > 0 ? workers : 0));
        for (int32_t i = 0; i < workers; ++i) {
            if (gRowRingHooks.allowThread != nullptr && !gRowRingHooks.allowThread(i)) break;
            // Each worker evaluates with an engine state of its own over the render's list and
            // settings, which stay as they are while the ring runs.
            threads_.emplace_back([this, i] {
                EngineState engine(*engine_.ops, *engine_.settings);
                work(engine, i);
            });
        }
    } catch (const std::system_error&) {
        // The system gives no more threads: the ones started and the calling thread do the work.
    } catch (const std::bad_alloc&) {
        // Nor the memory of one more: the same.
    }
}

void RowRing::stop() {
    if (threads_.empty()) return;
    stopping_.store(true);
    for (int32_t i = 0; i < stripSlots_; ++i) {
        Strip& slot = slots_[static_cast<size_t>(i)];
        slot.claim.store(-1);
        slot.published.store(kStopped);
        slot.published.notify_all();
        slot.progress.store(kProgressStopped);
        slot.progress.notify_all();
    }
    threads_.clear();  // joins
}

int32_t RowRing::rowsOf(int32_t strip) const {
    const int32_t left = rows_ - strip * kStripRows;
    return left < kStripRows ? left : kStripRows;
}

// Four values' bits at once, on any target.
typedef uint32_t Words __attribute__((vector_size(16)));

void RowRing::skewValues(Strip& slot, int32_t rows) {
    const size_t width = static_cast<size_t>(width_);
    for (size_t c = 0; c < 3; ++c) {
        const float* row[kStripRows];
        for (int32_t r = 0; r < rows; ++r) {
            row[r] = slot.values.get() + (c * kStripRows + static_cast<size_t>(r)) * width;
        }
        float* skewed = slot.skewed.get() + c * kStripRows * stripColumns(width_);
        // The skewed columns [lo, hi) that every row of a whole strip fills, in groups of 16: a
        // group is 256 values in a row of the plane, and one whose values all have the same bits
        // (a dark background) is filled at once.
        const int32_t lo = 2 * (kStripRows - 1);
        const int32_t groups = rows == kStripRows && width_ > lo ? (width_ - lo) / 16 : 0;
        const int32_t hi = lo + 16 * groups;
        for (int32_t p = lo; p < hi; p += 16) {
            float* group = skewed + static_cast<size_t>(p) * kStripRows;
            uint32_t first;
            __builtin_memcpy(&first, &row[0][p], sizeof first);
            const Words firsts = Words{} + first;
            Words other{};
            for (int32_t r = 0; r < kStripRows; ++r) {
                for (int32_t j = 0; j < 16; j += 4) {
                    Words four;
                    __builtin_memcpy(&four, &row[r][p + j - 2 * r], sizeof four);
                    other |= four ^ firsts;
                }
            }
            if ((other[0] | other[1] | other[2] | other[3]) == 0) {
                for (int32_t i = 0; i < 16 * kStripRows; i += 4) {
                    __builtin_memcpy(group + i, &firsts, sizeof firsts);
                }
                continue;
            }
            for (int32_t j = 0; j < 16; ++j) {
                for (int32_t r = 0; r < kStripRows; ++r) {
                    group[j * kStripRows + r] = row[r][p + j - 2 * r];
                }
            }
        }
        // The rest column by column: the columns left of the groups' picture columns, and those
        // from where a row's columns leave the groups (every column without groups).
        const auto column = [&](int32_t x) {
            for (int32_t r = 0; r < rows; ++r) {
                const int32_t p = x + 2 * r;
                if (p < lo || p >= hi) skewed[skewedIndex(r, x)] = row[r][x];
            }
        };
        const int32_t left = lo < width_ ? lo : width_;
        const int32_t right = hi - lo > left ? hi - lo : left;
        for (int32_t x = 0; x < left; ++x) column(x);
        for (int32_t x = right; x < width_; ++x) column(x);
    }
}

bool RowRing::awaitProgress(Strip& slot, int64_t wanted) {
    // The strip above moves on a chunk at a time: a short wait is spent looking, a longer one
    // asleep.
    int64_t seen = slot.progress.load();
    for (int32_t look = 0; seen < wanted && look < kProgressLooks; ++look) {
        pauseLooking();
        seen = slot.progress.load();
    }
    for (; seen < wanted; seen = slot.progress.load()) {
        if (stopping_.load()) return false;
        slot.progress.wait(seen);
    }
    return !stopping_.load();
}

bool RowRing::waveStep(void* context, int32_t done, int32_t wanted) {
    const WaveStrips& strips = *static_cast<WaveStrips*>(context);
    strips.slot->progress.store(strips.base + done);
    strips.slot->progress.notify_all();
    if (strips.above == nullptr) return !strips.ring->stopping_.load();
    const int64_t need = wanted == kWaveWhole ? kDiffused : wanted;
    return strips.ring->awaitProgress(*strips.above, strips.base - (int64_t{1} << 32) + need);
}

void RowRing::diffuse(Strip& slot, int32_t strip) {
    // The error carried into the strip is the strip above's: the lanes follow it a chunk behind,
    // any other path waits until it is done. Its slot holds it until its bytes are taken, after
    // this strip's diffusion.
    const int32_t rows = rowsOf(strip);
    bool nan = false;
    for (int32_t i = 0; i < rows; ++i) nan |= slot.nan[i];
    StripPlanes planes;
    const size_t plane = kStripRows * stripColumns(width_);
    for (size_t c = 0; c < 3; ++c) {
        planes.skewed[c] = slot.skewed.get() + c * plane;
        planes.levels[c] = slot.levels.get() + c * plane;
    }
    if (gRowRingHooks.beforeDiffusion != nullptr) gRowRingHooks.beforeDiffusion(strip);
    // Alone, the calling thread diffuses the strips in order: nothing to follow.
    WaveStrips strips{this, &slot, strip > 0 ? &slotOf(strip - 1) : nullptr, int64_t{strip} << 32};
    LaneWave wave;
    wave.step = waveStep;
    wave.context = &strips;
    if (!diffuseStrip(stage_, planes, width_, rows, trueRow(strip * kStripRows), topDown_, nan,
                      threads_.empty() ? nullptr : &wave) ||
        stopping_.load()) {
        return;
    }
    slot.progress.store((int64_t{strip} << 32) + kDiffused);
    slot.progress.notify_all();
    storeStripBytes(stage_, planes, width_, rows, slot.bytes.get(), rowStride());
    slot.progress.store((int64_t{strip} << 32) + kStored);
    slot.progress.notify_all();
}

int32_t RowRing::fillLimit(int32_t stored) const {
    if (!usesStrips()) return stored + 1;
    const int64_t limit = (int64_t{stored / kStripRows} + stripSlots_) * kStripRows;
    return limit < rows_ ? static_cast<int32_t>(limit) : rows_;
}

ColorF* RowRing::inputRow(int32_t stored) {
    if (!usesStrips()) return rowColours_.get();
    if (constantInput_) return nullptr;
    Strip& slot = slotOf(stored / kStripRows);
    return slot.input.get() +
           static_cast<size_t>(stored % kStripRows) * static_cast<size_t>(width_);
}

void RowRing::publish(int32_t stored) {
    if (!usesStrips()) return;
    const int32_t strip = stored / kStripRows;
    if (stored % kStripRows != rowsOf(strip) - 1) return;
    // The slot's last strip is diffused and stored: nobody holds a row of it any more.
    Strip& slot = slotOf(strip);
    slot.evaluated.store(0);
    slot.claim.store(int64_t{strip} * 32);
    slot.published.store(strip);
    slot.published.notify_all();
}

// A worker never prints, never ends the process and never frees a buffer: a fault is recorded
// in the strip for the row loop.
void RowRing::evaluateRow(EngineState& engine, Strip& slot, int32_t strip, int32_t r) {
    const int32_t stored = strip * kStripRows + r;
    const int32_t y = trueRow(stored);
    PixelEngine::setCarriedState(engine, stored == 0 ? firstRowState_ : rowState_);
    engine.fault = EvaluationFault{};
    engine.fault.recordOnly = true;
    const size_t width = static_cast<size_t>(width_);
    float* red = slot.values.get() + static_cast<size_t>(r) * width;
    float* green = red + kStripRows * width;
    float* blue = green + kStripRows * width;
    const ColorF* input =
        constantInput_ ? nullptr
                       : slot.input.get() + static_cast<size_t>(r) * static_cast<size_t>(width_);
    const float row = static_cast<float>(y);
    bool nan = false;
    // Without a block kernel the pixel engine takes every pixel; with one, only the picture's
    // first pixel, which starts from what the trial run left (every other one starts from what a
    // whole pixel leaves), and the blocks take the rest.
    const int32_t alone = blockKernel_ == nullptr ? width_ : (stored == 0 && width_ > 0 ? 1 : 0);
    for (int32_t x = 0; x < alone; ++x) {
        ColorF colour = input != nullptr ? input[x] : constant_;
        PixelEngine::evaluate(engine, static_cast<float>(x), row, colour);
        red[x] = colour.r;
        green[x] = colour.g;
        blue[x] = colour.b;
        nan |= colour.r != colour.r || colour.g != colour.g || colour.b != colour.b;
    }
    if (alone < width_) {
        nan |= evaluateSpan(engine, blockProgram_, blockKernel_, row, alone, width_ - alone,
                            input != nullptr ? input + alone : nullptr, constant_, red + alone,
                            green + alone, blue + alone);
    }
    slot.faults[r] = engine.fault;
    slot.nan[r] = nan;
}

void RowRing::evaluateRows(EngineState& engine, Strip& slot, int32_t strip) {
    const int32_t rows = rowsOf(strip);
    int64_t seen = slot.claim.load();
    while (seen >> 5 == strip && (seen & 31) < rows) {
        if (!slot.claim.compare_exchange_weak(seen, seen + 1)) continue;
        evaluateRow(engine, slot, strip, static_cast<int32_t>(seen & 31));
        // The thread that evaluates the strip's last row skews, diffuses and stores it.
        if (slot.evaluated.fetch_add(1) + 1 == rows) {
            skewValues(slot, rows);
            diffuse(slot, strip);
        }
        seen = slot.claim.load();
    }
}

void RowRing::work(EngineState& engine, int32_t index) {
    for (int32_t strip = nextStrip_.fetch_add(1); strip < stripCount_;
         strip = nextStrip_.fetch_add(1)) {
        if (gRowRingHooks.beforeStrip != nullptr) gRowRingHooks.beforeStrip(index);
        Strip& slot = slotOf(strip);
        int32_t published = slot.published.load();
        while (published < strip) {
            slot.published.wait(published);
            published = slot.published.load();
        }
        if (stopping_.load()) return;
        // A later strip in the slot: the calling thread did this one without us.
        if (published != strip) continue;
        evaluateRows(engine, slot, strip);
    }
}

// One row at a time on the calling thread, which reports a fault at once, as a one-thread run
// does. One thread writes the stored row's bytes in place: B, G, R of a pixel are 3 apart.
uint8_t* RowRing::takeRow(int32_t stored, EvaluationFault& fault) {
    const int32_t y = trueRow(stored);
    evaluateColours(engine_, rowColours_.get(), width_, y);
    uint8_t* bytes = rowBytes_.get();
    for (int channel = 0; channel < 3; ++channel) {
        plovane::storeChannel(stage_, rowColours_.get(), width_, y, channel, bytes + 2 - channel,
                              3);
    }
    fault = EvaluationFault{};
    return bytes;
}

uint8_t* RowRing::take(int32_t stored, EvaluationFault& fault) {
    if (!usesStrips()) return takeRow(stored, fault);
    const int32_t strip = stored / kStripRows;
    const int32_t r = stored % kStripRows;
    Strip& slot = slotOf(strip);
    if (r == 0) {
        // What no worker has begun, this thread evaluates instead of waiting for it; the strip's
        // bytes come from whoever evaluated its last row. Only this thread stops the ring.
        evaluateRows(stripEngine_, slot, strip);
        awaitProgress(slot, (int64_t{strip} << 32) + kStored);
    }
    fault = slot.faults[r];
    return slot.bytes.get() + static_cast<size_t>(r) * rowStride();
}

}  // namespace plovane
