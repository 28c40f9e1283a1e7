// Font names and scaling without a server; the interface fonts, the single-font
// fallbacks and the font path on the server of $DISPLAY, with only the fonts it has.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/font_names.h"
#include "display/fonts.h"
#include "tests/display/x_support.h"

namespace {

// String rules for font names are checked first, then the real loaders run on a live X server.
// XFonts hands recording_query to load_fonts_with, and the two vectors above that fixture carry
// the state: refused makes chosen fonts look absent, asked keeps what was tried. Refusals
// therefore have to be set before the load, and the expected order is rebuilt afterwards from
// font_choices and the names the loader picked. XFontPath changes a setting that belongs to the
// whole server, so it saves the path first and puts it back at the end.
TEST(FontNames, FirstNumericFieldIsScaled)
{
    // Only the first field made of digits changes, so 75-75 and the final 1 stay. Results are
    // rounded: 105 x 3.5 = 367.5 gives 368. The last two rows cover a name without such a field
    // and one whose number ends the string.
    const struct {
        const char* name;
        double factor;
        const char* scaled;
    } cases[] = {
        {"-*-lucida-bold-r-*-*-*-120-75-75-*-*-iso8859-1", 3.0, "-*-lucida-bold-r-*-*-*-360-75-75-*-*-iso8859-1"},
        {"*courier-medium-r-*-10-*", 3.0, "*courier-medium-r-*-30-*"},
        {"-*-lucidatypewriter-bold-r-*-*-*-105-100-100-*-*-iso8859-1", 3.5,
         "-*-lucidatypewriter-bold-r-*-*-*-368-100-100-*-*-iso8859-1"},
        {"-misc-fixed-bold-r-*-*-*-120-75-75-*-*-iso8859-1", 2.5, "-misc-fixed-bold-r-*-*-*-300-75-75-*-*-iso8859-1"},
        {"-*-lucidatypewriter-medium-r-*-*-*-70-100-100-*-*-iso8859-1", 1.5,
         "-*-lucidatypewriter-medium-r-*-*-*-105-100-100-*-*-iso8859-1"},
        {"fixed", 3.0, "fixed"},
        {"*-120", 3.0, "*-360"},
    };
    for (const auto& c : cases) EXPECT_EQ(scaled_font_name(c.name, c.factor), c.scaled) << c.name;
}

TEST(FontNames, InPlaceScalingNeverOverrunsItsBuffer)
{
    // The text fills all 12 bytes, 11 characters and the terminator. Tripling 99 to 297 needs one
    // more, so the final f is dropped and the terminator kept.
    char name[12] = "*-99-abcdef";
    scale_font_name(name, sizeof name);
    EXPECT_STREQ(name, "*-297-abcde");  // one character longer: cut to the buffer
}

TEST(FontNames, SubstitutionReplacesEveryOccurrence)
{
    EXPECT_EQ(substitute_string("*courier-bold-r-*-24-*", "*courier", "*"), "*-bold-r-*-24-*");
    EXPECT_EQ(substitute_string("aXbXc", "X", "--"), "a--b--c");
    // Matches are taken from the left and do not overlap: the first two letters become b, the
    // third is left over.
    EXPECT_EQ(substitute_string("aaa", "aa", "b"), "ba");
    EXPECT_EQ(substitute_string("ab", "abc", "x"), "ab");
}

// Records every candidate asked for; refuses those containing any of the refused texts.
std::vector<std::string> asked;
// Matched as plain substrings anywhere in the name, so "lucida" also refuses the lucidatypewriter
// fonts.
std::vector<std::string> refused;
XFontStruct* recording_query(Display* d, const char* name)
{
    // Recorded before the refusal check, so refused names count as tried too; the order tests rely
    // on this.
    asked.push_back(name);
    for (const std::string& r : refused)
        if (std::string(name).find(r) != std::string::npos) return nullptr;
    return XLoadQueryFont(d, name);
}

class XFonts : public xtest::session {
protected:
    void SetUp() override
    {
        session::SetUp();
        // Both vectors are globals that outlive a test; without clearing, one test's refusals
        // would reach the next.
        asked.clear();
        refused.clear();
    }
    void TearDown() override
    {
        if (d)
            for (XFontStruct*& f : fonts)
                if (f) XFreeFont(d, f);
        session::TearDown();
    }
    // The names tried for font i, in order, as recorded.
    std::vector<std::string> tried_for(int i)
    {
        // Meaningful only after a load, because the walk ends at the name stored in
        // qelm_fontName[i]. If no candidate equals that name, the whole row comes back.
        std::vector<std::string> names;
        for (int j = 0; j < font_candidate_count; j++) {
            // Font 6 is compared at its nominal size; the others are scaled by their own factor.
            std::string scaled = i == 6 ? font_choices[i][j] : scaled_font_name(font_choices[i][j], font_scale_factor(i));
            names.push_back(scaled);
            if (scaled == qelm_fontName[i]) break;
        }
        return names;
    }
};

// With the server's own fonts every interface font resolves, each at the first
// scaled candidate that loads, after the earlier ones in table order.
TEST_F(XFonts, EveryInterfaceFontResolvesInCandidateOrder)
{
    testing::internal::CaptureStderr();
    ASSERT_EQ(load_fonts_with(d, recording_query), 0);
    testing::internal::GetCapturedStderr();
    std::vector<std::string> expected;
    for (int i = 0; i < interface_font_count; i++) {
        EXPECT_NE(fonts[i], nullptr) << i;
        EXPECT_NE(font_lists[i], nullptr) << i;
        std::vector<std::string> t = tried_for(i);
        // Joining the rows in font order makes the comparison below fail if the loader skips a
        // candidate, repeats one or goes on after a success.
        expected.insert(expected.end(), t.begin(), t.end());
    }
    EXPECT_EQ(asked, expected);
    // The expected list uses the same scaling function as the loader, so this literal (120 x 3.0 =
    // 360) checks the size independently.
    EXPECT_EQ(asked.front(), "-*-lucida-bold-r-*-*-*-360-75-75-*-*-iso8859-1");
}

// Without lucida and courier, font 3 falls to misc fixed bold at 300 (120 x 2.5)
// and font 6 keeps its nominal 80.
TEST_F(XFonts, FallbacksWhenLucidaAndCourierAreMissing)
{
    refused = {"lucida", "courier"};
    label_pixmap_mode = 0;
    testing::internal::CaptureStderr();
    ASSERT_EQ(load_fonts_with(d, recording_query), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(qelm_fontName[3], "-misc-fixed-bold-r-*-*-*-300-75-75-*-*-iso8859-1");
    EXPECT_STREQ(qelm_fontName[6], "-misc-fixed-medium-r-*-*-*-80-75-75-*-*-iso8859-1");
    EXPECT_NE(err.find("If labels look bad, try -uselabelPixmap command line option.\n"), std::string::npos);
    // The chosen name must come from the font's own row, otherwise the last entry would be just
    // the row's final candidate.
    for (int i = 0; i < interface_font_count; i++) EXPECT_EQ(tried_for(i).back(), qelm_fontName[i]) << i;
}

TEST_F(XFonts, FontWithoutCandidatesListsWhatWasTried)
{
    refused = {""};  // nothing loads
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_fonts_with(d, recording_query), -1);
    std::string err = testing::internal::GetCapturedStderr();
    std::string expected = "Error: no font 0 found. Tried these:\n";
    for (int j = 0; j < font_candidate_count; j++)
        expected += "    " + scaled_font_name(font_choices[0][j], 3.0) + "\n";
    EXPECT_EQ(err, expected + "\n");
    // One row's worth of queries shows that loading stops at font 0 and never goes on to font 1.
    EXPECT_EQ(asked.size(), size_t(font_candidate_count));
}

TEST_F(XFonts, FixedIsTakenWithAWarning)
{
    refused = {"-"};  // only the names without a dash load: "fixed"
    label_pixmap_mode = 1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(load_fonts_with(d, recording_query), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(qelm_fontName[0], "fixed");
    // rfind with position 0 is a prefix test: the warning has to open the output, whatever follows
    // it.
    EXPECT_EQ(err.rfind("Warning: using font \"fixed\". Tried these:\n", 0), 0u);
    // With label_pixmap_mode set, the hint expected in the fallback test must be absent.
    EXPECT_EQ(err.find("uselabelPixmap"), std::string::npos);
}

TEST_F(XFonts, SingleFontFallsBackThroughItsPrefixToFixed)
{
    // The messages show the name after its family was replaced by a wildcard:
    // "-*-lucidatypewriter-nosuch-r-*" is reported as "-*-*-nosuch-r-*". A name without such a
    // prefix is reported unchanged.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"*courier-bold-r-*-24-*", ""},
        {"*courier-nosuchweight-r-*-24-*", "qelm: Unable to open Font \"*-nosuchweight-r-*-24-*\", trying \"fixed\"....\n"},
        {"-*-lucidatypewriter-nosuch-r-*", "qelm: Unable to open Font \"-*-*-nosuch-r-*\", trying \"fixed\"....\n"},
        {"nosuchfont", "qelm: Unable to open Font \"nosuchfont\", trying \"fixed\"....\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        XFontStruct* f = load_font(d, c.name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
        ASSERT_NE(f, nullptr);
        // The caller owns the returned font, so each pass frees its own.
        XFreeFont(d, f);
    }
}

// The font path gets the program's directory in front only when the directory
// holds a fonts.dir and the path does not hold it yet.
class XFontPath : public xtest::session {
protected:
    std::vector<std::string> saved;
    std::string root;

    void SetUp() override
    {
        session::SetUp();
        if (IsSkipped()) return;
        saved = font_path_now();
        // The process id keeps simultaneous runs out of each other's directory.
        root = testing::TempDir() + "qelm_fp_" + std::to_string(getpid());
        mkdir(root.c_str(), 0755);
        mkdir((root + "/fonts").c_str(), 0755);
        // A value inherited from the user's environment would otherwise decide which directory is
        // added.
        unsetenv("DERORIZ");
    }
    void TearDown() override
    {
        if (d) {
            std::vector<char*> p;
            // XSetFontPath wants writable char pointers; these point into saved, which must stay
            // unchanged until the call is done.
            for (std::string& s : saved) p.push_back(&s[0]);
            XSetFontPath(d, p.data(), int(p.size()));
            // Waits until the server has handled the restored path, before the directories it may
            // still list are deleted.
            XSync(d, False);
        }
        unsetenv("DERORIZ");
        // Files go first and the inner directory before root, since rmdir removes only empty
        // directories. Removing an index that a test did not write fails harmlessly.
        std::remove((root + "/fonts/fonts.dir").c_str());
        std::remove((root + "/fonts.dir").c_str());
        rmdir((root + "/fonts").c_str());
        rmdir(root.c_str());
        session::TearDown();
    }
    std::vector<std::string> font_path_now()
    {
        int n = 0;
        char** p = XGetFontPath(d, &n);
        std::vector<std::string> out(p, p + n);
        // The list belongs to Xlib and is released here, after its strings were copied.
        XFreeFontPath(p);
        return out;
    }
    // A fonts.dir starts with its number of entries, so a lone 0 is a complete index of no fonts.
    void write_index(const std::string& dir) { std::ofstream(dir + "/fonts.dir") << "0\n"; }
};

TEST_F(XFontPath, DirectoryWithIndexGoesFirstOnce)
{
    write_index(root + "/fonts");
    setenv("DERORIZ", root.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(add_font_path(d), 1);
    EXPECT_EQ(add_font_path(d), 0);  // already there
    // The capture spans both calls, so a single line also proves that the second one was silent.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Adding " + root + "/fonts to fontpath\n");
    std::vector<std::string> now = font_path_now();
    // One entry more than before: the existing path is kept behind the new directory, not
    // replaced.
    ASSERT_EQ(now.size(), saved.size() + 1);
    EXPECT_EQ(now.front(), root + "/fonts");
}

TEST_F(XFontPath, FpDirectoryWithoutDeroriz)
{
    // Here the index lies in root itself, as font_path is used without the fonts subdirectory that
    // DERORIZ implies. The entry gains a trailing slash.
    write_index(root);
    std::snprintf(font_path, sizeof font_path, "%s", root.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(add_font_path(d), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(font_path_now().front(), root + "/");
}

TEST_F(XFontPath, NothingChangesWithoutAnIndexOrADirectory)
{
    setenv("DERORIZ", root.c_str(), 1);  // fonts/ exists but holds no fonts.dir
    EXPECT_EQ(add_font_path(d), 0);
    unsetenv("DERORIZ");
    EXPECT_EQ(add_font_path(d), 0);  // neither "-fp" nor DERORIZ
    // Comparing the full list also catches entries that were reordered or lost.
    EXPECT_EQ(font_path_now(), saved);
}

}  // namespace
