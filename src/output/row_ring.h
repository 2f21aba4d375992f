// Row ring: strips of sixteen stored rows evaluated by the render's threads into a ring of skewed
// buffers; the strips are diffused in the threads' vector lanes in parts of steps, each part by
// whichever thread finds it ready once the strip above is far enough, and stored into each
// strip's own buffer, which the calling thread writes in order. When the width leaves no room for a
// strip, the calling thread evaluates and stores one row at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "base/evaluation_fault.h"
#include "engine/block_engine.h"
#include "engine/pixel_engine.h"
#include "output/input_rows.h"
#include "output/output_stage.h"
#include "output/strip_diffusion.h"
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

/// Tests only: faults and delays injected into the ring. Null members do nothing.
struct RowRingHooks {
    /// false refuses the thread of index \a index (0 for the first), as a system that gives no
    /// more threads does.
    bool (*allowThread)(int32_t index) = nullptr;
    /// Called by worker \a index when it has taken the number of its next strip, before it waits
    /// for the strip or looks for rows of it to evaluate.
    void (*beforeStrip)(int32_t index) = nullptr;
    /// Called by the thread that diffuses strip \a strip (0 for the first) before it begins.
    void (*beforeDiffusion)(int32_t strip) = nullptr;
};
extern constinit RowRingHooks gRowRingHooks;

class RowRing {
   public:
    /// A ring for the render whose calling thread evaluates with \a engine (its list and settings
    /// are what the workers read) and diffuses into \a stage; \a blockKernel runs sixteen pixels
    /// at a time, or null for every pixel through the pixel engine.
    RowRing(EngineState& engine, OutputStage& stage, BlockRowFn blockKernel)
        : engine_(engine),
          stage_(stage),
          blockKernel_(blockKernel),
          stripEngine_(*engine.ops, *engine.settings) {}
    RowRing(const RowRing&) = delete;
    RowRing& operator=(const RowRing&) = delete;
    /// The picture: \a rows stored rows of \a width pixels, the first stored row the top row when
    /// \a topDown is set; every pixel's input colour is \a constant, or (null) the row filled in
    /// through inputRow, or by the thread that evaluates it from \a inputRows where that is given
    /// (it stays as it is while the ring runs). \a threads (1 or more) counts the calling thread.
    /// Fewer strips or threads are used when the memory or the threads cannot be had; -1 when not
    /// even one row's buffers can be had.
    int start(int32_t threads, int32_t width, int32_t rows, bool topDown, const ColorF* constant,
              const InputRows* inputRows = nullptr);
    /// Ends the threads and waits for them; safe to call twice.
    void stop();
    ~RowRing() { stop(); }

    /// Whether strips are used (else one row at a time), and the threads that evaluate.
    bool usesStrips() const { return stripSlots_ > 0; }
    int32_t threadCount() const { return static_cast<int32_t>(threads_.size()) + 1; }
    /// Rows that may be filled in ahead of the row being taken.
    int32_t rowsInFlight() const { return usesStrips() ? stripSlots_ * kStripRows : 1; }
    /// The rows below this one may be filled in while stored row \a stored is the next to take.
    int32_t fillLimit(int32_t stored) const;
    /// The input colours of stored row \a stored, to be filled in before publish; null when every
    /// pixel starts from the constant, or when the thread that evaluates the row fills it in.
    ColorF* inputRow(int32_t stored);
    /// Stored row \a stored's input is in; the last row of a strip hands the strip to the workers.
    void publish(int32_t stored);
    /// The bytes of stored row \a stored (B, G, R of each pixel): when \a stored is the strip's
    /// first row, evaluates what no worker has begun of the strip and waits for its bytes. A fault
    /// found in the row is copied to \a fault.
    /// The row has room for its fill (3 bytes) after the pixels.
    uint8_t* take(int32_t stored, EvaluationFault& fault);

   private:
    // A strip's hand-offs: the row loop publishes it (its input is in), then anyone claims its
    // rows one at a time; the claimant of the last one skews it, then any thread diffuses its
    // parts in turn and the one that diffuses the last stores the strip, and the row loop takes
    // its bytes.
    struct alignas(64) Strip {
        // Each row's values in a row of their own, three channels of sixteen rows: the threads
        // that evaluate rows of one strip share no cache line but at the rows' ends.
        std::unique_ptr<float[]> values;
        std::unique_ptr<ColorF[]> input;    // the input colours (input pictures filled in ahead)
        std::unique_ptr<float[]> skewed;    // the values skewed for the diffusion, per channel
        bool skewedClear = false;           // the skewed planes were once set to zero
        std::unique_ptr<uint8_t[]> levels;  // their levels, in the same layout
        std::unique_ptr<uint8_t[]> bytes;   // the stored rows
        EvaluationFault faults[kStripRows]{};
        bool nan[kStripRows] = {};
        std::atomic<int64_t> claim{-1};      // strip * 32 + the next row to claim
        std::atomic<int32_t> published{-1};  // the strip whose input is in
        std::atomic<int32_t> evaluated{0};   // its rows evaluated
        // How far the diffusion of the slot's strip has come: the strip times 2^32 plus the
        // steps done, kDiffused or kStored.
        std::atomic<int64_t> progress{-1};
        std::atomic<int32_t> skewedStrip{-1};  // the strip whose values are skewed
        std::atomic<int32_t> diffusing{0};     // 1 while a thread holds the strip's diffusion
        // The progress of the strip above that the strip's next part needs (a hint: the holder
        // of the diffusion decides).
        std::atomic<int64_t> needed{0};
        // The diffusion's own, for the thread that holds it: the next part's first step, the
        // strip's steps, whether it goes in parts (else at once), and the lanes' state.
        int32_t nextStep = 0;
        int32_t steps = 0;
        bool inParts = false;
        bool hasNaN = false;
        int32_t laneState[kLaneStateValues] = {};
    };
    static constexpr int64_t kDiffused = (int64_t{1} << 32) - 2;
    static constexpr int64_t kStored = (int64_t{1} << 32) - 1;
    static constexpr int32_t kStopped = INT32_MAX;  // published by stop()

    Strip& slotOf(int32_t strip) { return slots_[static_cast<size_t>(strip % stripSlots_)]; }
    int32_t trueRow(int32_t stored) const { return topDown_ ? stored : rows_ - 1 - stored; }
    int32_t rowsOf(int32_t strip) const;
    /// The strip's values into its skewed planes, by the thread that evaluates its last row.
    void skewValues(Strip& slot, int32_t rows);
    /// Makes the skewed strip \a strip ready for its diffusion, by the thread that skewed it.
    void prepareDiffusion(Strip& slot, int32_t strip);
    /// Diffuses the parts of the slot's skewed strip that are ready, unless another thread holds
    /// its diffusion; then, if it got to the end, the strips below.
    void diffuseReady(Strip& slot);
    /// The parts of \a strip that are ready, by the holder of its diffusion: true when the strip
    /// is diffused and stored by this call.
    bool diffuseParts(Strip& slot, int32_t strip);
    /// A strip whose next part waits for no one but has nobody diffusing it, if any is known.
    void diffuseHinted();
    static constexpr int32_t kProgressLooks = 2000;
    int allocateStrips(int32_t wanted, bool withInput);
    void startWorkers(int32_t workers);
    /// Evaluates one row of \a strip if one is left to claim: whether it did. \a rowInput is the
    /// thread's own row of input colours, where the rows' input is read as they are evaluated.
    bool evaluateOneRow(EngineState& engine, Strip& slot, int32_t strip, ColorF* rowInput);
    /// Evaluates rows of \a strip until none is left to claim.
    void evaluateRows(EngineState& engine, Strip& slot, int32_t strip, ColorF* rowInput);
    /// Evaluates one row of the first published strip from \a from on with a row left to claim:
    /// whether there was one.
    bool helpOneRow(EngineState& engine, int32_t from, ColorF* rowInput);
    void evaluateRow(EngineState& engine, Strip& slot, int32_t strip, int32_t r, ColorF* rowInput);
    void work(EngineState& engine, int32_t index, ColorF* rowInput);
    uint8_t* takeRow(int32_t stored, EvaluationFault& fault);
    size_t rowStride() const { return 3 * static_cast<size_t>(width_) + 3; }

    EngineState& engine_;  // the calling thread's, which reports a fault of its own rows at once
    OutputStage& stage_;
    BlockRowFn blockKernel_ = nullptr;  // null: each pixel through the pixel engine alone
    EngineState stripEngine_;           // the calling thread's for the rows of strips
    int32_t width_ = 0;
    int32_t rows_ = 0;
    int32_t stripCount_ = 0;
    bool topDown_ = false;
    bool constantInput_ = true;
    ColorF constant_{};
    const InputRows* inputRows_ = nullptr;   // strips: each row's input filled in where evaluated
    std::unique_ptr<ColorF[]> callerInput_;  // the calling thread's row of them
    int32_t stripSlots_ = 0;                 // 0: one row at a time
    std::unique_ptr<Strip[]> slots_;
    std::unique_ptr<ColorF[]> rowColours_;  // the row-by-row path
    std::unique_ptr<uint8_t[]> rowBytes_;
    BlockProgram blockProgram_;           // the list as the block kernel runs it
    CarriedState firstRowState_{};        // what the trial run left
    CarriedState rowState_{};             // what any whole pixel leaves
    std::atomic<int32_t> nextStrip_{0};   // the workers' next strip
    std::atomic<int32_t> readyHint_{-1};  // a strip whose part is ready and left alone
    std::atomic<int32_t> taking_{0};      // the strip the calling thread takes
    std::atomic<bool> stopping_{false};
    std::vector<RowThread> threads_;
};

}  // namespace plovane
