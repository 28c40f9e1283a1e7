/*
 * Writes CBF files with CBFlib, reads them back through the reader under test and compares pixels,
 * geometry, return codes and messages. A typical test builds an array, has write_array or
 * cbf_test::write_image store it in a fresh directory, calls read_file or read_cbf, and then looks
 * at the global main_image, which the reader fills. Options such as slow_cbf, iscale and ovf_value
 * are globals too, so each test that reads an image starts with a reader_state, and options must
 * be set after it and before the read. A return of 1 means the image was read, -1 that it was
 * refused.
 */
#include "formats/cbf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "formats/cbf_decode.h"
#include "tests/core/resets.h"
#include "tests/formats/cbf_test_files.h"

namespace {

// Counts with steps of every byte-offset size: mostly small, some 16-bit,
// some 32-bit jumps, and extremes of the 32-bit range.
std::vector<int32_t> detector_counts(size_t width, size_t height, unsigned seed)
{
    // A fixed seed gives the same array on every run of a build, so a failing pixel can be
    // reproduced.
    std::mt19937 rng(seed);
    std::poisson_distribution<int32_t> counts(4.0);
    std::vector<int32_t> v(width * height);
    for (size_t i = 0; i < v.size(); i++) {
        v[i] = counts(rng);
        // Each of the four special kinds replaces about one count in 97; the rest keep their small
        // Poisson value with a mean of 4. Kind 0 gives -30000 to 29999, kind 1 any 32-bit value.
        unsigned kind = rng() % 97;
        if (kind == 0) v[i] = int32_t(rng() % 60000) - 30000;
        if (kind == 1) v[i] = int32_t(rng());
        if (kind == 2) v[i] = 1048500;
        if (kind == 3) v[i] = -1;
    }
    // The extremes are placed last so that no random value overwrites them. They need an array of
    // at least two elements.
    v[0] = INT32_MAX;
    v[1] = INT32_MIN + 1;
    return v;
}

// Resets the shared state at both ends of a test. The destructor also runs when a failed ASSERT
// returns early, so options like slow_cbf or iscale do not leak into the next test.
struct reader_state {
    reader_state() { reset_core_state(); }
    ~reader_state() { reset_core_state(); }
};

// Reads path with read_cbf, header as the loader reads it first.
int read_file(const std::string& path)
{
    // Zero-filled, so that a file that cannot be opened leaves an empty header string. read_cbf is
    // still called then, and its return value reports the failure.
    std::vector<char> header(81024, 0);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
        cbf_input in{f, nullptr, 0};
        read_cbf_header(in, header.data(), header.size());
        // Closed before read_cbf, which is given the path rather than this stream.
        std::fclose(f);
    }
    return read_cbf(path.c_str(), main_image, header.data());
}

std::vector<int32_t> image_values()
{
    // A copy, so the values stay comparable after a later read changes main_image. Widening to 64
    // bits before multiplying keeps a large width times height from overflowing int. The image
    // must have been read, since Idata is dereferenced.
    return std::vector<int32_t>(main_image.Idata, main_image.Idata + int64_t(main_image.total_pixels_x) *
                                                                         main_image.total_pixels_y);
}

TEST(CbfDecoders, AreAttachedToTheLibrary) { EXPECT_TRUE(fast_cbf_decoders_attached()); }

// Every compression written by CBFlib reads back the array, through the fast
// decoders and with "-slowcbf" through the library's.
TEST(CbfReader, EveryCompressionReadsTheArrayWithAndWithoutSlowcbf)
{
    reader_state state;
    // fast says whether a fast decoder is expected to take this compression; the others go through
    // the library even when slow_cbf is 0.
    struct Case { const char* name; unsigned compression; bool fast; };
    const Case cases[] = {
        {"byte_offset", CBF_BYTE_OFFSET, true},
        {"packed", CBF_PACKED, true},
        {"packed_flat", CBF_PACKED | CBF_FLAT_IMAGE, true},
        {"packed_v2", CBF_PACKED_V2, true},
        {"packed_v2_flat", CBF_PACKED_V2 | CBF_FLAT_IMAGE, true},
        {"none", CBF_NONE, false},
        {"canonical", CBF_CANONICAL, false},
    };
    // 311 x 203 is 63133 elements, and byte offset spends at least one byte on each, so the data
    // pass 32768 bytes whatever the counts are.
    const size_t w = 311, h = 203;  // byte offset: well over one 32 KiB staging block
    std::vector<int32_t> data = detector_counts(w, h, 7);
    std::string dir = cbf_test::temp_dir();
    for (const Case& c : cases) {
        std::string path = dir + "/" + c.name + ".cbf";
        cbf_test::image_spec spec;
        spec.compression = c.compression;
        spec.data = data.data();
        spec.width = w;
        spec.height = h;
        ASSERT_TRUE(cbf_test::write_image(path, spec)) << c.name;
        for (int slow : {0, 1}) {
            slow_cbf = slow;
            // The counters keep running across reads, so the difference over one read is what
            // counts. Adding both covers byte offset and packed with one check.
            int64_t fast_before = fast_byte_offset_arrays() + fast_packed_arrays();
            // The first element written is INT32_MAX, so a read that returned 1 without storing
            // anything would fail the comparison below. Idata may still be null before the first
            // read.
            if (main_image.Idata) main_image.Idata[0] = 0x5a5a5a5a;  // not left from before
            ASSERT_EQ(read_file(path), 1) << c.name << " slow " << slow;
            EXPECT_EQ(main_image.total_pixels_x, int(w));
            EXPECT_EQ(main_image.total_pixels_y, int(h));
            EXPECT_EQ(image_values(), data) << c.name << " slow " << slow;
            int64_t fast_used = fast_byte_offset_arrays() + fast_packed_arrays() - fast_before;
            // Exactly one array goes through a fast decoder when the compression has one and
            // slow_cbf is 0, otherwise none. This shows that the option really switches paths,
            // which equal pixels alone could not.
            EXPECT_EQ(fast_used, c.fast && !slow ? 1 : 0) << c.name << " slow " << slow;
        }
    }
}

// Stores data as one w by h image and returns its path, or an empty string if writing failed. The
// element size follows from T, so the vector's type chooses 1, 2, 4 or 8 byte elements; data must
// hold at least w * h of them.
template <typename T>
std::string write_array(const std::string& dir, const char* name, const std::vector<T>& data,
                        size_t w, size_t h, unsigned compression, int elsign = 1)
{
    cbf_test::image_spec spec;
    spec.compression = compression;
    spec.elsize = sizeof(T);
    spec.elsign = elsign;
    spec.data = data.data();
    spec.width = w;
    spec.height = h;
    std::string path = dir + "/" + name;
    return cbf_test::write_image(path, spec) ? path : std::string();
}

// Elements of 1 and 2 bytes are read as 4-byte elements (by the fast
// decoders); 8-byte elements through a wide buffer, keeping their low 32 bits.
TEST(CbfReader, NarrowAndWideElements)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    const size_t w = 40, h = 30;
    std::vector<int16_t> narrow(w * h);
    std::vector<int64_t> wide(w * h);
    std::vector<int32_t> narrow_values(w * h), wide_values(w * h);
    for (size_t i = 0; i < w * h; i++) {
        // Spreads the values over the whole 16-bit range, negative ones included: i = 0 gives
        // -32768 and i = 1 gives -24849. The sign must survive the widening to 4 bytes.
        narrow[i] = int16_t(int(i * 7919 % 65536) - 32768);
        narrow_values[i] = narrow[i];
        // The upper half holds i and the lower part a small signed number. For i = 1 this is 2^32
        // + 3 - 2500, whose low 32 bits read as -2497, the value expected in the image.
        wide[i] = (int64_t(i) << 32) + int64_t(i * 100003 % 5000) - 2500;
        wide_values[i] = int32_t(uint32_t(uint64_t(wide[i])));
    }
    std::string path = write_array(dir, "narrow.cbf", narrow, w, h, CBF_BYTE_OFFSET);
    ASSERT_FALSE(path.empty());
    int64_t before = fast_byte_offset_arrays();
    ASSERT_EQ(read_file(path), 1);
    EXPECT_EQ(image_values(), narrow_values);
    EXPECT_EQ(fast_byte_offset_arrays(), before + 1);

    // CBFlib's packed writer forms the differences of 2-byte elements in 16
    // bits, which no 4-byte reader reads back as written; the fast decoder
    // gives what the library's own gives.
    for (unsigned compression : {unsigned(CBF_PACKED), unsigned(CBF_PACKED_V2 | CBF_FLAT_IMAGE)}) {
        path = write_array(dir, "narrow_packed.cbf", narrow, w, h, compression);
        std::vector<int32_t> library;
        // The library goes first because its result is the reference for the fast pass that
        // follows.
        for (int slow : {1, 0}) {
            slow_cbf = slow;
            before = fast_packed_arrays();
            testing::internal::CaptureStderr();
            int result = read_file(path);
            testing::internal::GetCapturedStderr();
            if (slow) {
                // An empty vector stands for a failed read. The fast decoder therefore has to fail
                // where the library fails and give the same pixels where it succeeds.
                library = result == 1 ? image_values() : std::vector<int32_t>();
                continue;
            }
            EXPECT_EQ(fast_packed_arrays(), before + 1);
            EXPECT_EQ(result == 1 ? image_values() : std::vector<int32_t>(), library) << compression;
        }
    }

    path = write_array(dir, "wide.cbf", wide, w, h, CBF_BYTE_OFFSET);
    ASSERT_FALSE(path.empty());
    for (int slow : {0, 1}) {
        slow_cbf = slow;
        testing::internal::CaptureStderr();
        ASSERT_EQ(read_file(path), 1);
        std::string messages = testing::internal::GetCapturedStderr();
        // Expected with both settings of slow_cbf, since the narrowing from 8 to 4 bytes happens
        // on either path.
        EXPECT_NE(messages.find("WARNING: elsize=8 QELM_TYPE=4\n"), std::string::npos);
        EXPECT_EQ(image_values(), wide_values);
    }
}

TEST(CbfReader, ScaleAndOffsetAreAppliedOnce)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    std::vector<int32_t> data = {0, 1, -3, 1000, INT32_MAX, 7};
    std::string path = write_array(dir, "scale.cbf", data, 3, 2, CBF_BYTE_OFFSET);
    iscale = 2.5;
    ioffset = 1;
    ASSERT_EQ(read_file(path), 1);
    // The offset is added before scaling and the fraction dropped: 0 gives (0 + 1) * 2.5 = 2.5,
    // stored as 2, and -3 gives -5. Applied twice, the first pixel would be 7. The result for
    // INT32_MAX does not fit in 32 bits and comes out as INT32_MIN.
    EXPECT_EQ(image_values(), (std::vector<int32_t>{2, 5, -5, 2502, INT32_MIN, 20}));
}

TEST(CbfReader, GeometryFromTheCategories)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    std::vector<int32_t> data = detector_counts(24, 16, 3);
    cbf_test::image_spec spec;
    spec.data = data.data();
    spec.width = 24;
    spec.height = 16;
    spec.geometry = true;
    std::string path = dir + "/geometry.cbf";
    ASSERT_TRUE(cbf_test::write_image(path, spec));
    // Starting values that differ from those in the file: the overload must replace 65000, while
    // the beam centre must still be -1 after the read.
    ovf_value = 65000;
    beam_x_px = beam_y_px = -1;
    ASSERT_EQ(read_file(path), 1);
    EXPECT_FLOAT_EQ(main_image.lambda, 1.2345f);
    EXPECT_FLOAT_EQ(main_image.distance, 200.0f);  // 0.2 m
    // Sizes are stored in metres and kept in millimetres, so 172e-6 becomes 0.172. That row
    // carries index 2 but is listed first, so it goes to p_x.
    EXPECT_FLOAT_EQ(main_image.p_x, 0.172f);       // the first row, whatever its index
    EXPECT_FLOAT_EQ(main_image.p_y, 0.1f);
    EXPECT_FLOAT_EQ(main_image.phi_start, 5.0f);
    // 5.0 + 0.25; the range of 0.5 would have given 5.5.
    EXPECT_FLOAT_EQ(main_image.phi_end, 5.25f);    // the increment wins over the range
    EXPECT_EQ(ovf_value, 123456);
    EXPECT_EQ(beam_center_known, 0);               // no detector, no "# Beam_xy"
    EXPECT_DOUBLE_EQ(beam_x_px, -1);
    EXPECT_EQ(image_values(), data);
}

// Without the categories the "#" comment lines of the header are used, each
// within its range.
TEST(CbfReader, GeometryFromTheCommentLines)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    std::vector<int32_t> data = detector_counts(24, 16, 4);
    std::string path = write_array(dir, "comments.cbf", data, 24, 16, CBF_BYTE_OFFSET);
    struct Case {
        const char* header;
        float wavelength, distance, pixel;
        double beam_x, beam_y, twotheta;
    };
    // The second case has a wavelength, distance and pixel size outside the accepted ranges and
    // must end with the same defaults as the empty header: 1.0, 100 mm and 0.1 mm. The first also
    // checks the units, 0.250 m becoming 250 mm.
    const Case cases[] = {
        {"# Wavelength 0.9 A\n# Detector_distance 0.250 m\n# Pixel_size 75e-6 m x 75e-6 m\n"
         "# Beam_xy (100.50, 200.25) pixels\n# Detector_2theta 12.0 deg.\n",
         0.9f, 250.0f, 0.075f, 100.5, 200.25, 12.0},
        {"# Wavelength 500 A\n# Detector_distance 20000 mm\n# Pixel_size 1 m\n", 1.0f, 100.0f,
         0.1f, -1, -1, 0.0},
        {"", 1.0f, 100.0f, 0.1f, -1, -1, 0.0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the centre found in the first one would still be there in the
        // next. The 99 for detector_twotheta shows that a header without the angle sets it to 0.
        beam_x_px = beam_y_px = -1;
        beam_center_known = 0;
        detector_twotheta = 99;
        // The header text is passed in directly instead of being taken from the file, so one file
        // without geometry serves all cases.
        ASSERT_EQ(read_cbf(path.c_str(), main_image, c.header), 1) << c.header;
        EXPECT_FLOAT_EQ(main_image.lambda, c.wavelength) << c.header;
        EXPECT_FLOAT_EQ(main_image.distance, c.distance) << c.header;
        EXPECT_FLOAT_EQ(main_image.p_x, c.pixel) << c.header;
        EXPECT_FLOAT_EQ(main_image.p_y, c.pixel) << c.header;
        EXPECT_DOUBLE_EQ(beam_x_px, c.beam_x) << c.header;
        EXPECT_DOUBLE_EQ(beam_y_px, c.beam_y) << c.header;
        EXPECT_DOUBLE_EQ(detector_twotheta, c.twotheta) << c.header;
    }
}

// A header convention naming SLS or PILATUS takes the geometry from the
// comment keys of the header.
TEST(CbfReader, PilatusConventionUsesTheCommentKeys)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    std::vector<int32_t> data = detector_counts(24, 16, 5);
    cbf_test::image_spec spec;
    spec.data = data.data();
    spec.width = 24;
    spec.height = 16;
    // spec.geometry stays false, so the values checked below can come from the comment text alone.
    // Count_cutoff supplies the overload here.
    spec.convention = "SLS_1.0";
    spec.comments = "# Wavelength 0.7 A\n# Detector_distance 0.3 m\n"
                    "# Pixel_size 172e-6 m x 172e-6 m\n# Beam_xy (12.5, 8.5) pixels\n"
                    "# Count_cutoff 99999 counts\n";
    std::string path = dir + "/sls.cbf";
    ASSERT_TRUE(cbf_test::write_image(path, spec));
    ASSERT_EQ(read_file(path), 1);
    EXPECT_FLOAT_EQ(main_image.lambda, 0.7f);
    EXPECT_FLOAT_EQ(main_image.distance, 300.0f);
    EXPECT_FLOAT_EQ(main_image.p_x, 0.172f);
    EXPECT_EQ(ovf_value, 99999);
    EXPECT_DOUBLE_EQ(beam_x_px, 12.5);
    EXPECT_DOUBLE_EQ(beam_y_px, 8.5);
    EXPECT_EQ(beam_center_known, 1);
    EXPECT_EQ(image_values(), data);
}

// Compressed files are read through their decompressor, the name passed as
// one argument whatever it holds.
TEST(CbfReader, CompressedFilesReadLikeThePlainFile)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    std::vector<int32_t> data = detector_counts(311, 203, 6);
    std::string path = write_array(dir, "plain.cbf", data, 311, 203, CBF_PACKED);
    struct Case { const char* name; const char* command; };
    const Case cases[] = {
        {"/a b;$(x) 'q'.cbf.gz", "gzip -c"},
        {"/frame.cbf.bz2", "bzip2 -c"},
        {"/frame.cbf.xz", "xz -c"},
    };
    for (const Case& c : cases) {
        std::string target = dir + c.name;
        std::string quoted = "'";
        // Quotes the name for the shell that creates the file: each single quote closes the
        // string, adds an escaped quote and opens it again. Without this the shell would act on
        // the $(x) and the semicolon.
        for (char ch : target) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        quoted += "'";
        ASSERT_EQ(std::system((std::string(c.command) + " '" + path + "' > " + quoted).c_str()), 0);
        for (int slow : {0, 1}) {
            slow_cbf = slow;
            if (main_image.Idata) main_image.Idata[0] = 0;
            // read_cbf is called with an empty header because read_file would take the still
            // compressed bytes for header text.
            ASSERT_EQ(read_cbf(target.c_str(), main_image, ""), 1) << c.name;
            EXPECT_EQ(image_values(), data) << c.name << " slow " << slow;
        }
    }
    // A relative name starting with "-" reaches the decompressor as a file, not an option.
    const std::string here = std::filesystem::current_path().string();
    // The working directory belongs to the whole process, so it is put back after the read. The
    // read is checked with EXPECT, which goes on after a failure and so reaches that line.
    std::filesystem::current_path(dir);
    ASSERT_EQ(std::system("gzip -c plain.cbf > ./-dc.cbf.gz"), 0);
    if (main_image.Idata) main_image.Idata[0] = 0;
    EXPECT_EQ(read_cbf("-dc.cbf.gz", main_image, ""), 1);
    std::filesystem::current_path(here);
    EXPECT_EQ(image_values(), data);
    std::vector<char> bytes = cbf_test::file_bytes(path);
    // The same plain file handed over as bytes in memory. slow_cbf is still 1 from the loop above,
    // here and for the relative name.
    ASSERT_EQ(read_cbf_memory("memory", main_image, "", bytes.data(), bytes.size()), 1);
    EXPECT_EQ(image_values(), data);
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_cbf((dir + "/missing.cbf.gz").c_str(), main_image, ""), -1);
    testing::internal::GetCapturedStderr();
}

TEST(CbfReader, TruncatedFileFailsWithAMessage)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    std::vector<int32_t> data = detector_counts(311, 203, 8);
    for (unsigned compression : {unsigned(CBF_BYTE_OFFSET), unsigned(CBF_PACKED), unsigned(CBF_NONE)}) {
        std::string path = write_array(dir, "whole.cbf", data, 311, 203, compression);
        std::vector<char> bytes = cbf_test::file_bytes(path);
        std::string text(bytes.begin(), bytes.end());
        // These four bytes mark the start of the binary data in a CBF file, so the compressed
        // array begins at start + 4. The text before them is the header.
        size_t start = text.find("\x0c\x1a\x04\xd5");
        ASSERT_NE(start, std::string::npos);
        // Three cuts: 100 bytes into the array, about halfway through it, and 10 bytes before the
        // marker, where no binary data is left at all.
        for (size_t cut : {start + 4 + 100, start + 4 + (bytes.size() - start) / 2, start - 10}) {
            std::string cut_path = dir + "/cut.cbf";
            cbf_test::write_bytes(cut_path, std::vector<char>(bytes.begin(), bytes.begin() + long(cut)));
            for (int slow : {0, 1}) {
                slow_cbf = slow;
                testing::internal::CaptureStderr();
                int result = read_file(cut_path);
                std::string messages = testing::internal::GetCapturedStderr();
                EXPECT_EQ(result, -1) << compression << " cut " << cut << " slow " << slow;
                EXPECT_FALSE(messages.empty());
            }
        }
    }
}

TEST(CbfReader, FurtherFrameOfAnotherSizeIsRefused)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    std::vector<int32_t> first = detector_counts(30, 20, 9), other = detector_counts(20, 30, 9);
    // Both frames have 600 pixels, so comparing the pixel count would not tell them apart; width
    // and height must each match.
    std::string a = write_array(dir, "a.cbf", first, 30, 20, CBF_BYTE_OFFSET);
    std::string b = write_array(dir, "b.cbf", other, 20, 30, CBF_BYTE_OFFSET);
    ASSERT_EQ(read_file(a), 1);
    // Room for the 30 x 20 pixels of a further frame, which has to exist before reading into mar2.
    // The first frame must be read before that, as its size is the one later frames are held to.
    ASSERT_EQ(alloc_tmp_idata(600), 1);
    EXPECT_EQ(read_cbf(a.c_str(), mar2, ""), 1);
    EXPECT_EQ(std::vector<int32_t>(mar2.Idata, mar2.Idata + 600), first);
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_cbf(b.c_str(), mar2, ""), -1);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("qelm: error: file1: 30 x 20, file2: 20 x 30"), std::string::npos)
        << messages;
}

// CBFlib's whole-block byte-offset decoder takes a 32-bit difference of
// -2^31 for a 64-bit one and then stores past the array; it gets room.
TEST(CbfReader, SlowByteOffsetStaysWithinTheImage)
{
    reader_state state;
    std::string dir = cbf_test::temp_dir();
    // The step from 0 to INT32_MIN is exactly -2^31, and the step from INT32_MAX to INT32_MIN is
    // -(2^32 - 1), which does not fit in 32 bits. The fast decoder must still give every value
    // back.
    std::vector<int32_t> data = {0, INT32_MIN, 0, INT32_MAX, INT32_MIN, 5};
    std::string path = write_array(dir, "extreme.cbf", data, 6, 1, CBF_BYTE_OFFSET);
    ASSERT_EQ(read_file(path), 1);
    EXPECT_EQ(image_values(), data);
    slow_cbf = 1;
    testing::internal::CaptureStderr();
    read_file(path);  // the library's values differ; nothing is written past the image
    testing::internal::GetCapturedStderr();
}

TEST(PrintCbfError, OneLinePerBit)
{
    testing::internal::CaptureStderr();
    // Both lines show the whole code, 4 + 16384 = 16388, and not the bit they describe. The lower
    // bit is printed first.
    print_cbf_error(CBF_ARGUMENT | CBF_NOTFOUND);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " Warning, CBFlib error 16388: Invalid function argument.\n"
              " Warning, CBFlib error 16388: The data block, category, column or row does not "
              "exist.\n");
}

}  // namespace
