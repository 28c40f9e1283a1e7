/*
 * Checks the directory listing against real files: name comparison, pattern expansion, parent
 * paths and the finished list. Most listing tests build a small tree with temp_dir, then call
 * listing(), which sets the global method and order, runs build_listing and restores both
 * settings. Many tests run the same tree through both methods, since the two must agree on plain
 * files and directories but differ on links and dot files. The last test calls the lower-level
 * dtype_reliable and fastscandir directly.
 */
#include "ui/load/listing.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/series.h"
#include "ui/load/state.h"

namespace {

// A fresh empty directory under the test's temporary directory, removed at the end.
struct temp_dir {
    std::string path;
    temp_dir()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
        // buffer; the vector supplies one, and the finished name is copied into path.
        std::string pattern = testing::TempDir() + "qelm_list_XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path = mkdtemp(name.data());
    }
    ~temp_dir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string at(const std::string& name) const { return path + "/" + name; }
    // A seconds value of 0 leaves the file with its creation time; any other value becomes its
    // time since the epoch, which the time-order test relies on.
    void file(const std::string& name, long seconds = 0) const
    {
        // The temporary stream closes at the end of this statement, so the write is finished
        // before the times are set and cannot overwrite them.
        std::ofstream(at(name)) << "x";
        if (seconds) {
            // The first entry is the access time, the second the modification time.
            timespec times[2] = {{seconds, 0}, {seconds, 0}};
            utimensat(AT_FDCWD, at(name).c_str(), times, 0);
        }
    }
    void dir(const std::string& name) const { mkdir(at(name).c_str(), 0755); }
    // The target is stored as given and resolves relative to the link's own directory, so "sub"
    // means the one inside this tree and an unknown name makes a dangling link.
    void link(const std::string& target, const std::string& name) const { symlink(target.c_str(), at(name).c_str()); }
};

// Lists with the given method and order, the settings put back afterwards.
std::vector<std::string> listing(const std::string& dir, const std::string& pattern, bool scandir_mode,
                                 bool by_name = true)
{
    // Both settings are globals that outlive the call; left changed, they would carry one test's
    // choice into the next.
    const int saved_scandir = use_scandir, saved_sort = sort_by_name;
    // True selects the method that stats entries and follows links, false the fast one that shows
    // links with a trailing "@".
    use_scandir = scandir_mode;
    sort_by_name = by_name;
    // Emptied before each run so that nothing kept there from an earlier directory affects this
    // listing.
    dtype_directory.clear();
    std::vector<std::string> items;
    build_listing(dir, pattern, items);
    use_scandir = saved_scandir;
    sort_by_name = saved_sort;
    return items;
}

using list = std::vector<std::string>;

TEST(CompareNames, DigitRunsCompareByValueAndBytesAsSignedCharacters)
{
    // The order is the exact return value, not just its sign. In "a01b2" against "a1b10" the runs
    // 01 and 1 tie by value, so 2 against 10 decides and gives -1.
    struct { const char* a; const char* b; int order; } cases[] = {
        {"frame_9.img", "frame_10.img", -1},
        {"frame_10.img", "frame_100.img", -1},
        {"frame_100.img", "frame_9.img", 1},
        {"frame_010.img", "frame_10.img", 0},
        {"a01b2", "a1b10", -1},
        // 25-digit runs: longer than any machine integer, compared without overflow.
        {"x_1000000000000000000000001", "x_1000000000000000000000002", -1},
        {"x_9999999999999999999999999", "x_10000000000000000000000000", -1},
        {"x_0000000000000000000000007", "x_7", 0},
        {"abc", "abcd", -1},
        {"abc", "abc", 0},
        {"\xe9t\xe9", "ete", -1},  // bytes above 127 come before ASCII
        {"B", "a", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_names(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the arguments must negate the result, which a sort depends on; equal names stay
        // at 0.
        EXPECT_EQ(compare_names(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(CompressedPatterns, EachPatternGainsItsCompressedForms)
{
    EXPECT_EQ(add_compressed_patterns("*.img"), "*.img *.img.Z *.img.gz *.img.bz *.img.bz2");
    // The tab separates patterns just as a blank does and comes out as one blank. "*.Z" already
    // ends in a compressed form, so it gains no others.
    EXPECT_EQ(add_compressed_patterns("*.img\t*.Z"), "*.img *.img.Z *.img.gz *.img.bz *.img.bz2 *.Z");
    // A ".Z" in the middle does not count as a compressed ending, so all four forms are added.
    EXPECT_EQ(add_compressed_patterns("a.Z.b"), "a.Z.b a.Z.b.Z a.Z.b.gz a.Z.b.bz a.Z.b.bz2");
    EXPECT_EQ(add_compressed_patterns("  "), "");
}

TEST(ParentDirectory, Cases)
{
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    std::string here = cwd;
    // With /a/b as the current directory, parent is "/a/", up is "/a" and grand is "/". Directly
    // below the root, up is empty and grand stays "/".
    std::string parent = here.substr(0, here.rfind('/') + 1);
    std::string up = parent.substr(0, parent.size() - 1);
    std::string grand = up.empty() ? "/" : up.substr(0, up.rfind('/') + 1);
    struct { std::string in, out; } cases[] = {
        {"/data/run1/", "/data/"}, {"/data/run1", "/data/"}, {"/", "/"}, {"///", "/"},
        {"sub", "./"}, {"a/b", "a/"}, {"./", parent}, {"../", grand},
    };
    for (const auto& c : cases) {
        std::string path = c.in;
        parent_directory(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
}

TEST(Listing, DirectoriesFirstThenNaturalOrderWithCompressedForms)
{
    temp_dir d;
    for (const char* name : {"scan_10.img", "scan_2.img", "scan_33.img", "scan_50.img.gz", "scan_60.img.xz",
                             "scan_7.img.bz2", "notes.txt", ".hidden.img"})
        d.file(name);
    d.dir("zeta");
    d.dir("alpha");
    // Digit runs order the files by value, so 7 comes before 10 despite its .bz2 ending. The .xz
    // file is left out because that form is not among those added to "*.img".
    list expected = {"../", "alpha/", "zeta/", "scan_2.img", "scan_7.img.bz2", "scan_10.img", "scan_33.img",
                     "scan_50.img.gz"};
    EXPECT_EQ(listing(d.path, "*.img", false), expected);
    EXPECT_EQ(listing(d.path, "*.img", true), expected);
    // "*" alone adds no compressed forms and still hides dot files.
    EXPECT_EQ(listing(d.path, "*", false).size(), 10u);
    // An empty pattern lists the same as "*": "../", two directories and the seven files without a
    // leading dot make 10.
    EXPECT_EQ(listing(d.path, "", false).size(), 10u);
    // Dot files are listed by the stat method when a pattern names them.
    EXPECT_EQ(listing(d.path, ".*.img", true), (list{"../", "alpha/", "zeta/", ".hidden.img"}));
    EXPECT_EQ(listing(d.path, ".*.img", false), (list{"../", "alpha/", "zeta/"}));
}

TEST(Listing, LinksShowAsLinksInFastModeAndAsTheirTargetsWithStat)
{
    temp_dir d;
    d.dir("sub");
    d.file("a_001.img");
    d.link("sub", "to_sub");
    d.link("a_001.img", "a_002.img");
    d.link("missing", "a_003.img");
    // Links sort with the directories here, ahead of the plain a_001.img, and the dangling
    // a_003.img still appears because its target is not looked up.
    EXPECT_EQ(listing(d.path, "*.img", false), (list{"../", "sub/", "a_002.img@", "a_003.img@", "to_sub@",
                                                      "a_001.img"}));
    // stat follows links: a dangling one is dropped, a directory link is a directory.
    EXPECT_EQ(listing(d.path, "*.img", true), (list{"../", "sub/", "to_sub/", "a_001.img", "a_002.img"}));
}

TEST(Listing, TimeOrderIsNewestFirstAfterDirectories)
{
    temp_dir d;
    // The times run against the name order, so a list sorted by name could not pass: a (3000000),
    // c (2000000), b (1000000).
    d.file("b.img", 1000000);
    d.file("a.img", 3000000);
    d.file("c.img", 2000000);
    d.dir("old");
    for (bool stat_mode : {false, true})
        EXPECT_EQ(listing(d.path, "*.img", stat_mode, false), (list{"../", "old/", "a.img", "c.img", "b.img"}));
}

TEST(Listing, DirectoryTextIsNormalisedAndNonDirectoriesLeaveTheListAlone)
{
    temp_dir d;
    d.dir("sub");
    d.file("sub/x.img");
    // A trailing "@" or "*" and trailing blanks are dropped from the directory text, so each of
    // the three spellings opens "sub".
    for (const std::string& text : {d.at("sub@"), d.at("sub*"), d.at("sub") + "  \t"})
        EXPECT_EQ(listing(text, "*.img", false), (list{"../", "x.img"})) << text;
    // The entry put in beforehand shows that a failed call returns 0 without clearing or adding to
    // the caller's list.
    std::vector<std::string> items = {"kept"};
    EXPECT_EQ(build_listing(d.at("sub/x.img"), "*", items), 0);
    EXPECT_EQ(build_listing("~no_such_user_qelm/x", "*", items), 0);
    EXPECT_EQ(items, list{"kept"});
    // An empty directory still gives "../".
    temp_dir empty;
    EXPECT_EQ(listing(empty.path, "*", false), list{"../"});
}

TEST(Listing, EveryNameOfTwentyFiveThousandIsListed)
{
    temp_dir d;
    for (int i = 0; i < 25000; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "f_%05d.img", i);
        // Only the names matter here, so the files stay empty; closing each at once keeps the loop
        // from running out of descriptors.
        close(open(d.at(name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    for (bool stat_mode : {false, true}) {
        list items = listing(d.path, "*.img", stat_mode);
        // The extra entry is "../" at index 0, so file number i stands at index i + 1, as 20000
        // does at 20001.
        ASSERT_EQ(items.size(), 25001u);
        EXPECT_EQ(items[1], "f_00000.img");
        EXPECT_EQ(items[20001], "f_20000.img");
        EXPECT_EQ(items[25000], "f_24999.img");
    }
}

TEST(Listing, EntryTypesAreTrustedOnlyWhenDirectoriesReportTheirType)
{
    temp_dir d;
    d.dir("sub");
    d.file("x.img");
    EXPECT_EQ(dtype_reliable(d.path.c_str()), 1);  // tmpfs and ext4 report types
    EXPECT_EQ(dtype_reliable(d.at("nothing").c_str()), 0);
    std::vector<list_entry> entries;
    // A directory that cannot be opened yields 0 from the scan, just as it yields 0 from the type
    // check above.
    EXPECT_EQ(fastscandir(d.at("nothing").c_str(), entries, compare_by_name, false), 0);
}

}  // namespace
