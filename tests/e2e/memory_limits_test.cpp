// Memory under limits: the real binary under an address-space limit renders what one thread can,
// at every thread count and with the same bytes, and the widest picture renders within the width's
// budget.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "output/output_stage.h"
#include "support/test_support.h"

namespace plovane {
namespace {

// Runs the binary on \a script in \a dir with \a threads threads and an address space of \a
// megabytes: the exit code.
int runLimited(const TempDir& dir, const std::string& script, int threads, long megabytes) {
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        const rlimit limit{static_cast<rlim_t>(megabytes) << 20, static_cast<rlim_t>(megabytes)
                                                                     << 20};
        setrlimit(RLIMIT_AS, &limit);
        const std::string count = std::to_string(threads);
        setenv("PLOVANE_THREADS", count.c_str(), 1);
        execl(PLOVANE_BINARY, PLOVANE_BINARY, script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class MemoryLimits : public testing::Test {
   protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
    }
    TempDir dir_;
};

// 100,000 columns take 29 MB a strip: under 200 MB the ring holds fewer strips and starts fewer
// threads than asked for, and every count gives the picture of one thread.
TEST_F(MemoryLimits, EveryThreadCountRendersUnderALimit) {
    dir_.write("broad.txt", "S 100000,50\nLC 255,40,40  LP -80,-40  D G2C,10%\n");
    ASSERT_EQ(runLimited(dir_, "broad.txt", 1, 200), 0);
    const std::string one = readFileBytes(dir_.file("broad.bmp"));
    ASSERT_EQ(one.size(), 54u + 300000u * 50u);
    for (int threads : {4, 15, 64}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(runLimited(dir_, "broad.txt", threads, 200), 0);
        EXPECT_TRUE(readFileBytes(dir_.file("broad.bmp")) == one);
    }
}

// The widest picture renders one row at a time within the 1 GiB budget (and a little for the
// program itself), also when many threads are asked for.
TEST_F(MemoryLimits, TheWidestPictureRendersWithinTheBudget) {
    dir_.write("widest.txt", "S " + std::to_string(kWidestPicture) + ",1\n");
    EXPECT_EQ(runLimited(dir_, "widest.txt", 16, 1100), 0);
    const uint64_t rowBytes = (3 * static_cast<uint64_t>(kWidestPicture) + 3) / 4 * 4;
    EXPECT_EQ(std::filesystem::file_size(dir_.file("widest.bmp")), 54 + rowBytes);
}

}  // namespace
}  // namespace plovane
