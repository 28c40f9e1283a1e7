// A start_snapshot gives back what its variables held when it was made: plain
// values, tables marked as starting zeroed, zeroed and non-zero tables, texts, vectors (with their storage
// released) and records holding strings.
#include "core/start_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct labelled {
    int* target;
    std::string text;
};

int plain = 7;
double zeroed_table[4096] = {};
double small_zeroed[4] = {};
int start_table[3] = {1, -2, 3};
char names[2][8] = {"first", ""};
int* pointer = &plain;
std::vector<int> list;
std::string word = "start";
labelled fields[2] = {{&plain, "a"}, {nullptr, ""}};

const start_snapshot starts(plain, zero_start(zeroed_table), small_zeroed, start_table, names, pointer, list, word,
                            fields);

TEST(StartSnapshot, RestoresEveryListedVariable)
{
    plain = 1;
    zeroed_table[4095] = 2.5;
    small_zeroed[3] = 1.5;
    start_table[1] = 9;
    std::strcpy(names[1], "second");
    pointer = nullptr;
    list.assign(1000, 4);
    word = "changed";
    fields[0].text = "changed";
    fields[1].target = &plain;

    starts.restore();

    EXPECT_EQ(plain, 7);
    EXPECT_EQ(zeroed_table[4095], 0.0);
    EXPECT_EQ(small_zeroed[3], 0.0);
    EXPECT_EQ(start_table[0], 1);
    EXPECT_EQ(start_table[1], -2);
    EXPECT_EQ(start_table[2], 3);
    EXPECT_STREQ(names[0], "first");
    EXPECT_STREQ(names[1], "");
    EXPECT_EQ(pointer, &plain);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), 0u);  // the storage is given back, not kept
    EXPECT_EQ(word, "start");
    EXPECT_EQ(fields[0].target, &plain);
    EXPECT_EQ(fields[0].text, "a");
    EXPECT_EQ(fields[1].target, nullptr);
    EXPECT_EQ(fields[1].text, "");
}

TEST(StartSnapshot, RestoresAgainAfterARestore)
{
    for (int round = 0; round < 2; round++) {
        plain = 100 + round;
        start_table[2] = round;
        starts.restore();
        EXPECT_EQ(plain, 7);
        EXPECT_EQ(start_table[2], 3);
    }
}

// A zero_start mark on a table whose start value is not zero would be cleared
// on reset without a word: the marks list says where it stands, and forgets a
// snapshot that is gone.
TEST(StartSnapshot, ZeroStartMarkOnANonZeroTableIsNamed)
{
    static int not_zeroed[8] = {0, 0, 0, 0, 0, 0, 0, 5};
    static char zeroed_text[16] = "";
    const int line = __LINE__ + 2;
    {
        const start_snapshot local(zero_start(not_zeroed), zero_start(zeroed_text));
        const std::string here = std::string(__FILE__) + ":" + std::to_string(line);
        std::vector<std::string> faults = zero_start_faults();
        EXPECT_EQ(std::count(faults.begin(), faults.end(), here), 1) << here;
        not_zeroed[7] = 0;
        faults = zero_start_faults();
        EXPECT_EQ(std::count(faults.begin(), faults.end(), here), 0);
        not_zeroed[7] = 5;
        zeroed_text[0] = 'x';  // a mark's bytes written later count too
        faults = zero_start_faults();
        EXPECT_EQ(std::count(faults.begin(), faults.end(), here), 2);
        zeroed_text[0] = 0;
    }
    for (const std::string& fault : zero_start_faults()) EXPECT_EQ(fault.find(__FILE__), std::string::npos) << fault;
}

}  // namespace
