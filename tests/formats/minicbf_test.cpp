/*
 * Checks the miniCBF reader from the bottom up: first the byte-offset decoder and the header
 * parser on data in memory, then whole files read through load_minicbf, which hands the reader the
 * first 512 bytes as a read-ahead and captures what it writes to stderr. Many cases take a fixture
 * apart with split, change its text or binary part, write the result to a temporary directory and
 * read it back. Pixels are compared with values stored beside the fixtures. Settings and results
 * live in globals, so tests that touch them hold a settings_guard.
 */
#include "formats/minicbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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

const std::string fixtures = std::string(QELM_SOURCE_DIR) + "/tests/fixtures/cbf/";

// Puts each value together from four bytes, lowest first, so the result does not depend on the
// machine's byte order: FF FF FF FF gives -1. The bytes are taken as unsigned because a negative
// char would spread its sign over the higher bits.
std::vector<int32_t> fabio_values(const std::string& name)
{
    std::vector<char> bytes = cbf_test::file_bytes(fixtures + name + ".i32");
    std::vector<int32_t> v(bytes.size() / 4);
    for (size_t i = 0; i < v.size(); i++) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + 4 * i);
        v[i] = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                       uint32_t(b[3]) << 24);
    }
    return v;
}

std::vector<int32_t> image_values()
{
    // The first factor is widened before the multiplication, so the product can not overflow an
    // int.
    int64_t n = int64_t(main_image.total_pixels_x) * main_image.total_pixels_y;
    return std::vector<int32_t>(main_image.Idata, main_image.Idata + n);
}

// Resets the globals on entry and again on leaving. As the second reset sits in the destructor, it
// also runs when a failed ASSERT returns from the test early.
struct settings_guard {
    settings_guard() { reset_core_state(); }
    ~settings_guard() { reset_core_state(); }
};

// Reads a file the way the loader does: recognition has taken its first 512
// bytes (or all of a shorter file) into the read-ahead, the stream stands after them.
struct loaded {
    int result = 0;
    bool scaled = false;
    std::string header;
    std::string messages;
};

// A file that can not be opened returns the default result 0, which differs from both the 1 of a
// good read and the -1 of a failed one. Without a second argument the image goes to main_image;
// passing mar2 reads a further frame.
loaded load_minicbf(const std::string& path, image_record& record = main_image)
{
    loaded out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    // Four bytes longer than the read, so at least four zero bytes follow the data even when all
    // 512 were filled.
    unsigned char ahead[516] = {};
    size_t n = std::fread(ahead, 1, 512, f);
    cbf_input in{f, ahead, n};
    std::vector<char> header(81024, 0);
    // Stands for the text the loader has already written; the reader is expected to append the
    // file's header after it.
    std::snprintf(header.data(), header.size(), "%s\n\n", path.c_str());
    // Capturing has to end before the next load starts another capture, so there is no return
    // between here and GetCapturedStderr.
    testing::internal::CaptureStderr();
    out.result = read_minicbf_image(path.c_str(), record, in, header.data(), header.size(),
                                    &out.scaled);
    out.messages = testing::internal::GetCapturedStderr();
    std::fclose(f);
    out.header = header.data();
    return out;
}

// The fixture's bytes split at the blank line before the binary start bytes.
struct cbf_parts {
    std::string text;    // everything before "\r\n\r\n" + start bytes
    std::string binary;  // start bytes, data and the closing lines
};

// The binary part starts with the blank line's four bytes and the four start bytes, so its data
// begin at index 8; the tests below count on that. A fixture without the marker makes the second
// substr throw, so a wrong split can not go unnoticed.
cbf_parts split(const std::string& name)
{
    std::vector<char> b = cbf_test::file_bytes(fixtures + name + ".cbf");
    std::string s(b.begin(), b.end());
    size_t at = s.find("\r\n\r\n\x0c\x1a\x04\xd5");
    return {s.substr(0, at), s.substr(at)};
}

// Calls with the same name overwrite the file, so loops can reuse one name as long as each file is
// read before the next is written.
std::string write_temp(const std::string& dir, const std::string& name, const std::string& bytes)
{
    std::string path = dir + "/" + name;
    cbf_test::write_bytes(path, std::vector<char>(bytes.begin(), bytes.end()));
    return path;
}

TEST(ByteOffset, DecodesEachStepSize)
{
    // Each step is a difference from the previous value. 05 adds 5. 80 announces a 16-bit step, E8
    // 03 = 1000, giving 1005. 80 followed by 00 80 announces a 32-bit step, 40 42 0F 00 = 1000000,
    // giving 1001005. The steps take 1, 3 and 7 bytes.
    const unsigned char bytes[] = {0x05, 0x80, 0xE8, 0x03, 0x80, 0x00, 0x80, 0x40, 0x42, 0x0F, 0x00};
    int32_t out[3] = {};
    EXPECT_EQ(uncompress_byte_offset(bytes, sizeof bytes, out, 3), 3);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 1005);
    EXPECT_EQ(out[2], 1001005);

    int32_t again[3] = {};
    int64_t decoded = 0;
    // This variant returns the bytes used, 1 + 3 + 7 = 11, and hands the number of values back
    // through the pointer.
    EXPECT_EQ(uncompress_byte_offset_count(bytes, sizeof bytes, 3, again, &decoded), 11);
    EXPECT_EQ(decoded, 3);
    EXPECT_EQ(std::memcmp(out, again, sizeof out), 0);
}

TEST(ByteOffset, NeverStartsAStepBeyondTheDataNorStoresBeyondTheImage)
{
    const unsigned char bytes[] = {0x05, 0x80, 0xE8, 0x03, 0x80, 0x00, 0x80, 0x40, 0x42, 0x0F, 0x00};
    struct Case { size_t size; int64_t capacity; int64_t count; };
    // The steps start at bytes 0, 1 and 4. With 10 bytes the last step lacks its final byte; with
    // 6 even its 16-bit escape is incomplete. Either way only the two values before it count.
    const Case cases[] = {
        {11, 2, 3},   // more values than pixels: counted, not stored
        {10, 3, 2},   // 32-bit step cut off
        {6, 3, 2},
        {3, 3, 1},    // 16-bit step cut off
        {2, 3, 1},
        {1, 3, 1},
        {0, 3, 0},
    };
    for (const Case& c : cases) {
        // The extra element holds -7 as a marker, so a store one past the capacity would show.
        std::vector<int32_t> out(size_t(c.capacity) + 1, -7);
        EXPECT_EQ(uncompress_byte_offset(bytes, c.size, out.data(), c.capacity), c.count) << c.size;
        EXPECT_EQ(out[size_t(c.capacity)], -7) << c.size;  // nothing past the image
    }
    int32_t out[3];
    int64_t decoded = 0;
    // Only complete steps are counted as used: 1 + 3 = 4 bytes, although 10 were given.
    EXPECT_EQ(uncompress_byte_offset_count(bytes, 10, 3, out, &decoded), 4);
    EXPECT_EQ(decoded, 2);
}

TEST(ParseMinicbfHeader, ReadsTheCommentKeys)
{
    settings_guard guard;
    // The header gives lengths in metres while the results are in millimetres: 172e-6 m becomes
    // 0.172 and 0.25 m becomes 250.
    const char* header =
        "# Detector: PILATUS 6M, S/N 60-0100\r\n"
        "# Pixel_size 172e-6 m x 172e-6 m\r\n"
        "# Count_cutoff 2000000 counts\r\n"
        "# Wavelength 0.9795 A\r\n"
        "# Detector_distance 0.25000 m\r\n"
        "# Beam_xy (1231.50, 1263.50) pixels\r\n"
        "# Start_angle 10.0000 deg.\r\n"
        "# Angle_increment 0.2500 deg.\r\n"
        "# Detector_2theta 12.5000 deg.\r\n"
        "X-Binary-Size-Fastest-Dimension: 2463\r\n"
        "X-Binary-Size-Second-Dimension: 2527\r\n";
    cbf_array_info info = {};
    cbf_geometry g = {};
    parse_minicbf_header(header, &info, &g);
    EXPECT_DOUBLE_EQ(g.pixel_x, 0.172);
    EXPECT_DOUBLE_EQ(g.pixel_y, 0.172);
    // The header's cutoff of 2000000 is not taken over as it is; the overload comes out as
    // 1048500.
    EXPECT_EQ(info.overload, 1048500);
    EXPECT_DOUBLE_EQ(g.wavelength, 0.9795);
    EXPECT_DOUBLE_EQ(g.distance, 250.0);
    EXPECT_DOUBLE_EQ(g.beam_x, 1231.5);
    EXPECT_DOUBLE_EQ(g.beam_y, 1263.5);
    EXPECT_DOUBLE_EQ(g.osc_start, 10.0);
    // The end angle is not in the header but derived from start and increment: 10 + 0.25.
    EXPECT_DOUBLE_EQ(g.osc_end, 10.25);
    EXPECT_DOUBLE_EQ(g.twotheta, 12.5);
    EXPECT_EQ(info.width, 2463);
    EXPECT_EQ(info.height, 2527);
    EXPECT_EQ(pilatus12m, 0);
}

TEST(ParseMinicbfHeader, MissingKeysTakeTheirDefaults)
{
    settings_guard guard;
    struct Case { const char* header; double beam_x, beam_y; int pilatus12m; };
    // The first header is empty, so all values are defaults. The second gives the centre in two
    // separate keys instead of Beam_xy, and the third has only the detector name, which sets
    // pilatus12m.
    const Case cases[] = {
        {"", beam_not_given, beam_not_given, 0},  // no centre: unknown, not (0, 0)
        {"# Beam_x 100.5\r\n# Beam_y 200.25\r\n", 100.5, 200.25, 0},
        {"# Detector: PILATUS 12M, S/N 1\r\n", beam_not_given, beam_not_given, 1},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the flag seen afterwards comes from this header alone.
        pilatus12m = 0;
        cbf_array_info info = {};
        cbf_geometry g = {};
        parse_minicbf_header(c.header, &info, &g);
        EXPECT_DOUBLE_EQ(g.wavelength, 1.0) << c.header;
        EXPECT_DOUBLE_EQ(g.distance, 100.0) << c.header;
        EXPECT_DOUBLE_EQ(g.pixel_x, 0.1) << c.header;
        EXPECT_DOUBLE_EQ(g.pixel_y, 0.1) << c.header;
        EXPECT_EQ(info.overload, 0) << c.header;
        EXPECT_DOUBLE_EQ(g.beam_x, c.beam_x) << c.header;
        EXPECT_DOUBLE_EQ(g.beam_y, c.beam_y) << c.header;
        EXPECT_EQ(pilatus12m, c.pilatus12m) << c.header;
    }
}

TEST(FindSubstring, MatchesOnlyWhollyWithinTheLimit)
{
    // The word fills positions 8 to 14, so it ends within a limit of 16, while a limit of 14 cuts
    // off its last letter. An empty search text matches at the start even with a limit of 0, and
    // the search stops at the end of a text shorter than the limit.
    const char* text = "        PILATUS_1.2";
    EXPECT_EQ(find_substring(text, "PILATUS", 16), text + 8);
    EXPECT_EQ(find_substring(text, "PILATUS", 14), nullptr);
    const char* abc = "abc";
    EXPECT_EQ(find_substring(abc, "", 0), abc);
    EXPECT_EQ(find_substring("ab", "abc", 16), nullptr);
}

// A fabio-written miniCBF file with a Pilatus header gives fabio's values
// and its geometry.
TEST(MinicbfImage, FabioFileGivesFabiosValuesAndGeometry)
{
    settings_guard guard;
    loaded r = load_minicbf(fixtures + "pilatus_63x41.cbf");
    ASSERT_EQ(r.result, 1) << r.messages;
    // False shows that the fast byte-offset path was taken; the int16 file in the last test sets
    // it to true.
    EXPECT_FALSE(r.scaled);
    EXPECT_EQ(main_image.total_pixels_x, 63);
    EXPECT_EQ(main_image.total_pixels_y, 41);
    EXPECT_EQ(image_values(), fabio_values("pilatus_63x41"));
    EXPECT_FLOAT_EQ(main_image.p_x, 0.172f);
    EXPECT_FLOAT_EQ(main_image.distance, 250.0f);
    EXPECT_FLOAT_EQ(main_image.lambda, 0.9795f);
    EXPECT_FLOAT_EQ(main_image.phi_start, 10.0f);
    EXPECT_FLOAT_EQ(main_image.phi_end, 10.25f);
    EXPECT_EQ(ovf_value, 1048500);
    EXPECT_DOUBLE_EQ(beam_x_px, 31.5);
    EXPECT_DOUBLE_EQ(beam_y_px, 20.25);
    EXPECT_EQ(beam_center_known, 1);
    EXPECT_EQ(image_nx, 63);
    EXPECT_EQ(image_ny, 41);
    // The header text follows the loader's first line and stops before the data.
    EXPECT_EQ(r.header.rfind(fixtures + "pilatus_63x41.cbf\n\n###CBF: VERSION", 0), 0u);
    EXPECT_NE(r.header.find("X-Binary-Size-Padding: 1\r\n"), std::string::npos);
    // 0x0c is the first of the start bytes; finding it would mean that binary data got into the
    // header text.
    EXPECT_EQ(r.header.find('\x0c'), std::string::npos);
}

TEST(MinicbfImage, FixedGeometryIsKept)
{
    settings_guard guard;
    // Here a fixed value is copied from the global settings into the record, in place of what the
    // file says: distance 123, wavelength 1.1 and pixel size 0.05. The centre stays as set, and
    // beam_center_known stays 0 because the header did not supply it.
    fix_distance = fix_wavelength = fix_pixelsize = fix_beam_center = fix_overload = 1;
    detector_distance = 123.0;
    xray_wavelength = 1.1;
    pixelsize = 0.05;
    beam_x_px = 7.0;
    beam_y_px = 8.0;
    ovf_value = 4000;
    ASSERT_EQ(load_minicbf(fixtures + "pilatus_63x41.cbf").result, 1);
    EXPECT_FLOAT_EQ(main_image.distance, 123.0f);
    EXPECT_FLOAT_EQ(main_image.lambda, 1.1f);
    EXPECT_FLOAT_EQ(main_image.p_x, 0.05f);
    EXPECT_DOUBLE_EQ(beam_x_px, 7.0);
    EXPECT_DOUBLE_EQ(beam_y_px, 8.0);
    EXPECT_EQ(beam_center_known, 0);
    EXPECT_EQ(ovf_value, 4000);
}

// The blank line that ends the binary section's MIME header, moved over every
// offset around the 512-byte read-ahead, with bare line feeds too.
TEST(MinicbfImage, HeaderEndAtEveryOffsetAroundTheReadAhead)
{
    settings_guard guard;
    cbf_parts parts = split("plain_20x12");
    std::vector<int32_t> expected = fabio_values("plain_20x12");
    std::string dir = cbf_test::temp_dir();
    // Lines the reader does not need go, so the header fits well within 512 bytes.
    std::string text = parts.text;
    for (const char* key : {"###CBF", "X-Binary-ID", "Content-Type",
                            "X-Binary-Number-of-Elements", "Content-Transfer-Encoding"}) {
        size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // Removes the line from the key up to and including its two-byte line end.
        text.erase(at, text.find("\r\n", at) + 2 - at);
    }
    // The filler comment goes in just before this tag, ahead of the binary section's own header.
    size_t start = text.find("_array_data.data");
    ASSERT_NE(start, std::string::npos);
    for (bool bare_lf : {false, true}) {
        std::string head = text.substr(0, start), body = text.substr(start);
        std::string binary = parts.binary;
        std::string eol = bare_lf ? "\n" : "\r\n";
        if (bare_lf) {
            // Dropping only the carriage return keeps the line feed, so the lines stay separate.
            // The binary part is handled on its own below, as its data may contain the same two
            // bytes by chance.
            for (std::string* t : {&head, &body})
                for (size_t p; (p = t->find("\r\n")) != std::string::npos;) t->erase(p, 1);
            binary.replace(0, 4, "\n\n");
        }
        size_t separator = 2 * eol.size();  // the line end and the blank line
        // Counts everything before the start bytes except the filler: both text parts, the
        // separator, the '#' and the comment's line end. Adding first_data - fixed characters then
        // puts the start bytes exactly at first_data.
        size_t fixed = head.size() + body.size() + separator + 1 + eol.size();
        // Both numbers are unsigned, so a header longer than the first offset would wrap round and
        // ask for a huge filler.
        ASSERT_LT(fixed, 490u);
        // The start bytes begin at every offset from 490 to 530.
        for (size_t first_data = 490; first_data <= 530; first_data++) {
            std::string comment = "#" + std::string(first_data - fixed, 'x') + eol;
            std::string bytes = head + comment + body + binary;
            // Confirms the arithmetic above, so a wrong offset is not taken for a reader error.
            ASSERT_EQ(bytes.compare(first_data, 2, "\x0c\x1a"), 0) << first_data;
            loaded r = load_minicbf(write_temp(dir, "shift.cbf", bytes));
            ASSERT_EQ(r.result, 1) << first_data << " " << bare_lf << r.messages;
            EXPECT_EQ(image_values(), expected) << first_data << " bare_lf " << bare_lf;
            EXPECT_EQ(r.messages.find("Warning"), std::string::npos) << first_data << r.messages;
        }
    }
}

TEST(MinicbfImage, ContentMd5IsCheckedWithVerbose)
{
    settings_guard guard;
    cbf_parts parts = split("pilatus_63x41");
    std::string dir = cbf_test::temp_dir();
    std::string corrupt = parts.binary;
    // Flips one bit of data byte 192, as the first 8 bytes are the separator and the start bytes.
    // The file still reads with result 1; only the digest can tell, and it is compared only when
    // verbose is set.
    corrupt[200] = char(corrupt[200] ^ 0x01);
    std::string path = write_temp(dir, "corrupt.cbf", parts.text + corrupt);
    for (int v : {0, 1}) {
        verbose = v;
        loaded r = load_minicbf(path);
        ASSERT_EQ(r.result, 1);
        bool warned = r.messages.find("WARNING: MD5sum error: ") != std::string::npos;
        EXPECT_EQ(warned, v == 1) << r.messages;
    }
    // verbose is still 1 from the loop, so the silence below means that the digest was compared
    // and matched.
    std::string intact = write_temp(dir, "intact.cbf", parts.text + parts.binary);
    loaded r = load_minicbf(intact);
    EXPECT_EQ(r.messages.find("MD5sum"), std::string::npos) << r.messages;
}

TEST(MinicbfImage, TruncatedFileFailsWithAMessage)
{
    settings_guard guard;
    cbf_parts parts = split("pilatus_63x41");
    std::string dir = cbf_test::temp_dir();
    std::string whole = parts.text + parts.binary;
    struct Case { size_t cut; const char* message; };
    // The 8 stands for the blank line and start bytes, so the first cut leaves a single data byte.
    // Adding 2 ends the file in the middle of the blank line, and the last cut loses part of the
    // MIME header, which has a message of its own.
    const Case cases[] = {
        {parts.text.size() + 8 + 1, "read error\n"},     // in the data
        {parts.text.size() + 8 + 1500, "read error\n"},
        {parts.text.size() + 2, "read error\n"},         // before the start bytes
        {parts.text.size() - 100, "Read error on CBF file: "},  // in the MIME header
    };
    for (const Case& c : cases) {
        std::string path = write_temp(dir, "cut.cbf", whole.substr(0, c.cut));
        loaded r = load_minicbf(path);
        EXPECT_EQ(r.result, -1) << c.cut;
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.cut << r.messages;
    }
}

TEST(MinicbfImage, WithoutBinarySizeDecodesAllPixels)
{
    settings_guard guard;
    cbf_parts parts = split("pilatus_63x41");
    std::string text = parts.text;
    // The colon and space matter: without them the search could stop at
    // X-Binary-Size-Fastest-Dimension, which the reader still needs for the image size.
    size_t at = text.find("X-Binary-Size: ");
    text.erase(at, text.find("\r\n", at) + 2 - at);
    std::string dir = cbf_test::temp_dir();
    std::string whole = text + parts.binary;
    verbose = 1;  // the digest is taken over the bytes the decoder used
    loaded r = load_minicbf(write_temp(dir, "nosize.cbf", whole));
    ASSERT_EQ(r.result, 1) << r.messages;
    EXPECT_NE(r.messages.find("Warning: Can't find X-Binary-Size:"), std::string::npos);
    EXPECT_EQ(r.messages.find("MD5sum"), std::string::npos) << r.messages;
    EXPECT_EQ(image_values(), fabio_values("pilatus_63x41"));

    // Without the size a section that ends early is an error, not a partial image;
    // fewer bytes than pixels are refused before the image buffer is claimed.
    size_t data = text.size() + 8;
    // Makes sure that both cuts below really shorten the data.
    ASSERT_GT(parts.binary.size(), size_t(63 * 41 + 8));
    // A pixel takes at least one byte, so 63 x 41 = 2583 bytes could just hold the image and pass
    // the first test; the decoder then runs out because some steps are longer. 1000 bytes can not
    // be enough and are refused before decoding.
    const struct { size_t kept; const char* message; } cuts[] = {
        {63 * 41, "binary data end after"}, {1000, "1000 bytes of binary data can not hold 63 x 41 pixels"}};
    for (const auto& cut : cuts) {
        r = load_minicbf(write_temp(dir, "nosize_cut.cbf", whole.substr(0, data + cut.kept)));
        EXPECT_EQ(r.result, -1);
        EXPECT_NE(r.messages.find(cut.message), std::string::npos) << r.messages;
    }
}

TEST(MinicbfImage, LongHeaderIsTruncatedOnceAndTheImageStillReads)
{
    settings_guard guard;
    cbf_parts parts = split("plain_20x12");
    size_t start = parts.text.find("_array_data.data");
    // Each line has 2 + 70 + 2 = 74 bytes, so 1217 of them make 90058 bytes, more than the 80000
    // the reader keeps.
    std::string lines;
    while (lines.size() < 90000) lines += "# " + std::string(70, 'c') + "\r\n";
    // The filler goes before the binary section, so the keys with the size and the data offset lie
    // beyond the 80000 bytes. The reader has to find them although it no longer copies the text.
    std::string bytes = parts.text.substr(0, start) + lines + parts.text.substr(start) + parts.binary;
    std::string dir = cbf_test::temp_dir();
    loaded r = load_minicbf(write_temp(dir, "long.cbf", bytes));
    ASSERT_EQ(r.result, 1) << r.messages;
    const std::string warning = "Warning: CBF header > 80000 bytes (truncating).\n";
    size_t first = r.messages.find(warning);
    ASSERT_NE(first, std::string::npos);
    // The search goes on after the first match; a second one would mean that the warning is
    // repeated while the rest is being skipped.
    EXPECT_EQ(r.messages.find(warning, first + 1), std::string::npos);
    // The 200 leave room for the path and blank line that load_minicbf puts in front.
    EXPECT_LE(r.header.size(), 80000u + 200u);
    EXPECT_NE(r.header.find("###CBF"), std::string::npos);
    EXPECT_EQ(image_values(), fabio_values("plain_20x12"));
}

TEST(MinicbfImage, SwapOptionsApplyToTheDecodedValues)
{
    settings_guard guard;
    swap_bytes = 1;
    ASSERT_EQ(load_minicbf(fixtures + "plain_20x12.cbf").result, 1);
    swap_bytes = 0;
    std::vector<int32_t> expected = fabio_values("plain_20x12");
    for (int32_t& v : expected) {
        uint32_t u = uint32_t(v);
        // Exchanges the two bytes in each 16-bit half: 0x11223344 becomes 0x22114433, and 1
        // becomes 256. The work is done unsigned so that no sign bits are shifted in.
        v = int32_t(((u & 0x00ff00ffu) << 8) | ((u >> 8) & 0x00ff00ffu));
    }
    EXPECT_EQ(image_values(), expected);
}

// A further frame of a group must have the first frame's size.
TEST(MinicbfImage, FurtherFrameOfAnotherSizeIsRefused)
{
    settings_guard guard;
    ASSERT_EQ(load_minicbf(fixtures + "pilatus_63x41.cbf").result, 1);
    ASSERT_EQ(alloc_tmp_idata(63 * 41), 1);
    loaded same = load_minicbf(fixtures + "pilatus_63x41.cbf", mar2);
    EXPECT_EQ(same.result, 1);
    EXPECT_EQ(std::vector<int32_t>(mar2.Idata, mar2.Idata + 63 * 41), fabio_values("pilatus_63x41"));
    // The 20 x 12 = 240 pixels would fit in the 2583 allocated, so the refusal comes from
    // comparing the sizes.
    loaded other = load_minicbf(fixtures + "plain_20x12.cbf", mar2);
    EXPECT_EQ(other.result, -1);
    EXPECT_NE(other.messages.find("qelm: error: file1: 63 x 41, file2: 20 x 12"), std::string::npos)
        << other.messages;
}

// A miniCBF file whose array is not byte-offset 32-bit goes to the full reader.
TEST(MinicbfImage, OtherElementTypesGoThroughTheFullReader)
{
    settings_guard guard;
    std::vector<int16_t> data(30 * 20);
    // Runs from negative to positive, -1000 for i = 0 and 998 for i = 54, then wraps to -965, so a
    // reader that lost the sign while widening to 32 bits would fail.
    for (size_t i = 0; i < data.size(); i++) data[i] = int16_t(i * 37 % 2000 - 1000);
    std::string dir = cbf_test::temp_dir();
    cbf_test::image_spec spec;
    spec.elsize = 2;
    spec.data = data.data();
    spec.width = 30;
    spec.height = 20;
    // The convention name marks the file as a Pilatus one, so that the element type is what sends
    // it to the full reader.
    spec.convention = "PILATUS_1.2";
    spec.comments = "# Pixel_size 75e-6 m x 75e-6 m\n# Wavelength 1.5 A\n"
                    "# Detector_distance 0.1 m\n";
    std::string path = dir + "/short.cbf";
    ASSERT_TRUE(cbf_test::write_image(path, spec));
    loaded r = load_minicbf(path);
    ASSERT_EQ(r.result, 1) << r.messages;
    EXPECT_TRUE(r.scaled);
    std::vector<int32_t> expected(data.begin(), data.end());
    EXPECT_EQ(image_values(), expected);
    // The comment keys still count on this path: 75e-6 m gives 0.075 mm.
    EXPECT_FLOAT_EQ(main_image.p_x, 0.075f);
    EXPECT_FLOAT_EQ(main_image.lambda, 1.5f);
}

}  // namespace
