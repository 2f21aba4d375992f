// The program under job control on a pseudo terminal: started in the background, stopped with
// Ctrl-Z, continued with bg or fg. A small shell in the child does what a shell does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace plovane {
namespace {

// Every wait here ends after this long, so that a job stopped for ever fails the test instead of
// hanging it.
constexpr double kTimeoutSeconds = 60.0;

// The shell's report on its job, read from waitpid: how it ended or stopped.
struct JobStatus {
    bool stopped = false;
    int stopSignal = 0;
    int exitCode = -1;  // 128 + the signal when a signal ended it; -1 while it runs
};

// A job-control shell in miniature: the child of forkpty, a session leader whose controlling
// terminal is the pseudo terminal, starts the program as a job of its own process group, in the
// foreground or the background. On the test's commands it waits for the job to stop or end (and
// then takes the terminal back, as a shell does), continues it in the background (bg) or gives it
// the terminal and continues it (fg).
class JobShell {
   public:
    JobShell(const std::vector<std::string>& args, const std::string& directory, bool foreground) {
        int commands[2];
        int reports[2];
        if (pipe(commands) != 0 || pipe(reports) != 0) return;
        shell_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (shell_ == 0) {
            close(commands[1]);
            close(reports[0]);
            runShell(args, directory, foreground, commands[0], reports[1]);
        }
        close(commands[0]);
        close(reports[1]);
        commands_ = commands[1];
        reports_ = reports[0];
        if (shell_ > 0 && !readAll(&job_, sizeof(job_))) job_ = -1;
    }
    ~JobShell() {
        if (job_ > 0) kill(-job_, SIGKILL);
        if (shell_ > 0) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        for (const int fd : {master_, commands_, reports_}) {
            if (fd >= 0) close(fd);
        }
    }

    bool started() const { return shell_ > 0 && job_ > 0; }

    /// Reads what the program printed until \a text appears or the time is up.
    bool readUntil(const std::string& text) {
        const auto end = deadline();
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            drain(50);
        }
        return true;
    }

    void send(const std::string& keys) {
        if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            ADD_FAILURE() << "write to the terminal failed";
        }
    }

    void signalJob(int signalNumber) { kill(job_, signalNumber); }

    /// Waits until the job stops or ends.
    JobStatus wait() {
        command('w');
        int status = 0;
        JobStatus result;
        if (!readReport(&status)) return result;
        if (WIFSTOPPED(status)) {
            result.stopped = true;
            result.stopSignal = WSTOPSIG(status);
        } else if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.exitCode = 128 + WTERMSIG(status);
        }
        return result;
    }

    void background() { command('b'); }
    void foreground() { command('f'); }

    /// The local modes of the terminal.
    tcflag_t localModes() const {
        termios modes{};
        tcgetattr(master_, &modes);
        return modes.c_lflag;
    }

    /// Waits until the terminal's line modes (ICANON and ECHO) are \a modes.
    bool lineModesBecome(tcflag_t modes) {
        const auto end = deadline();
        while ((localModes() & (ICANON | ECHO)) != modes) {
            if (std::chrono::steady_clock::now() > end) return false;
            drain(20);
        }
        return true;
    }

    const std::string& output() const { return output_; }

   private:
    static std::chrono::steady_clock::time_point deadline() {
        return std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(kTimeoutSeconds));
    }

    [[noreturn]] static void runShell(const std::vector<std::string>& args,
                                      const std::string& directory, bool foreground, int commands,
                                      int reports) {
        // A shell ignores the terminal's stop signals, so that it may give the terminal away and
        // take it back from the background.
        signal(SIGTTOU, SIG_IGN);
        signal(SIGTTIN, SIG_IGN);
        signal(SIGTSTP, SIG_IGN);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            if (foreground) tcsetpgrp(STDIN_FILENO, getpid());
            if (chdir(directory.c_str()) != 0) _exit(126);
            setenv("PLOVANE_THREADS", "1", 1);
            // The job starts with the default actions, as a shell's jobs do (SIGTTOU among
            // them: ignored, it would let a background job change the terminal).
            execPlovaneAsAJob(args);
        }
        setpgid(job, job);
        if (foreground) tcsetpgrp(STDIN_FILENO, job);
        if (write(reports, &job, sizeof(job)) != sizeof(job)) _exit(1);
        char command = 0;
        while (read(commands, &command, 1) == 1) {
            if (command == 'w') {
                int status = 0;
                if (waitpid(job, &status, WUNTRACED) != job) _exit(1);
                if (WIFSTOPPED(status)) tcsetpgrp(STDIN_FILENO, getpgrp());
                if (write(reports, &status, sizeof(status)) != sizeof(status)) _exit(1);
            } else if (command == 'f') {
                tcsetpgrp(STDIN_FILENO, job);
                kill(-job, SIGCONT);
            } else if (command == 'b') {
                kill(-job, SIGCONT);
            }
        }
        _exit(0);
    }

    void command(char c) {
        if (write(commands_, &c, 1) != 1) ADD_FAILURE() << "the shell is gone";
    }

    // Reads what the program printed for at most \a milliseconds.
    void drain(int milliseconds) {
        pollfd request{master_, POLLIN, 0};
        if (poll(&request, 1, milliseconds) <= 0) return;
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof(buffer));
        if (got > 0) output_.append(buffer, static_cast<size_t>(got));
    }

    // A report of the shell, reading the terminal meanwhile so that the program never waits for
    // its output to be taken.
    bool readReport(int* status) {
        const auto end = deadline();
        while (std::chrono::steady_clock::now() < end) {
            pollfd request{reports_, POLLIN, 0};
            if (poll(&request, 1, 0) > 0) return readAll(status, sizeof(*status));
            drain(20);
        }
        ADD_FAILURE() << "the job neither stopped nor ended in time";
        return false;
    }

    bool readAll(void* data, size_t size) {
        return read(reports_, data, size) == static_cast<ssize_t>(size);
    }

    int master_ = -1;
    int commands_ = -1;
    int reports_ = -1;
    pid_t shell_ = -1;
    pid_t job_ = -1;
    std::string output_;
};

constexpr tcflag_t kLineModes = ICANON | ECHO;
// A picture that takes a while at one thread, so that a key or a signal reaches it between rows.
const char kLongScript[] = "S 3000,2000\nLC 255,255,255 D G2C,10%\n";
constexpr size_t kLongPictureSize = 54u + 9000u * 2000u;

class JobControl : public testing::Test {
   protected:
    void SetUp() override { dir_.write("long.txt", kLongScript); }
    std::vector<std::string> args() const { return {"long.txt"}; }
    size_t pictureSize() const { return readFileBytes(dir_.file("long.bmp")).size(); }
    TempDir dir_;
};

// Started in the background, the program leaves the terminal as it is and renders to the end
// without being stopped.
TEST_F(JobControl, InTheBackgroundTheTerminalStaysAsItIsAndTheRunEnds) {
    JobShell shell(args(), dir_.path(), false);
    if (!shell.started()) GTEST_SKIP() << "no pseudo terminal here";
    ASSERT_EQ(shell.localModes() & kLineModes, kLineModes);
    ASSERT_TRUE(shell.readUntil("Left 1998 lines")) << shell.output();
    EXPECT_EQ(shell.localModes() & kLineModes, kLineModes);
    const JobStatus status = shell.wait();
    EXPECT_FALSE(status.stopped) << strsignal(status.stopSignal);
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_EQ(pictureSize(), kLongPictureSize);
    EXPECT_EQ(shell.localModes() & kLineModes, kLineModes);
}

// Ctrl-Z gives the terminal its echo and line editing back before the program stops; after bg it
// renders to the end in the background without being stopped again. A stop that the program
// cannot see (SIGSTOP) leaves its modes, but bg still lets it run to its end.
TEST_F(JobControl, StoppedAndContinuedInTheBackgroundTheRunEnds) {
    for (const bool ctrlZ : {true, false}) {
        SCOPED_TRACE(ctrlZ ? "Ctrl-Z" : "SIGSTOP");
        JobShell shell(args(), dir_.path(), true);
        if (!shell.started()) GTEST_SKIP() << "no pseudo terminal here";
        ASSERT_TRUE(shell.readUntil("Left 1998 lines")) << shell.output();
        ASSERT_TRUE(shell.lineModesBecome(0)) << "the row loop runs in raw mode";
        if (ctrlZ) {
            shell.send("\x1a");
        } else {
            shell.signalJob(SIGSTOP);
        }
        const JobStatus stop = shell.wait();
        ASSERT_TRUE(stop.stopped) << stop.exitCode;
        EXPECT_EQ(stop.stopSignal, ctrlZ ? SIGTSTP : SIGSTOP);
        if (ctrlZ) {
            EXPECT_EQ(shell.localModes() & kLineModes, kLineModes);
        }
        shell.background();
        const JobStatus end = shell.wait();
        EXPECT_FALSE(end.stopped) << strsignal(end.stopSignal);
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(pictureSize(), kLongPictureSize);
        if (ctrlZ) {
            EXPECT_EQ(shell.localModes() & kLineModes, kLineModes);
        }
    }
}

// After Ctrl-Z and fg the program takes the terminal again: ESC stops it between rows.
TEST_F(JobControl, ContinuedInTheForegroundEscapeStopsTheRun) {
    JobShell shell(args(), dir_.path(), true);
    if (!shell.started()) GTEST_SKIP() << "no pseudo terminal here";
    ASSERT_TRUE(shell.readUntil("Left 1998 lines")) << shell.output();
    ASSERT_TRUE(shell.lineModesBecome(0));
    shell.send("\x1a");
    const JobStatus stop = shell.wait();
    ASSERT_TRUE(stop.stopped);
    EXPECT_EQ(shell.localModes() & kLineModes, kLineModes);
    shell.foreground();
    ASSERT_TRUE(shell.lineModesBecome(0)) << "SIGCONT in the foreground sets the raw mode again";
    shell.send("\x1b");
    const JobStatus end = shell.wait();
    EXPECT_FALSE(end.stopped);
    EXPECT_EQ(end.exitCode, 0);
    const size_t size = pictureSize();
    EXPECT_LT(size, kLongPictureSize);
    EXPECT_EQ(size % 9000u, 54u);
    EXPECT_EQ(shell.localModes() & kLineModes, kLineModes);
}

}  // namespace
}  // namespace plovane
