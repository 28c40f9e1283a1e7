#include "ui/support/numeric_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "-1.5e3" typed one character at a time into an empty field goes in.
TEST(NumericInput, ANumberTypedCharacterByCharacterGoesIn)
{
    std::string field;
    for (char c : std::string("-1.5e3")) {
        const char typed[2] = {c, 0};
        EXPECT_TRUE(numeric_insert_accepted(field.c_str(), typed, 1, long(field.size()))) << field << " + " << c;
        field += c;
    }
}

TEST(NumericInput, WhatIsRefusedAndWhatIsNotJudged)
{
    const struct {
        const char* current;
        const char* inserted;
        int length;
        long position;
        bool accepted;
    } cases[] = {
        {"1.5", ".", 1, 3, false},     // a second '.'
        {"1e3", "e", 1, 1, false},     // a second 'e'
        {"12", "+", 1, 1, false},      // a sign after the first position
        {"12", "-", 1, 0, true},       // a sign in front
        {"12", "x", 1, 2, false},      // a letter other than 'e'
        {"12", "E", 1, 2, false},      // only the small 'e'
        {"12", " ", 1, 2, false},
        {"12", "\xe9", 1, 2, false},   // outside ASCII
        {"12", "abc", 3, 2, true},     // pastes are not judged
        {"12", "", 0, 1, true},        // deletions neither
        {"", "7", 1, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numeric_insert_accepted(c.current, c.inserted, c.length, c.position), c.accepted)
            << "\"" << c.current << "\" + \"" << c.inserted << "\" at " << c.position;
}

}  // namespace
