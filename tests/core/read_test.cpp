/*
 * Checks the text in the header buffer: the listing of an old MAR image record and the cut that
 * keeps appended text inside header_text.
 */
#include "core/read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/load_state.h"

TEST(ReadImage, OldMarHeaderIsListedOnlyAfterLittleText)
{
    image_record record = {};
    record.total_pixels_x = 1200;
    record.overflow_pixels = 3;
    record.p_x = 0.15f;
    record.distance = 150.0f;
    // No terminating zero fits, so the expected line, which ends right after the X, shows that the
    // listing stops at the field's end.
    std::memcpy(record.scanning_date_time, "12-DEC-2024 10:11:12.5 X", 24);  // fills all 24 bytes
    std::snprintf(header_text, sizeof header_text, "short.mar\n\n");
    print_mar_header(record);
    std::string text = header_text;
    EXPECT_NE(text.find("\n            total_pixels_x   1200\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n           overflow_pixels      3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n                       p_x   0.15\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n                  distance    150\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n        scanning_date_time 12-DEC-2024 10:11:12.5 X\n"), std::string::npos) << text;
    int lines = 0;
    for (char c : text) lines += c == '\n';
    // Two newlines stood there before the call; the listing adds 26.
    EXPECT_EQ(lines, 2 + 26);

    std::string long_text(101, 'm');
    std::snprintf(header_text, sizeof header_text, "%s", long_text.c_str());
    print_mar_header(record);
    EXPECT_EQ(std::string(header_text), long_text);
}

TEST(ReadImage, HeaderTextNeverOverrunsItsBuffer)
{
    // The first append must be cut to leave room for the terminator; the second then finds the
    // buffer full and must add nothing.
    std::string big(header_text_bytes + 500, 'h');
    header_text[0] = 0;
    append_header_text(big.c_str());
    append_header_text("more");
    EXPECT_EQ(std::strlen(header_text), size_t(header_text_bytes - 1));
}
