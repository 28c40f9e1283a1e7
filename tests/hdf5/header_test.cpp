/*
 * Checks the header text made from an HDF5 file, first as a whole against a golden file, then
 * through the helpers that compare, sort and replace within it. The helpers need no file and are
 * tested on plain strings. Sorting and replacing work in place, so they are given writable
 * buffers, never string literals.
 */
#include "hdf5/header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image.h"
#include "hdf5/filters.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "tests/hdf5/fixtures.h"

namespace {

class Hdf5Header : public ::testing::Test {
protected:
    void SetUp() override { hdf5_test::reset_reader(); }
    void TearDown() override { hdf5_test::reset_reader(); }
};

// Groups, soft and external links, fixed and variable strings, line breaks,
// few and many values, a named datatype, opaque and compound data, a group
// name too long to show and natural order, against the text written by hand.
TEST_F(Hdf5Header, MatchesTheGoldenTextOfAMixedFile)
{
    const std::string dir = hdf5_test::fixture_dir("header");
    ASSERT_EQ(read_hdf5((dir + "/header.h5").c_str(), main_image), 1);
    const std::string golden = hdf5_test::slurp(std::string(QELM_SOURCE_DIR) + "/tests/hdf5/header_golden.txt");
    // slurp returns an empty string for a file it cannot open, so this stops the test early when
    // the golden text is missing.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(std::string(hdf5_header), golden);
    EXPECT_EQ(hdf5_header_length, int64_t(golden.size()));
    // Strictly less, because the buffer also holds the terminating null that the length leaves
    // out.
    EXPECT_LT(hdf5_header_length, hdf5_header_size);
    EXPECT_EQ(unsigned_as_signed, 1) << "bitshuffle data marks its 16-bit gaps";

    // With no dataset to show, the read fails, yet the header text of the bare root group remains
    // available.
    ASSERT_EQ(read_hdf5((dir + "/empty.h5").c_str(), main_image), -1);
    EXPECT_STREQ(hdf5_header, "/\n");
    EXPECT_EQ(unsigned_as_signed, 0) << "cleared for each new file";
}

// compare_natural takes pointers to the strings, as a qsort comparison does, hence the addresses.
int natural(const char* a, const char* b) { return compare_natural(&a, &b); }

TEST(Hdf5HeaderText, NaturalOrder)
{
    struct pair_case { const char* a; const char* b; int expected; };
    const pair_case cases[] = {
        {"entry_9", "entry_10", -1}, {"entry_10", "entry_9", 1}, {"a01/x", "a1/x", 0},
        {"line 0", "line 00", -1},   {"007", "7", 0},            {"abc", "abd", -1},
        {"\xc3xyz", "axyz", -1},     {"abc", "abc/", -1},        {"abc/", "abc", 1},
        {"", "", 0},                 {"x", "", 1},               {"", "\xc3", 1},
    };
    for (const pair_case& c : cases) EXPECT_EQ(natural(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    const char* same = "same";
    EXPECT_EQ(compare_natural(&same, &same), 0);
    // A null entry is accepted and sorts before a string, on either side.
    const char* none = nullptr;
    EXPECT_EQ(compare_natural(&none, &same), -1);
    EXPECT_EQ(compare_natural(&same, &none), 1);
}

TEST(Hdf5HeaderText, SortKeepsLineEndsAndDropsLeadingSpace)
{
    char text[] = "b10\n \nb9\na\n";
    sort_header_lines(text);
    EXPECT_STREQ(text, "a\nb9\nb10\n");  // " " sorts first and is skipped with the line feeds
}

TEST(Hdf5HeaderText, SortKeepsAtMostTenThousandLines)
{
    std::string text;
    // Counting down makes the cut visible: keeping the smallest lines instead of the first would
    // start the result at /l1, not /l501.
    for (int i = 10500; i > 0; --i) text += "/l" + std::to_string(i) + "\n";
    testing::internal::CaptureStderr();
    sort_header_lines(&text[0]);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Warning: too many lines in header. Over 10000"), std::string::npos);
    // The text is shortened in place while the std::string keeps its old size, so only the part up
    // to the null is taken.
    std::string sorted(text.c_str());
    EXPECT_EQ(std::count(sorted.begin(), sorted.end(), '\n'), 10000);
    EXPECT_EQ(sorted.substr(0, 8), "/l501\n/l");  // lines 10500 .. 501 were the first 10000
}

TEST(Hdf5HeaderText, ReplaceWord)
{
    struct replace_case { const char* text; const char* word; const char* replacement; const char* expected; };
    // The text never grows: a replacement longer than the word changes nothing, nor does an empty
    // word. Matches do not overlap, so "aaaa" gives "bb". In the last case the match begun at the
    // first A breaks off, and the search must still find the whole word that starts at index 6.
    const replace_case cases[] = {
        {"a = xAA_QELM  yAA_QELM  z", "AA_QELM", "\n", "a = x\n  y\n  z"},
        {"aaaa", "aa", "b", "bb"},
        {"keep", "", "x", "keep"},
        {"keep", "e", "longer", "keep"},
        {"AA_QELAA_QELM", "AA_QELM", "!", "AA_QEL!"},
    };
    for (const replace_case& c : cases) {
        std::string text = c.text;
        replace_word(&text[0], c.word, c.replacement);
        EXPECT_STREQ(text.c_str(), c.expected) << c.text;
    }
}

}  // namespace
