// Byte files of a render: the input picture's bytes ("RD") read from memory, and the output
// file ("WR") handed to the render's byte sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/console.h"

namespace plovane {

/// The input picture file, held in memory by the caller. Byte, word and dword reads in
/// little-endian order, and one big-endian dword read for packed palette rows. At the end of the
/// bytes the reader closes itself, and every later read returns -1 (bytes) or 0xFF bytes (words,
/// dwords) without reading, so a caller can test isClosed() once after a group of reads.
struct BufReader {
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;  // the next byte
    bool open_ = false;

    /// Starts reading the \a size bytes at \a data from the first one.
    void open(const uint8_t* data, size_t size);
    void close() { open_ = false; }
    int isClosed() const { return open_ ? 0 : -1; }
    /// Bytes delivered since the open, or the offset of the last seek: a file offset, 32 bits.
    uint32_t bytesRead() const { return static_cast<uint32_t>(position_); }

    /// The next byte 0..255, or -1 (closed, or the end of the file).
    int readByte() {
        if (!open_) return -1;
        if (position_ >= size_) {
            close();
            return -1;
        }
        return data_[position_++];
    }

    /// A failed byte read enters these values as 0xFF.
    uint16_t readWord() {
        const uint32_t low = static_cast<uint8_t>(readByte());
        const uint32_t high = static_cast<uint8_t>(readByte());
        return static_cast<uint16_t>(low | high << 8);
    }
    uint32_t readDword() {
        const uint32_t low = readWord();
        const uint32_t high = readWord();
        return low | high << 16;
    }
    /// The next byte 0..255, or -1 at the end of the file, leaving the reader open: a look ahead
    /// over the pixel data, which seekTo() then takes back.
    int scanByte() {
        if (!open_ || position_ >= size_) return -1;
        return data_[position_++];
    }

    /// Moves past \a count bytes as that many readByte() calls would: when they reach past the
    /// end of the file, the reader stands at the end, closed.
    void skip(uint64_t count) {
        if (!open_ || count == 0) return;
        if (position_ < size_ && count <= size_ - position_) {
            position_ += static_cast<size_t>(count);
            return;
        }
        if (position_ < size_) position_ = size_;
        close();
    }

    /// Moves to byte \a offset of the file: 0, or -1 when the reader is closed.
    int seekTo(uint32_t offset) {
        if (!open_) return -1;
        position_ = offset;
        return 0;
    }

    uint32_t readDwordBigEndian() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(readByte());
        return value;
    }
};
static_assert(std::is_trivially_destructible_v<BufReader>);

/// Where the output file goes: \a open makes it (0, -1 when it cannot be made, -2 when the owner
/// refuses it with a message of its own), \a write takes its bytes (the headers, then each stored
/// row; once with size 0 when the file is complete) and answers 0 to go on, kStopWriting to stop
/// between rows as ESC does, or -1 for a failed write.
struct OutputTarget {
    int (*open)(void* user) = nullptr;
    int (*write)(void* user, const uint8_t* bytes, size_t size) = nullptr;
    void* user = nullptr;
};

constexpr int kStopWriting = 27;
constexpr int kOutputRefused = -2;  // BufWriter::open: the target refused the file

/// The output file. A failed write prints "File writing error.(or Disk full)\n" once and closes
/// the file; every later write does nothing and reports the file closed. Header fields are held
/// until flush() and handed to the target at once.
struct BufWriter {
    OutputTarget target_{};
    bool open_ = false;
    bool failed_ = false;         // a write or the last flush failed since the last open
    bool stopRequested_ = false;  // the target asked to stop between rows
    uint32_t count_ = 0;          // bytes written since the last successful open
    uint32_t held_ = 0;           // header bytes waiting for flush()
    uint8_t heldBytes_[64] = {};
    Console* console_ = nullptr;  // where "Cannot open WR file" and a write error are reported

    /// The target of the files this writer makes from now on.
    void setTarget(const OutputTarget& target) { target_ = target; }
    void setConsole(Console* console) { console_ = console; }
    /// Makes the file \a name through the target: 0; -1 after printing "Cannot open WR file";
    /// kOutputRefused when the target refused it (it printed why).
    int open(const char* name);
    /// Hands what is held to the target, then tells it the file is complete; a failure prints the
    /// writing-error message as a failed write does.
    void close();
    /// True when a write or the last flush failed since the last open: the file lacks bytes.
    bool writeFailed() const { return failed_; }
    bool stopRequested() const { return stopRequested_; }
    int isClosed() const { return open_ ? 0 : -1; }
    uint32_t bytesWritten() const { return count_; }

    /// Holds the low 8 bits of \a value: 0, or -1 (closed, or the write failed).
    int writeByte(int value);
    /// Hands what is held, then \a size bytes, to the target: 0, or -1.
    int writeBytes(const uint8_t* bytes, size_t size);
    /// Hands what is held to the target: 0, or -1.
    int flush();
    /// Low byte first; the result is isClosed().
    int writeWord(uint16_t v) {
        writeByte(v & 0xFF);
        writeByte(v >> 8);
        return isClosed();
    }
    /// Lowest byte first; the result is isClosed().
    int writeDword(uint32_t v) {
        writeWord(static_cast<uint16_t>(v & 0xFFFF));
        writeWord(static_cast<uint16_t>(v >> 16));
        return isClosed();
    }

   private:
    int hand(const uint8_t* bytes, size_t size);
    /// Prints the writing-error message and closes the file.
    [[gnu::cold, gnu::noinline]] void failWrite();
};
static_assert(std::is_trivially_destructible_v<BufWriter>);

}  // namespace plovane
