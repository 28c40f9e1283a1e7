// Files HDF5 opens by itself, behind external links and virtual datasets, and
// the other files named to the display-less jobs: a FIFO or a pseudo-file is
// refused with a message naming it, at once, and a sound file of the same
// kind is still read.
#include "hdf5/link_targets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/run_qelm.h"

namespace {

using namespace qelm_run;

TEST(Hdf5TargetNames, FollowTheLibrarysSearchOrder)
{
    struct names_case {
        const char* target;
        hdf5_search search;
        std::vector<std::string> names;
    };
    const names_case cases[] = {
        {"data_1.h5", {"/d/master.h5", "/d/master.h5", "/cwd", nullptr, ""},
         {"/d/data_1.h5", "data_1.h5", "/d/data_1.h5"}},
        // A relative parent lies under the current directory; its links resolved, elsewhere.
        {"data_1.h5", {"sub/master.h5", "/real/master.h5", "/cwd", nullptr, ""},
         {"/cwd/sub/data_1.h5", "data_1.h5", "/real/data_1.h5"}},
        {"data_1.h5", {"master.h5", "", "/cwd", nullptr, ""}, {"/cwd/data_1.h5", "data_1.h5"}},
        // An absolute target as it stands, then its last component like a relative one.
        {"/abs/x/data.h5", {"/d/m.h5", "", "/cwd", nullptr, ""}, {"/abs/x/data.h5", "/d/data.h5", "data.h5"}},
        // Each prefix folder in turn, empty ones skipped, before the parent's folder.
        {"sub/data.h5", {"/d/m.h5", "", "/cwd", "/p1::/p2/", ""},
         {"/p1/sub/data.h5", "/p2/sub/data.h5", "/d/sub/data.h5", "sub/data.h5"}},
        // A virtual dataset's source: the whole prefix after the folders.
        {"data.h5", {"/d/m.h5", "", "/cwd", "${ORIGIN}/p", "/d//p"},
         {"${ORIGIN}/p/data.h5", "/d//p/data.h5", "/d/data.h5", "data.h5"}},
    };
    for (const names_case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " from " + c.search.parent);
        EXPECT_EQ(hdf5_target_names(c.target, c.search), c.names);
    }
}

// As the library builds it (strace shows its opens): a leading ${ORIGIN} is the
// parent's folder with its '/', the rest follows; ':' splits nothing here.
TEST(Hdf5TargetNames, TheWholePrefixStandsForTheParentsFolderAtItsStart)
{
    struct prefix_case {
        const char* value;
        const char* parent;
        std::string whole;
    };
    const prefix_case cases[] = {
        {"${ORIGIN}/p", "/d/m.h5", "/d//p"},
        {"${ORIGIN}", "sub/m.h5", "/cwd/sub/"},
        {"/a:${ORIGIN}/b", "/d/m.h5", "/a:${ORIGIN}/b"},
        {"x${ORIGIN}", "/d/m.h5", "x${ORIGIN}"},
        {".", "/d/m.h5", ""},
        {"", "/d/m.h5", ""},
        {nullptr, "/d/m.h5", ""},
    };
    for (const prefix_case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        EXPECT_EQ(hdf5_whole_prefix(c.value, c.parent, "/cwd"), c.whole);
    }
}

class StallingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = run_stem("stalling");
        ASSERT_EQ(std::system(("/usr/bin/python3 " + shell_word(std::string(QELM_SOURCE_DIR) +
                                                                 "/tests/fixtures/stalling_files.py") +
                               " " + shell_word(dir))
                                  .c_str()),
                  0);
    }
    void TearDown() override { std::system(("rm -rf " + shell_word(dir)).c_str()); }

    // A job with a time limit: one that waits on a FIFO ends as status 124.
    run_result job(const std::vector<std::string>& args, const std::string& environment = "")
    {
        return run_qelm(args, environment + " timeout 120");
    }

    std::string at(const char* name) const { return dir + "/" + name; }
    std::string out(const char* name) const { return dir + "/" + name; }

    std::string dir;
};

TEST_F(StallingFiles, AFifoBehindAnExternalLinkOrAVirtualDatasetIsRefusedByName)
{
    struct refusal {
        const char* file;
        std::string environment;
        std::string said;
    };
    const refusal cases[] = {
        {"elink_fifo.h5", "", at("fifo.h5") + ": not a regular file; the external link to it in " + at("elink_fifo.h5") +
                                  " is not followed."},
        // A FIFO under a prefix folder, where the library looks first.
        {"elink_good.h5", "HDF5_EXT_PREFIX=" + shell_word(at("prefix")),
         at("prefix/good.h5") + ": not a regular file; the external link to it in " + at("elink_good.h5")},
        {"vds_fifo.h5", "", at("fifo.h5") + ": not a regular file; the virtual dataset"},
        // The FIFO two and three virtual datasets down.
        {"vds2_fifo.h5", "", at("fifo.h5") + ": not a regular file; the virtual dataset /entry/data/data"},
        {"vds3_fifo.h5", "", at("fifo.h5") + ": not a regular file; the virtual dataset /entry/data/data"},
        // A source reached through an external link to the FIFO.
        {"vds_elink_fifo.h5", "", at("elink_fifo.h5") + ": the virtual dataset /entry/data/data reads through a link"},
        // The library reads ${ORIGIN} as the file's folder, where a FIFO stands under prefix/.
        {"vds_good.h5", "HDF5_VDS_PREFIX=" + shell_word("${ORIGIN}/prefix"),
         at("/prefix/good.h5") + ": not a regular file; the virtual dataset"},
        // The second file of a series named "src_%b.h5".
        {"vds_series.h5", "", at("src_1.h5") + ": not a regular file; the virtual dataset"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.file);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"-sa", at(c.file), out("out.img")},
                                                     std::vector<std::string>{"-sa", "-printheader", at(c.file)}}) {
            const run_result result = job(args, c.environment);
            EXPECT_NE(result.status, 124) << "the job waited on the FIFO";
            EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        }
        EXPECT_NE(job({"-sa", at(c.file), out("out.img")}, c.environment).status, 0);
    }
    // As a pixel mask: the mask is refused and the image converts without it.
    const run_result masked = job({"-pixel_mask_file", at("vds3_fifo.h5"), "-pixel_mask_dataset", "/entry/data/data",
                                   "-sa", at("good.h5"), out("masked.img")});
    EXPECT_EQ(masked.status, 0) << masked.err;
    EXPECT_NE(masked.err.find(at("fifo.h5") + ": not a regular file; the virtual dataset"), std::string::npos)
        << masked.err;
    EXPECT_NE(masked.err.find("Error reading pixel mask file " + at("vds3_fifo.h5")), std::string::npos) << masked.err;
}

// The library recurses on these until its stack runs out: each is refused,
// naming the file and the dataset that reads from itself, before it is read.
TEST_F(StallingFiles, AVirtualDatasetThatReadsFromItselfOrNestsTooDeepIsRefusedByName)
{
    const std::string itself = ": the virtual dataset /entry/data/data reads from itself";
    const struct {
        const char* file;
        std::string said;
    } cases[] = {
        {"vds_self.h5", at("vds_self.h5") + itself},
        // Through /other of the same file, and through the dataset of another file.
        {"vds_mutual.h5", at("vds_mutual.h5") + itself},
        {"loop_a.h5", at("loop_a.h5") + itself},
        {"chain_0.h5", at("chain_0.h5") + ": the virtual dataset /entry/data/data reads through more than 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"-sa", at(c.file), out("out.img")},
                                                     std::vector<std::string>{"-sa", "-printheader", at(c.file)}}) {
            const run_result result = job(args);
            EXPECT_TRUE(result.status > 0 && result.status != 124) << result.status << "\n" << result.err;
            EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        }
    }
}

TEST_F(StallingFiles, ExternalLinksAndVirtualDatasetsOfRegularFilesAreStillRead)
{
    const struct {
        const char* file;
        std::string environment;
    } cases[] = {
        {"elink_good.h5", ""},
        {"vds_good.h5", ""},
        // Two virtual datasets deep, and sixteen.
        {"vds2_good.h5", ""},
        {"chain_1.h5", ""},
        // ${ORIGIN} stands for the file's folder in a virtual dataset's prefix;
        // an external link's prefix is taken as it is written (no such folder).
        {"vds_good.h5", "HDF5_VDS_PREFIX=" + shell_word("${ORIGIN}")},
        {"elink_good.h5", "HDF5_EXT_PREFIX=" + shell_word("${ORIGIN}/prefix")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.environment);
        const std::string converted = out("good.img");
        std::remove(converted.c_str());
        const run_result result = job({"-sa", "-smv32bits", at(c.file), converted}, c.environment);
        ASSERT_EQ(result.status, 0) << result.err;
        // The last pixel of the 8 x 8 frame 0..63, in the 32-bit SMV.
        const std::string bytes = read_all(converted);
        ASSERT_GE(bytes.size(), 4u);
        int32_t last = 0;
        std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
        EXPECT_EQ(last, 63);
    }
}

TEST_F(StallingFiles, APixelMapOrImageThatIsNoRegularFileIsRefusedAtOnce)
{
    struct refusal {
        std::vector<std::string> args;
        std::string said;
    };
    const refusal cases[] = {
        {{"-pixelmap", at("fifo.h5"), "-sa", at("good.h5"), out("mapped.img")},
         "Can not open geometry file: " + at("fifo.h5")},
        {{"-pixelmap", at("pagemap.img"), "-sa", at("good.h5"), out("mapped.img")},
         "Can not open geometry file: " + at("pagemap.img")},
        {{"-sa", "-printheader", at("pagemap.cbf")}, at("pagemap.cbf") + ": not a regular file"},
        {{"-sa", at("pagemap.img"), out("page.img")}, at("pagemap.img") + ": not a regular file"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.said);
        const run_result result = job(c.args);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.status, 124) << "the job waited on the file";
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
}

}  // namespace
