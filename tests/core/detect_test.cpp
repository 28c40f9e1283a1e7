/*
 * Checks which format code a file gets from its first bytes, its name and the forcing options, and
 * what is printed on the way. One suite fills its scratch directory through a fixture script, the
 * other writes small headers itself. The options and the resulting code are globals, so the table
 * loops reset the settings, apply the row's options and then detect; an option left over from one
 * row could decide the next.
 */
#include "core/detect.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "core/load_state.h"
#include "core/open.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "read_support.h"

namespace {

// The code detection gives path, or -1 when it fails; -100 when it cannot be opened.
int detect(const std::string& path)
{
    image_stream stream;
    // A value of its own keeps a file that cannot be opened from passing as an expected -1.
    if (open_image_stream(path.c_str(), stream) < 0) return -100;
    int rc = detect_file_type(path.c_str(), stream);
    close_image_stream(path.c_str(), stream);
    // The outcome is judged after the stream is closed, so a failure does not leave it open. A
    // failed detection keeps the earlier code in file_type, so that global alone cannot tell
    // failure from success.
    return rc < 0 ? -1 : file_type;
}

// 512 bytes that begin with prefix and are zero after it.
std::vector<unsigned char> header(const std::string& prefix, size_t size = 512)
{
    std::vector<unsigned char> bytes(size, 0);
    // A prefix longer than size is cut, which keeps the copy inside the vector.
    std::memcpy(bytes.data(), prefix.data(), prefix.size() < size ? prefix.size() : size);
    return bytes;
}

std::string word(uint32_t v)
{
    // The explicit length keeps zero bytes, at which a plain C string would end: on a
    // little-endian host 2000 is D0 07 00 00.
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// One table row. The options are a plain function pointer, so the lambdas in the tables may
// capture nothing and act on globals alone; expected is a format code, or -1 for a failure.
struct Case {
    const char* file;
    void (*options)();
    int expected;
};

// Lets the loops call the options of a row without testing for null.
void no_options() {}

}  // namespace

// Files written by independent tools (fabio, h5py, tifffile, mrcfile, numpy).
class DetectWrittenFiles : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        make_dir();
        ASSERT_TRUE(run_fixture_script("make_format_headers.py", dir));
    }
    static void TearDownTestSuite() { remove_dir(); }
};

TEST_F(DetectWrittenFiles, EachFormatGetsItsCode)
{
    // Several rows fix the order of the tests. SMV bytes win over force_edf and force_marccd, yet
    // force_float wins over an MRC file. The file pilatus.img is format_minicbf until no_qelm_cbf
    // or slow_cbf makes it format_cbf, and force_minicbf does the reverse for full_cbf.img.
    const Case cases[] = {
        {"smv.img", no_options, format_smv},
        {"smv.img", [] { force_edf = 1; }, format_smv},  // the SMV bytes come before -edf
        {"smv.img", [] { force_marccd = 1; }, format_smv},
        {"frame.edf", no_options, format_edf},
        {"frame.edf.bz2", no_options, format_edf},
        {"frame.sfrm", no_options, format_bruker},
        {"full.cbf", no_options, format_cbf},
        {"full_cbf.img", no_options, format_cbf},
        {"full_cbf.img", [] { force_minicbf = 1; }, format_minicbf},
        {"pilatus.img", no_options, format_minicbf},
        {"pilatus.img", [] { no_qelm_cbf = 1; }, format_cbf},
        {"pilatus.img", [] { slow_cbf = 1; }, format_cbf},
        {"plate.mar2300", no_options, format_mar},
        {"data.h5", no_options, format_hdf5},
        {"little.tif", no_options, format_tiff},
        {"little_tiff.img", no_options, format_marccd},
        {"big_tiff.img", no_options, -1},  // big-endian TIFF headers are not tested for
        {"big_tiff.img", [] { force_tiff = 1; }, format_tiff},
        {"array.npy", no_options, format_numpy},
        {"array.npy.gz", no_options, format_numpy},
        {"volume.mrc", no_options, format_mrc},
        {"stack.mrcs", no_options, format_mrc},
        {"volume.mrc", [] { force_float = 1; }, format_raw_float},
    };
    for (const Case& c : cases) {
        reset_read_settings();
        c.options();
        // Capturing keeps the recognition lines out of the test output; their wording has a test
        // of its own below.
        testing::internal::CaptureStderr();
        EXPECT_EQ(detect(at(c.file)), c.expected) << c.file;
        testing::internal::GetCapturedStderr();
    }
}

class DetectCraftedHeaders : public ScratchSuite {
protected:
    static void SetUpTestSuite() { make_dir(); }
    static void TearDownTestSuite() { remove_dir(); }
};

TEST_F(DetectCraftedHeaders, BytesNamesAndForcingOptions)
{
    // Two bytes and 600 spaces put HEADER_BYTES at offset 602, so a file long enough to be read
    // still fails to match.
    std::string late_smv = "{\n" + std::string(600, ' ') + "HEADER_BYTES=1024;\n";
    struct Crafted { const char* file; std::vector<unsigned char> bytes; void (*options)(); int expected; };
    // The mar rows mark the limits of the first word: 20000 is accepted, 0 and 20001 are not. 2000
    // is accepted in either byte order. With force_edf and force_bruker both set, the EDF test
    // comes first.
    const Crafted cases[] = {
        {"late.img", header(late_smv, 1024), no_options, -1},  // HEADER_BYTES beyond byte 512
        {"raxis2.img", header("R-AXIS2"), no_options, format_raxis2},
        {"raxis4.img", header("RAXIS4"), no_options, format_raxis4},
        {"raxis.img", header("RAXIS"), no_options, format_raxis4},
        {"r-axis4.img", header("R-AXIS4"), no_options, format_raxis4},
        {"hdf4.edf", header("\x0e\x03\x13\x01"), no_options, format_edf},  // named, then on
        {"mar_host.img", header(word(2000)), no_options, format_mar},
        {"mar_swapped.img", header(word(__builtin_bswap32(2000))), no_options, format_mar},
        {"mar_max.img", header(word(20000)), no_options, format_mar},
        {"zero.img", header(word(0)), no_options, -1},
        {"too_wide.img", header(word(20001)), no_options, -1},
        {"a.cbf", header(""), no_options, format_cbf},
        {"image.cbf", header(""), [] { force_minicbf = 1; }, format_minicbf},
        {"cbf_magic.img", header("###_CRYSTALLOGRAPHIC_BINARY_FILE"), no_options, format_cbf},
        {"x.mccd", header(""), no_options, format_marccd},
        {"X.MCCD.GZ", header(""), no_options, format_marccd},  // not decompressed: the suffix is upper case
        {"zeros.img", header(""), [] { force_marccd = 1; }, format_marccd},
        {"zeros.img", header(""), [] { force_tiff = 1; }, format_tiff},
        {"zeros.img", header(""), [] { force_edf = 1; }, format_edf},
        {"zeros.img", header(""), [] { force_bruker = 1; }, format_bruker},
        {"zeros.img", header(""), [] { force_numpy = 1; }, format_numpy},
        {"zeros.img", header(""), [] { force_mrc = 1; }, format_mrc},
        {"zeros.img", header(""), [] { force_edf = force_bruker = 1; }, format_edf},
        {"img.SFRM", header(""), no_options, format_bruker},
        {"img.npy.bz", header(""), [] { force_ushort = 1; }, format_raw_ushort},
    };
    for (const Crafted& c : cases) {
        write_bytes(at(c.file), c.bytes);
        reset_read_settings();
        c.options();
        testing::internal::CaptureStderr();
        EXPECT_EQ(detect(at(c.file)), c.expected) << c.file;
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(DetectCraftedHeaders, ForcedRawTypesAndPackedNamesReadNothing)
{
    // An empty file cannot supply a header block, so success with a length of 0 shows that the
    // option or the name alone decided.
    write_bytes(at("empty.raw"), {});
    write_bytes(at("empty.pck"), {});
    write_bytes(at("EMPTY.PCK"), {});
    const Case cases[] = {
        {"empty.raw", [] { force_ushort = 1; }, format_raw_ushort},
        {"empty.raw", [] { force_int = 1; }, format_raw_int},
        {"empty.raw", [] { force_long = 1; }, format_raw_long},
        {"empty.raw", [] { force_uchar = 1; }, format_raw_uchar},
        {"empty.raw", [] { force_char = 1; }, format_raw_char},
        {"empty.raw", [] { force_short = 1; }, format_raw_short},
        {"empty.raw", [] { force_float = 1; }, format_raw_float},
        {"empty.raw", [] { force_double = 1; }, format_raw_double},
        {"empty.raw", [] { force_uint = 1; }, format_raw_uint},
        {"empty.raw", [] { force_int = force_ushort = 1; }, format_raw_int},   // first match wins
        {"empty.raw", [] { force_uchar = force_float = 1; }, format_raw_uchar},
        {"empty.pck", no_options, format_raw_short},
        {"EMPTY.PCK", no_options, format_raw_short},
        {"empty.pck", [] { force_float = 1; }, format_raw_float},  // options come before the name
    };
    for (const Case& c : cases) {
        reset_read_settings();
        c.options();
        // The stream is opened here and not through detect, because its length must be looked at
        // before it is closed.
        image_stream stream;
        ASSERT_EQ(open_image_stream(at(c.file).c_str(), stream), 1);
        EXPECT_EQ(detect_file_type(at(c.file).c_str(), stream), 1) << c.file;
        EXPECT_EQ(file_type, c.expected) << c.file;
        EXPECT_EQ(stream.len, 0) << c.file;
        // Packed data is expected just where the short type came from the name. The row with
        // force_short on empty.raw gives the same code but must not be packed.
        EXPECT_EQ(raw_is_packed, c.expected == format_raw_short && !force_short) << c.file;
        close_image_stream(at(c.file).c_str(), stream);
    }
}

TEST_F(DetectCraftedHeaders, ReadAheadHoldsTheFirst512BytesThenAZero)
{
    std::vector<unsigned char> bytes(700);
    // The values step by 7 modulo 256, so a copy that is off by a few bytes does not match.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    // The brace at the start and the keyword within the first 512 bytes are what make this an SMV
    // file.
    bytes[0] = '{';
    std::memcpy(bytes.data() + 100, "HEADER_BYTES", 12);
    write_bytes(at("smv_like.img"), bytes);
    image_stream stream;
    ASSERT_EQ(open_image_stream(at("smv_like.img").c_str(), stream), 1);
    ASSERT_EQ(detect_file_type(at("smv_like.img").c_str(), stream), 1);
    EXPECT_EQ(file_type, format_smv);
    EXPECT_EQ(stream.len, 512);
    EXPECT_EQ(std::memcmp(stream.buf, bytes.data(), 512), 0);
    // The file itself holds 1 at this offset (512 * 7 + 1 = 3585, modulo 256), so the zero was put
    // there and not read.
    EXPECT_EQ(stream.buf[512], 0);
    // A reader wanting the file from its start gets the read-ahead, then the rest.
    std::vector<unsigned char> again(700);
    // Detection has already consumed 512 bytes of the stream, so they must come from the buffer
    // and only the last 188 from the file.
    EXPECT_EQ(read_from_start(stream, again.data(), 700), 700);
    EXPECT_EQ(again, bytes);
    close_image_stream(at("smv_like.img").c_str(), stream);
}

TEST_F(DetectCraftedHeaders, ShortFileFailsAndNoMatchKeepsThePreviousCode)
{
    // With 100 bytes the block cannot be filled, so detection fails although the text is that of
    // an R-AXIS2 header.
    write_bytes(at("short.img"), header("R-AXIS2", 100));
    file_type = format_smv;
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect(at("short.img")), -1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::string(progname) + ": read error on  " + at("short.img")), std::string::npos)
        << said;
    EXPECT_EQ(file_type, format_smv);

    // A full block of zeros under a plain name matches no test. Unlike the short read, this
    // failure prints nothing.
    write_bytes(at("nothing.img"), header(""));
    file_type = format_edf;
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect(at("nothing.img")), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(file_type, format_edf);
}

TEST_F(DetectCraftedHeaders, RecognitionLinesAndTheLongWarning)
{
    struct Said { const char* file; std::vector<unsigned char> bytes; void (*options)(); const char* line; };
    // The whole error output is compared, so an extra line fails a row too. The warning takes
    // force_long together with iscale or ioffset; force_long alone stays silent.
    const Said cases[] = {
        {"h4.img", header("\x0e\x03\x13\x01"), no_options, "Looks like HDF4 format data. Qelm can not read HDF4.\n"},
        {"h5.img", header("\x89HDF\r\n\x1a\n"), no_options, "Recognized HDF5 format data.\n"},
        {"r2.img", header("R-AXIS2"), no_options, "Recognized R-AXIS2 format data.\n"},
        {"r4.img", header("RAXIS4"), no_options, "Recognized R-AXIS4 format data.\n"},
        {"b.cbf", header(""), no_options, "Recognized CBF file extension.\n"},
        {"c.img", header("###CBF: VERSION"), no_options, "Recognized CBF format data.\n"},
        {"l.raw", header(""), [] { force_long = 1; iscale = 2.0; },
         "Warning: qelm compiled for 32-bit data. 64 bit data may need -iscale.\n"},
        {"l.raw", header(""), [] { force_long = 1; ioffset = 3; },
         "Warning: qelm compiled for 32-bit data. 64 bit data may need -iscale.\n"},
        {"l.raw", header(""), [] { force_long = 1; }, ""},
    };
    for (const Said& c : cases) {
        write_bytes(at(c.file), c.bytes);
        reset_read_settings();
        c.options();
        testing::internal::CaptureStderr();
        detect(at(c.file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.file;
    }
}

TEST_F(DetectCraftedHeaders, SuffixTestsNeedALongerName)
{
    // A name that is only ".cbf" is too short to end in ".cbf".
    std::string here = std::filesystem::current_path().string();
    // The bare name must be passed as it is, since a directory in front would make it longer than
    // the suffix; so the test moves into the directory.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    write_bytes(".cbf", header(""));
    write_bytes("a.cbf", header(""));
    testing::internal::CaptureStderr();
    int bare = detect(".cbf");
    int five = detect("a.cbf");
    testing::internal::GetCapturedStderr();
    // The working directory belongs to the whole process, so it is restored before the results are
    // checked.
    ASSERT_EQ(chdir(here.c_str()), 0);
    EXPECT_EQ(bare, -1);
    EXPECT_EQ(five, format_cbf);
}
