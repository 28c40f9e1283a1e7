#include <gtest/gtest.h>

#include "core/read.h"

// read_image indexes the table by file_type, so a row out of place would send
// one format's file to another format's reader.
TEST(FormatReaders, RowIHoldsFormatI)
{
    for (int i = 0; i < format_code_count; i++) EXPECT_EQ(format_readers[i].code, i) << format_readers[i].name;
}
