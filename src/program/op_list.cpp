// Operation list: storage, append and rewind.
#include "program/op_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/console.h"
#include "base/terminate.h"

namespace plovane {

int OpList::reserveStorage() {
    // Storage already held is kept with its records untouched, so a repeated call neither leaks
    // nor clears.
    if (records_ != nullptr) return 0;
    records_ = static_cast<OpRecord*>(std::calloc(kOpListCapacity, sizeof(OpRecord)));
    return records_ == nullptr ? -1 : 0;
}

void OpList::releaseStorage() {
    std::free(records_);
    // The null lets a second release do nothing and a later reserveStorage obtain a new block.
    records_ = nullptr;
}

int reserveOpListMemory(Console& console, OpList& list) {
    if (list.reserveStorage() != 0) {
        consolePrintf(console, "\nMemory getting failed.\n");
        noteRunError(console, 0, "Memory getting failed.");
        terminateProgram(console, 1);
    }
    return 0;
}

void OpList::rewind() { cursor_ = 0; }

void OpList::clearRecords() {
    // The null routine this leaves in record 0 is what ends a run at once.
    if (records_ != nullptr) std::fill_n(records_, kOpListCapacity, OpRecord{});
    rewind();
}

int OpList::append(OpFn routine, const char* name, int16_t paramCount, const float* params) {
    if (cursor_ >= kOpListCapacity) return -1;
    OpRecord& record = records_[cursor_];
    record.routine = routine;
    record.paramCount = paramCount;
    int16_t length = 0;
    // A null name gives length 0, and a name beyond 8 characters is cut; "G6C" gives length 3 and
    // five zero bytes after it.
    while (length < kOpNameLength && name != nullptr && name[length] != '\0') {
        record.name[length] = name[length];
        ++length;
    }
    record.nameLength = length;
    for (int i = length; i < kOpNameLength; ++i) record.name[i] = '\0';
    // paramCount must not exceed 4; entries beyond it keep the record's earlier values.
    for (int i = 0; i < paramCount; ++i) record.params[i] = params[i];
    ++cursor_;
    return 0;
}

int OpList::appendDistribution(OpFn routine, const char* name, int16_t paramCount,
                               const float* params, const DistForm& dist) {
    if (append(routine, name, paramCount, params) != 0) return -1;
    // append has already moved the cursor on, so the new record lies one before it.
    records_[cursor_ - 1].dist = dist;
    return 0;
}

}  // namespace plovane
