// Byte files of a render: the input read from memory, the output handed to the render's target.
#include "bmp/buf_file.h"

#include "base/console.h"

namespace plovane {

void BufReader::open(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = data != nullptr ? size : 0;
    position_ = 0;
    open_ = true;
}

int BufWriter::open(const char* name) {
    open_ = false;
    failed_ = false;
    stopRequested_ = false;
    count_ = 0;
    held_ = 0;
    const int made = target_.open != nullptr ? target_.open(target_.user) : 0;
    if (made == kOutputRefused) return kOutputRefused;
    if (made != 0 || target_.write == nullptr) {
        if (console_ != nullptr) {
            consolePrintf(*console_, "Cannot open WR file : %s\n", name);
            noteRunError(*console_, 0, "Cannot open WR file");
        }
        return -1;
    }
    open_ = true;
    return 0;
}

int BufWriter::hand(const uint8_t* bytes, size_t size) {
    const int answer = target_.write(target_.user, bytes, size);
    if (answer == kStopWriting) {
        stopRequested_ = true;
    } else if (answer != 0) {
        failWrite();
        return -1;
    }
    return 0;
}

int BufWriter::writeByte(int value) {
    if (!open_) return -1;
    if (held_ == sizeof(heldBytes_) && flush() != 0) return -1;
    heldBytes_[held_++] = static_cast<uint8_t>(value & 0xFF);
    ++count_;
    return 0;
}

int BufWriter::flush() {
    if (!open_) return -1;
    if (held_ == 0) return 0;
    const uint32_t size = held_;
    held_ = 0;
    return hand(heldBytes_, size);
}

int BufWriter::writeBytes(const uint8_t* bytes, size_t size) {
    if (flush() != 0) return -1;
    count_ += static_cast<uint32_t>(size);
    return hand(bytes, size);
}

void BufWriter::close() {
    if (!open_) return;
    // The last bytes reach the file only here: a failure now loses bytes as surely as a failed
    // write during the rows, and is reported the same way.
    if (flush() != 0) return;
    if (target_.write(target_.user, nullptr, 0) == -1) {
        failWrite();
        return;
    }
    open_ = false;
}

void BufWriter::failWrite() {
    if (console_ != nullptr) {
        consolePrintf(*console_, "File writing error.(or Disk full)\n");
        noteRunError(*console_, 0, "File writing error.(or Disk full)");
    }
    failed_ = true;
    open_ = false;
}

}  // namespace plovane
