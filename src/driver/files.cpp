// The program's files: whole reads, and the output file with its lock and its checks.
#include "driver/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "base/console.h"
#include "base/platform.h"
#include "codec/jpeg_writer.h"
#include "codec/picture.h"
#include "codec/png_codec.h"
#include "codec/webp_codec.h"

namespace plovane {

namespace {

// Reads up to \a size bytes into \a bytes: fewer only at the end of the file or on an error.
size_t readInto(int descriptor, unsigned char* bytes, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t count = ::read(descriptor, bytes + got, size - got);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        got += static_cast<size_t>(count);
    }
    return got;
}

constexpr size_t kWriteBuffer = 4096;  // one system write per 4096 bytes of the picture

// The temporary file of the output being made, for the handlers of the signals that end the
// program (Ctrl-C during a PNG's write, a full file-size limit): they remove it before the signal
// takes its course. The name is written only while no file is recorded, and the handler reads it
// only while one is.
constinit char gTemporaryPath[4096] = {};
constinit std::atomic<bool> gTemporaryRecorded{false};

void recordTemporary(const std::string& name) {
    if (name.size() >= sizeof gTemporaryPath) return;
    std::memcpy(gTemporaryPath, name.c_str(), name.size() + 1);
    gTemporaryRecorded.store(true);
}

// umask has no read-only form, so the mask is set to 0 and put back at once to learn its value.
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Compares device and inode rather than names, so a hard link, a symbolic link or another spelling
// of the path still matches. A null pointer or a file that was not read matches nothing.
bool sameFile(const struct stat& file, const ReadFile* other) {
    return other != nullptr && other->read && file.st_dev == other->device &&
           file.st_ino == other->inode;
}

// The refusal of an output that is the script or the input picture, which its format names.
void sayOverwrite(Console& console, bool overScript, const ReadFile* input,
                  const std::string& name) {
    if (overScript) {
        consolePrintf(console, "\nOutput file would overwrite the script : %s\n", name.c_str());
        return;
    }
    const PictureFormat format = input != nullptr
                                     ? pictureFormatOf({input->bytes.data(), input->bytes.size()})
                                     : PictureFormat::kOther;
    const char* word = format == PictureFormat::kPng    ? "PNG"
                       : format == PictureFormat::kJpeg ? "JPEG"
                                                        : "BMP";
    consolePrintf(console, "\nOutput file would overwrite the input %s : %s\n", word, name.c_str());
}

}  // namespace

// Memory of this size or more is mapped on its own, in whole huge pages.
constexpr size_t kHugePage = size_t{2} << 20;

size_t hugePagesFor(size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

void* allocateFileBytes(size_t size) {
    if (size < kHugePage) {
        void* bytes = std::malloc(size > 0 ? size : 1);
        if (bytes == nullptr) throw std::bad_alloc();
        return bytes;
    }
    // A mapping one huge page longer, cut down to whole huge pages on a huge page's boundary.
    const size_t length = hugePagesFor(size);
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapped, aligned - start);
    if (start + kHugePage > aligned) {
        munmap(reinterpret_cast<void*>(aligned + length), start + kHugePage - aligned);
    }
    void* bytes = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(bytes, length, MADV_HUGEPAGE);  // a hint: without huge pages, ordinary ones
#endif
    return bytes;
}

void freeFileBytes(void* bytes, size_t size) {
    if (size < kHugePage) {
        std::free(bytes);
        return;
    }
    munmap(bytes, hugePagesFor(size));
}

void removeTemporaryOnSignal() {
    if (gTemporaryRecorded.load()) unlink(gTemporaryPath);
}

ReadFile readWholeFile(const std::string& name, uint64_t mostBytes) {
    ReadFile file;
    std::FILE* stream = openRegularFileForReading(name.c_str());
    if (stream == nullptr) return file;
    struct stat status;
    if (fstat(fileno(stream), &status) == 0) {
        file.device = status.st_dev;
        file.inode = status.st_ino;
        if (status.st_size > 0 && uint64_t(status.st_size) > mostBytes) {
            std::fclose(stream);
            file.tooLarge = true;
            return file;
        }
    }
    try {
        // The size the file has, straight into its memory; then whatever it grew by meanwhile.
        const int descriptor = fileno(stream);
        if (status.st_size > 0) {
            file.bytes.resize(static_cast<size_t>(status.st_size));
            file.bytes.resize(readInto(descriptor, file.bytes.data(), file.bytes.size()));
        }
        unsigned char buffer[65536];
        for (bool more = file.bytes.size() == static_cast<size_t>(status.st_size); more;) {
            const size_t got = readInto(descriptor, buffer, sizeof(buffer));
            if (file.bytes.size() + got > mostBytes) {
                file.tooLarge = true;
                break;
            }
            file.bytes.insert(file.bytes.end(), buffer, buffer + got);
            more = got == sizeof(buffer);
        }
    } catch (const std::bad_alloc&) {
        file.noMemory = true;
    }
    std::fclose(stream);
    if (file.tooLarge || file.noMemory) {
        FileBytes().swap(file.bytes);
        return file;
    }
    file.read = true;
    return file;
}

namespace {

// The pages the rows are copied into while the render runs are faulted in on the thread that
// writes the file, the one the render waits for: in pages of 2 MiB where the system gives them on
// request, 6 faults in place of 3000 for three glows at 2560 x 1600 (1.2 ms of a 46 ms run on
// eight threads). The rows' bytes are the same either way.
void askForLargePages(void* start, size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr size_t kLargePage = size_t{1} << 21;
    if (size < kLargePage) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const uintptr_t mask = static_cast<uintptr_t>(page) - 1;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + mask) & ~mask;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) & ~mask;
    // Only a hint: a system without them keeps its small pages.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}

}  // namespace

int PngCollector::feed(const unsigned char* bytes, size_t size) {
    const int taken = takeHeader(bytes, size);
    if (taken < 0) return -1;
    if (taken > 0) {
        // Zeroed pages from the system: black rows that cost nothing until they arrive.
        const size_t held = 3 * size_t(width) * size_t(height);
        rows.reset(static_cast<unsigned char*>(std::calloc(held, 1)));
        if (!rows) return -1;
        askForLargePages(rows.get(), held);
        const ptrdiff_t stride = static_cast<ptrdiff_t>(3 * width);
        try {
            deflater = std::make_unique<PngRowDeflater>(
                topDown ? rows.get() : rows.get() + (height - 1) * stride,
                topDown ? stride : -stride, width, height, PixelOrder::kBgr, threads, threads / 2);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    if (size == 0 || !rows) return 0;
    // The rows are held without the fill that takes a stored row to a multiple of four bytes.
    const uint64_t pixelBytes = 3 * uint64_t(width);
    while (size > 0) {
        const uint64_t row = pixelBytesSeen / rowBytes;
        const uint64_t column = pixelBytesSeen % rowBytes;
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(size, rowBytes - column));
        if (row < uint64_t(height) && column < pixelBytes) {
            std::memcpy(rows.get() + row * pixelBytes + column, bytes,
                        static_cast<size_t>(std::min<uint64_t>(piece, pixelBytes - column)));
        }
        bytes += piece;
        size -= piece;
        pixelBytesSeen += piece;
    }
    deflater->rowsArrived(
        static_cast<int32_t>(std::min<uint64_t>(pixelBytesSeen / rowBytes, uint64_t(height))));
    return 0;
}

int OutputFile::open() {
    if (toStandardOutput) {
        // The /dev/null that stands in for a closed standard output would swallow the picture.
        if (standardOutputClosed) return -1;
        stream = stdout;
        return 0;
    }
    if (png || replaceWhole) return openTemporary();
    // Opened without emptying it and without blocking (a FIFO without a reader is refused): the
    // file is checked and locked for this run before a byte of it changes.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat file;
    if (fstat(fd, &file) != 0) {
        ::close(fd);
        return -1;
    }
    // The names were compared before the compile; a link made since then is caught here.
    if (sameFile(file, script) || sameFile(file, input)) {
        ::close(fd);
        sayOverwrite(console, sameFile(file, script), input, name);
        return -2;
    }
    if (S_ISREG(file.st_mode)) {
        // Another run holds the file: refused. A file system that cannot lock is written without.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return -1;
        }
        if (ftruncate(fd, 0) != 0) {
            ::close(fd);
            return -1;
        }
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        ::close(fd);
        return -1;
    }
    if (std::setvbuf(stream, nullptr, _IOFBF, kWriteBuffer) != 0) {
        abandon();
        return -1;
    }
    return 0;
}

// The file that writing \a name replaces: \a name itself, or for a symbolic link the file it leads
// to (which need not exist yet), as a BMP written through the link would reach it.
std::string fileBehind(const std::string& name) {
    std::string target = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link;
        if (lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return target;
        std::string next(static_cast<size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(target.c_str(), next.data(), next.size());
        if (length <= 0 || static_cast<size_t>(length) >= next.size()) return target;
        next.resize(static_cast<size_t>(length));
        // A relative target is relative to the link's folder.
        const size_t slash = target.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = target.substr(0, slash + 1) + next;
        target = next;
    }
    return target;
}

// A PNG's file: created beside the target (the file behind a link), under a name of its own,
// after the target has passed the checks of open(), with the target's permissions when it exists.
int OutputFile::openTemporary() {
    struct stat file;
    if (stat(name.c_str(), &file) == 0 && (sameFile(file, script) || sameFile(file, input))) {
        sayOverwrite(console, sameFile(file, script), input, name);
        return -2;
    }
    const bool exists = stat(name.c_str(), &file) == 0;
    if (exists && !S_ISREG(file.st_mode)) return -1;
    targetName = fileBehind(name);
    std::string pattern = targetName + ".XXXXXX";
    int fd = -1;
    {
        // A signal that ends the program while the file is made waits until its name is recorded,
        // so that the handler finds the file to remove.
        const EndingSignalsHeld held;
        fd = mkstemp(pattern.data());
        if (fd >= 0) {
            temporaryName = pattern;
            recordTemporary(temporaryName);
        }
    }
    if (fd < 0) return -1;
    fchmod(fd, exists ? (file.st_mode & 07777) : (0666 & ~currentUmask()));
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        ::close(fd);
        removeTemporary();
        return -1;
    }
    return 0;
}

// The held picture as a PNG into the stream, then the stream closed and renamed over the target.
int OutputFile::completePng() {
    std::vector<unsigned char> encoded;
    const std::string_view text =
        script != nullptr && script->read
            ? std::string_view(reinterpret_cast<const char*>(script->bytes.data()),
                               script->bytes.size())
            : std::string_view();
    std::vector<unsigned char> imageData;
    int result = 0;
    if (format == OutputFormat::kPng) {
        result = pngPicture.deflater && pngPicture.deflater->finish(imageData) == 0 ? 0 : -1;
        std::string reason;
        if (result == 0 && assemblePng(pngPicture.width, pngPicture.height, text, imageData,
                                       encoded, &reason, &carried) != 0) {
            consolePrintf(console, "\nCannot encode the picture : %s\n", reason.c_str());
            result = -1;
        }
    } else {
        result = picture.rgb.empty() ? -1 : encodeHeld(text, encoded);
    }
    if (result == 0 && std::fwrite(encoded.data(), 1, encoded.size(), stream) != encoded.size()) {
        result = -1;
    }
    if (toStandardOutput) return std::fflush(stream) == 0 ? result : -1;
    if (std::fclose(stream) != 0) result = -1;
    stream = nullptr;
    if (result != 0) removeTemporary();
    return result;
}

// The held picture in its format, with the script and what the copy carries: 0 or -1.
int OutputFile::encodeHeld(std::string_view text, std::vector<unsigned char>& encoded) {
    const uint8_t* rgb = picture.rgb.data();
    const size_t stride = 3 * size_t(picture.width);
    std::string reason;
    int code = 0;
    switch (format) {
        case OutputFormat::kJpeg:
            code = encodeJpeg(rgb, picture.width, picture.height, stride, quality, text, &carried,
                              encoded, &reason);
            break;
        case OutputFormat::kWebp:
            code = encodeWebp(rgb, picture.width, picture.height, stride, quality, lossless, text,
                              &carried, encoded, &reason);
            break;
        default:
            code = encodePng(rgb, picture.width, picture.height, stride, text, encoded, &reason,
                             &carried, pngPicture.threads);
            break;
    }
    if (code != 0) consolePrintf(console, "\nCannot encode the picture : %s\n", reason.c_str());
    return code == 0 ? 0 : -1;
}

int OutputFile::commit() {
    if (temporaryName.empty() || stream != nullptr) return 0;
    const int renamed = std::rename(temporaryName.c_str(), targetName.c_str());
    if (renamed != 0) unlink(temporaryName.c_str());
    forgetTemporary();
    return renamed == 0 ? 0 : -1;
}

int OutputFile::write(const unsigned char* bytes, size_t size) {
    if (stream == nullptr) return -1;
    if (size == 0 && png) return completePng();
    if (size == 0 && toStandardOutput) return std::fflush(stream) == 0 ? 0 : -1;
    if (size == 0) {
        const bool flushed = std::fclose(stream) == 0;
        stream = nullptr;
        if (!flushed) removeTemporary();
        return flushed ? 0 : -1;
    }
    if (png) {
        const bool held = format == OutputFormat::kPng ? pngPicture.feed(bytes, size) == 0
                                                       : picture.feed(bytes, size) == 0;
        if (!held) return -1;
        // Refused as soon as its size is known, not after the whole render.
        const int32_t largest = format == OutputFormat::kWebp   ? kWebpLargestSide
                                : format == OutputFormat::kJpeg ? kJpegLargestSide
                                                                : INT32_MAX;
        if (picture.width > largest || picture.height > largest) {
            consolePrintf(console,
                          "\nA %s picture is at most %d pixels wide and high: write this one as "
                          "PNG or BMP.\n",
                          format == OutputFormat::kWebp ? "WebP" : "JPEG",
                          static_cast<int>(largest));
            return -1;
        }
    } else if (std::fwrite(bytes, 1, size, stream) != size) {
        return -1;
    }
    if (stopOnEscape && pollKey() == kKeyEscape) return kKeyEscape;
    return 0;
}

void OutputFile::abandon() {
    if (toStandardOutput) {
        if (stream != nullptr) std::fflush(stream);
        stream = nullptr;
        return;
    }
    if (stream != nullptr) std::fclose(stream);
    stream = nullptr;
    removeTemporary();
}

void OutputFile::removeTemporary() {
    if (temporaryName.empty()) return;
    unlink(temporaryName.c_str());
    forgetTemporary();
}

// After the rename or the removal: the name is no longer the program's to remove.
void OutputFile::forgetTemporary() {
    temporaryName.clear();
    gTemporaryRecorded.store(false);
}

}  // namespace plovane
