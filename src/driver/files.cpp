// The program's files: whole reads, and the output file with its lock and its checks.
#include "driver/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>

#include "base/console.h"
#include "base/platform.h"
#include "codec/picture.h"
#include "codec/png_codec.h"

namespace plovane {

namespace {

constexpr size_t kWriteBuffer = 4096;  // one system write per 4096 bytes of the picture

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool sameFile(const struct stat& file, const ReadFile* other) {
    return other != nullptr && other->read && file.st_dev == other->device &&
           file.st_ino == other->inode;
}

}  // namespace

ReadFile readWholeFile(const std::string& name) {
    ReadFile file;
    std::FILE* stream = openRegularFileForReading(name.c_str());
    if (stream == nullptr) return file;
    struct stat status;
    if (fstat(fileno(stream), &status) == 0) {
        file.device = status.st_dev;
        file.inode = status.st_ino;
        if (status.st_size > 0) file.bytes.reserve(static_cast<size_t>(status.st_size));
    }
    unsigned char buffer[65536];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof(buffer), stream);
        file.bytes.insert(file.bytes.end(), buffer, buffer + got);
        if (got < sizeof(buffer)) break;
    }
    std::fclose(stream);
    file.read = true;
    return file;
}

int PictureCollector::feed(const unsigned char* bytes, size_t size) {
    while (size > 0 && (dataOffset == 0 || header.size() < dataOffset)) {
        header.push_back(*bytes++);
        --size;
        if (header.size() == 14) {
            dataOffset = uint32_t(header[10]) | uint32_t(header[11]) << 8 |
                         uint32_t(header[12]) << 16 | uint32_t(header[13]) << 24;
            // The writer's headers are 12 or 40 bytes after the file header.
            if (dataOffset < 26 || dataOffset > 54) return -1;
        }
        if (dataOffset != 0 && header.size() == dataOffset) {
            const bool os2 = dataOffset == 26;
            auto field = [this](size_t at, int bytesWide) {
                uint32_t value = 0;
                for (int i = bytesWide - 1; i >= 0; --i)
                    value = value << 8 | header[at + size_t(i)];
                return value;
            };
            width = static_cast<int32_t>(os2 ? field(18, 2) : field(18, 4));
            const int32_t storedHeight =
                os2 ? static_cast<int32_t>(field(20, 2)) : static_cast<int32_t>(field(22, 4));
            topDown = storedHeight < 0;
            height = topDown ? -storedHeight : storedHeight;
            rowBytes = (3 * uint64_t(width > 0 ? width : 0) + 3) / 4 * 4;
            const uint64_t total = 3 * uint64_t(width) * uint64_t(height);
            if (width <= 0 || height <= 0 || total > kPictureBudget) return -1;
            try {
                rgb.assign(total, 0);
            } catch (const std::bad_alloc&) {
                return -1;
            }
        }
    }
    const uint64_t pixelBytes = 3 * uint64_t(width);
    for (; size > 0; --size, ++bytes, ++pixelBytesSeen) {
        const uint64_t row = pixelBytesSeen / rowBytes;
        const uint64_t column = pixelBytesSeen % rowBytes;
        if (row >= uint64_t(height) || column >= pixelBytes) continue;
        const uint64_t y = topDown ? row : uint64_t(height) - 1 - row;
        // Stored blue, green, red; held red, green, blue.
        const uint64_t channel = 2 - column % 3;
        rgb[(y * uint64_t(width) + column / 3) * 3 + channel] = *bytes;
    }
    return 0;
}

int OutputFile::open() {
    if (toStandardOutput) {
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
        consolePrintf(console,
                      sameFile(file, script) ? "\nOutput file would overwrite the script : %s\n"
                                             : "\nOutput file would overwrite the input BMP : %s\n",
                      name.c_str());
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

// A PNG's file: created beside the target, under a name of its own, after the target has passed
// the checks of open().
int OutputFile::openTemporary() {
    struct stat file;
    if (stat(name.c_str(), &file) == 0 && (sameFile(file, script) || sameFile(file, input))) {
        consolePrintf(console,
                      sameFile(file, script) ? "\nOutput file would overwrite the script : %s\n"
                                             : "\nOutput file would overwrite the input BMP : %s\n",
                      name.c_str());
        return -2;
    }
    if (stat(name.c_str(), &file) == 0 && !S_ISREG(file.st_mode)) return -1;
    std::string pattern = name + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return -1;
    fchmod(fd, 0666 & ~currentUmask());
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        ::close(fd);
        unlink(pattern.c_str());
        return -1;
    }
    temporaryName = pattern;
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
    const int32_t width = picture.width;
    int result = picture.rgb.empty() ? -1 : 0;
    if (result == 0) {
        result = encodePng(picture.rgb.data(), width, picture.height, 3 * size_t(width), text,
                           encoded) == 0
                     ? 0
                     : -1;
    }
    if (result == 0 && std::fwrite(encoded.data(), 1, encoded.size(), stream) != encoded.size()) {
        result = -1;
    }
    if (toStandardOutput) return std::fflush(stream) == 0 ? result : -1;
    if (std::fclose(stream) != 0) result = -1;
    stream = nullptr;
    if (result != 0) {
        unlink(temporaryName.c_str());
        temporaryName.clear();
    }
    return result;
}

int OutputFile::commit() {
    if (temporaryName.empty() || stream != nullptr) return 0;
    const int renamed = std::rename(temporaryName.c_str(), name.c_str());
    if (renamed != 0) unlink(temporaryName.c_str());
    temporaryName.clear();
    return renamed == 0 ? 0 : -1;
}

int OutputFile::write(const unsigned char* bytes, size_t size) {
    if (stream == nullptr) return -1;
    if (size == 0 && png) return completePng();
    if (size == 0 && toStandardOutput) return std::fflush(stream) == 0 ? 0 : -1;
    if (size == 0) {
        const bool flushed = std::fclose(stream) == 0;
        stream = nullptr;
        if (!flushed && !temporaryName.empty()) {
            unlink(temporaryName.c_str());
            temporaryName.clear();
        }
        return flushed ? 0 : -1;
    }
    if (png) {
        if (picture.feed(bytes, size) != 0) return -1;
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
    if (!temporaryName.empty()) unlink(temporaryName.c_str());
    temporaryName.clear();
}

}  // namespace plovane
