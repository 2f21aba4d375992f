// Block engine: the compiled list worked out once for the block kernel, and the pixels of a row
// evaluated sixteen at a time, with the colours the pixel engine gives each pixel alone.
#pragma once

#include <cstdint>
#include <memory>

#include "base/vector_level.h"
#include "engine/block_kernel.h"
#include "engine/render_state.h"
#include "program/color.h"
#include "program/op_list.h"

namespace plovane {

/// The records of a render's list as the block kernel runs them: read-only once made, shared by
/// the render's threads.
class BlockProgram {
   public:
    /// Works out the records of \a list up to the terminating one or the fetch limit; -1 when the
    /// memory cannot be had.
    int prepare(const OpList& list);
    const BlockStep* steps() const { return steps_.get(); }
    int32_t count() const { return count_; }

   private:
    std::unique_ptr<BlockStep[]> steps_;
    int32_t count_ = 0;
};

/// The kernel of a vector level; null for Scalar, the pixel engine alone.
BlockRowFn blockKernelFor(VectorLevel level);

/// Pixels x0 to x0 + count - 1 of row \a y through \a kernel from the carried state of \a engine,
/// which they leave as count whole pixels would: the input colour of each pixel from \a input
/// (count of them) or, when it is null, \a constant; the output colours into \a red, \a green and
/// \a blue. True when one of them is NaN.
bool evaluateSpan(EngineState& engine, const BlockProgram& program, BlockRowFn kernel, float y,
                  int32_t x0, int32_t count, const ColorF* input, const ColorF& constant,
                  float* red, float* green, float* blue);

}  // namespace plovane
