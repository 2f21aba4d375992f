// Operation list: storage, append and rewind.
#include "program/op_list.h"

#include <cstdlib>
#include <cstring>

#include "base/console.h"
#include "base/terminate.h"

namespace plovane {

thread_local constinit OpList gOpList{};
thread_local constinit CurrentOp gCurrentOp{};
thread_local constinit int16_t gOpReadCursor = 0;
thread_local constinit const OpRecord* gCurrentRecord = nullptr;

void releaseOpListMemory() {
    std::free(gOpList.records_);
    gOpList.records_ = nullptr;
    gOpList.cursor_ = 0;
}

int reserveOpListMemory() {
    if (gOpList.records_ != nullptr) return 0;
    void* block = std::calloc(kOpListCapacity, sizeof(OpRecord));
    if (block == nullptr) {
        consolePrintf("\nMemory getting failed.\n");
        noteRunError(0, "Memory getting failed.");
        terminateProgram(1);
    }
    gOpList.records_ = static_cast<OpRecord*>(block);
    return 0;
}

void OpList::rewind() {
    cursor_ = 0;
    gOpReadCursor = 0;
}

int OpList::append(OpFn routine, const char* name, int16_t paramCount, const float* params) {
    if (cursor_ >= kOpListCapacity) return -1;
    OpRecord& record = records_[cursor_];
    record.routine = routine;
    record.paramCount = paramCount;
    int16_t length = 0;
    while (length < kOpNameLength && name != nullptr && name[length] != '\0') {
        record.name[length] = name[length];
        ++length;
    }
    record.nameLength = length;
    for (int i = length; i < kOpNameLength; ++i) record.name[i] = '\0';
    for (int i = 0; i < paramCount; ++i) record.params[i] = params[i];
    ++cursor_;
    return 0;
}

}  // namespace plovane

namespace plovane {

int OpList::appendDistribution(OpFn routine, const char* name, int16_t paramCount,
                               const float* params, const DistForm& dist) {
    if (append(routine, name, paramCount, params) != 0) return -1;
    records_[cursor_ - 1].dist = dist;
    return 0;
}

}  // namespace plovane
