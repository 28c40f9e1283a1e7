/*
 * Checks the routines that step frame numbers, take paths and header lines apart, trim blanks,
 * replace text, expand a leading ~ and recognise directories. Small adapters give many of them one
 * shape, text in and text out, so that a single table can run them all and print the failing
 * input. The later tests call the routines directly, since null texts, small buffers and the
 * environment do not fit that table. A recurring rule is that a result too long for its buffer is
 * refused, leaving the name as it was or the output empty, and is not cut short. The tests on ~
 * share the process-wide HOME variable, which their fixture sets and puts back.
 */
#include "core/names.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/paths.h"

namespace {

// Every routine seen as text in, text out, over a 1024-byte name buffer.
using op_fn = std::string (*)(const char*);

// A writable copy for routines that change their argument in place. snprintf ends the text within
// the array, so an input too long for it would be cut before the routine under test sees it. The
// longest names in the table have 1023 characters and still fit.
struct name_buffer {
    char text[name_buffer_bytes];
    explicit name_buffer(const char* s) { std::snprintf(text, sizeof text, "%s", s); }
};

// Joins the return code, key and value with bars, so one string checks all three: "0|Title|" is
// success with an empty value. Both arrays start uninitialised and are read even after a failure,
// so the split routine must end both texts in every case. With 64 bytes each, a key or value of 70
// characters fails, and "-1||" shows that both were emptied.
std::string key_and_value(int32_t (*split)(const char*, char*, size_t, char*, size_t),
                          const char* line)
{
    char key[64], value[64];
    const int32_t result = split(line, key, sizeof key, value, sizeof value);
    return std::to_string(result) + "|" + key + "|" + value;
}

// A routine that changes the name buffer in place, seen as text in, text out.
template <void (*change)(char*)>
std::string in_place(const char* s)
{
    // The routine is a template argument, not a parameter, so each instance is a plain function
    // that fits op_fn.
    name_buffer b(s);
    change(b.text);
    return b.text;
}

// The step is a template argument because op_fn has room for the text alone.
template <int32_t increment>
std::string stepped_frame(const char* s)
{
    name_buffer b(s);
    // The return value is dropped here: in the table a refused step shows as an unchanged name.
    // The buffer limit test checks the returned bool.
    next_frame_name(b.text, sizeof b.text, increment);
    return b.text;
}

template <int32_t increment>
std::string stepped_digits(const char* s)
{
    name_buffer b(s);
    increment_digit_string(b.text, sizeof b.text, increment);
    return b.text;
}

// The leading 1 or 0 is the routine's own result: 1 when a number was stepped, 0 when the text
// holds none.
std::string last_number_up(const char* s)
{
    name_buffer b(s);
    const int32_t r = increment_last_number(b.text, sizeof b.text, 1);
    return std::to_string(r) + "|" + b.text;
}

std::string base(const char* s)
{
    name_buffer b(s);
    // A null result means the path has no slash and is marked "(null)|". The buffer is returned
    // rather than the pointer, which shows that the routine moves the file name to the front of
    // the buffer itself.
    const char* r = file_basename(b.text);
    return (r ? "" : "(null)|") + std::string(b.text);
}

const op_fn next_frame = stepped_frame<1>;
const op_fn prev_frame = stepped_frame<-1>;
const op_fn digits_up = stepped_digits<1>;
const op_fn digits_down = stepped_digits<-1>;
const op_fn strip_leading = in_place<strip_leading_space>;
const op_fn trim_trailing = in_place<trim_trailing_space>;
const op_fn no_spaces = in_place<remove_spaces>;
const op_fn base_no_ext = in_place<basename_no_ext>;
const op_fn dir_part = in_place<directory_part>;
const op_fn collapse = in_place<collapse_slashes>;
const op_fn extension = in_place<file_extension>;
// A lambda without captures converts to a plain function pointer, so these fit op_fn as well.
const op_fn trim = [](const char* s) { return trim_blanks(s); };
const op_fn number_suffix = [](const char* s) { return std::to_string(is_number_suffix(s)); };
const op_fn blank = [](const char* s) { return std::to_string(is_blank(s)); };
const op_fn dirname = [](const char* s) { return std::string(dirname_static(s)); };
const op_fn last_run = [](const char* s) {
    char out[64];
    last_digit_run(out, sizeof out, s);
    return std::string(out);
};
// The 32-byte output is deliberately smaller than one input of the table: 34 letters do not fit,
// and the answer is an empty text, not the first 31 letters.
const op_fn lower = [](const char* s) {
    char out[32];
    return std::string(lower_case_copy(out, sizeof out, s));
};
const op_fn header_line = [](const char* s) { return key_and_value(split_header_line, s); };
const op_fn key_value = [](const char* s) { return key_and_value(split_key_value, s); };

// Stepping 99 to 100 would give 1024 characters, which with the terminator need 1025 bytes, one
// more than the buffer has.
const std::string long_name = std::string(1016, 'd') + "/99.img";  // 1023 characters

// The rows for next_frame fix which number is the frame number. Compression endings are passed
// over first, so image.0001.gz steps to image.0002.gz. A numeric extension wins over digits in the
// base, as in img_007.0001. The digits of h5, hdf5 and mar2300 are part of a format name and stay.
// If the file name has no number, digits of the directory are stepped, as /data2/image.img shows.
// Leading zeros keep the width until the number outgrows it: 0001 becomes 0002, but 999 becomes
// 1000.
TEST(Names, FramePathAndKeyValueCases)
{
    // The field what is a label for the failure message, and several rows may share it. The
    // strings in and out are std::string because some rows build long texts at run time.
    struct Case { const char* what; op_fn op; std::string in, out; };
    const Case cases[] = {
        {"next", next_frame, "lyso_1_0001.img", "lyso_1_0002.img"},
        {"next", next_frame, "frame_999.cbf", "frame_1000.cbf"},
        {"next", next_frame, "a_09.img", "a_10.img"},
        {"numeric extension", next_frame, "image.0001", "image.0002"},
        {"extension wins", next_frame, "img_007.0001", "img_007.0002"},
        {"compressed", next_frame, "image.0001.gz", "image.0002.gz"},
        {"tail kept", next_frame, "img_1_a.tif", "img_2_a.tif"},
        {"h5", next_frame, "series_000123.h5", "series_000124.h5"},
        {"h5 compressed", next_frame, "scan_0005.h5.gz", "scan_0006.h5.gz"},
        {"hdf5", next_frame, "run_7.hdf5", "run_8.hdf5"},
        {"mar size", next_frame, "sample_001.mar2300", "sample_002.mar2300"},
        {"mar size only", next_frame, "sample.mar2300", "sample.mar2300"},
        {"no number", next_frame, "image.img", "image.img"},
        {"empty", next_frame, "", ""},
        {"bz2 number", next_frame, "image.0001.bz2", "image.0002.bz2"},
        {"number in extension", next_frame, "frame.c3f", "frame.c4f"},
        {"never below 0", prev_frame, "lyso_0000.img", "lyso_0000.img"},
        {"previous", prev_frame, "lyso_0010.img", "lyso_0009.img"},
        {"directory digits", next_frame, "/data2/image.img", "/data3/image.img"},
        {"dotted directory", next_frame, "/data.v2/run", "/data.v3/run"},
        {"dotted directory", next_frame, "/data.v2/run5", "/data.v2/run6"},
        // The frame number of the file, not of a dotted directory, is stepped.
        {"dotted numbered directory", next_frame, "/data1.d/frame0001", "/data1.d/frame0002"},
        // Numbers beyond 32 bits are left alone rather than zeroed.
        {"beyond 32 bits", next_frame, "img_99999999999.cbf", "img_99999999999.cbf"},
        {"32-bit maximum", next_frame, "img_2147483647.cbf", "img_2147483647.cbf"},
        {"just fits", next_frame, "img_2147483646.cbf", "img_2147483647.cbf"},
        {"long zero run", next_frame, "img_0000000000000000009.cbf", "img_0000000000000000010.cbf"},
        {"beyond 32 bits", next_frame, "image.99999999999", "image.99999999999"},
        {"growing past 1023", next_frame, long_name,
         long_name},

        {"last number", last_number_up, "abc12def", "1|abc13def"},
        {"last number", last_number_up, "a1b22", "1|a1b23"},
        {"bz2 not a number", last_number_up, "run_01.bz2", "1|run_02.bz2"},
        {"bz2 only", last_number_up, "run.bz2", "0|run.bz2"},
        {"no number", last_number_up, "abc", "0|abc"},
        {"digits", digits_up, "999", "1000"},
        {"digits", digits_up, "0041", "0042"},
        {"digits", digits_down, "000", "000"},
        {"digits empty", digits_up, "", ""},
        {"not digits", digits_up, "12a", "12a"},
        {"last run", last_run, "ab12cd345e", "345"},
        {"last run first char", last_run, "12ab", "12"},
        {"last run single", last_run, "7", "7"},
        {"last run none", last_run, "x", ""},
        {"last run bz2", last_run, "run_5.bz2", "5"},
        {"last run only bz2", last_run, "a.bz2", ""},

        {"number suffix", number_suffix, ".0001", "1"},
        {"number suffix", number_suffix, "0001", "1"},
        {"number suffix", number_suffix, "12", "1"},
        {"number suffix", number_suffix, ".5", "1"},
        {"number suffix", number_suffix, ".0001.gz", "1"},
        {"number suffix", number_suffix, ".0001.bz2", "1"},
        {"number suffix", number_suffix, "5", "0"},
        {"number suffix", number_suffix, ".img", "0"},
        {"number suffix", number_suffix, "..", "0"},
        {"number suffix", number_suffix, ".0001.gzx", "0"},
        {"number suffix", number_suffix, ".gz", "0"},

        {"strip leading", strip_leading, "  a b \t", "a b \t"},
        {"strip leading", strip_leading, "   ", ""},
        {"strip leading", strip_leading, "\n\tx  ", "x"},
        {"trim trailing", trim_trailing, "ab  \n", "ab"},
        {"trim trailing", trim_trailing, "   ", " "},
        {"trim trailing", trim_trailing, " ", " "},
        {"trim trailing", trim_trailing, "a\r\n", "a"},
        {"remove spaces", no_spaces, " a\tb\nc ", "abc"},
        {"trim blanks", trim, " \t d e/a b.img \n", "d e/a b.img"},
        {"trim blanks", trim, " \t ", ""},
        {"blank", blank, " \t\n\v\f\r", "1"},
        {"blank", blank, "", "1"},
        {"blank", blank, "  x", "0"},
        {"lower", lower, "TrueColor", "truecolor"},
        {"lower too long", lower, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", ""},

        {"basename", base, "dir/sub/file.img", "file.img"},
        {"basename no slash", base, "file.img", "(null)|file.img"},
        {"basename final slash", base, "dir/", ""},
        {"basename no ext", base_no_ext, "dir/lyso_001.img.gz", "lyso_001"},
        {"basename no ext", base_no_ext, "lyso.img", "lyso"},
        {"directory part", dir_part, "a//b/c.img", "a/b"},
        {"directory part", dir_part, "/c.img", "/"},
        {"directory part", dir_part, "c.img", ""},
        // Blanks belong to the names: a directory "d e" stays "d e".
        {"directory part", dir_part, " /data /x.img", " /data "},
        {"directory part", dir_part, "/runs/d e//a b.img", "/runs/d e"},
        {"collapse", collapse, "//a///b/", "/a/b/"},
        {"collapse short", collapse, "/", "/"},
        {"dirname", dirname, "/image.img", "/"},
        {"dirname", dirname, "image.img", "."},
        {"dirname", dirname, "a/b/c", "a/b"},
        {"dirname", dirname, "", "."},
        {"dirname beyond 255", dirname, std::string(256, 'd') + "/x", ""},
        {"dirname 255", dirname, std::string(255, 'd') + "/x", std::string(255, 'd')},
        {"extension", extension, "lyso_001.img.gz", "img"},
        {"extension", extension, "frame.cbf", "cbf"},
        {"extension", extension, "pred.x.bz2", "x"},
        {"extension", extension, "a.x.Z", "x"},
        {"extension", extension, "dir.d/file", ""},
        {"extension", extension, "noext", ""},

        {"header line", header_line, "DISTANCE   150.0  \n", "0|DISTANCE|150.0"},
        {"header line", header_line, "KEY\n", "0|KEY|"},
        {"header line", header_line, "KEY   \nnext", "0|KEY|"},
        {"header line", header_line, "FORMAT 2300 PCK", "0|FORMAT|2300 PCK"},
        {"header line too long", header_line, std::string(70, 'K') + " v", "-1||"},
        {"key value", key_value, "Dim_1 = 2048 ;", "0|Dim_1|2048"},
        {"key value", key_value, "Title", "0|Title|"},
        {"key value", key_value, " Byte Order = LowByteFirst ;\n", "0|ByteOrder|LowByteFirst"},
        {"key value", key_value, "a = b\nc = d", "0|a|b"},
        {"key value too long", key_value, "k = " + std::string(70, 'v'), "-1||"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.op(c.in.c_str()), c.out) << c.what << ": " << c.in;
}

TEST(Names, NullTextsAreReported)
{
    // Messages go to stderr, so it is captured around the four calls. Together they must print
    // exactly these two lines in this order; adding a call or moving one can change the expected
    // text.
    testing::internal::CaptureStderr();
    trim_trailing_space(nullptr);
    EXPECT_EQ(is_blank(nullptr), 0);
    strip_leading_space(nullptr);
    remove_spaces(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: str=NULL\nError: s1 = NULL.\n");
    // Both buffers start with text in them, so the checks below show that the refusal empties
    // them.
    char key[8] = "x", value[8] = "y";
    EXPECT_EQ(split_key_value(nullptr, key, sizeof key, value, sizeof value), -1);
    EXPECT_STREQ(key, "");
    EXPECT_STREQ(value, "");
}

TEST(Names, BufferLimitsAreNeverOverrun)
{
    // A name whose number gains a digit no longer fits an 8-byte buffer.
    char small[8] = "a_9.img";
    // "a_9.img" fills the 8 bytes with its terminator, while "a_10.img" needs 9. The refused call
    // must leave the old name whole, and the same call with one more byte must succeed.
    EXPECT_FALSE(next_frame_name(small, sizeof small, 1));
    EXPECT_STREQ(small, "a_9.img");
    char fits[9] = "a_9.img";
    EXPECT_TRUE(next_frame_name(fits, sizeof fits, 1));
    EXPECT_STREQ(fits, "a_10.img");

    // An unterminated buffer is refused without reading past it.
    char unterminated[4] = {'a', '1', 'b', 'c'};
    // The size passed in is the sole limit here: a search for the terminator that ignored it would
    // run beyond the array.
    EXPECT_FALSE(next_frame_name(unterminated, sizeof unterminated, 1));
    EXPECT_EQ(increment_last_number(unterminated, sizeof unterminated, 1), 0);
    // The length is given explicitly because there is no terminator for a string comparison to
    // stop at.
    EXPECT_EQ(std::string(unterminated, 4), "a1bc");

    // This overload takes a std::string, which could grow freely, yet it keeps the same limit of
    // 1023 characters as the buffers.
    std::string name = long_name;  // 1023 characters: may change but not grow
    EXPECT_FALSE(next_frame_name(name, 1));
    name = long_name;
    // The number starts six characters from the end, two digits before ".img". With 98 there the
    // step gives 99 at the same length, so it is allowed and yields long_name again.
    name.replace(name.size() - 6, 2, "98");
    EXPECT_TRUE(next_frame_name(name, 1));
    EXPECT_EQ(name, long_name);
    name += "x";  // 1024 characters: refused as input
    // A step of -1 would not lengthen the name, so this refusal comes from the length of the
    // input, not of the result.
    EXPECT_FALSE(next_frame_name(name, -1));

    // "1000" needs 5 bytes with its terminator, so the digits stay at 999.
    char digits[4] = "999";
    increment_digit_string(digits, sizeof digits, 1);
    EXPECT_STREQ(digits, "999");

    // "123" needs 4 bytes. The output is left empty, since a cut "12" would pass for a real but
    // different number.
    char out[3];
    last_digit_run(out, sizeof out, "a123");
    EXPECT_STREQ(out, "");
}

TEST(Names, SubstituteStringIsBounded)
{
    // Every match is replaced from left to right, and the search goes on after the matched text:
    // "aaaa" holds two matches of "aa", not three. An empty pattern matches nothing and the text
    // is copied as it is.
    char out[64];
    EXPECT_TRUE(substitute_string("*courier-bold-r-*-24-*", "*courier", "*", out, sizeof out));
    EXPECT_STREQ(out, "*-bold-r-*-24-*");
    EXPECT_TRUE(substitute_string("a\nb\n", "\n", "AA_QELM  ", out, sizeof out));
    EXPECT_STREQ(out, "aAA_QELM  bAA_QELM  ");
    EXPECT_TRUE(substitute_string("aaaa", "aa", "b", out, sizeof out));  // no overlap
    EXPECT_STREQ(out, "bb");
    // The text ends in the middle of a possible match, so the comparison must stop at its end.
    EXPECT_TRUE(substitute_string("xa", "xab", "q", out, sizeof out));  // rest shorter than pattern
    EXPECT_STREQ(out, "xa");
    EXPECT_TRUE(substitute_string("abc", "", "q", out, sizeof out));
    EXPECT_STREQ(out, "abc");
    char tiny[6];
    // The full result "aAA_QELMb" needs 10 bytes and there are 6, so the call fails and empties
    // the output. The next call shows that the same buffer still works for a result that fits.
    EXPECT_FALSE(substitute_string("a\nb", "\n", "AA_QELM", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
    EXPECT_TRUE(substitute_string("a\nb", "\n", "-", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "a-b");
}

// HOME is set for the test's duration and put back after.
class Tilde : public testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        had_home = home != nullptr;
        // The value is copied before setenv runs, because the pointer from getenv may no longer be
        // valid once the variable changes.
        if (home) saved_home = home;
        setenv("HOME", "/home/tester", 1);
    }
    void TearDown() override
    {
        // This also undoes the changes that the tests make to HOME themselves, including its
        // removal.
        if (had_home)
            setenv("HOME", saved_home.c_str(), 1);
        else
            unsetenv("HOME");
    }
    // Kept apart from the saved text, since an unset HOME and an empty one are different states
    // and an empty string could not tell them apart.
    bool had_home = false;
    std::string saved_home;
};

// Returns the buffer after the call, so a refused expansion shows as the unchanged input.
std::string expanded(const char* path)
{
    name_buffer b(path);
    expand_tilde(b.text, sizeof b.text);
    return b.text;
}

TEST_F(Tilde, ExpandsHomeAndUsers)
{
    // The expected home is read from the password database because it is not the same on every
    // system.
    const passwd* root = getpwnam("root");
    ASSERT_NE(root, nullptr);
    const std::string root_home = root->pw_dir;
    struct Case { const char* in; std::string out; };
    // A user's home gets a slash even when nothing follows the name, while a bare ~ gives HOME
    // without one. A ~ that does not come first is ordinary text.
    const Case cases[] = {
        {"~", "/home/tester"},
        {"~/data/x.img", "/home/tester/data/x.img"},
        {"/abs/~", "/abs/~"},
        {"~root", root_home + "/"},
        {"~root/x", root_home + "/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(expanded(c.in), c.out) << c.in;

    testing::internal::CaptureStderr();
    EXPECT_EQ(expanded("~no_such_user_qelm/x"), "~no_such_user_qelm/x");
    EXPECT_EQ(expanded(("~" + std::string(128, 'u')).c_str()), "~" + std::string(128, 'u'));
    const std::string err = testing::internal::GetCapturedStderr();
    // Finding the message at position 0 makes this a test of how the output starts. What follows
    // it, for instance from the second call with its 128-letter name, is left open.
    EXPECT_EQ(err.rfind("Unknown user: no_such_user_qelm", 0), 0u) << err;

    // Without HOME the running user's home comes from the password database.
    unsetenv("HOME");
    const std::string without_home = expanded("~/x");
    // The home of the user running the test is not known here, so the checks are that the ~ is
    // gone and the rest of the path is kept.
    EXPECT_NE(without_home[0], '~');
    EXPECT_EQ(without_home.substr(without_home.size() - 2), "/x");
}

TEST_F(Tilde, RefusesResultsBeyondTheBuffer)
{
    // 1020 characters plus "/ab" make 1023, which with the terminator fill the 1024 bytes exactly.
    const std::string home(1020, 'h');
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(expanded("~/ab"), home + "/ab");  // 1023 fits
    EXPECT_EQ(expanded("~/abc"), "~/abc");                                // 1024 does not
    setenv("HOME", "/home/tester", 1);
    char small[14] = "~/x";  // "/home/tester/x" needs 15 bytes
    expand_tilde(small, sizeof small);
    EXPECT_STREQ(small, "~/x");
    char enough[15] = "~/x";
    expand_tilde(enough, sizeof enough);
    EXPECT_STREQ(enough, "/home/tester/x");
}

TEST(Paths, DirectoryTests)
{
    // A writable array is needed because mkdtemp puts the name it made in place of the X
    // characters.
    char dir_template[] = "/tmp/qelm_names_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string file = dir + "/plain";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    EXPECT_EQ(is_directory(dir.c_str()), 1);
    EXPECT_EQ(is_directory(file.c_str()), 0);
    EXPECT_EQ(is_directory(""), 0);
    EXPECT_EQ(is_directory(nullptr), 0);
    EXPECT_EQ(is_directory((dir + "/missing").c_str()), 0);

    // The routine takes a trailing @, * or both off the entry in place and then reports whether
    // the rest is a directory. The mark goes even when the answer is 0, as for the plain file. A
    // lone "*" has no name in front of it and stays.
    struct Case { std::string in, after; int32_t result; };
    const Case cases[] = {
        {dir + "/@", dir + "/", 1},
        {dir + "*", dir, 1},
        {dir + "@*", dir, 1},
        {file + "*", file, 0},
        {"*", "*", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        name_buffer b(c.in.c_str());
        EXPECT_EQ(is_directory_entry(b.text, sizeof b.text), c.result) << c.in;
        EXPECT_EQ(std::string(b.text), c.after) << c.in;
    }
    // rmdir removes empty directories alone, so the file has to go first.
    std::remove(file.c_str());
    rmdir(dir.c_str());
}

}  // namespace
