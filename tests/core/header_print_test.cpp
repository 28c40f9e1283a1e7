/*
 * Checks the header text printed to stderr, first by calling print_header in this process and then
 * by running the built program. The direct tests set the globals file_type and image_header and
 * build on the name the printer remembers between calls, so their steps depend on their order. The
 * HeaderJob tests pass paths in a scratch folder to run_qelm and search its combined output.
 */
#include "core/header_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/detect.h"
#include "read_support.h"

namespace {

std::string printed(const char* name)
{
    testing::internal::CaptureStderr();
    print_header(name);
    return testing::internal::GetCapturedStderr();
}

struct job_result {
    int status;
    std::string output;
};

// Runs the built program with args (made by the test itself) and collects
// what it writes on either stream.
job_result run_qelm(const std::string& args, const std::string& output_file)
{
    // Stdout is sent to the file first and stderr is then pointed at the same place; the reverse
    // order would leave stderr where stdout used to go. The quotes keep a path with spaces in one
    // piece.
    int status = std::system((std::string("'") + QELM_BINARY + "' " + args + " > '" + output_file + "' 2>&1").c_str());
    std::ifstream in(output_file);
    std::stringstream text;
    text << in.rdbuf();
    // A command that did not exit normally gives -1, which cannot match the 0 or 1 the tests
    // expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

}  // namespace

TEST(PrintHeader, FramedOncePerNameBareOnRequest)
{
    file_type = format_smv;
    std::snprintf(image_header, sizeof image_header, "line one\nline two\n");
    // The printer adds its own newline even after text that already ends in one, hence the blank
    // line before the end frame.
    EXPECT_EQ(printed("a.img"), "Begin Header for a.img\nline one\nline two\n\nEnd Header for a.img\n");
    EXPECT_EQ(printed("a.img"), "");  // the same file again
    std::snprintf(image_header, sizeof image_header, "other");
    EXPECT_EQ(printed("b.img"), "Begin Header for b.img\nother\nEnd Header for b.img\n");
    // Just the last framed name is remembered, so a.img counts as new again once b.img has been
    // printed.
    EXPECT_EQ(printed("a.img"), "Begin Header for a.img\nother\nEnd Header for a.img\n");
    EXPECT_EQ(printed(nullptr), "other\n");
    EXPECT_EQ(printed("a.img"), "");  // the bare text does not touch the remembered name

    std::string long_name(3000, 'x');
    EXPECT_NE(printed(long_name.c_str()), "");
    EXPECT_EQ(printed(long_name.c_str()), "");
    long_name.back() = 'y';  // differs only beyond any fixed buffer
    EXPECT_NE(printed(long_name.c_str()), "");
}

TEST(PrintHeader, HdfImageWithoutItsTextPrintsNothing)
{
    file_type = format_hdf5;
    std::snprintf(image_header, sizeof image_header, "not this one");
    EXPECT_EQ(printed("c.h5"), "");
    EXPECT_EQ(printed("c.h5"), "");
    EXPECT_EQ(printed(nullptr), "");
    // file_type is a global that outlives the test, so it goes back to the format the first test
    // set.
    file_type = format_smv;
}

class HeaderJob : public ScratchSuite {
protected:
    static void SetUpTestSuite() { make_dir(); }
    static void TearDownTestSuite() { remove_dir(); }
};

TEST_F(HeaderJob, BinaryPrintsTheRawHeaderAndExitsZero)
{
    // Four 16-bit values fill the 2 x 2 frame exactly, so this read succeeds.
    write_values<uint16_t>(at("frame.raw"), {1, 2, 3, 65535});
    job_result r = run_qelm("-sa -printheader -ushort -nx 2 -ny 2 '" + at("frame.raw") + "'", at("out.txt"));
    EXPECT_EQ(r.status, 0);
    const std::string block = "Begin Header for " + at("frame.raw") + "\n" + at("frame.raw") +
                              "\n\nBinary Unsigned Short, 2 x 2 pixels.\n\nEnd Header for " +
                              at("frame.raw") + "\n";
    EXPECT_NE(r.output.find(block), std::string::npos) << r.output;
}

TEST_F(HeaderJob, BinaryPrintsTheHeaderOfAnUnreadableFileToo)
{
    job_result r = run_qelm("-sa -printheader '" + at("missing.img") + "'", at("out2.txt"));
    EXPECT_EQ(r.status, 1);  // an unreadable input fails the job
    EXPECT_NE(r.output.find(at("missing.img") + ": No such file or directory\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Begin Header for " + at("missing.img") + "\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("End Header for " + at("missing.img") + "\n"), std::string::npos) << r.output;

    // Three values are 6 bytes where 2 x 2 pixels of 2 bytes need 8, so the read ends early but
    // the header is still framed.
    write_values<uint16_t>(at("short.raw"), {1, 2, 3});
    r = run_qelm("-sa -printheader -ushort -nx 2 -ny 2 '" + at("short.raw") + "'", at("out3.txt"));
    EXPECT_EQ(r.status, 1);  // an unreadable input fails the job
    EXPECT_NE(r.output.find("Read error on " + at("short.raw") + ".\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("End Header for " + at("short.raw") + "\n"), std::string::npos) << r.output;
}
