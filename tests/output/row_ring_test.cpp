// Row ring: strips evaluated by workers and by the diffusing thread give the bytes of one thread,
// also when no thread can be had, when a worker is late and at every vector level.
#include "output/row_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "bmp/buf_file.h"
#include "driver/files.h"
#include "output/row_loop.h"
#include "output/strip_diffusion.h"
#include "program/image_settings.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Three glows, a dithered green and a rotation, on a picture that ends in a short strip: every
// path of the ring and of the diffusion.
const char* const kScene =
    "BC 10,20,30\n"
    "LC 255,40,40  LP -20,-10  D G2C,30%\n"
    "LC 40,255,40  LP 20,-10   D G2C,30%\n"
    "{ R 30 LC 60,80,255  LP 0,17  D G2C,20% }\n";

class RowRingTest : public RenderTest {
   protected:
    void TearDown() override { gRowRingHooks = RowRingHooks{}; }

    // The picture of \a script at \a width x \a height with \a threads threads at vector level
    // \a level: the file's bytes.
    std::string render(const std::string& script, int width, int height, int threads,
                       VectorLevel level = processorVectorLevel()) {
        freshRender();
        t.settings.width = static_cast<float>(width);
        t.settings.height = static_cast<float>(height);
        t.settings.referenceWidth = static_cast<float>(width);
        compileText(script);
        t.controls.threads = threads;
        t.setVectorLevel(level);
        ConsoleCapture console(t.console);
        OutputFile file;
        file.name = dir_.file("ring.bmp");
        file.stopOnEscape = false;
        t.writer.setTarget(fileTarget(file));
        EXPECT_EQ(generateImage(t.rows, file.name.c_str(), width, height), 0);
        t.writer.close();
        file.abandon();
        return readFileBytes(file.name);
    }

    TempDir dir_;
};

TEST_F(RowRingTest, TheSameBytesAtEveryThreadCountAndVectorLevel) {
    const std::string one = render(kScene, 61, 37, 1);
    ASSERT_EQ(one.size(), 54u + 184u * 37u);
    for (VectorLevel level :
         {VectorLevel::Scalar, VectorLevel::Sse2, VectorLevel::Avx2, VectorLevel::Avx512}) {
        for (int threads : {1, 2, 3, 7, 16}) {
            SCOPED_TRACE(testing::Message()
                         << "level " << static_cast<int>(level) << ", threads " << threads);
            EXPECT_TRUE(render(kScene, 61, 37, threads, level) == one);
        }
    }
}

std::atomic<int> gThreadsAsked{0};

bool refuseAfterOne(int32_t index) {
    gThreadsAsked.fetch_add(1);
    return index < 1;
}

bool refuseEvery(int32_t) {
    gThreadsAsked.fetch_add(1);
    return false;
}

// Where the system gives fewer threads than asked for, or none, the threads it gave and the
// calling thread render the picture.
TEST_F(RowRingTest, FewerThreadsOrNoneWhenTheSystemRefusesThem) {
    const std::string one = render(kScene, 61, 37, 1);
    for (bool (*hook)(int32_t) : {refuseAfterOne, refuseEvery}) {
        gThreadsAsked.store(0);
        gRowRingHooks.allowThread = hook;
        EXPECT_TRUE(render(kScene, 61, 37, 8) == one);
        EXPECT_GE(gThreadsAsked.load(), 1);
    }
}

std::atomic<int> gStalls{0};
std::atomic<int32_t> gStalledWorker{-1};

// The first worker to take a strip sleeps whenever it takes one, long enough for the others and
// the diffusing thread to do the strip's rows.
void stallOneWorker(int32_t index) {
    int32_t none = -1;
    gStalledWorker.compare_exchange_strong(none, index);
    if (gStalledWorker.load() != index) return;
    gStalls.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(RowRingTest, ALateWorkerIsNotWaitedFor) {
    const std::string one = render(kScene, 61, 100, 1);
    for (int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        gStalls.store(0);
        gStalledWorker.store(-1);
        gRowRingHooks.beforeStrip = stallOneWorker;
        EXPECT_TRUE(render(kScene, 61, 100, threads) == one);
        EXPECT_GE(gStalls.load(), 1);
    }
}

// Every third strip's diffusion starts late: the strips below it wait for its carried error in
// the middle of their own, and the row loop for its bytes.
void delayEveryThirdDiffusion(int32_t strip) {
    if (strip % 3 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

// At the scalar level every strip waits for the whole strip above instead.
TEST_F(RowRingTest, ALateDiffusionIsFollowed) {
    const std::string one = render(kScene, 300, 100, 1);
    gRowRingHooks.beforeDiffusion = delayEveryThirdDiffusion;
    for (VectorLevel level : {processorVectorLevel(), VectorLevel::Scalar}) {
        for (int threads : {2, 3, 8}) {
            SCOPED_TRACE(testing::Message()
                         << "level " << static_cast<int>(level) << ", threads " << threads);
            EXPECT_TRUE(render(kScene, 300, 100, threads, level) == one);
        }
    }
}

std::atomic<int> gCancel{0};

void cancelAfterTwoStrips(void*, int rowsDone, int) {
    if (rowsDone == 2 * kStripRows) gCancel.store(1);
}

// A stop while strips wait for a late diffusion ends every thread: the render returns.
TEST_F(RowRingTest, AStopWhileStripsWaitForADiffusion) {
    gRowRingHooks.beforeDiffusion = delayEveryThirdDiffusion;
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        freshRender();
        t.settings.width = 300;
        t.settings.height = 200;
        t.settings.referenceWidth = 300;
        compileText(kScene);
        t.controls.threads = threads;
        gCancel.store(0);
        t.controls.cancel = &gCancel;
        t.controls.onRow = cancelAfterTwoStrips;
        ConsoleCapture console(t.console);
        OutputFile file;
        file.name = dir_.file("stopped.bmp");
        file.stopOnEscape = false;
        t.writer.setTarget(fileTarget(file));
        EXPECT_EQ(generateImage(t.rows, file.name.c_str(), 300, 200), kGenerateStopped);
        t.writer.close();
        file.abandon();
    }
}

}  // namespace
}  // namespace plovane
