// Tests of the gamma operations: the setters and a block closed with its own gamma.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/op_table.h"
#include "engine/pixel_engine.h"
#include "engine/render_state.h"
#include "support/engine_fixture.h"

namespace plovane {
namespace {

class GammaOpsTest : public EngineTest {
   protected:
    GammaOpsTest() : EngineTest(1.8f) {}
};

TEST_F(GammaOpsTest, GammaSettersChangeTheirFieldsOnly) {
    struct Case {
        OpFn routine;
        float gamma, closeGamma, fileGamma, fileMix;
    };
    for (const Case& c :
         {Case{opGamma, 2.2f, 2.2f, 2.2f, 1}, Case{opCloseGamma, 1.8f, 2.2f, 1.8f, 1},
          Case{opFileGamma, 1.8f, 1.8f, 2.2f, 1}, Case{opFileMix, 1.8f, 1.8f, 1.8f, 2.2f}}) {
        SCOPED_TRACE(opName(c.routine));
        PixelEngine::reset(t.engine);
        pending() = ColorF{1, 2, 3, 0.5f};
        EXPECT_EQ(runOp(c.routine, {2.2f}), 0);
        EXPECT_EQ(top().gamma, c.gamma);
        EXPECT_EQ(top().closeGamma, c.closeGamma);
        EXPECT_EQ(top().fileGamma, c.fileGamma);
        EXPECT_EQ(top().fileMix, c.fileMix);
        expectColor(pending(), ColorF{1, 2, 3, 0.5f});
    }
}

// G 2.2 then AG 1.8 in a block: the block's colour is raised to 1.8 / 2.2 at its close.
TEST_F(GammaOpsTest, BlockGammaAndCloseGammaConvertTheBlocksResult) {
    runOp(opBlockOpen);
    runOp(opGamma, {2.2f});
    runOp(opCloseGamma, {1.8f});
    t.engine.render.levels[1].accum = ColorF{100, 0, 255, 0.5f};
    runOp(opBlockClose);
    const float e = 1.8f / 2.2f;
    EXPECT_EQ(pending().r, float(255 * std::pow(double(100.0f / 255), double(e))));
    EXPECT_EQ(pending().g, 0.0f);
    EXPECT_EQ(pending().b, 255.0f);
    EXPECT_EQ(pending().a, 0.5f);
    EXPECT_EQ(top().gamma, 1.8f);  // the enclosing gamma is untouched
}

}  // namespace
}  // namespace plovane
