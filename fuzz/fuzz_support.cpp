// Fuzz harness support: see fuzz_support.h.
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace plovane::fuzz {

namespace {

std::string gConsole;

std::string makeScratchDirectory() {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/plovane-fuzz-XXXXXX";
    // mkdtemp fills in the X's in place, so the string then holds the real directory name.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

extern "C" void removeScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory(), ignored);
}

}  // namespace

void initialise() {
    if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    // Must come before atexit: exit work runs in reverse order, so the directory's name still
    // exists when the removal handler reads it.
    scratchDirectory();
    std::atexit(removeScratchDirectory);
}

std::string& console() { return gConsole; }

const std::string& scratchDirectory() {
    static const std::string directory = makeScratchDirectory();
    return directory;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    // Truncation keeps the tail of a longer earlier input out of a shorter one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < size) {
        // One call may take only part of the data, so the loop continues from what was written.
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0) std::abort();
        done += static_cast<size_t>(wrote);
    }
    ::close(fd);
}

int openFailingOutput(void* output) {
    const auto* out = static_cast<const FailingOutput*>(output);
    return out->mode == 1 && out->failAfter == 0 ? -1 : 0;
}

int writeFailingOutput(void* output, const uint8_t* bytes, size_t size) {
    (void)bytes;
    auto* out = static_cast<FailingOutput*>(output);
    if (size == 0) return out->mode == 2 ? -1 : 0;
    // A refused write leaves the count as it was: with failAfter 29 and 20 written, 10 more bytes
    // fail but 9 still pass.
    if (out->mode == 1 && out->written + size > out->failAfter) return -1;
    out->written += size;
    // Checked after counting, so failAfter 0 stops at the first non-empty write.
    if (out->mode == 3 && out->written >= out->failAfter) return 27;
    return 0;
}

}  // namespace plovane::fuzz
