// Row ring: the workers take strips in turn and claim their rows one at a time, evaluating each
// row from the carried state of the one-thread order into the strip's buffers; the thread that
// evaluates a strip's last row skews it. A strip's diffusion goes in parts of kWaveChunk steps,
// each once the strip above is kWaveLead steps further: whoever finds a part ready (the skewing
// thread, the thread that finished the strip above, a thread between two rows, the calling thread
// waiting for it) diffuses the parts that are ready, and whoever diffuses the last stores the
// strip's bytes. No thread waits for a part. The calling thread claims what is left of the strip
// it takes (a late worker is never waited for longer than the row it holds), then writes the
// strip's rows.
#include "output/row_ring.h"

#include <climits>
#include <cstring>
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
                   const ColorF* constant, const InputRows* inputRows) {
    width_ = width > 0 ? width : 0;
    rows_ = rows > 0 ? rows : 0;
    stripCount_ = (rows_ + kStripRows - 1) / kStripRows;
    topDown_ = topDown;
    constantInput_ = constant != nullptr;
    if (constant != nullptr) constant_ = *constant;
    inputRows_ = constant == nullptr ? inputRows : nullptr;
    firstRowState_ = PixelEngine::carriedState(engine_);
    // Sixteen pixels at a time with the render's block kernel, each pixel alone without one.
    if (blockKernel_ != nullptr && blockProgram_.prepare(*engine_.ops) != 0) blockKernel_ = nullptr;

    // The buffers share the width's budget with the error rows: as many strips as the threads
    // keep busy, fewer when they do not fit or cannot be had, else one row at a time.
    const uint64_t errorRows = kErrorRowBytesPerColumn * (static_cast<uint64_t>(width_) + 2);
    // Every strip's planes' extra columns and its rows' fill; each thread's row of input colours
    // where the threads read the input.
    const int32_t wantedSlots = threads > 1 ? threads + 1 : 1;
    const bool stripInput = !constantInput_ && inputRows_ == nullptr;
    const uint64_t threadInput =
        inputRows_ != nullptr ? sizeof(ColorF) * static_cast<uint64_t>(threads) : 0;
    const uint64_t taken = errorRows +
                           kStripBytesBesideColumns * static_cast<uint64_t>(wantedSlots) +
                           threadInput * static_cast<uint64_t>(width_);
    const uint64_t left = kWidthMemoryBudget > taken ? kWidthMemoryBudget - taken : 0;
    const uint64_t fitting =
        left / (stripBytesPerColumn(stripInput) * static_cast<uint64_t>(width_ > 0 ? width_ : 1));
    const int32_t slots = static_cast<int32_t>(fitting < static_cast<uint64_t>(wantedSlots)
                                                   ? fitting
                                                   : static_cast<uint64_t>(wantedSlots));
    if (slots < 1 || allocateStrips(slots < stripCount_ ? slots : stripCount_, stripInput) != 0) {
        slots_.reset();
        callerInput_.reset();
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
    if (inputRows_ != nullptr) {
        callerInput_.reset(new (std::nothrow) ColorF[static_cast<size_t>(width_) + 1]);
        if (!callerInput_) return -1;
    }
    for (int32_t count = wanted; count >= 1; count = count / 2) {
        slots_.reset(new (std::nothrow) Strip[static_cast<size_t>(count)]);
        bool complete = static_cast<bool>(slots_);
        for (int32_t i = 0; complete && i < count; ++i) {
            Strip& slot = slots_[static_cast<size_t>(i)];
            slot.values.reset(new (std::nothrow) float[values]);
            // Cleared by the thread that first skews a strip into the slot.
            slot.skewed.reset(new (std::nothrow) float[planeValues]);
            slot.skewedClear = false;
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
    taking_.store(0);
    readyHint_.store(-1);
    stopping_.store(false);
    try {
        threads_.reserve(static_cast<size_t>(workers > 0 ? workers : 0));
        for (int32_t i = 0; i < workers; ++i) {
            if (gRowRingHooks.allowThread != nullptr && !gRowRingHooks.allowThread(i)) break;
            // Each worker evaluates with an engine state of its own over the render's list and
            // settings, which stay as they are while the ring runs.
            threads_.emplace_back([this, i] {
                EngineState engine(*engine_.ops, *engine_.settings);
                // Without its row of input colours a worker leaves its strips to the others.
                std::unique_ptr<ColorF[]> input;
                if (inputRows_ != nullptr) {
                    input.reset(new (std::nothrow) ColorF[static_cast<size_t>(width_) + 1]);
                    if (!input) return;
                }
                work(engine, i, input.get());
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
    // The values outside each row start as zeros (the lanes mask them anyway), the planes' pages
    // first touched here, on the threads, rather than all at the start.
    if (!slot.skewedClear) {
        std::memset(slot.skewed.get(), 0, 3 * kStripRows * stripColumns(width_) * sizeof(float));
        slot.skewedClear = true;
    }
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

void RowRing::prepareDiffusion(Strip& slot, int32_t strip) {
    const int32_t rows = rowsOf(strip);
    bool nan = false;
    for (int32_t i = 0; i < rows; ++i) nan |= slot.nan[i];
    slot.hasNaN = nan;
    slot.nextStep = 0;
    slot.steps = stripSteps(width_, rows);
    // Alone, the calling thread diffuses each strip at once, in order.
    slot.inParts = !threads_.empty() && stripInParts(stage_, nan);
    const int64_t above = (int64_t{strip} - 1) << 32;
    const int32_t first = slot.steps < kWaveChunk ? slot.steps : kWaveChunk;
    slot.needed.store(slot.inParts ? above + first + kWaveLead : above + kDiffused);
    slot.skewedStrip.store(strip);
}

bool RowRing::diffuseParts(Strip& slot, int32_t strip) {
    const int64_t base = int64_t{strip} << 32;
    if (slot.progress.load() >= base + kDiffused) return false;
    const Strip* above = strip > 0 ? &slotOf(strip - 1) : nullptr;
    const int64_t aboveBase = base - (int64_t{1} << 32);
    const int32_t rows = rowsOf(strip);
    const int32_t firstY = trueRow(strip * kStripRows);
    StripPlanes planes;
    const size_t plane = kStripRows * stripColumns(width_);
    for (size_t c = 0; c < 3; ++c) {
        planes.skewed[c] = slot.skewed.get() + c * plane;
        planes.levels[c] = slot.levels.get() + c * plane;
    }
    if (!slot.inParts) {
        // Any other path than the lanes' one pass waits until the strip above is done.
        if (above != nullptr && above->progress.load() < aboveBase + kDiffused) return false;
        if (gRowRingHooks.beforeDiffusion != nullptr) gRowRingHooks.beforeDiffusion(strip);
        diffuseStrip(stage_, planes, width_, rows, firstY, topDown_, slot.hasNaN);
    } else {
        while (slot.nextStep < slot.steps) {
            const int32_t to =
                slot.steps - slot.nextStep > kWaveChunk ? slot.nextStep + kWaveChunk : slot.steps;
            const int64_t need = aboveBase + to + kWaveLead;
            if (above != nullptr && above->progress.load() < need) {
                slot.needed.store(need);
                return false;
            }
            if (gRowRingHooks.beforeDiffusion != nullptr && slot.nextStep == 0) {
                gRowRingHooks.beforeDiffusion(strip);
            }
            diffuseStripPart(stage_, planes, width_, rows, firstY, slot.nextStep, to,
                             slot.laneState);
            slot.nextStep = to;
            if (to == slot.steps) break;
            slot.progress.store(base + to);
            // The strip below, left alone for want of this part, may go on: a hint for a thread
            // between two rows.
            if (strip + 1 < stripCount_) {
                const Strip& below = slotOf(strip + 1);
                if (below.skewedStrip.load() == strip + 1 && below.diffusing.load() == 0 &&
                    below.needed.load() <= base + to) {
                    readyHint_.store(strip + 1);
                }
            }
        }
    }
    slot.progress.store(base + kDiffused);
    storeStripBytes(stage_, planes, width_, rows, slot.bytes.get(), rowStride());
    return true;
}

void RowRing::diffuseReady(Strip& first) {
    Strip* slot = &first;
    for (;;) {
        const int32_t strip = slot->skewedStrip.load();
        if (strip < 0) return;
        const int64_t base = int64_t{strip} << 32;
        if (slot->progress.load() >= base + kDiffused) return;
        if (strip > 0 && slotOf(strip - 1).progress.load() < slot->needed.load()) return;
        // The holder looks again once it lets go: nothing found ready meanwhile is left alone.
        if (slot->diffusing.exchange(1) != 0) return;
        const bool stored = slot->skewedStrip.load() == strip && diffuseParts(*slot, strip);
        slot->diffusing.store(0);
        if (!stored) continue;
        slot->progress.store(base + kStored);
        slot->progress.notify_all();
        // The strip below may go on at once.
        if (strip + 1 >= stripCount_) return;
        slot = &slotOf(strip + 1);
    }
}

void RowRing::diffuseHinted() {
    int32_t hint = readyHint_.load(std::memory_order_relaxed);
    if (hint < 0 || !readyHint_.compare_exchange_strong(hint, -1)) return;
    diffuseReady(slotOf(hint));
}

int32_t RowRing::fillLimit(int32_t stored) const {
    if (!usesStrips()) return stored + 1;
    const int64_t limit = (int64_t{stored / kStripRows} + stripSlots_) * kStripRows;
    return limit < rows_ ? static_cast<int32_t>(limit) : rows_;
}

ColorF* RowRing::inputRow(int32_t stored) {
    if (!usesStrips()) return rowColours_.get();
    if (constantInput_ || inputRows_ != nullptr) return nullptr;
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
void RowRing::evaluateRow(EngineState& engine, Strip& slot, int32_t strip, int32_t r,
                          ColorF* rowInput) {
    const int32_t stored = strip * kStripRows + r;
    const int32_t y = trueRow(stored);
    PixelEngine::setCarriedState(engine, stored == 0 ? firstRowState_ : rowState_);
    engine.fault = EvaluationFault{};
    engine.fault.recordOnly = true;
    const size_t width = static_cast<size_t>(width_);
    float* red = slot.values.get() + static_cast<size_t>(r) * width;
    float* green = red + kStripRows * width;
    float* blue = green + kStripRows * width;
    // The input colours filled in ahead, or the row's read straight from the picture into the
    // thread's own row.
    const ColorF* input = nullptr;
    if (inputRows_ != nullptr) {
        inputRows_->fill(rowInput, width_, stored);
        input = rowInput;
    } else if (!constantInput_) {
        input = slot.input.get() + static_cast<size_t>(r) * static_cast<size_t>(width_);
    }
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

bool RowRing::evaluateOneRow(EngineState& engine, Strip& slot, int32_t strip, ColorF* rowInput) {
    const int32_t rows = rowsOf(strip);
    int64_t seen = slot.claim.load();
    while (seen >> 5 == strip && (seen & 31) < rows) {
        if (!slot.claim.compare_exchange_weak(seen, seen + 1)) continue;
        evaluateRow(engine, slot, strip, static_cast<int32_t>(seen & 31), rowInput);
        // The thread that evaluates the strip's last row skews it and diffuses what is ready.
        if (slot.evaluated.fetch_add(1) + 1 == rows) {
            skewValues(slot, rows);
            prepareDiffusion(slot, strip);
            diffuseReady(slot);
        } else {
            diffuseHinted();
        }
        return true;
    }
    return false;
}

void RowRing::evaluateRows(EngineState& engine, Strip& slot, int32_t strip, ColorF* rowInput) {
    while (evaluateOneRow(engine, slot, strip, rowInput)) {
    }
}

bool RowRing::helpOneRow(EngineState& engine, int32_t from, ColorF* rowInput) {
    for (int32_t strip = from; strip < from + stripSlots_ && strip < stripCount_; ++strip) {
        Strip& slot = slotOf(strip);
        if (slot.published.load() == strip && evaluateOneRow(engine, slot, strip, rowInput)) {
            return true;
        }
    }
    return false;
}

void RowRing::work(EngineState& engine, int32_t index, ColorF* rowInput) {
    for (int32_t strip = nextStrip_.fetch_add(1); strip < stripCount_;
         strip = nextStrip_.fetch_add(1)) {
        if (gRowRingHooks.beforeStrip != nullptr) gRowRingHooks.beforeStrip(index);
        Strip& slot = slotOf(strip);
        // Until the strip is published, rows of the strips in flight; asleep when none is left.
        int32_t published = slot.published.load();
        while (published < strip) {
            diffuseHinted();
            const bool helped =
                helpOneRow(engine, taking_.load(std::memory_order_relaxed), rowInput);
            published = slot.published.load();
            if (helped || published >= strip) continue;
            slot.published.wait(published);
            published = slot.published.load();
        }
        if (stopping_.load()) return;
        // A later strip in the slot: the calling thread did this one without us.
        if (published != strip) continue;
        evaluateRows(engine, slot, strip, rowInput);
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
        // What no worker has begun, this thread evaluates instead of waiting for it; then it
        // diffuses what is ready of the strip, or waits for whoever holds the diffusion. The
        // strips above are stored, so the strip's parts are ready once it is skewed.
        taking_.store(strip, std::memory_order_relaxed);
        evaluateRows(stripEngine_, slot, strip, callerInput_.get());
        const int64_t bytesIn = (int64_t{strip} << 32) + kStored;
        diffuseReady(slot);
        // Rows of the strips below while the strip's diffusion is under way.
        int64_t seen = slot.progress.load();
        while (seen < bytesIn && helpOneRow(stripEngine_, strip + 1, callerInput_.get())) {
            diffuseReady(slot);
            seen = slot.progress.load();
        }
        for (int32_t look = 0; seen < bytesIn && look < kProgressLooks; ++look) {
            pauseLooking();
            seen = slot.progress.load();
        }
        for (; seen < bytesIn; seen = slot.progress.load()) slot.progress.wait(seen);
    }
    fault = slot.faults[r];
    return slot.bytes.get() + static_cast<size_t>(r) * rowStride();
}

}  // namespace plovane
