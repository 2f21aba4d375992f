// Tests of the operation list: record layout, names, capacities and the fetch into CurrentOp.
#include "program/op_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace plovane {
namespace {

int routineA() { return 0; }
int routineB() { return 1; }

class OpListTest : public testing::Test {
   protected:
    void SetUp() override { resetGlobals(); }
};

TEST_F(OpListTest, NamesAreCopiedUpToEightCharacters) {
    struct Case {
        const char* name;
        int16_t length;
        const char* fetched;
    };
    const Case cases[] = {{"", 0, ""},
                          {"G6C", 3, "G6C"},
                          {"ABCDEFGH", 8, "ABCDEFGH"},    // stored without terminator
                          {"ABCDEFGHIJ", 8, "ABCDEFGH"},  // cut to eight
                          {nullptr, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fetched);
        gOpList.rewind();
        ASSERT_EQ(gOpList.append(routineA, c.name, 0, nullptr), 0);
        EXPECT_EQ(compiledOp(0).nameLength, c.length);
        // Fill the slot with garbage first: the fetch must terminate the name itself.
        for (char& ch : gCurrentOp.name) ch = 'x';
        gOpList.rewindRead();
        ASSERT_EQ(gOpList.fetchNext(), 0);
        EXPECT_EQ(std::string(gCurrentOp.name), c.fetched);
        EXPECT_EQ(gCurrentOp.routine, routineA);
    }
    // A long name after a short one: the earlier record's bytes do not show through.
    gOpList.rewind();
    gOpList.append(routineA, "ABCDEFGH", 0, nullptr);
    gOpList.rewind();
    gOpList.append(routineA, "G6", 0, nullptr);
    gOpList.rewindRead();
    gOpList.fetchNext();
    EXPECT_EQ(std::string(gCurrentOp.name), "G6");
}

TEST_F(OpListTest, FetchCopiesOnlyTheRecordsParameters) {
    const float four[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const float one[1] = {9.0f};
    gOpList.append(routineA, "", 4, four);
    gOpList.append(routineB, "", 0, nullptr);
    gOpList.append(routineA, "", 1, one);
    gOpList.rewindRead();
    ASSERT_EQ(gOpList.fetchNext(), 0);
    EXPECT_THAT(gCurrentOp.params, testing::ElementsAre(1.0f, 2.0f, 3.0f, 4.0f));
    ASSERT_EQ(gOpList.fetchNext(), 0);
    EXPECT_EQ(gCurrentOp.routine, routineB);
    EXPECT_EQ(gCurrentOp.paramCount, 0);
    EXPECT_THAT(gCurrentOp.params, testing::ElementsAre(1.0f, 2.0f, 3.0f, 4.0f));
    ASSERT_EQ(gOpList.fetchNext(), 0);
    EXPECT_EQ(gCurrentOp.paramCount, 1);
    EXPECT_THAT(gCurrentOp.params, testing::ElementsAre(9.0f, 2.0f, 3.0f, 4.0f));
}

TEST_F(OpListTest, CountIsTheNumberOfAppendedRecords) {
    EXPECT_EQ(gOpList.count(), 0);
    for (int i = 0; i < 3; ++i) gOpList.append(routineA, "", 0, nullptr);
    EXPECT_EQ(gOpList.count(), 3);
    gOpList.rewind();
    EXPECT_EQ(gOpList.count(), 0);
}

TEST_F(OpListTest, AppendStopsAt2048AndFetchAt2047) {
    const float value[1] = {0.0f};
    for (int i = 0; i < kOpListCapacity; ++i) {
        ASSERT_EQ(gOpList.append(routineA, "", 1, value), 0) << i;
    }
    const float last[1] = {7.0f};
    EXPECT_EQ(gOpList.append(routineB, "", 1, last), -1);  // the 2049th
    EXPECT_EQ(gOpList.count(), 2048);
    EXPECT_EQ(compiledOp(2047).routine, routineA);

    gOpList.rewindRead();
    for (int i = 0; i < 2047; ++i) ASSERT_EQ(gOpList.fetchNext(), 0) << i;
    gCurrentOp.routine = routineB;
    EXPECT_EQ(gOpList.fetchNext(), -1);       // the 2048th, although it was appended
    EXPECT_EQ(gCurrentOp.routine, routineB);  // left unchanged
    EXPECT_EQ(gOpList.fetchNext(), -1);
}

TEST_F(OpListTest, RewindOverwritesFromTheStartAndKeepsTheRest) {
    const float a[1] = {1.0f};
    const float b[1] = {2.0f};
    for (int i = 0; i < 3; ++i) gOpList.append(routineA, "OLD", 1, a);
    gOpList.rewind();
    gOpList.append(routineB, "NEW", 1, b);
    gOpList.append(nullptr, "", 0, nullptr);
    EXPECT_EQ(gOpList.count(), 2);
    EXPECT_EQ(compiledOp(0).routine, routineB);
    EXPECT_EQ(compiledOp(0).params[0], 2.0f);
    EXPECT_EQ(compiledOp(1).routine, nullptr);
    EXPECT_EQ(compiledOp(2).routine, routineA);  // beyond the terminator, never run
    EXPECT_EQ(std::string(compiledOp(2).name, 3), "OLD");

    // A run of the list stops at the terminator.
    gOpList.rewindRead();
    int runs = 0;
    while (gOpList.fetchNext() == 0 && gCurrentOp.routine != nullptr) ++runs;
    EXPECT_EQ(runs, 1);
}

TEST_F(OpListTest, RewindAlsoRestartsReading) {
    gOpList.append(routineA, "", 0, nullptr);
    gOpList.append(routineB, "", 0, nullptr);
    gOpList.rewindRead();
    gOpList.fetchNext();
    gOpList.fetchNext();
    gOpList.rewind();
    ASSERT_EQ(gOpList.fetchNext(), 0);
    EXPECT_EQ(gCurrentOp.routine, routineA);
}

}  // namespace
}  // namespace plovane
